// The rest roll: whether the party's rest is interrupted, and the creatures
// that come out of the dark where the party cannot see.
#include <vector>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"

namespace {

constexpr DWORD TICKS_PER_DAY = CTimerWorld::TICKS_PER_DAY;
constexpr DWORD TICKS_PER_HOUR = TICKS_PER_DAY / 24;
constexpr DWORD NIGHT_FROM = CTimerWorld::NIGHT_START;
constexpr DWORD NIGHT_UNTIL = CTimerWorld::DAWN_START;
constexpr DWORD EVERY_HOUR = 0x7FFFFFFF;
constexpr int PLACEMENT_TRIES = 5;
// Walking and seeing through: walls, water and the like stop the search for
// the square the encounter comes from.
const BYTE REST_TERRAIN[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
// The colour of the interruption's text.
constexpr DWORD REST_TEXT_COLOR = 0x590A5;

}  // namespace

// Returns TRUE once an encounter has been rolled, even if no creature could be made or placed; by
// then the clock has already moved on. The FALSE returns all come before the clock, the object
// array or the message queue is touched.
BOOL CGameArea::CheckRestEncounter() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_rest.m_enabled == 0) return FALSE;
    const DWORD t = pGame->m_worldTime.m_gameTime % TICKS_PER_DAY;
    // The night runs across midnight, so it is the end of one day or the start of the next; an
    // "and" of the two tests could not describe it.
    const BOOL bNight = t >= NIGHT_FROM || t < NIGHT_UNTIL;
    if (WinRand() % 100 > (bNight ? m_rest.m_nightChance : m_rest.m_dayChance)) return FALSE;
    // nNames bounds the random index used below for both the creature names and the texts, so no
    // entry past the tenth is picked whatever count the area holds. It must not be zero, because
    // it is also a divisor.
    const WORD nNames = m_rest.m_nCreatures > 10 ? 10 : m_rest.m_nCreatures;
    if (nNames == 0 || m_rest.m_maxCreatures == 0) return FALSE;
    // The party sleeps for part of an hour before it is woken: zero up to one tick less than an
    // hour.
    const DWORD nSkipped = WinRand() % TICKS_PER_HOUR;
    pGame->m_worldTime.AdvanceTime(nSkipped);
    // A rest a peer asked for writes it within that peer's lines.
    PeerLogEach("Rest in %s: the party is woken by a rest encounter", static_cast<LPCSTR>(m_resRef.GetResRefString()));
    pGame->DisplayFeedback(CVntGame::FEEDBACK_RESTED, static_cast<LONG>(nSkipped), 0);

    const LONG nProtagonist = pGame->SelectProtagonist();
    POINT ptOrigin = {0, 0};
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShare(nProtagonist, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) ==
        CGameObjectArray::SUCCESS) {
        // Only the position is copied under the share, which is given back before the search and
        // the creature creation begin.
        ptOrigin = pObject->m_pos;
        pGame->m_cObjectArray.ReleaseShare(nProtagonist, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }

    // The farthest square the party cannot see, walking out in eight
    // directions from the protagonist's square.
    const SIZE& grid = m_cSearchBitmap.GetGridSize();
    // Turns the visual range from 32-pixel tiles into 16-pixel squares and halves it: a range of
    // 14 gives 14 * 32 / 16 / 2 = 14 steps.
    const LONG nSteps = m_cVisibility.GetVisualRange() * 32 / 16 / 2;
    // Search squares are 16 pixels wide and 12 high, so a position of (1000, 600) falls in square
    // (62, 50).
    const POINT ptStart = {ptOrigin.x / 16, ptOrigin.y / 12};
    POINT ptBest = ptStart;
    LONG nBestDistance = 0;
    POINT ptBestDirection = {0, 0};
    for (int d = 0; d < 9; d++) {
        // The nine values of d map to a 3 by 3 block of steps: 0 is (-1, -1), 5 is (1, 0). The
        // middle one, 4, is (0, 0) and would never leave the starting square.
        if (d == 4) continue;
        const POINT dir = {d % 3 - 1, d / 3 - 1};
        POINT pt = ptStart;
        LONG nSeen = 0;
        POINT ptCandidate = pt;
        for (;;) {
            const POINT ptNext = {pt.x + dir.x, pt.y + dir.y};
            if (ptNext.x < 0 || ptNext.y < 0 || ptNext.x >= grid.cx || ptNext.y >= grid.cy) {
                // At the map's edge the last square inside is the candidate, and the direction
                // counts one step less, so an equally long walk that ended inside the map is
                // preferred.
                ptCandidate = pt;
                nSeen = nSeen > 0 ? nSeen - 1 : 0;
                break;
            }
            SHORT nCode = 0;
            const POINT ptCentre = {ptNext.x * 16 + 8, ptNext.y * 12 + 6};
            // The first blocked or unseen square ends the walk and is itself the candidate; it may
            // be impassable, which the open-square search further down makes up for.
            if (m_cSearchBitmap.GetCost(ptNext, REST_TERRAIN, nCode, FALSE) == 255 || !m_cVisibility.IsSeen(ptCentre)) {
                ptCandidate = ptNext;
                break;
            }
            pt = ptNext;
            if (++nSeen >= nSteps) {
                ptCandidate = pt;
                break;
            }
        }
        // The longest walk wins. A tie replaces the earlier choice one time in seven, and since
        // the best starts at zero this also holds for directions stopped at their first step.
        if (nSeen > nBestDistance || (nSeen == nBestDistance && WinRand() % 7 == 0)) {
            nBestDistance = nSeen;
            ptBest = ptCandidate;
            ptBestDirection = dir;
        }
    }

    const BOOL bScatter = WinRand() % 10 == 0;
    const WORD nKind = static_cast<WORD>(WinRand() % nNames);
    // Varies the maximum by -2 to +2: a setting of 4 gives 2 to 6 creatures, a setting of 1 gives
    // -1 to 3, which the next line lifts to at least 1. Nightmare mode adds its extra creature
    // after that floor.
    LONG nCount = static_cast<LONG>(WinRand() % 5) - 2 + m_rest.m_maxCreatures;
    if (nCount < 1) nCount = 1;
    if (pGame->m_bNightmareMode) nCount++;
    const CResRef cName(m_rest.m_creatures[nKind]);
    const DWORD nNow = pGame->m_worldTime.m_gameTime;
    std::vector<POINT> aOffsets;
    for (LONG i = 0; i < nCount; i++) {
        CGameSprite* pSprite = CGameSprite::CreateFromResource(
            cName, 1, static_cast<LONG>(nNow + m_rest.m_removalTime * 15), m_rest.m_restrictionDistance,
            m_rest.m_restrictionToObject, EVERY_HOUR, static_cast<WORD>(ptOrigin.x), static_cast<WORD>(ptOrigin.y), 0);
        // A creature file that cannot be read leaves that creature out.
        if (pSprite == nullptr) {
            PlatformLog("Rest encounter in %s: creature %s cannot be made; left out",
                        static_cast<LPCSTR>(m_resRef.GetResRefString()), static_cast<LPCSTR>(cName.GetResRefString()));
            continue;
        }
        pSprite->SetResRef(cName);
        BOOL bPlaced = FALSE;
        for (int nTry = 0; nTry < PLACEMENT_TRIES && !bPlaced; nTry++) {
            POINT ptSquare = ptBest;
            if (!bScatter) {
                // The first creature chooses the formation for all of them,
                // turned by its facing towards the origin, where it stands.
                if (aOffsets.empty()) {
                    const SHORT nFormation = static_cast<SHORT>(1 + WinRand() % 9);
                    // Facings count sixteenths of a turn, so facing 4 becomes 4 * 360 / 16 = 90
                    // degrees.
                    const SHORT nAngle = static_cast<SHORT>(pSprite->GetDirection(ptOrigin) * 360 / 16 % 360);
                    aOffsets = pGame->GetGroup()->GetFormationOffsets(nFormation, nAngle, TRUE);
                }
                const POINT& ptOffset = aOffsets[static_cast<size_t>(i % 12) % aOffsets.size()];
                // Offsets are in thousandths of a square and the division drops the fraction: 2500
                // moves two squares.
                ptSquare = {ptBest.x + ptOffset.x / 1000, ptBest.y + ptOffset.y / 1000};
            }
            POINT ptOpen = ptSquare;
            // Uses the creature's own terrain table and size instead of REST_TERRAIN, since the
            // square must suit the one who will stand on it.
            m_cSearchBitmap.GetNearestOpenSquare(ptOpen, ptSquare.x, ptSquare.y, pSprite->m_terrainTable,
                                                 pSprite->m_animation.GetPersonalSpace(), -1);
            const POINT pt = {ptOpen.x * 16 + 8, ptOpen.y * 12 + 6};
            if (pt.x >= 0 && pt.y >= 0 && pt.x < m_cVisibility.GetWidth() * 32 &&
                pt.y < m_cVisibility.GetHeight() * 32) {
                pSprite->EnterAreaAt(this, pt, 0);
                pSprite->SetDirectionNow(pSprite->GetDirection(ptOrigin));
                bPlaced = TRUE;
            }
            // Scattered creatures drift back along the chosen direction, towards the protagonist.
            // The change to ptBest stays for the creatures that follow, so the group ends up
            // strung out along the line.
            if (bScatter && WinRand() % 2 == 0) ptBest = {ptBest.x - ptBestDirection.x, ptBest.y - ptBestDirection.y};
        }
        if (!bPlaced) {
            // An unplaced creature belongs to no area, so it is removed here; its memory is freed
            // only after the object array has given up its entry.
            if (pGame->m_cObjectArray.Delete(pSprite->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr) ==
                CGameObjectArray::SUCCESS) {
                delete pSprite;
            }
        }
    }
    if (g_pKestraTalvik != nullptr) {
        // The text uses the same index as the creature, so the two entries of the rest record
        // belong together.
        g_pKestraTalvik->m_cMessageHandler.AddMessage(
            new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, nProtagonist, nProtagonist, -1,
                                       m_rest.m_strRefs[nKind], 0, REST_TEXT_COLOR, -1),
            0);
    }
    return TRUE;
}
