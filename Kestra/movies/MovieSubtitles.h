// Movie subtitles: a text table named like the movie gives the colour and,
// per row, the frame from which a text shows.
//
//   row 0, 1, 2: red, green and blue of the colour (column 0)
//   row 3 on:    start frame (column 0), string reference (column 1)
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class C2DArray;

struct CMovieSubtitle {
    LONG m_nStartFrame;
    CString m_sText;
};

// The subtitles of a movie, ended by an entry with start frame 0 and no
// text, and their colour (red + green * 256 + blue * 65536); null when the
// movie has no table. The caller frees the array with delete[].
CMovieSubtitle* LoadMovieSubtitles(const CResRef& cMovie, DWORD& rgbColor);
// The same from a table already read. A text the string table cannot give
// is shown as none, with a log line; a table of fewer than 3 rows is none.
CMovieSubtitle* BuildMovieSubtitles(const C2DArray& cTable, const CResRef& cMovie, DWORD& rgbColor);
