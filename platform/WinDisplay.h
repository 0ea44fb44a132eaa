// Windows-style display settings: the modes the display offers and the change
// of the display mode that a full-screen OpenGL game asks for.
//
// Differences from the original, where the engine does not depend on them:
// - The modes are the display's list that DirectDraw enumerates (WinDraw.h),
//   the test list when one is set.
// - A change is checked against that list and then remembered: the desktop keeps
//   its resolution (the game sizes its window to the mode it asked for), and the
//   screen's device context reports the changed depth until the mode is restored.
#pragma once

#include "WinTypes.h"

struct DEVMODEA {
    BYTE dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    DWORD dmDisplayFlags;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
};

#define DM_BITSPERPEL 0x00040000
#define DM_PELSWIDTH 0x00080000
#define DM_PELSHEIGHT 0x00100000
#define DM_DISPLAYFREQUENCY 0x00400000

#define ENUM_CURRENT_SETTINGS (static_cast<DWORD>(-1))

#define CDS_UPDATEREGISTRY 0x00000001
#define CDS_TEST 0x00000002
#define CDS_FULLSCREEN 0x00000004
#define CDS_RESET 0x40000000

#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)

// Mode nMode of the list (ENUM_CURRENT_SETTINGS: the mode in effect), with all
// four fields; FALSE past the end, for a named device or without a record.
BOOL EnumDisplaySettingsA(LPCSTR lpszDeviceName, DWORD nMode, DEVMODEA* pMode);
// NULL restores the desktop's mode. Otherwise a mode of the list must agree with
// every field dmFields names; CDS_TEST only checks.
LONG ChangeDisplaySettingsA(DEVMODEA* pMode, DWORD dwFlags);

// ---- For tests ----------------------------------------------------------------

// Refuses every change whose dmFields name one of these fields (0 refuses none).
void PlatformRefuseDisplayChanges(DWORD dwFields);
// The number of changes made (restores included) since the program started.
DWORD PlatformDisplayChangeCount();

// ---- For the platform -----------------------------------------------------------

// The depth of a changed mode in effect; FALSE while the desktop's holds.
BOOL PlatformChangedDisplayDepth(int* pBits);
