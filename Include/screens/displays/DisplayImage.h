// The images of the full-screen displays that replace the active screen
// (loading progress, disc request): each is bound by name when its display
// starts and held (demanded) until it stops, so that drawing never loads.
// An image whose resource is missing or unreadable is not held: the display
// draws without it and says so once in the log.
#pragma once

#include <atomic>

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"
#include "video/TkVidFont.h"
#include "video/image/TkVidCell.h"
#include "video/image/TkVidMosaic.h"

class CDisplayMosaic : public CVidMosaic {
public:
    CDisplayMosaic() : m_bHeld(FALSE) {}
    ~CDisplayMosaic() { Let(); }

    // Binds the picture without a load request; a name the key table does
    // not hold leaves it unbound.
    void Bind(const CResRef& cName, BOOL bDoubleSize);
    // Demands the picture; FALSE (logged for szDisplay) when it cannot be had.
    BOOL Hold(const char* szDisplay);
    void Let();
    BOOL IsHeld() const { return m_bHeld; }
    // Draws on the back surface when held (palette flags dwFlags).
    BOOL Draw(int x, int y, const RECT& rSource, const RECT& rClip, DWORD dwFlags);
    // The size of a held picture; 0 x 0 otherwise.
    SIZE Size();

private:
    CResRef m_cName;
    BOOL m_bHeld;
};

class CDisplayFont : public CVidFont {
public:
    CDisplayFont() : m_bHeld(FALSE) {}
    ~CDisplayFont() { Let(); }

    // Binds the font and registers it for the OpenGL glyph textures; Let
    // drops that registration with the hold.
    void Bind(const CResRef& cName, BOOL bDoubleSize, BOOL bRequest);
    // Demands the glyphs; FALSE (logged) when the font cannot be had.
    BOOL Hold(const char* szDisplay);
    void Let();
    BOOL IsHeld() const { return m_bHeld; }
    // 0 for a font that is not held.
    int Width(const CString& sText);

private:
    CResRef m_cName;
    BOOL m_bHeld;
};

class CDisplayCell : public CVidCell {
public:
    CDisplayCell() : m_bHeld(FALSE) {}
    ~CDisplayCell() override { Let(); }

    void Bind(const CResRef& cName, BOOL bDoubleSize);
    BOOL Hold(const char* szDisplay);
    void Let();
    BOOL IsHeld() const { return m_bHeld; }

private:
    CResRef m_cName;
    BOOL m_bHeld;
};

class CVidMode;

// What the full-screen displays share besides their images.
namespace DisplayCommon {
// Hides the pointer while a display is up (cursor 100), or shows the normal
// one again.
void ShowPointer(CVidMode* pMode, BOOL bShow);
// The text of a string reference; a missing one is logged once per display
// start (aMissing remembers which) and reads as empty.
BOOL FetchOnce(LONG nStrRef, CString& sText, CDWordArray& aMissing, const char* szDisplay);
// When the program became active again while the display was up, the
// active screen is activated now and the input forgotten.
void ReactivateScreen(std::atomic<BOOL>& bReactivate);
}  // namespace DisplayCommon
