#include "messages/MessageDialog.h"

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"

namespace {

// The target held exclusively while the run uses it; null when it is gone
// or is no creature.
class CDeniedCreature {
public:
    explicit CDeniedCreature(LONG nId) : m_nId(nId) {
        CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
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

CGameDialog* WorldDialog() {
    CScreenWorld* pWorld = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetScreenWorld() : nullptr;
    return pWorld != nullptr ? &pWorld->m_dialog : nullptr;
}

}  // namespace

void CMessageEnterDialogState::Run() {
    CGameDialog* pDialog = WorldDialog();
    if (pDialog == nullptr) return;
    CDeniedCreature cSpeaker(m_targetId);
    if (cSpeaker.Get() != nullptr) pDialog->EnterState(m_nState, cSpeaker.Get(), m_bOpening);
}

void CMessageLoadDialog::Run() {
    CGameDialog* pDialog = WorldDialog();
    if (pDialog == nullptr || m_targetId == CGameObjectArray::INVALID_INDEX ||
        m_idSpeaker == CGameObjectArray::INVALID_INDEX) {
        return;
    }
    pDialog->LoadDialog(m_cDialog, m_targetId, m_idSpeaker);
}

void CMessageDialogReplyChosen::Run() {
    CGameDialog* pDialog = WorldDialog();
    if (pDialog == nullptr || m_nState < 0 || m_nState >= pDialog->GetStateCount()) return;
    pDialog->GetState(m_nState)->RemoveReplies(m_nReply, m_rgbColor, m_sName);
}

void CMessageSetScriptPause::Run() {
    CDeniedCreature cTarget(m_targetId);
    if (cTarget.Get() != nullptr) cTarget.Get()->m_nScriptDelay = static_cast<SHORT>(m_nPause);
}

void CMessageSetProtagonist::Run() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    CDeniedCreature cTarget(m_targetId);
    if (pGame != nullptr && cTarget.Get() != nullptr) pGame->SetProtagonist(m_idProtagonist);
}
