// The working state of one decode: the specifier built so far and the
// current object, held shared, from which remembering selectors read.
#pragma once

#include "WinTypes.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectType.h"

class CGameAIBase;
class CGameObject;

class CAIObjectTypeDecoder {
public:
    explicit CAIObjectTypeDecoder(CGameAIBase* pCaller)
        : m_pCaller(pCaller), m_pCurrent(nullptr), m_nCurrentId(CGameObjectArray::INVALID_INDEX), m_bFound(FALSE) {}
    ~CAIObjectTypeDecoder() { ReleaseCurrent(); }
    CAIObjectTypeDecoder(const CAIObjectTypeDecoder&) = delete;
    CAIObjectTypeDecoder& operator=(const CAIObjectTypeDecoder&) = delete;

    // Rewrites the specifier; UNRESOLVED when a step fails.
    void Decode(CAIObjectType& cSpecifier);

private:
    // The script name, when there is one to look up; FALSE when no table
    // knows it or its object cannot be had.
    BOOL Start(CAIObjectType& cSpecifier);
    // One selector; FALSE when it fails.
    BOOL Apply(BYTE nSelector);
    // The current object becomes the one an id or a pattern designates.
    BOOL Move(LONG nId);
    BOOL MoveTo(const CAIObjectType& cPattern, BOOL bFallback);
    BOOL MoveToId(LONG nId);
    void ReleaseCurrent();

    CGameAIBase* m_pCaller;
    CAIObjectType m_cWorking;
    CGameObject* m_pCurrent;
    LONG m_nCurrentId;
    BOOL m_bFound;
};
