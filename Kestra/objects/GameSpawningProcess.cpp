// A spawn point at work: testing itself as time passes and making its group.
#include <cstdint>
#include <vector>

#include "AreaObjectSupport.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "objects/GameSpawning.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr DWORD TICKS_PER_SECOND = 15;
constexpr DWORD TICKS_PER_DAY = CTimerWorld::TICKS_PER_DAY;
constexpr DWORD TICKS_PER_HOUR = TICKS_PER_DAY / 24;
constexpr DWORD NIGHT_FROM = CTimerWorld::NIGHT_START;
constexpr DWORD NIGHT_UNTIL = CTimerWorld::DAWN_START;
constexpr DWORD EVERY_HOUR = 0x7FFFFFFF;
// A group stands in one of the party's formations 1 to 9; its creatures take
// the formation's places in turn, twelve at most.
constexpr DWORD FORMATION_CHOICES = 9;
constexpr LONG FORMATION_PLACES = 12;

DWORD Now() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
}

// The creatures spawn points made that stand in the area; the update thread
// owns the lists it walks.
int SpawnedInArea(CGameArea* pArea) {
    CVntGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr) return 0;
    int n = 0;
    for (CPtrList* pList :
         {&pArea->m_lVertSort[CGameObject::LIST_FRONT], &pArea->m_lVertSortAdd[CGameObject::LIST_FRONT]}) {
        POSITION pos = pList->GetHeadPosition();
        while (pos != nullptr) {
            const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(pList->GetNext(pos)));
            CGameObject* pObject = nullptr;
            if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
                CGameObjectArray::SUCCESS) {
                continue;
            }
            if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
                static_cast<CGameSprite*>(pObject)->m_nOrigin == 1) {
                n++;
            }
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        }
    }
    return n;
}

// The party's level sum (8 bits, as the budget takes it), whether a member
// is near a point of an area, and the position of the last member looked at
// there.
struct SPartyLook {
    BYTE nLevelSum = 0;
    BOOL bNear = FALSE;
    POINT ptLast = {0, 0};
};

SPartyLook LookAtParty(const CGameArea* pArea, const POINT& pt) {
    SPartyLook c;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return c;
    for (int i = 0; i < pGame->m_nCharacters; i++) {
        const LONG nId = pGame->GetPortraitCharacterId(i);
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
            CGameObjectArray::SUCCESS) {
            continue;
        }
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
            c.nLevelSum =
                static_cast<BYTE>(c.nLevelSum + pSprite->m_derivedStats.GetAverageLevel(pSprite->m_typeAI.m_nClass));
            // A member in another area stands nowhere near, however close its
            // coordinates: areas that share a layout share their numbers.
            if (pSprite->m_pArea == pArea) {
                c.ptLast = pSprite->m_pos;
                const LONGLONG dx = pSprite->m_pos.x - pt.x;
                const LONGLONG dy = pSprite->m_pos.y - pt.y;
                if (dx * dx + dy * dy * 16 / 9 <
                    static_cast<LONGLONG>(CGameSpawning::NEAR_RANGE) * CGameSpawning::NEAR_RANGE)
                    c.bNear = TRUE;
            }
        }
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    return c;
}

void Unmake(CGameSprite* pSprite) {
    CVntGame* pGame = Game();
    // Ended here, once out of the area.
    pSprite->m_bDeleteOnRemove = FALSE;
    pSprite->RemoveFromArea();
    if (pGame != nullptr && pGame->m_cObjectArray.Delete(pSprite->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr) ==
                                CGameObjectArray::SUCCESS) {
        delete pSprite;
    }
}

}  // namespace

BOOL CGameSpawning::MaySpawnNow() const {
    const DWORD nHour = (Now() % TICKS_PER_DAY) / TICKS_PER_HOUR;
    if ((m_record.m_schedule & (1u << nHour)) == 0) return FALSE;
    return m_pArea == nullptr || !m_pArea->m_cVisibility.IsSeen(m_pos);
}

BOOL CGameSpawning::IsProcessed(BOOL bTimerRunning, DWORD nTick) {
    if (!CGameObject::IsProcessed(bTimerRunning, nTick)) return FALSE;
    if (SessionOpen() &&
        Network()->m_idLocalPlayer.load() != static_cast<DWORD>(m_remotePlayerID)) {
        return FALSE;
    }
    if (m_bSpawned) {
        if ((m_record.m_flags & FLAG_SPAWN_ONCE) != 0 || SpawnedInArea(m_pArea) != 0) return FALSE;
        m_bSpawned = 0;
    }
    if (!MaySpawnNow() || m_record.m_enabled == 0) return FALSE;
    // A frequency of 0 would take a remainder by 0: it tests every second.
    const DWORD nPeriod = static_cast<DWORD>(m_record.m_frequency != 0 ? m_record.m_frequency : 1) * TICKS_PER_SECOND;
    const DWORD t = Now();
    if (t % nPeriod != static_cast<DWORD>(m_id) % nPeriod) return FALSE;
    const DWORD d = t % TICKS_PER_DAY;
    const BOOL bNight = d >= NIGHT_FROM || d < NIGHT_UNTIL;
    if (WinRand() % 100 >= (bNight ? m_record.m_nightChance : m_record.m_dayChance)) return FALSE;
    const SPartyLook c = LookAtParty(m_pArea, m_pos);
    if (!c.bNear) return FALSE;
    if (m_record.m_frequency < FREQUENCY_CAP)
        m_record.m_frequency = static_cast<WORD>(m_record.m_frequency * 15 / 10 + 1);
    Spawn(c.ptLast, c.nLevelSum);
    return FALSE;
}

void CGameSpawning::Spawn(const POINT& ptFace, BYTE nLevelSum) {
    if (m_record.m_enabled == 0 || (m_bSpawned && (m_record.m_flags & FLAG_SPAWN_ONCE) != 0) || !MaySpawnNow()) return;
    if (nLevelSum == 0) nLevelSum = LookAtParty(m_pArea, m_pos).nLevelSum;
    const POINT ptSquare = {m_pos.x / 16, m_pos.y / 12};
    const WORD nNames = m_record.m_nCreatures > 10 ? 10 : m_record.m_nCreatures;
    WORD nIndex = nNames != 0 ? static_cast<WORD>(WinRand() % nNames) : 0;
    const DWORD nBudget = static_cast<DWORD>(m_record.m_difficulty) * nLevelSum / 100;
    DWORD nTotal = 0;
    const DWORD nNow = Now();
    LONG j = 0;
    LONG nMade = 0;
    std::vector<POINT> aOffsets;
    while (j < m_record.m_maxCreatures) {
        const CResRef cName(m_record.m_creatures[nIndex]);
        CGameSprite* pSprite = CGameSprite::CreateFromResource(
            cName, 1, static_cast<LONG>(nNow + m_record.m_removalTime * TICKS_PER_SECOND),
            m_record.m_restrictionDistance, m_record.m_restrictionToObject, EVERY_HOUR, static_cast<WORD>(m_pos.x),
            static_cast<WORD>(m_pos.y), 0);
        // A creature that cannot be made ends the group here; what was made
        // stays.
        if (pSprite == nullptr) {
            PlatformLog("Spawn point %s: creature %s cannot be made; the group ends",
                        static_cast<LPCSTR>(CString(m_record.m_name, 32)),
                        static_cast<LPCSTR>(cName.GetResRefString()));
            j--;
            break;
        }
        // The statistics as its file gives them; its first effect pass has
        // not run yet.
        pSprite->m_derivedStats.Reload(pSprite, pSprite->m_baseStats, nullptr, nullptr);
        const DWORD nValue = pSprite->m_derivedStats.m_nXPValue;
        nTotal += nValue;
        if (!(j == 0 && nIndex == 0) && nTotal > nBudget) {
            nTotal -= nValue;
            Unmake(pSprite);
            if (j == 0) {
                nIndex = 0;
                continue;
            }
            break;
        }
        // The first creature chooses a formation for the group, turned by
        // its facing towards the point it faces; each creature takes the
        // nearest open square to its place in it.
        if (j == 0) {
            const SHORT nFormation = static_cast<SHORT>(WinRand() % FORMATION_CHOICES + 1);
            const SHORT nAngle = static_cast<SHORT>(pSprite->GetDirection(ptFace) * 360 / 16 % 360);
            CVntGame* pGame = Game();
            aOffsets = pGame != nullptr ? pGame->GetGroup()->GetFormationOffsets(nFormation, nAngle, TRUE)
                                        : std::vector<POINT>();
        }
        POINT ptPlace = ptSquare;
        if (!aOffsets.empty()) {
            // Past the entries the formation gives, its places come round
            // again.
            const POINT& ptOffset = aOffsets[static_cast<size_t>(j % FORMATION_PLACES) % aOffsets.size()];
            ptPlace = {ptSquare.x + ptOffset.x / 1000, ptSquare.y + ptOffset.y / 1000};
        }
        POINT ptOpen = ptPlace;
        if (m_pArea != nullptr) {
            m_pArea->m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptPlace.x, ptPlace.y, m_terrainTable,
                                                          pSprite->m_animation.GetPersonalSpace(), -1);
        }
        const POINT pt = {ptOpen.x * 16 + 8, ptOpen.y * 12 + 6};
        if (m_pArea != nullptr && m_pArea->m_cVisibility.IsSeen(pt)) {
            Unmake(pSprite);
            j--;
            break;
        }
        pSprite->EnterAreaAt(m_pArea, pt, 0);
        // Turned from where it stands, as the creature finds any direction.
        pSprite->SetDirectionNow(pSprite->GetDirection(ptFace));
        nMade++;
        if (nTotal == nBudget) break;
        j++;
    }
    if (j >= 0) m_bSpawned = 1;
    if (nMade > 0 && m_pArea != nullptr) {
        PlatformLog("Spawn point %s: made %ld creature%s in %s",
                    static_cast<LPCSTR>(AreaObject::NameOf(m_record.m_name)), static_cast<long>(nMade),
                    nMade == 1 ? "" : "s", static_cast<LPCSTR>(m_pArea->m_resRef.GetResRefString()));
    }
}
