/*
 * Draws item and spell icons from pictures looked up by name at each call, with no state kept
 * between calls. RenderIcon works in layers: the picture first, then the count, then the second
 * number, so the numbers lie over the picture. RenderItemMarks is a separate call and has to come
 * after RenderIcon for its marks to lie on top.
 */
#include "ui/Icon.h"

#include <cstdio>

#include "video/TkVidPal.h"
#include "video/image/TkVidCell.h"

const int CIcon::ICON_WIDTH = 32;
const int CIcon::ICON_HEIGHT = 32;
const int CIcon::COUNT_OFFSET_X = 25;
const int CIcon::COUNT_OFFSET_Y = 25;
const int CIcon::NUMBER2_OFFSET_X = 2;
const int CIcon::NUMBER2_OFFSET_Y = 2;

namespace {

// Pixels between two digits at normal size.
const int DIGIT_STEP = 5;

// Draws the current frame with its top-left corner at (x, y), clipped. A
// frame that cannot be drawn is left out.
void DrawAt(CVidCell& cCell, LONG x, LONG y, const RECT& rClip, DWORD dwFlags) {
    POINT c = {0, 0};
    // RenderOnSurface takes the position of the frame's centre, so adding the centre offset puts
    // the corner at (x, y).
    cCell.GetCurrentFrameCenter(&c, FALSE);
    cCell.RenderOnSurface(0, x + c.x, y + c.y, rClip, nullptr, 0, dwFlags, -1);
}

}  // namespace

void CIcon::RenderIcon(POINT ptPosition, SIZE szArea, const RECT& rClip, const CResRef& cIconName, BOOL bDoubleSize,
                       DWORD nLook, WORD nCount, BOOL bShowZeroCount, WORD nNumber2, BOOL bShowNumber2) {
    if (!cIconName.IsValid()) return;
    CVidCell cIcon;
    cIcon.SetResRef(cIconName, bDoubleSize, TRUE);
    if (cIcon.GetResCell() == nullptr) return;
    cIcon.SetSequence(1);
    cIcon.SetFrame(0);
    const int g = bDoubleSize ? 2 : 1;
    LONG x = ptPosition.x;
    LONG y = ptPosition.y;
    // Half the spare room goes in front: an area 42 wide at normal size leaves 10, so x grows by
    // 5. An area smaller than the icon keeps its own corner.
    if (szArea.cx > ICON_WIDTH * g) x += (szArea.cx - ICON_WIDTH * g) >> 1;
    if (szArea.cy > ICON_HEIGHT * g) y += (szArea.cy - ICON_HEIGHT * g) >> 1;
    DWORD dwFlags = 0;
    // Unusable wins when both bits are set, so such an icon is tinted but not greyed.
    if (nLook & CICON_LOOK_UNUSABLE) {
        dwFlags = CVIDPAL_IMAGE_TINT;
    } else if (nLook & CICON_LOOK_DISABLED) {
        dwFlags = CVIDPAL_GREY | CVIDPAL_IMAGE_TINT;
    }
    cIcon.SetTintColor(dwFlags != 0 ? CICON_TINT : 0xFFFFFF);
    DrawAt(cIcon, x, y, rClip, dwFlags);

    CVidCell cDigits;
    if (nCount != 0) {
        cDigits.SetResRef(CResRef(CICON_DIGITS), bDoubleSize, TRUE);
        cDigits.SetSequence(0);
        x += COUNT_OFFSET_X * g;
        // The digits come out lowest first, so drawing runs from right to left: at normal size 12
        // puts the 2 at offset 25 and the 1 at offset 20.
        for (unsigned n = nCount; n != 0; n /= 10) {
            cDigits.SetFrame(static_cast<SHORT>(n % 10));
            DrawAt(cDigits, x, y + COUNT_OFFSET_Y * g, rClip, 0);
            x -= DIGIT_STEP * g;
        }
    } else if (bShowZeroCount) {
        // The single zero is drawn at normal size at either scale.
        cDigits.SetResRef(CResRef(CICON_DIGITS), FALSE, TRUE);
        cDigits.SetSequence(0);
        cDigits.SetFrame(0);
        x += COUNT_OFFSET_X;
        y += COUNT_OFFSET_Y;
        DrawAt(cDigits, x, y, rClip, 0);
    }
    if (nNumber2 != 0 || bShowNumber2) {
        CVidCell cNumber;
        cNumber.SetResRef(CResRef(CICON_DIGITS), bDoubleSize, TRUE);
        cNumber.SetSequence(0);
        char szNumber[8];
        // A WORD is at most 65535, five digits and the terminator, so 8 bytes hold it.
        snprintf(szNumber, sizeof(szNumber), "%d", static_cast<int>(nNumber2));
        x += NUMBER2_OFFSET_X * g;
        for (const char* p = szNumber; *p != 0; p++) {
            cNumber.SetFrame(static_cast<SHORT>(*p - '0'));
            DrawAt(cNumber, x, y + NUMBER2_OFFSET_Y, rClip, 0);
            x += DIGIT_STEP * g;
        }
    }
}

void CIcon::RenderItemMarks(const RECT& rClip, BOOL bDoubleSize, BOOL bIdentified, BOOL bUsable,
                            BOOL bUnidentifiedWhenMade) {
    // An unidentified item gets no unusable mark, as the first slot holds one mark. Both slots
    // fill for an identified but unusable item that was made unidentified.
    const char* aMarks[2] = {nullptr, nullptr};
    if (!bIdentified) {
        aMarks[0] = "STORTIN2";
    } else if (!bUsable) {
        aMarks[0] = "STORTINT";
    }
    if (bIdentified && bUnidentifiedWhenMade) aMarks[1] = "STORTIN3";
    for (const char* szMark : aMarks) {
        if (szMark == nullptr) continue;
        CVidCell cMark(CResRef(szMark), bDoubleSize);
        cMark.SetSequence(0);
        cMark.RenderOnSurface(0, rClip.left, rClip.top, rClip, nullptr, 0, 2, 192);
    }
}
