/*
 * Sets up, copies and frees a search request, whose pass objects, goal objects and goal points are
 * owned arrays, each paired with a BYTE count. Two helpers keep pointer and count in step, so a
 * failed allocation leaves null with a count of 0. A copy carries over the question but not the
 * answer: state, result, steps and start point begin afresh.
 */
#include "areas/SearchRequest.h"

#include <cstring>
#include <new>

#include "areas/PathSearch.h"
#include "objects/GameObjectArray.h"

namespace {

// A new array of n elements copied from pSource (null for none); null, with
// n set to 0, when there is nothing to copy or no memory.
template <typename T>
T* Duplicate(const T* pSource, BYTE& n) {
    if (pSource == nullptr || n == 0) {
        n = 0;
        return nullptr;
    }
    T* pCopy = new (std::nothrow) T[n];
    if (pCopy == nullptr) {
        n = 0;
        return nullptr;
    }
    // A byte-wise copy, so T has to be a plain type that owns nothing.
    memcpy(pCopy, pSource, sizeof(T) * n);
    return pCopy;
}

// Replaces the array with n zeroed elements. The old contents are gone even if the allocation then
// fails. With n = 0 the array becomes null and the call succeeds; with n = 5 and no memory it
// becomes null, the count 0 and the result FALSE.
template <typename T>
BOOL Reserve(T*& pArray, BYTE& nCount, BYTE n) {
    delete[] pArray;
    pArray = n != 0 ? new (std::nothrow) T[n]() : nullptr;
    nCount = pArray != nullptr ? n : 0;
    return pArray != nullptr || n == 0;
}

}  // namespace

CSearchRequest::CSearchRequest()
    : m_serviceState(STATE_WAITING),
      m_nDelay(0),
      m_bRetry(FALSE),
      m_nAllegiance(2),
      m_nPassObjects(0),
      m_nGoalObjects(0),
      m_nGoalPoints(0),
      m_bOccupiesSearchMap(TRUE),
      m_bFromStartPoint(0),
      m_pSearchBitmap(nullptr),
      m_nPathSearchFlag(0),
      m_bFirstGoalPointOnly(FALSE),
      m_sourceId(CGameObjectArray::INVALID_INDEX),
      m_ptStart{-1, -1},
      m_pPassObjects(nullptr),
      m_pGoalObjects(nullptr),
      m_pGoalPoints(nullptr),
      m_nMinNodes(CPathSearch::s_nMinNodes),
      m_nMaxNodes(CPathSearch::s_nMaxNodes),
      m_nMinNodesFromStart(CPathSearch::s_nMinNodesFromStart),
      m_nMaxNodesFromStart(CPathSearch::s_nMaxNodesFromStart),
      m_bPassYielding(TRUE),
      m_nResult(0),
      m_nSteps(0),
      m_pSteps(nullptr) {
    memset(m_terrainTable, 255, sizeof(m_terrainTable));
}

// Duplicate takes the new object's count by reference and may zero it, so the counts must be
// initialised before the pointers, which follows the order of declaration in the class. The search
// bitmap is shared with the source, as only its pointer is copied.
CSearchRequest::CSearchRequest(const CSearchRequest& cSource)
    : m_serviceState(STATE_WAITING),
      m_nDelay(0),
      m_bRetry(FALSE),
      m_nAllegiance(cSource.m_nAllegiance),
      m_nPassObjects(cSource.m_nPassObjects),
      m_nGoalObjects(cSource.m_nGoalObjects),
      m_nGoalPoints(cSource.m_nGoalPoints),
      m_bOccupiesSearchMap(cSource.m_bOccupiesSearchMap),
      m_bFromStartPoint(0),
      m_pSearchBitmap(cSource.m_pSearchBitmap),
      m_nPathSearchFlag(cSource.m_nPathSearchFlag),
      m_bFirstGoalPointOnly(cSource.m_bFirstGoalPointOnly),
      m_sourceId(cSource.m_sourceId),
      m_ptStart{-1, -1},
      m_pPassObjects(Duplicate(cSource.m_pPassObjects, m_nPassObjects)),
      m_pGoalObjects(Duplicate(cSource.m_pGoalObjects, m_nGoalObjects)),
      m_pGoalPoints(Duplicate(cSource.m_pGoalPoints, m_nGoalPoints)),
      m_nMinNodes(cSource.m_nMinNodes),
      m_nMaxNodes(cSource.m_nMaxNodes),
      m_nMinNodesFromStart(cSource.m_nMinNodesFromStart),
      m_nMaxNodesFromStart(cSource.m_nMaxNodesFromStart),
      m_bPassYielding(cSource.m_bPassYielding),
      m_nResult(0),
      m_nSteps(0),
      m_pSteps(nullptr) {
    memcpy(m_terrainTable, cSource.m_terrainTable, sizeof(m_terrainTable));
}

// The search bitmap is left alone, since copies share it. The steps are freed with delete[], so
// whoever fills them in has to allocate them with new[].
CSearchRequest::~CSearchRequest() {
    delete[] m_pPassObjects;
    delete[] m_pGoalObjects;
    delete[] m_pGoalPoints;
    delete[] m_pSteps;
}

// Sizing discards earlier points, so call this first and fill the array afterwards.
BOOL CSearchRequest::SetGoalPoints(BYTE nPoints) { return Reserve(m_pGoalPoints, m_nGoalPoints, nPoints); }
BOOL CSearchRequest::SetGoalObjects(BYTE nObjects) { return Reserve(m_pGoalObjects, m_nGoalObjects, nObjects); }
BOOL CSearchRequest::SetPassObjects(BYTE nObjects) { return Reserve(m_pPassObjects, m_nPassObjects, nObjects); }
