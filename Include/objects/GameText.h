// Floating text: a string shown over an object for a while.
//
// What stands here is what an object needs to show text over itself: the
// text object registers, places itself in the area's text list at the point
// and remembers the text, its time factor and its fade. Splitting into
// lines, drawing and expiry come with the floating text itself.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "objects/GameObject.h"

class CGameArea;

class CGameText : public CGameObject {
public:
    // Registers and places the text; m_id stays INVALID_INDEX when the
    // registry refuses it, and the text is then in no area.
    CGameText(CGameArea* pArea, const POINT& pt, BYTE nTimeFactor, BYTE nFade, const CString& sText);
    ~CGameText() override;

    // Moves the text to another point of its area.
    void SetPosition(const POINT& pt);
    // Lines the text takes.
    SHORT GetNumberOfLines() const { return m_nLines; }

    CString m_sText;
    BYTE m_nTimeFactor;
    BYTE m_nFade;
    SHORT m_nLines;
};
