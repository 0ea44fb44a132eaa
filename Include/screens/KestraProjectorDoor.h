// What the game's subsystems below the screens may use of the movie screen:
// playing a movie, and the subtitle font the movie player draws with.
// CKestraProjector (Kestra/screens/KestraProjector.h) derives from it; the
// subsystems reach it as CKestraTalvik::GetScreen(KESTRA_SCREEN_PROJECTOR)
// cast to this class.
#pragma once

#include "AfxString.h"
#include "video/TkVidFont.h"

class CKestraProjectorDoor {
public:
    virtual ~CKestraProjectorDoor() = default;

    // Empties the queue and plays the movie. Names are resource names (at
    // most 8 characters of letters, digits, '_', '-' and '#'); any other
    // name, from data or a script, is refused with a log line.
    virtual void PlayMovie(const CString& sName) = 0;

    // The subtitles' font.
    CVidFont m_font;
};
