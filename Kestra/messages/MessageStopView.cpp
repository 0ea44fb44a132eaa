/*
 * Carries two messages between machines: one halts a creature or other scripted object, the other
 * moves the view, switching the visible area first if needed. Each writes its body with Marshal,
 * reads it back in the same order with Unmarshal, and acts in Run. A body that is cut short or has
 * bytes left over is logged and dropped. Marshal reports size 0 until the whole body is written.
 */
#include "messages/MessageStopView.h"

#include "KestraTalvik.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "res/TkResTypes.h"
#include "script/AIAction.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr LONG NO_OBJECT = CGameObjectArray::INVALID_INDEX;

// Reads the four bytes unsigned and casts them, so negative coordinates survive: 0xFFFFFFFF
// becomes -1. On failure n keeps its value.
BOOL ReadLong(CReader& r, LONG& n) {
    DWORD v = 0;
    if (!r.ReadDword(v)) return FALSE;
    n = static_cast<LONG>(v);
    return TRUE;
}

// The switch of the visible area that every switch makes.
void MakeVisible(CVntGame& cGame, CGameArea* pArea) {
    // The old area is fetched and deactivated before the index below changes; its pick and tooltip
    // are cleared so that none linger when it is shown again.
    if (CGameArea* pOld = cGame.GetVisibleArea()) {
        pOld->m_iPicked = CGameObjectArray::INVALID_INDEX;
        pOld->m_bPicked = 0;
        pOld->m_nToolTip = 0;
        pOld->OnDeactivation();
    }
    cGame.m_visibleArea = pArea->m_nAreaIndex;
    pArea->OnActivation();
}

}  // namespace

// ---- C/60 ----

CMessageStopCreature::CMessageStopCreature(CGameAIBase* pObject, LONG nId) : CMessage(nId, nId) {
    // Building the message already stops a sprite on this machine; an object of another type is
    // left alone until Run.
    if (pObject != nullptr && pObject->GetObjectType() == CGameObject::TYPE_SPRITE) Stop(pObject);
}

CMessageStopCreature::CMessageStopCreature() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageStopCreature::Stop(CGameAIBase* pObject) {
    const CAIAction cNoAction;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        // Sprites have their own way of stopping, so the plain clearing of actions below is for
        // the other types.
        static_cast<CGameSprite*>(pObject)->StopWhereItStands();
        return;
    }
    pObject->ClearActions(0);
    pObject->SetCurrAction(cNoAction);
}

void CMessageStopCreature::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageStopCreature::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // A failed read may already have changed m_targetId, so the message must not be run after
    // FALSE.
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) || r.GetRemaining() != 0) {
        PeerLog("Stop message of %u bytes dropped", nSize);
        return FALSE;
    }
    // Only one address travels; source and target are the same object, as in the constructor.
    m_sourceId = m_targetId;
    return TRUE;
}

void CMessageStopCreature::Run() {
    CGameObject* pObject = CAIObjectAccess::Deny(m_targetId);
    if (pObject == nullptr) return;
    // This is a bit test, not an equality, so each type that includes the AIBASE bit passes before
    // the cast. The hold is released whether or not it does.
    if (pObject->GetObjectType() & CGameObject::TYPE_AIBASE) Stop(static_cast<CGameAIBase*>(pObject));
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

// ---- C/59 ----

CMessageMoveView::CMessageMoveView(LONG targetId, LONG sourceId, const CString& sArea, const POINT& ptStart,
                                   const POINT& ptTarget, BYTE nSpeed)
    : CMessage(sourceId, targetId), m_sArea(sArea), m_ptStart(ptStart), m_ptTarget(ptTarget), m_nSpeed(nSpeed) {}

CMessageMoveView::CMessageMoveView() : CMessage(NO_OBJECT, NO_OBJECT), m_ptStart{0, 0}, m_ptTarget{0, 0}, m_nSpeed(0) {}

void CMessageMoveView::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    // The reader refuses longer names, so none is sent; the length also has to fit its single
    // byte.
    if (m_sArea.GetLength() > NAME_LENGTH) return;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Byte(static_cast<BYTE>(m_sArea.GetLength()));
    w.Bytes(static_cast<LPCSTR>(m_sArea), static_cast<size_t>(m_sArea.GetLength()));
    // After the address come the length, the name, four coordinates and the speed: a six-letter
    // name makes 1 + 6 + 16 + 1 = 24 bytes.
    for (LONG n : {m_ptStart.x, m_ptStart.y, m_ptTarget.x, m_ptTarget.y}) w.Dword(static_cast<DWORD>(n));
    w.Byte(m_nSpeed);
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageMoveView::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    BYTE n = 0;
    // Zeroed and one byte longer than the longest name, so the text is terminated whatever length
    // is read.
    char szName[NAME_LENGTH + 1] = {};
    // The length is checked before the name is read, which keeps the read inside szName.
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) || !r.ReadByte(n) ||
        n > NAME_LENGTH || !r.ReadBytes(szName, n) || !ReadLong(r, m_ptStart.x) || !ReadLong(r, m_ptStart.y) ||
        !ReadLong(r, m_ptTarget.x) || !ReadLong(r, m_ptTarget.y) || !r.ReadByte(m_nSpeed) || r.GetRemaining() != 0) {
        PeerLog("View-move message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sArea = szName;
    return TRUE;
}

void CMessageMoveView::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (!m_sArea.IsEmpty()) {
        const CResRef cName(m_sArea);
        CGameArea* pArea = pGame->GetArea(cName);
        // The key table is asked first, so a name without an area resource never reaches LoadArea.
        if (pArea == nullptr && g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(cName, CRES_TYPE_ARE, FALSE) != nullptr) {
            pArea = pGame->LoadArea(cName, 255, 0, 0);
        }
        if (pArea != nullptr) {
            // An area already on view is not deactivated and activated again; only its position is
            // set.
            if (pArea != pGame->GetVisibleArea()) MakeVisible(*pGame, pArea);
            pArea->m_cVantorel.SetViewPosition(m_ptStart.x, m_ptStart.y, TRUE);
        }
    }
    // Fetched anew because the switch above may have changed it; with an empty name it is the area
    // already on view.
    CGameArea* pVisible = pGame->GetVisibleArea();
    if (pVisible == nullptr) return;
    // The glide runs in the view's own steps from now on.
    pVisible->m_cVantorel.StartGlide(m_ptTarget.x, m_ptTarget.y,
                                     ScrollSpeed(m_nSpeed, static_cast<UINT>(g_nFrameRate.load())));
}
