/*
 * Shows a projectile on the machines that do not control its caster. Marshal sends the type, the
 * aim and a number for the projectile's random course; Unmarshal turns the caster's network
 * address back into a local object id. Run then creates and fires the projectile, but only where
 * the caster belongs to another player, since the controlling machine has already fired its own.
 */
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "projectiles/Projectile.h"

// The caster is both source and target of the message, so addressing and control follow the
// caster. The object aimed at is kept apart in m_nProjectileTargetId.
CMessageFireProjectile::CMessageFireProjectile(WORD nType, const POINT& ptTarget, SHORT nHeight, LONG sourceId,
                                               LONG targetId, DWORD nExtra)
    : CMessage(sourceId, sourceId),
      m_nType(nType),
      m_nProjectileTargetId(targetId),
      m_ptTarget(ptTarget),
      m_nHeight(nHeight),
      m_nExtra(nExtra) {}

CMessageFireProjectile::CMessageFireProjectile()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_nType(0),
      m_nProjectileTargetId(CGameObjectArray::INVALID_INDEX),
      m_ptTarget{0, 0},
      m_nHeight(0),
      m_nExtra(0) {}

void CMessageFireProjectile::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Word(m_nType);
    // The result is not checked: unlike the caster's address above, this one does not decide
    // whether the message is sent.
    CMessageScriptCoding::WriteAddress(w, m_nProjectileTargetId, TRUE);
    w.Dword(static_cast<DWORD>(m_ptTarget.x));
    w.Dword(static_cast<DWORD>(m_ptTarget.y));
    // The height is widened with its sign: -5 goes out as 0xFFFFFFFB, and the cast to SHORT in
    // Unmarshal gives -5 again.
    w.Dword(static_cast<DWORD>(static_cast<LONG>(m_nHeight)));
    w.Dword(m_nExtra);
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageFireProjectile::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    DWORD nPlayer = 0, nRemote = 0, x = 0, y = 0, nValue = 0;
    LONG nTargetId = CGameObjectArray::INVALID_INDEX;
    // The body has a fixed length, so a size that differs is refused before a field is read.
    if (nSize != BODY_OFFSET + BODY_SIZE || !r.Seek(BODY_OFFSET) || !r.ReadDword(nPlayer) || !r.ReadDword(nRemote) ||
        !r.ReadWord(m_nType) || !CMessageScriptCoding::ReadAddress(r, nTargetId, TRUE) || !r.ReadDword(x) ||
        !r.ReadDword(y) || !r.ReadDword(nValue) || !r.ReadDword(m_nExtra)) {
        PeerLog("Projectile message of %u bytes dropped", nSize);
        return FALSE;
    }
    CVntGame* pGame = Game();
    LONG nCaster = CGameObjectArray::INVALID_INDEX;
    // A caster that is not found here does not make the packet malformed: the message is accepted
    // with an invalid id, and Run depends on its own lookup of that id.
    if (pGame == nullptr ||
        !pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nPlayer), static_cast<LONG>(nRemote), &nCaster)) {
        nCaster = CGameObjectArray::INVALID_INDEX;
    }
    m_sourceId = nCaster;
    m_targetId = nCaster;
    m_nProjectileTargetId = nTargetId;
    m_ptTarget = {static_cast<LONG>(x), static_cast<LONG>(y)};
    m_nHeight = static_cast<SHORT>(nValue);
    return TRUE;
}

void CMessageFireProjectile::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pSource = nullptr;
    if (cObjects.GetDenyWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pSource) != CGameObjectArray::SUCCESS) {
        return;
    }
    // The machine that controls the caster fired its own when it posted.
    const BOOL bSession = SessionOpen();
    // Without a session this is true and nothing is fired. Network() is only reached when a
    // session is open.
    const BOOL bHere =
        !bSession || static_cast<DWORD>(pSource->m_remotePlayerID) == Network()->m_idLocalPlayer.load();
    if (!bHere && pSource->m_pArea != nullptr) {
        // The type is tested as a bit mask; a source of another kind fires with no caster object.
        CGameAIBase* pCaster =
            (pSource->GetObjectType() & CGameObject::TYPE_AIBASE) ? static_cast<CGameAIBase*>(pSource) : nullptr;
        CProjectile* p = CProjectile::CreateProjectile(m_nType, pCaster);
        // The sent number seeds the copy, so the receiving machines start from the same value.
        p->m_nRandomValue = m_nExtra;
        p->SetWanderSeed(m_nExtra);
        p->Fire(pSource->m_pArea, m_targetId, m_nProjectileTargetId, m_ptTarget.x, m_ptTarget.y, m_nHeight, 0);
    }
    cObjects.ReleaseDeny(m_targetId, CGameObjectArray::THREAD_ASYNCH);
}
