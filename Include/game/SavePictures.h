// The pictures a saved game carries: a small screenshot of the visible area
// ("QUORVEL.BMP", a fifth of its size) and the party's portraits
// ("PORTRT0.BMP" on, half size, numbered over the members that have one).
// The game's three flags carry the request: m_bCaptureSaveImages asks for
// them, m_bSaveImagesPrepared says they wait in the save root's "default"
// folder, m_bCaptureIntoSave sends the next capture straight into the save.
//
// Threads: only the main thread draws, so only it takes the pictures (from
// CVntGame::SynchronousUpdate); the update thread asks and waits for the
// frame.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CVidMode;
class CVntGame;

class CSavePictures {
public:
    // Update thread, single play, before a save: the request is made and,
    // in software drawing, served by the next frame (waited for) into the
    // staging folder, unless pictures wait there already. After a save,
    // with bIntoSave: with 3D drawing the next frame takes them straight
    // into the save (software drawing staged them before it).
    static void Request(CVntGame& cGame, BOOL bIntoSave = FALSE);
    // Main thread: serves a pending request. Staged pictures move into the
    // current save; otherwise the area is drawn and captured, into the save
    // in a network game or when asked, else into the staging folder. FALSE
    // when nothing was asked.
    static BOOL Take(CVntGame& cGame);

private:
    static void MoveStaged(CVntGame& cGame);
    static void Capture(CVntGame& cGame);
    static void TakePortraits(CVntGame& cGame, CVidMode* pMode, const CString& sFolder);
};
