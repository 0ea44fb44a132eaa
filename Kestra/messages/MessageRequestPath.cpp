// The path request ('C' 51): a creature's search request as it travels (its
// objects as remote addresses, its search map as the name of the creature's
// area), read back into a request of this machine, and handed to the
// creature.
#include <cstring>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "areas/SearchRequest.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageSprite.h"
#include "objects/GameObjectArray.h"

#include "ObjectMessageBody.h"

namespace {

// Longest area name in the body. Marshal cuts to it and Unmarshal refuses a greater length byte.
constexpr int RESREF_LENGTH = 8;

// The limits a peer may ask of this machine's search thread.
BOOL IsNodeLimit(LONG n) { return n >= 0 && n <= CPathSearch::NODES_MOST; }

// An object list's entries; those not mapped here are left out.
BOOL ReadObjects(CReader& r, BYTE nCount, LONG* pIds, BYTE& nKept) {
    // Both halves of an address are read before the lookup, so a skipped entry still moves the
    // reader on by its eight bytes. Kept ids are packed to the front: of three entries with the
    // second unmapped, the first and third land in pIds[0] and pIds[1], and nKept is 2. The caller
    // must have made room for nCount ids and must store nKept as the new count.
    nKept = 0;
    for (BYTE i = 0; i < nCount; i++) {
        DWORD nPlayer = 0;
        DWORD nRemote = 0;
        if (!r.ReadDword(nPlayer) || !r.ReadDword(nRemote)) return FALSE;
        LONG nLocal = CGameObjectArray::INVALID_INDEX;
        CVntGame* pGame = Game();
        if (pGame != nullptr && pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nPlayer),
                                                                 static_cast<LONG>(nRemote), &nLocal) == TRUE) {
            pIds[nKept++] = nLocal;
        }
    }
    return TRUE;
}

}  // namespace

// The message takes ownership of pRequest and deletes it unless Run hands it on. A null pRequest
// makes this a plain request for the point pt. The base class takes the source before the target,
// the reverse of the order here.
CMessageRequestPath::CMessageRequestPath(LONG targetId, LONG sourceId, const POINT& pt, CSearchRequest* pRequest,
                                         BYTE bQueue)
    : CMessage(sourceId, targetId), m_pt(pt), m_pRequest(pRequest), m_bQueue(bQueue) {}

// An empty message for Unmarshal to fill.
CMessageRequestPath::CMessageRequestPath()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_pt{0, 0},
      m_pRequest(nullptr),
      m_bQueue(0) {}

// Frees a request that was not handed to a creature, such as one that was only sent or whose
// target was gone.
CMessageRequestPath::~CMessageRequestPath() { delete m_pRequest; }

// Writes one of two forms, told apart by the second byte: 0 is followed by the point alone, 1 by
// the whole request. The field order has to stay in step with Unmarshal, which has no tags to go
// by. The size stays 0 when a request's area cannot be named.
void CMessageRequestPath::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CString sArea;
    if (m_pRequest != nullptr) {
        // The receiver finds the search map by the creature's area.
        CGameObject* pObject = ShareGameObject(m_targetId);
        // No object means no share was gained, so there is none to release on this path.
        if (pObject == nullptr) return;
        // The name is copied out while the share is held, so the area is not touched after the
        // release.
        if (pObject->m_pArea != nullptr) sArea = pObject->m_pArea->m_resRef.GetResRefString();
        ReleaseGameObject(m_targetId);
        if (sArea.IsEmpty()) return;
    }
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this, &sArea](CMessageBodyWriter& w) {
        w.Byte(m_bQueue);
        w.Byte(m_pRequest != nullptr ? 1 : 0);
        if (m_pRequest == nullptr) {
            w.Dword(static_cast<DWORD>(m_pt.x));
            w.Dword(static_cast<DWORD>(m_pt.y));
            return;
        }
        const CSearchRequest& q = *m_pRequest;
        // The three counts go ahead of the lists, since the reader needs them to work out how many
        // bytes must follow.
        w.Byte(q.m_serviceState.load());
        w.Byte(q.m_nPassObjects);
        w.Byte(q.m_nGoalObjects);
        w.Byte(q.m_nGoalPoints);
        w.Dword(static_cast<DWORD>(q.m_bOccupiesSearchMap));
        w.Byte(q.m_bFromStartPoint);
        const int nLength = sArea.GetLength() < RESREF_LENGTH ? sArea.GetLength() : RESREF_LENGTH;
        w.Byte(static_cast<BYTE>(nLength));
        w.Bytes(static_cast<LPCSTR>(sArea), static_cast<size_t>(nLength));
        // The table travels as raw bytes without a length, so both ends must agree on its size.
        w.Bytes(q.m_terrainTable, sizeof(q.m_terrainTable));
        w.Dword(static_cast<DWORD>(q.m_nPathSearchFlag));
        w.Dword(static_cast<DWORD>(q.m_bRetry));
        w.Byte(q.m_nDelay);
        w.Dword(static_cast<DWORD>(q.m_bFirstGoalPointOnly));
        // A source that is gone is written as the address of no object instead of stopping the
        // message.
        CMessageScriptCoding::WriteAddress(w, q.m_sourceId, TRUE);
        w.Dword(static_cast<DWORD>(q.m_ptStart.x));
        w.Dword(static_cast<DWORD>(q.m_ptStart.y));
        for (BYTE i = 0; i < q.m_nPassObjects; i++) CMessageScriptCoding::WriteAddress(w, q.m_pPassObjects[i], TRUE);
        for (BYTE i = 0; i < q.m_nGoalObjects; i++) CMessageScriptCoding::WriteAddress(w, q.m_pGoalObjects[i], TRUE);
        for (BYTE i = 0; i < q.m_nGoalPoints; i++) {
            w.Dword(static_cast<DWORD>(q.m_pGoalPoints[i].x));
            w.Dword(static_cast<DWORD>(q.m_pGoalPoints[i].y));
        }
        // The four node limits and then the yielding flag, 20 bytes in all. Unmarshal picks them
        // out by position, so a change of order here must be made there too.
        for (LONG n : {q.m_nMinNodes, q.m_nMaxNodes, q.m_nMinNodesFromStart, q.m_nMaxNodesFromStart,
                       static_cast<LONG>(q.m_bPassYielding)}) {
            w.Dword(static_cast<DWORD>(n));
        }
    });
}

BOOL CMessageRequestPath::Unmarshal(const BYTE* pData, DWORD nSize) {
    // Drops the request of an earlier read, so the message can be reused without a leak and the
    // point form leaves no old request behind.
    delete m_pRequest;
    m_pRequest = nullptr;
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Path request", [this](CReader& r) -> BOOL {
        BYTE bRequest = 0;
        if (!r.ReadByte(m_bQueue) || !r.ReadByte(bRequest) || bRequest > 1) return FALSE;
        if (bRequest == 0) return ObjectMessageBody::ReadLong(r, m_pt.x) && ObjectMessageBody::ReadLong(r, m_pt.y);
        CSearchRequest* q = new CSearchRequest();
        // Stored in the member at once so that every failing return below leaves the half-filled
        // request owned by the message, to be freed by the destructor or the next Unmarshal.
        m_pRequest = q;
        BYTE nState = 0;
        BYTE nPass = 0;
        BYTE nGoals = 0;
        BYTE nPoints = 0;
        DWORD nOccupies = 0;
        BYTE nLength = 0;
        // One byte longer than the longest name and filled with zeros, so the text is terminated
        // even at eight characters.
        char szArea[RESREF_LENGTH + 1] = {};
        if (!r.ReadByte(nState) || nState > CSearchRequest::STATE_FAILED || !r.ReadByte(nPass) ||
            !r.ReadByte(nGoals) || !r.ReadByte(nPoints) || !r.ReadDword(nOccupies) ||
            !r.ReadByte(q->m_bFromStartPoint) || !r.ReadByte(nLength) || nLength > RESREF_LENGTH ||
            !r.ReadBytes(szArea, nLength)) {
            return FALSE;
        }
        CVntGame* pGame = Game();
        CGameArea* pArea = pGame != nullptr ? pGame->GetArea(CResRef(szArea)) : nullptr;
        // Without the area there is no search map to point at, so the message is refused. The
        // request only borrows the map, which is a member of the area.
        if (pArea == nullptr) return FALSE;
        q->m_pSearchBitmap = &pArea->m_cSearchBitmap;
        q->m_serviceState = nState;
        q->m_bOccupiesSearchMap = nOccupies != 0;
        LONG bRetry = 0;
        LONG bFirstOnly = 0;
        DWORD anOwner[2] = {0, 0};
        if (!r.ReadBytes(q->m_terrainTable, sizeof(q->m_terrainTable)) ||
            !ObjectMessageBody::ReadLong(r, q->m_nPathSearchFlag) || !ObjectMessageBody::ReadLong(r, bRetry) ||
            !r.ReadByte(q->m_nDelay) || !ObjectMessageBody::ReadLong(r, bFirstOnly) || !r.ReadDword(anOwner[0]) ||
            !r.ReadDword(anOwner[1]) || !ObjectMessageBody::ReadLong(r, q->m_ptStart.x) ||
            !ObjectMessageBody::ReadLong(r, q->m_ptStart.y)) {
            return FALSE;
        }
        q->m_bRetry = bRetry != 0;
        q->m_bFirstGoalPointOnly = bFirstOnly != 0;
        LONG nOwner = CGameObjectArray::INVALID_INDEX;
        // An unknown source does not refuse the message; the request goes on with INVALID_INDEX as
        // its source.
        if (pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(anOwner[0]), static_cast<LONG>(anOwner[1]),
                                             &nOwner) != TRUE) {
            nOwner = CGameObjectArray::INVALID_INDEX;
        }
        q->m_sourceId = nOwner;
        // The counts are checked against what the body holds before the
        // lists are made.
        const DWORD nListBytes = 8u * nPass + 8u * nGoals + 8u * nPoints + 20u;
        // Addresses and points take 8 bytes each and the limits 20. With 2 pass objects, 1 goal
        // object and 1 goal point, exactly 16 + 8 + 8 + 20 = 52 bytes must remain. A short body or
        // one with extra bytes is refused before any list is made.
        if (r.GetRemaining() != nListBytes || !q->SetPassObjects(nPass) || !q->SetGoalObjects(nGoals) ||
            !q->SetGoalPoints(nPoints)) {
            return FALSE;
        }
        BYTE nKept = 0;
        if (!ReadObjects(r, nPass, q->m_pPassObjects, nKept)) return FALSE;
        // The list was made for nPass entries, but the count drops to those found here, so a
        // search does not read unfilled slots.
        q->m_nPassObjects = nKept;
        if (!ReadObjects(r, nGoals, q->m_pGoalObjects, nKept)) return FALSE;
        q->m_nGoalObjects = nKept;
        for (BYTE i = 0; i < nPoints; i++) {
            if (!ObjectMessageBody::ReadLong(r, q->m_pGoalPoints[i].x) ||
                !ObjectMessageBody::ReadLong(r, q->m_pGoalPoints[i].y)) {
                return FALSE;
            }
        }
        LONG anLimits[5] = {0, 0, 0, 0, 0};
        for (LONG& n : anLimits) {
            if (!ObjectMessageBody::ReadLong(r, n)) return FALSE;
        }
        // Only the first four values are node limits; the fifth is a flag and may hold any number.
        for (int i = 0; i < 4; i++) {
            if (!IsNodeLimit(anLimits[i])) return FALSE;
        }
        q->m_nMinNodes = anLimits[0];
        q->m_nMaxNodes = anLimits[1];
        q->m_nMinNodesFromStart = anLimits[2];
        q->m_nMaxNodesFromStart = anLimits[3];
        q->m_bPassYielding = anLimits[4] != 0;
        return TRUE;
    });
}

// The point form goes to RequestPath, while a full request is submitted under the creature
// together with m_bQueue.
void CMessageRequestPath::Run() {
    ObjectMessageBody::RunOn<CGameSprite>(m_targetId, CGameObject::TYPE_SPRITE, [this](CGameSprite* p) {
        if (m_pRequest == nullptr) {
            p->RequestPath(m_pt, FALSE);
            return;
        }
        CSearchRequest* pRequest = m_pRequest;
        // Cleared before the submit because the request now passes to the creature; otherwise the
        // destructor would delete it a second time. If the target is not found, the lambda does
        // not run and the message keeps the request.
        m_pRequest = nullptr;
        // The owner's side does not travel: a request left at the default
        // would treat every owner as the party's, whom unexplored ground
        // stops.
        pRequest->m_nAllegiance = p->GetAIType()->m_nEA;
        p->SubmitSearchRequest(pRequest, FALSE, m_bQueue);
    });
}
