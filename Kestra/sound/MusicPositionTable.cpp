/*
 * Keeps a fixed array of music positions in the order they were stored, newest first. Store moves
 * an area to the front, Find reads without reordering, and Remove closes the gap. An area
 * therefore has at most one entry, and free entries stay behind the filled ones.
 */
#include "sound/MusicPositionTable.h"

#include <cstring>

static const char* const FREE_NAME = "XXXXXXXX";

static BOOL SameName(const CResRef& a, const CResRef& b) { return memcmp(a.GetData(), b.GetData(), CRESREF_SIZE) == 0; }

CMusicPositionTable::CMusicPositionTable() { Clear(); }

void CMusicPositionTable::Clear() {
    for (SMusicPosition& e : m_aEntries) {
        e.m_cArea = CResRef(FREE_NAME);
        e.m_nSong = -1;
        e.m_nSection = 0;
        e.m_nPosition = 0;
    }
}

void CMusicPositionTable::Store(const CResRef& cArea, int nSong, int nPlayingSong, int nPlayingSection,
                                int nPlayingPosition) {
    if (cArea.IsEqualText(FREE_NAME) || nSong <= 0 || nPlayingSong != nSong) return;
    if (nPlayingSection < 0) return;
    // The last entry is not searched: an area found there is added afresh at
    // the front and its old entry falls out.
    int nFound = CMUSICPOSITIONTABLE_SIZE - 1;
    for (int i = 0; i < CMUSICPOSITIONTABLE_SIZE - 1; i++) {
        if (SameName(m_aEntries[i].m_cArea, cArea)) {
            nFound = i;
            break;
        }
    }
    // Shifts the entries before the hit back by one, over the area's old entry: a hit at 5 moves 0
    // to 4 into 1 to 5. Without a hit nFound is 63, so 0 to 62 move and the oldest entry is lost.
    memmove(&m_aEntries[1], &m_aEntries[0], static_cast<size_t>(nFound) * sizeof(SMusicPosition));
    m_aEntries[0].m_cArea = cArea;
    m_aEntries[0].m_nSong = nSong;
    m_aEntries[0].m_nSection = nPlayingSection;
    m_aEntries[0].m_nPosition = nPlayingPosition;
}

BOOL CMusicPositionTable::Find(const CResRef& cArea, int nSong, int& nSection, int& nPosition) {
    for (SMusicPosition& e : m_aEntries) {
        if (e.m_nSong == -1 || !SameName(e.m_cArea, cArea)) continue;
        if (e.m_nSong == nSong) {
            nSection = e.m_nSection;
            nPosition = e.m_nPosition;
            return TRUE;
        }
        // The area plays another song now: its old place is no use any more.
        e.m_nSong = 0;
        e.m_nSection = -1;
        // An area has one entry at most, so no later one can match.
        break;
    }
    nSection = 0;
    nPosition = -1;
    return FALSE;
}

BOOL CMusicPositionTable::Remove(const CResRef& cArea, int nSong) {
    for (int i = 0; i < CMUSICPOSITIONTABLE_SIZE; i++) {
        if (m_aEntries[i].m_nSong != nSong || !SameName(m_aEntries[i].m_cArea, cArea)) continue;
        // For the last entry the count is 0 and nothing moves; the slot at the end is freed either
        // way.
        memmove(&m_aEntries[i], &m_aEntries[i + 1],
                static_cast<size_t>(CMUSICPOSITIONTABLE_SIZE - 1 - i) * sizeof(SMusicPosition));
        SMusicPosition& last = m_aEntries[CMUSICPOSITIONTABLE_SIZE - 1];
        last.m_cArea = CResRef(FREE_NAME);
        last.m_nSong = -1;
        last.m_nSection = 0;
        last.m_nPosition = 0;
        return TRUE;
    }
    return FALSE;
}
