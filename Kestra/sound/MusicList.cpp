/*
 * Turns the two text tables into plain values for the mixer. The constructor sets defaults,
 * ReadSongs replaces the whole song list, and ReadChannels sets the range and the channel types
 * but takes over a volume only when it is valid.
 */
#include "sound/MusicList.h"

#include "WinDebug.h"
#include "res/types/Tk2DArray.h"

CMusicList::CMusicList() : m_nRange(1) {
    for (int c = 0; c < CMUSICLIST_CHANNELS; c++) {
        m_anChannelType[c] = 0;
        m_anChannelVolume[c] = 100;
    }
}

void CMusicList::ReadSongs(const C2DArray& cMusic) {
    m_aSongs.RemoveAll();
    // The rows the table has count, at most the first 100; a row "*" ends
    // the list early.
    int nSongs = cMusic.GetRowCount() < CMUSICLIST_MAX_ROWS ? cMusic.GetRowCount() : CMUSICLIST_MAX_ROWS;
    if (nSongs < 0) nSongs = 0;
    // Starts at row 1, so a "*" in row 0 does not end the list but becomes an empty name below.
    // With the next "*" in row 80, 80 songs count and the cut leaves 75.
    for (int y = 1; y < nSongs; y++) {
        if (cMusic.GetAt(0, y) == "*") {
            nSongs = y;
            break;
        }
    }
    if (nSongs > CMUSICLIST_MAX_SONGS) {
        PlatformLog("Music list: %d songs in %s, the mixer takes %d; the rest are left out", nSongs,
                    static_cast<LPCSTR>(cMusic.GetResRef().GetResRefString()), CMUSICLIST_MAX_SONGS);
        nSongs = CMUSICLIST_MAX_SONGS;
    }
    for (int y = 0; y < nSongs; y++) {
        const CString& sName = cMusic.GetAt(0, y);
        m_aSongs.Add(sName == "*" ? CString() : sName);
    }
}

void CMusicList::ReadChannels(const C2DArray& cChannels) {
    m_nRange = CMUSICLIST_RANGE;
    for (int c = 0; c < CMUSICLIST_CHANNELS; c++) {
        m_anChannelType[c] = (c == 0 || (c >= 6 && c <= 12)) ? 3 : 0;
        POINT pt = {0, c};
        LONG nVolume = cChannels.GetLongAt(pt);
        if (nVolume >= 0 && nVolume <= 100) m_anChannelVolume[c] = nVolume;
    }
}
