#include "messages/MessageDialog.h"

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageScriptCoding.h"
#include "messages/MessageScriptState.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"

namespace {

// The target held exclusively while the run uses it; null when it is gone
// or is no creature.
class CDeniedCreature {
public:
    explicit CDeniedCreature(LONG nId) : m_nId(nId) {
        CVntGame* pGame = Game();
        if (pGame == nullptr) return;
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            return;
        }
        m_pObjects = &pGame->m_cObjectArray;
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) m_pSprite = static_cast<CGameSprite*>(pObject);
    }
    ~CDeniedCreature() {
        if (m_pObjects != nullptr) m_pObjects->ReleaseDeny(m_nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    CDeniedCreature(const CDeniedCreature&) = delete;
    CDeniedCreature& operator=(const CDeniedCreature&) = delete;
    CGameSprite* Get() const { return m_pSprite; }

private:
    LONG m_nId;
    CGameObjectArray* m_pObjects = nullptr;
    CGameSprite* m_pSprite = nullptr;
};

BOOL StartBody(CReader& r, LONG& nTargetId) {
    return r.Seek(CMessage::BODY_OFFSET) && CMessageScriptCoding::ReadAddress(r, nTargetId, FALSE);
}

// A dialog's resource name as text: more characters than a resource name
// holds is a damaged body, not a name to cut.
BOOL ReadDialogName(CReader& r, CResRef& cName) {
    CString sName;
    if (!CMessageScriptCoding::ReadString(r, sName) || sName.GetLength() > CRESREF_SIZE) return FALSE;
    cName = CResRef(sName);
    return TRUE;
}

CGameDialog* WorldDialog() {
    CScreenWorldDoor* pWorld = World();
    return pWorld != nullptr ? &pWorld->m_dialog : nullptr;
}

}  // namespace

// ---- Entering a state ----

CMessageDialogState::CMessageDialogState()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_nState(0), m_bOpening(0) {}

void CMessageDialogState::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Dword(static_cast<DWORD>(m_nState));
    w.Byte(m_bOpening);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageDialogState::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    DWORD nState = 0;
    if (!StartBody(r, m_targetId) || !r.ReadDword(nState) || !r.ReadByte(m_bOpening) || r.GetRemaining() != 0) {
        PeerLog("Dialog state message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    m_nState = static_cast<LONG>(nState);
    return TRUE;
}

void CMessageDialogState::Run() {
    if (g_pKestraTalvik != nullptr) MessageLayer()->SendEmptyMessageToServer();
    CGameDialog* pDialog = WorldDialog();
    if (pDialog == nullptr) return;
    CDeniedCreature cSpeaker(m_targetId);
    if (cSpeaker.Get() != nullptr) pDialog->EnterState(m_nState, cSpeaker.Get(), m_bOpening);
}

// ---- The next dialog file ----

namespace {

// The event of being talked to, whose slot names the last partner.
constexpr SHORT TRIGGER_TALKED_TO = 7;

}  // namespace

CMessageLoadDialog::CMessageLoadDialog()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_idSpeaker(CGameObjectArray::INVALID_INDEX) {}

void CMessageLoadDialog::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    if (!w.String(m_cDialog.GetResRefString())) return;
    if (!CMessageScriptCoding::WriteAddress(w, m_idSpeaker, TRUE)) return;
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageLoadDialog::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    if (!StartBody(r, m_targetId) || !ReadDialogName(r, m_cDialog) ||
        !CMessageScriptCoding::ReadAddress(r, m_idSpeaker, TRUE) || r.GetRemaining() != 0) {
        PeerLog("Dialog load message of %u bytes dropped", nSize);
        return FALSE;
    }
    // Only a dialog the data holds is loaded: a name of a peer's choosing
    // that names none would leave its refusal behind in the dialog's memory
    // of refused names, one more with each message.
    if (!m_cDialog.IsEmpty()) {
        CResHandleDLG cHandle;
        cHandle.SetResRef(m_cDialog, FALSE, FALSE);
        if (cHandle.GetDataSize() == 0) {
            PeerLog("Dialog load message dropped: no dialog %s", static_cast<LPCSTR>(m_cDialog.GetResRefString()));
            return FALSE;
        }
    }
    m_sourceId = m_targetId;
    return TRUE;
}

void CMessageLoadDialog::RememberPartners(CGameSprite& cOne, CGameSprite& cOther) {
    const int nSlot = CMessageSetTriggerObject::GetLastObjectIndex(TRIGGER_TALKED_TO);
    CAIObjectType* pOne = cOne.GetLastObject(nSlot);
    CAIObjectType* pOther = cOther.GetLastObject(nSlot);
    if (pOne != nullptr) *pOne = *cOther.GetAIType();
    if (pOther != nullptr) *pOther = *cOne.GetAIType();
}

void CMessageLoadDialog::Run() {
    CGameDialog* pDialog = WorldDialog();
    if (pDialog == nullptr || m_targetId == CGameObjectArray::INVALID_INDEX ||
        m_idSpeaker == CGameObjectArray::INVALID_INDEX) {
        return;
    }
    // Each partner names the other, on every machine, however the speaker
    // was reached: a reply's LastGreeter is the one it talks with.
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    if (pTarget == nullptr) return;
    if (m_idSpeaker != m_targetId) {
        CGameObject* pPartner = CAIObjectAccess::Deny(m_idSpeaker);
        if (pPartner == nullptr) {
            CAIObjectAccess::ReleaseDeny(m_targetId);
            return;
        }
        if (pTarget->GetObjectType() == CGameObject::TYPE_SPRITE &&
            pPartner->GetObjectType() == CGameObject::TYPE_SPRITE) {
            RememberPartners(*static_cast<CGameSprite*>(pTarget), *static_cast<CGameSprite*>(pPartner));
        }
        CAIObjectAccess::ReleaseDeny(m_idSpeaker);
    }
    // Loading reads the protagonist's name under shared access: it is let
    // go first.
    CAIObjectAccess::ReleaseDeny(m_targetId);
    pDialog->LoadDialog(m_cDialog, m_targetId, m_idSpeaker);
}

// ---- The reply chosen ----

CMessageDialogReply::CMessageDialogReply()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_nState(0),
      m_nReply(-1),
      m_rgbColor(0) {}

void CMessageDialogReply::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    if (!w.String(m_sName)) return;
    w.Dword(static_cast<DWORD>(m_nState));
    w.Dword(static_cast<DWORD>(m_nReply));
    w.Dword(m_rgbColor);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageDialogReply::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    DWORD nState = 0;
    DWORD nReply = 0;
    // The reply is shown in the dialog whoever chose it.
    if (!r.Seek(CMessage::BODY_OFFSET) || !CMessageScriptCoding::ReadAddressOrNone(r, m_targetId) ||
        !CMessageScriptCoding::ReadString(r, m_sName) || !r.ReadDword(nState) || !r.ReadDword(nReply) ||
        !r.ReadDword(m_rgbColor) || r.GetRemaining() != 0) {
        PeerLog("Dialog reply message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    m_nState = static_cast<LONG>(nState);
    m_nReply = static_cast<LONG>(nReply);
    return TRUE;
}

void CMessageDialogReply::Run() {
    CGameDialog* pDialog = WorldDialog();
    if (pDialog == nullptr || m_nState < 0 || m_nState >= pDialog->GetStateCount()) return;
    pDialog->GetState(m_nState)->RemoveReplies(m_nReply, m_rgbColor, m_sName);
}

// ---- Start and end on the other machines ----

CMessageStartDialog::CMessageStartDialog()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

void CMessageStartDialog::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageStartDialog::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // The others talk whoever the speaker is: a speaker not known here is
    // watched without its data.
    if (!r.Seek(CMessage::BODY_OFFSET) || !CMessageScriptCoding::ReadAddressOrNone(r, m_targetId) ||
        r.GetRemaining() != 0) {
        PeerLog("Dialog start message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    return TRUE;
}

void CMessageStartDialog::Run() {
    CScreenWorldDoor* pWorld = World();
    CVntGame* pGame = Game();
    if (pWorld == nullptr || pGame == nullptr) return;
    MessageLayer()->SendEmptyMessageToServer();
    // Whatever screen a peer shows, the conversation is watched on the world
    // screen.
    if (CKestraScreenDoor* pActive = dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen())) {
        if (pActive != WorldScreen()) pActive->SelectScreen(WorldScreen());
    }
    CGameObject* pObject = nullptr;
    DWORD nController = 0;
    BOOL bKnown = FALSE;
    if (pGame->m_cObjectArray.GetShareWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
        CGameObjectArray::SUCCESS) {
        bKnown = TRUE;
        nController = static_cast<DWORD>(pObject->m_remotePlayerID);
        // The lines this machine shows take the speaker's gendered forms.
        CScreenWorldDoor::SelectSpeakerTalkTable(pObject->GetAIType()->m_nGender);
        pGame->m_cObjectArray.ReleaseShare(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    const CNetwork& cNet = *Network();
    // The host records who talks, so the lock check knows the holder.
    if (Hosting()) {
        CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
        pSettings->m_bDialogLocked = 1;
        pSettings->m_nDialogOwner = nController;
        pSettings->m_nDialogCounter = 0;
    }
    pWorld->EnterDialogMode(m_targetId, !SessionOpen() || (bKnown && cNet.GetLocalPlayerID() == nController));
    // Whoever sent the start speaks for the rest of it.
    MessageLayer()->m_nDialogStarter =
        m_nSenderSlot >= 0 ? Network()->GetPlayerID(m_nSenderSlot) : 0;
    pWorld->DisplayTextColored(CString(), CString(), 0, 0, -1, TRUE);
}

CMessageEndDialog::CMessageEndDialog()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_nValue(0), m_nOption(0) {}

void CMessageEndDialog::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE)) return;
    w.Byte(m_nValue);
    w.Byte(m_nOption);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageEndDialog::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // The dialog ends here whoever it was with.
    if (!r.Seek(CMessage::BODY_OFFSET) || !CMessageScriptCoding::ReadAddressOrNone(r, m_targetId) ||
        !r.ReadByte(m_nValue) || !r.ReadByte(m_nOption) || r.GetRemaining() != 0) {
        PeerLog("Dialog end message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    return TRUE;
}

void CMessageEndDialog::Run() {
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->EndDialog(TRUE, TRUE);
}

void CMessageSetDialogCountdown::Run() {
    CDeniedCreature cTarget(m_targetId);
    if (cTarget.Get() != nullptr) cTarget.Get()->m_nScriptDelay = static_cast<SHORT>(m_nPause);
}

void CMessageSetProtagonist::Run() {
    CVntGame* pGame = Game();
    CDeniedCreature cTarget(m_targetId);
    if (pGame != nullptr && cTarget.Get() != nullptr) pGame->SetProtagonist(m_idProtagonist);
}
