// A character's kills, party time and favourite spells and weapons.
#include "creatures/GameStatsSprite.h"

#include <cstring>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"

namespace {

// Reads as 0 while there is no game, so the clock methods below need no null check of their own.
DWORD GameTime() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
}

// Names are compared byte for byte: a favourite is the resource the
// creature used, as it was named.
BOOL SameName(const CResRef& a, const CResRef& b) { return memcmp(a.GetData(), b.GetData(), CRESREF_SIZE) == 0; }

}  // namespace

// A best kill name of -1 means no kill has been noted yet. The best value starts at 0, so the
// first victim worth more than 0 replaces both.
CGameStatsSprite::CGameStatsSprite()
    : m_nBestKillName(-1),
      m_nBestKillValue(0),
      m_nTimeInParty(0),
      m_nJoinPartyTime(0),
      m_bPartyClockRunning(FALSE),
      m_nChapterKillsXP(0),
      m_nChapterKillsCount(0),
      m_nGameKillsXP(0),
      m_nGameKillsCount(0) {}

// Every kill counts toward both the chapter and the game totals, even one worth 0.
void CGameStatsSprite::RecordKill(CGameSprite* pVictim) {
    if (pVictim == nullptr) return;
    const DWORD nValue = pVictim->m_derivedStats.m_nXPValue;
    m_nChapterKillsCount++;
    m_nGameKillsCount++;
    m_nChapterKillsXP += nValue;
    m_nGameKillsXP += nValue;
    // The comparison is strict: among victims of equal value the earliest stays the best, and one
    // worth 0 is never named.
    if (nValue > m_nBestKillValue) {
        // The name is kept in the base stats as four bytes, lowest first, and is put together byte
        // by byte so that its alignment does not matter.
        const BYTE* p = &pVictim->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME);
        m_nBestKillName = static_cast<LONG>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                                            static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
        m_nBestKillValue = nValue;
    }
}

void CGameStatsSprite::StartPartyTime() {
    // A second start is ignored; moving the join time would lose the stretch already running.
    if (m_bPartyClockRunning) return;
    m_nJoinPartyTime = GameTime();
    m_bPartyClockRunning = TRUE;
}

void CGameStatsSprite::StopPartyTime() {
    if (!m_bPartyClockRunning) return;
    // Joined at 1000 and stopped at 1600 adds 600. The flag cleared below keeps a second stop from
    // adding the same stretch again.
    m_nTimeInParty += GameTime() - m_nJoinPartyTime;
    m_bPartyClockRunning = FALSE;
}

// Adds the open stretch to the total without closing it, so it can be asked at any moment.
DWORD CGameStatsSprite::GetPartyTime() const {
    return m_bPartyClockRunning ? m_nTimeInParty + (GameTime() - m_nJoinPartyTime) : m_nTimeInParty;
}

// Counts a use in one of four entries. A new name takes over the least used entry, the first one
// on a tie: counts 5, 2, 3, 2 put it in the second entry with a count of 1.
void CGameStatsSprite::RecordUse(CGameStatsRes (&aEntries)[4], const CResRef& cName) {
    CGameStatsRes* pFewest = nullptr;
    SHORT nFewest = 32767;
    for (CGameStatsRes& cEntry : aEntries) {
        if (SameName(cEntry.m_cResRef, cName)) {
            cEntry.m_nCount++;
            return;
        }
        if (cEntry.m_nCount < nFewest) {
            nFewest = cEntry.m_nCount;
            pFewest = &cEntry;
        }
    }
    // Only reached with null when all four counts stand at 32767; the new name is then dropped.
    if (pFewest == nullptr) return;
    pFewest->m_cResRef = cName;
    pFewest->m_nCount = 1;
}

void CGameStatsSprite::RecordSpellCast(const CResRef& cSpell) { RecordUse(m_aSpells, cSpell); }
void CGameStatsSprite::RecordWeaponUse(const CResRef& cWeapon) { RecordUse(m_aWeapons, cWeapon); }

// The highest count wins, the earlier entry on a tie. With no count above 0 the
// default-constructed name comes back.
CResRef CGameStatsSprite::Favourite(const CGameStatsRes (&aEntries)[4]) {
    CResRef cBest;
    SHORT nBest = 0;
    for (const CGameStatsRes& cEntry : aEntries) {
        if (cEntry.m_nCount > nBest) {
            nBest = cEntry.m_nCount;
            cBest = cEntry.m_cResRef;
        }
    }
    return cBest;
}

CResRef CGameStatsSprite::GetFavouriteSpell() const { return Favourite(m_aSpells); }
CResRef CGameStatsSprite::GetFavouriteWeapon() const { return Favourite(m_aWeapons); }

// SetSavedValues reads these by the same index, so both must change together. The join time goes
// along with the running flag, which lets a clock that was running carry on. The spell and weapon
// entries are not among these values.
void CGameStatsSprite::GetSavedValues(DWORD (&aValues)[NUM_SAVED_VALUES]) const {
    aValues[0] = static_cast<DWORD>(m_nBestKillName);
    aValues[1] = m_nBestKillValue;
    aValues[2] = m_nTimeInParty;
    aValues[3] = m_nJoinPartyTime;
    aValues[4] = static_cast<DWORD>(m_bPartyClockRunning);
    aValues[5] = m_nChapterKillsXP;
    aValues[6] = m_nChapterKillsCount;
    aValues[7] = m_nGameKillsXP;
    aValues[8] = m_nGameKillsCount;
}

void CGameStatsSprite::SetSavedValues(const DWORD (&aValues)[NUM_SAVED_VALUES]) {
    m_nBestKillName = static_cast<LONG>(aValues[0]);
    m_nBestKillValue = aValues[1];
    m_nTimeInParty = aValues[2];
    m_nJoinPartyTime = aValues[3];
    m_bPartyClockRunning = static_cast<LONG>(aValues[4]);
    m_nChapterKillsXP = aValues[5];
    m_nChapterKillsCount = aValues[6];
    m_nGameKillsXP = aValues[7];
    m_nGameKillsCount = aValues[8];
}
