// Effects that change who or where a creature is: one of its scripts, its
// name, one of its portraits, its place. Each acts once; what it changes
// lives on in the creature.
#include <cstring>

#include "WinDebug.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "script/AIScript.h"

namespace {

constexpr LONG HIGHEST_SCRIPT_LEVEL = 6;

}  // namespace

// A level outside the creature's script slots is refused before a script
// is read for it.
BOOL CGameEffectSetAIScript::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (m_res.IsEmpty()) return TRUE;
    const LONG nLevel = m_dwFlags & 0xFFFF;
    if (nLevel > HIGHEST_SCRIPT_LEVEL) {
        PlatformLogOnce("Script effect for level %d, which no creature has; nothing is changed",
                        static_cast<int>(nLevel));
        return TRUE;
    }
    CAIScript* pScript = new CAIScript();
    pScript->Read(m_res, FALSE);
    pSprite->SetScript(static_cast<SHORT>(nLevel), pScript);
    return TRUE;
}

BOOL CGameEffectName::ApplyEffect(CGameSprite* pSprite) {
    const LONG nName = m_effectAmount;
    memcpy(&pSprite->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME), &nName, sizeof(nName));
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectPortrait::ApplyEffect(CGameSprite* pSprite) {
    if (m_dwFlags == 0 || m_dwFlags == 1) {
        m_res.CopyToBytes(&pSprite->BaseStat(CGAMESPRITE_BASESTATS_PORTRAIT_SMALL) + 8 * m_dwFlags);
    }
    m_done = TRUE;
    return TRUE;
}

// Mode 2 returns the creature to the location its script saved. Points
// from the record or the creature file are kept inside the creature's area.
BOOL CGameEffectTeleport::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    if (m_dwFlags == 0) {
        pSprite->JumpToPoint(CGameSprite::ClampToArea(pSprite->m_pArea, m_target), TRUE);
    } else if (m_dwFlags == 1) {
        CVntGame* pGame = Game();
        CGameObject* pSource = nullptr;
        if (pGame == nullptr || pGame->m_cObjectArray.GetDeny(m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource,
                                                              0) != CGameObjectArray::SUCCESS) {
            return TRUE;
        }
        if (pSource->GetObjectType() == CGameObject::TYPE_SPRITE) {
            static_cast<CGameSprite*>(pSource)->JumpToPoint(pSprite->m_pos, TRUE);
        }
        pGame->m_cObjectArray.ReleaseDeny(m_sourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    } else if (m_dwFlags == 2) {
        POINT pt;
        SHORT nFacing;
        pSprite->GetSavedLocation(pt, nFacing);
        pSprite->JumpToPoint(CGameSprite::ClampToArea(pSprite->m_pArea, pt), TRUE);
        pSprite->SetDirection(static_cast<SHORT>(nFacing & 15));
    } else {
        PlatformLogOnce("Teleport effect of mode %d, which moves nobody", static_cast<int>(m_dwFlags));
    }
    return TRUE;
}
