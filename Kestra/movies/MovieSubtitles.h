// Movie subtitles: a text table named like the movie gives the colour and,
// per row, the frame from which a text shows; the track counts the frames
// shown and draws the current text in the band below the picture.
//
//   row 0, 1, 2: red, green and blue of the colour (column 0)
//   row 3 on:    start frame (column 0), string reference (column 1)
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class C2DArray;
class CVidFont;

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

// The subtitle track of the movie playing now.
#define CMOVIESUBTITLES_MAX_LINES 4
#define CMOVIESUBTITLES_MARGIN 20

class CMovieSubtitles {
public:
    // Takes the items (or none) as its own.
    explicit CMovieSubtitles(CMovieSubtitle* pItems);
    ~CMovieSubtitles();
    CMovieSubtitles(const CMovieSubtitles&) = delete;
    CMovieSubtitles& operator=(const CMovieSubtitles&) = delete;

    // Back to the movie's start: no frame shown, no text.
    void Reset();
    // Counts one frame shown; the next item's text shows from its frame on.
    void NextFrame();
    // Draws the current text in a band of the screen (left, top, width and
    // height in screen pixels) on the back surface, or through OpenGL.
    void Render(int nLeft, int nTop, int nWidth, int nHeight);
    void Render3d(int nLeft, int nTop, int nWidth, int nHeight);

    // The lines a text takes at an available width: one when it fits,
    // else broken at the last space of each line (inside a word too long
    // for a line), at most CMOVIESUBTITLES_MAX_LINES.
    static int BreakLines(CVidFont& cFont, const CString& sText, int nAvailable, CString* pLines);
    // The lines of the current text in a band and where each is drawn.
    int Layout(CVidFont& cFont, int nLeft, int nTop, int nWidth, CString* pLines, POINT* pPlaces);

    CString m_sText;
    LONG m_nFrame;
    CMovieSubtitle* m_pItems;
    LONG m_nNextItem;
    // Red in the low byte, then green and blue.
    DWORD m_rgbColor;
};

// The track of the movie playing now, or none; the movie screen makes and
// deletes it.
extern CMovieSubtitles* g_pMovieSubtitles;
