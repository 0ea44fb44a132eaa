// The songs the mixer can play and the mixer's channel settings, made from
// the text tables "music" and "SNDCHANN". The application builds it when the
// mixer starts its music.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"

class C2DArray;

#define CMUSICLIST_MAX_ROWS 100
#define CMUSICLIST_MAX_SONGS 75
#define CMUSICLIST_CHANNELS 21
#define CMUSICLIST_RANGE 1024

class CMusicList {
public:
    CMusicList();

    // The songs of the music table: the first cell of rows 0 up to the first
    // later row whose first cell is "*" ("*" as a name is the empty name).
    // More songs than the mixer takes are cut to its limit with a log line.
    void ReadSongs(const C2DArray& cMusic);
    // Channel types (3 for channels 0 and 6 to 12) and volumes, the first
    // column of one row per channel; a volume outside 0 to 100 leaves the
    // channel as it was.
    void ReadChannels(const C2DArray& cChannels);

    CStringArray m_aSongs;
    CString m_sMusicPath;
    LONG m_nRange;
    BYTE m_anChannelType[CMUSICLIST_CHANNELS];
    LONG m_anChannelVolume[CMUSICLIST_CHANNELS];
};
