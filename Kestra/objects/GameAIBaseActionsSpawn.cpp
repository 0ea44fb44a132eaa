// Action bodies that bring a new creature into the acting object's area from
// a creature resource (7, 227, 228), and the table of named creatures that
// lets scripts find it by its script name at once.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "objects/NewCreature.h"
#include "projectiles/Projectile.h"
#include "res/TkKeyTable.h"
#include "res/TkResRef.h"
#include "res/TkResTypes.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// Present at every hour of the day.
constexpr DWORD EVERY_HOUR = 0x7FFFFFFF;
constexpr LONG SQUARE_WIDTH = 16;
constexpr LONG SQUARE_HEIGHT = 12;

}  // namespace

BOOL CGameAIBase::HasResource(const CResRef& cName, WORD nType) {
    if (g_pKestraTalvik == nullptr || !cName.IsValid()) return FALSE;
    return g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(cName, nType, FALSE) != nullptr;
}

SHORT CGameAIBase::SpawnCreatureAtPoint(BOOL bSearchOpen) {
    POINT pt = m_currAction.m_ptParam;
    if (pt.x == -1 && pt.y == -1) CProjectile::GetLaunchPoint(m_id, pt, TRUE);
    return SpawnCreature(pt, bSearchOpen);
}

SHORT CGameAIBase::SpawnCreatureAtObject(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    POINT pt = *pTarget->GetPos();
    if (pt.x == -1 && pt.y == -1) CProjectile::GetLaunchPoint(m_id, pt, TRUE);
    return SpawnCreature(pt, TRUE);
}

SHORT CGameAIBase::SpawnCreature(const POINT& pt, BOOL bSearchOpen) {
    if (Game() == nullptr || m_pArea == nullptr) {
        return ACTION_ERROR;
    }
    // CResRef keeps the first eight characters, upper-cased.
    const CResRef cName(m_currAction.m_sParam1);
    if (!HasResource(cName, CRES_TYPE_CRE)) return ACTION_ERROR;
    POINT ptSquare = {pt.x / SQUARE_WIDTH, pt.y / SQUARE_HEIGHT};
    // A point off the area (a script's or a peer's) is brought to its edge:
    // no creature stands where no square is.
    const SIZE grid = m_pArea->m_cSearchBitmap.GetGridSize();
    if (grid.cx > 0 && grid.cy > 0) {
        ptSquare.x = ptSquare.x < 0 ? 0 : ptSquare.x >= grid.cx ? grid.cx - 1 : ptSquare.x;
        ptSquare.y = ptSquare.y < 0 ? 0 : ptSquare.y >= grid.cy ? grid.cy - 1 : ptSquare.y;
    }
    const WORD nFacing = static_cast<WORD>(m_currAction.m_nParam1 & 0xF);
    return PlaceNewCreature(m_pArea, cName, ptSquare, bSearchOpen, nFacing, GetHearingTerrainTable()) !=
                   CGameObjectArray::INVALID_INDEX
               ? ACTION_DONE
               : ACTION_ERROR;
}

LONG PlaceNewCreature(CGameArea* pArea, const CResRef& cName, POINT ptSquare, BOOL bSearchOpen, WORD nFacing,
                      const BYTE* pTerrain) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pArea == nullptr) return CGameObjectArray::INVALID_INDEX;
    CGameSprite* pSprite =
        CGameSprite::CreateFromResource(cName, 0, static_cast<DWORD>(CGameSprite::NO_REMOVAL), 0, 0, EVERY_HOUR,
                                        ptSquare.x * SQUARE_WIDTH, ptSquare.y * SQUARE_HEIGHT, nFacing);
    if (pSprite == nullptr) return CGameObjectArray::INVALID_INDEX;
    pSprite->SetResRef(cName);
    const LONG nId = pSprite->m_id;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        // Nothing else can hold a creature made this moment; should the
        // registry refuse it all the same, it is left out.
        PlatformLog("Spawned creature %s cannot be taken; left out", static_cast<LPCSTR>(cName.GetResRefString()));
        return CGameObjectArray::INVALID_INDEX;
    }
    if (bSearchOpen) {
        pArea->m_cSearchBitmap.GetNearestOpenSquare(ptSquare, ptSquare.x, ptSquare.y, pTerrain,
                                                    pSprite->m_animation.GetPersonalSpace(), -1);
    }
    pSprite->EnterAreaAt(pArea, {ptSquare.x * SQUARE_WIDTH, ptSquare.y * SQUARE_HEIGHT}, static_cast<SHORT>(nFacing));
    if (pSprite->m_scriptName[0] != 0) {
        // A later creature of the same script name replaces the entry.
        CVariable cEntry;
        cEntry.SetName(pSprite->GetScriptName());
        cEntry.m_nValue = nId;
        pArea->GetNamedCreatures()->AddKey(cEntry);
    }
    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return nId;
}
