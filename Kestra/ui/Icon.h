// The one way item and spell icons are drawn: the icon's picture (sequence 1,
// frame 0 of its animation) centred in the caller's area, tinted or greyed
// by the look bits, with up to two small numbers in the digit font "NUMBER":
// a count at the lower right and a second number at the top.
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"

// Look bits.
#define CICON_LOOK_UNUSABLE 1
#define CICON_LOOK_DISABLED 2
// The tint of both looks.
#define CICON_TINT 0xB4B4B4
// The digit font.
#define CICON_DIGITS "NUMBER"

class CIcon {
public:
    // Sizes and offsets at normal size; doubled in double-size mode.
    static const int ICON_WIDTH;
    static const int ICON_HEIGHT;
    static const int COUNT_OFFSET_X;
    static const int COUNT_OFFSET_Y;
    static const int NUMBER2_OFFSET_X;
    static const int NUMBER2_OFFSET_Y;

    // Draws on the back surface: position and size are the area's (screen
    // pixels), nothing lands outside rClip. A missing picture draws nothing.
    static void RenderIcon(POINT ptPosition, SIZE szArea, const RECT& rClip, const CResRef& cIconName, BOOL bDoubleSize,
                           DWORD nLook, WORD nCount, BOOL bShowZeroCount, WORD nNumber2, BOOL bShowNumber2);
    // The marks an item slot draws over its icon at rClip's corner: the
    // unidentified mark, else the unusable one; and the mark of an item made
    // unidentified that is known now.
    static void RenderItemMarks(const RECT& rClip, BOOL bDoubleSize, BOOL bIdentified, BOOL bUsable,
                                BOOL bUnidentifiedWhenMade);
};
