// Where the music of the most recently left areas stopped, so that an area's
// song goes on from there when the party comes back. Entry 0 is the newest.
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"

#define CMUSICPOSITIONTABLE_SIZE 64

struct SMusicPosition {
    CResRef m_cArea;  // "XXXXXXXX" marks a free entry
    LONG m_nSong;     // -1 in a free entry
    LONG m_nSection;
    LONG m_nPosition;
};
static_assert(sizeof(SMusicPosition) == 20, "a music position entry is 20 bytes");

class CMusicPositionTable {
public:
    CMusicPositionTable();

    // Every entry becomes free.
    void Clear();
    // Remembers where the area's song stopped. Nothing when the name is the
    // free mark, the song is not positive, the mixer plays another song or
    // no section is heard.
    void Store(const CResRef& cArea, int nSong, int nPlayingSong, int nPlayingSection, int nPlayingPosition);
    // TRUE with the section and position stored for the area and song. An
    // entry of the area for another song is disabled, and the outputs become
    // section 0 and position -1.
    BOOL Find(const CResRef& cArea, int nSong, int& nSection, int& nPosition);
    // Forgets the area's entry for that song.
    BOOL Remove(const CResRef& cArea, int nSong);

    const SMusicPosition& GetEntry(int nIndex) const { return m_aEntries[nIndex]; }

private:
    SMusicPosition m_aEntries[CMUSICPOSITIONTABLE_SIZE];
};
