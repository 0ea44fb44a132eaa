// The party's state told in the log at a save and at a load.
#include "game/PartyReport.h"

#include <cstring>

#include "AfxString.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

void PartyReport::Tell(CVntGame* pGame, const char* szWhen) {
    if (pGame == nullptr) return;
    PlatformLog("Party %s: %lu gold", szWhen, static_cast<unsigned long>(pGame->m_nPartyGold));
    for (int n = 0; n < pGame->m_nCharacters; n++) {
        const LONG nId = pGame->GetPortraitCharacterId(n);
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* p = static_cast<CGameSprite*>(pObject);
            CString sItems;
            for (SHORT nSlot = 0; nSlot < CGameSpriteEquipment::NUM_SLOTS; nSlot++) {
                const CItem* pItem = p->m_equipment.m_items[nSlot];
                if (pItem == nullptr) continue;
                sItems.AppendFormat(" %d:%s", static_cast<int>(nSlot),
                                    static_cast<LPCSTR>(pItem->GetResRef().GetResRefString()));
            }
            // The file's maximum: what the effects add is worked out again
            // after a load, later than this line.
            SHORT nMax = 0;
            memcpy(&nMax, &p->BaseStat(CGAMESPRITE_BASESTATS_MAX_HITPOINTS), sizeof(nMax));
            // The name the player knows the member by: an imported character
            // renamed at its import keeps the script name of its file.
            PlatformLog("Party %s: member %d %s, %d of %d hit points, at %ld, %ld in %s, carrying%s", szWhen, n,
                        static_cast<LPCSTR>(p->GetName()), static_cast<int>(p->GetBaseHitPoints()),
                        static_cast<int>(nMax), static_cast<long>(p->m_pos.x),
                        static_cast<long>(p->m_pos.y),
                        p->m_pArea != nullptr ? static_cast<LPCSTR>(p->m_pArea->m_resRef.GetResRefString()) : "no area",
                        static_cast<LPCSTR>(sItems));
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
}
