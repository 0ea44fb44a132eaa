// Floating text: a short-lived string over an object of the area. It stands
// in the area's text list, counts its display time down once per processed
// update (during a pause too), fades over its last updates, follows the
// object it belongs to and removes itself, telling its owner.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"
#include "objects/GameObject.h"
#include "video/TkVidFont.h"
#include "video/image/TkVidCell.h"

class CGameArea;

class CGameText : public CGameObject {
public:
    // The shortest life and the life of a long text, in processed updates.
    static constexpr LONG MIN_LIFE = 65;
    static constexpr LONG LONG_TEXT_LIFE = 500;
    static constexpr int LONG_TEXT = 255;

    // Registers and places the text and splits it into lines; m_id stays
    // INVALID_INDEX when the registry refuses it, and the text is then in no
    // area.
    CGameText(CGameArea* pArea, const POINT& pt, BYTE nTimeFactor, BYTE nFade, const CString& sText);
    // Tells the owner its text went.
    ~CGameText() override;

    // New text at a point: its lines, its life and its fade.
    void SetText(const POINT& pt, BYTE nTimeFactor, BYTE nFade, const CString& sText);
    // Moves the text, kept inside the area view's rectangle.
    void SetPosition(const POINT& pt);
    BYTE GetNumberOfLines() const { return m_nLines; }

    // Counts down, fades, and at the end leaves the area for good.
    void AIUpdate() override;
    BOOL CanSaveGame(LONG& strRef) override;
    // Due by id parity whether or not the world timer runs.
    BOOL IsProcessed(BOOL bTimerRunning, DWORD nTick) override;
    // Leaves the area, unregisters, tells the owner and deletes the text.
    void RemoveFromArea() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;

    // Where the text stands over its owner this frame; FALSE when the owner
    // is gone or held exclusively by the update thread (nothing is drawn
    // then).
    BOOL FollowOwner(POINT& pt);
    // The grey level of the text colour (255 until it fades).
    BYTE GetGrey() const { return m_nGrey; }

    // Never given a resource; the text path applies while it has none.
    CVidCell m_cCell;
    CVidFont m_cFont;
    // Processed updates left; -1 when the font was missing (the text then
    // never ends on its own).
    LONG m_nRemaining;
    // The text fades while fewer updates than this remain; -2 with -1 above.
    LONG m_nFadeLength;
    BYTE m_nMaxLines;
    std::vector<CString> m_szLine;
    // What the text was last given.
    CString m_sText;
    BYTE m_nTimeFactor;
    BYTE m_nFade;
    BYTE m_nLines;
    BYTE m_nGrey;

private:
    // Half the width and height the lines take on the screen: a single line
    // its own width, more lines half the text box's.
    void GetHalfExtents(LONG& nHalfWidth, LONG& nHalfHeight);
    // Tells the owner its text went, once.
    void TellOwner();
};
