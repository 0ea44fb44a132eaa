// The message box the platform draws where SDL's cannot be shown: the keys,
// clicks and closing that answer it, what it draws, and the events of other
// windows while it is up.
#include "WinMessageBoxInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WinMessages.h"
#include "WinSystem.h"

namespace {

enum EStepKind { KEY, SHIFT_TAB, CLICK, CLICK_AT, CLOSE, QUIT, OTHER_WINDOW_KEY, OTHER_WINDOW_CLICK };

// One input for the box. SHIFT_TAB, CLOSE and QUIT ignore nValue. A point is packed into one
// number, so 2 * 1000 + 2 means x = 2 and y = 2, and y has to stay below 1000.
struct CStep {
    EStepKind eKind;
    int nValue;  // the key, the button index, or a point's x and y (x * 1000 + y)
};

struct CBoxCase {
    const char* szName;
    UINT uType;
    std::vector<CStep> lSteps;
    int nAnswer;
};

// Handed to OnShown as its context. The caller sets pCase, which must stay alive until the box
// returns; OnShown fills in the rest. The results are copies, so they can be checked after the
// box's window is gone.
struct CShown {
    const CBoxCase* pCase;
    PLATFORMDRAWNBOX cBox;
    int nTextPixels = 0;
    std::vector<Uint32> aButtonEdges;  // the top-left pixel of each button
    int nWidth = 0, nHeight = 0;
};

// Returns the colour as 0xRRGGBB whatever the channel order of the surface. It reads four bytes
// per pixel, so the caller must check the format first. Rows are stepped by pitch because they can
// be longer than the width times four.
Uint32 PixelAt(SDL_Surface* pSurface, int x, int y) {
    Uint32 n = 0;
    SDL_LockSurface(pSurface);
    const BYTE* p = static_cast<const BYTE*>(pSurface->pixels) + y * pSurface->pitch + x * 4;
    std::memcpy(&n, p, 4);
    SDL_UnlockSurface(pSurface);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(n, pSurface->format, &r, &g, &b);
    return (static_cast<Uint32>(r) << 16) | (static_cast<Uint32>(g) << 8) | b;
}

// SDL_PushEvent wants a pointer it may write through, so the constant event is copied first.
void Push(const SDL_Event& ev) {
    SDL_Event e = ev;
    SDL_PushEvent(&e);
}

// Reads what the box shows, then feeds it the case's steps.
void OnShown(const PLATFORMDRAWNBOX& cBox, void* pContext) {
    CShown* pShown = static_cast<CShown*>(pContext);
    pShown->cBox = cBox;
    SDL_Window* pWindow = SDL_GetWindowFromID(cBox.nWindowId);
    SDL_GetWindowSize(pWindow, &pShown->nWidth, &pShown->nHeight);
    SDL_Surface* pSurface = SDL_GetWindowSurface(pWindow);
    // With any other pixel size nothing is recorded, and the checks on text pixels and button
    // edges then fail instead of comparing wrong colours.
    if (pSurface != nullptr && pSurface->format->BytesPerPixel == 4) {
        // Stops at the top of the first button, so the labels on the buttons are not counted as
        // message text. Each black pixel adds 1.
        for (int y = 0; y < cBox.aButtons[0].y; y++) {
            for (int x = 0; x < pSurface->w; x++) pShown->nTextPixels += PixelAt(pSurface, x, y) == 0;
        }
        for (int i = 0; i < cBox.nButtons; i++) {
            pShown->aButtonEdges.push_back(PixelAt(pSurface, cBox.aButtons[i].x, cBox.aButtons[i].y));
        }
    }
    // All steps are queued in one go while the box is up and it takes them in order. Every step
    // but the last must therefore leave the box open, or the ones after it would go untested.
    for (const CStep& step : pShown->pCase->lSteps) {
        SDL_Event ev = {};
        switch (step.eKind) {
            case KEY:
            case SHIFT_TAB:
            case OTHER_WINDOW_KEY:
                ev.type = SDL_KEYDOWN;
                // The id of the box plus 1000 stands for some other window; no such window has to
                // exist, since only the id in the event is compared.
                ev.key.windowID = step.eKind == OTHER_WINDOW_KEY ? cBox.nWindowId + 1000 : cBox.nWindowId;
                ev.key.keysym.sym = step.eKind == SHIFT_TAB ? SDLK_TAB : step.nValue;
                ev.key.keysym.mod = step.eKind == SHIFT_TAB ? KMOD_LSHIFT : KMOD_NONE;
                break;
            case CLICK:
            case CLICK_AT:
            case OTHER_WINDOW_CLICK:
                ev.type = SDL_MOUSEBUTTONUP;
                ev.button.windowID = step.eKind == OTHER_WINDOW_CLICK ? cBox.nWindowId + 1000 : cBox.nWindowId;
                ev.button.button = SDL_BUTTON_LEFT;
                if (step.eKind != CLICK_AT) {
                    // nValue is the position of the button from the left, not its IDYES or IDNO
                    // value. The click goes to the middle of its rectangle.
                    const SDL_Rect& r = cBox.aButtons[step.nValue];
                    ev.button.x = r.x + r.w / 2;
                    ev.button.y = r.y + r.h / 2;
                } else {
                    ev.button.x = step.nValue / 1000;
                    ev.button.y = step.nValue % 1000;
                }
                break;
            case CLOSE:
                ev.type = SDL_WINDOWEVENT;
                ev.window.windowID = cBox.nWindowId;
                ev.window.event = SDL_WINDOWEVENT_CLOSE;
                break;
            case QUIT:
                ev.type = SDL_QUIT;
                break;
        }
        Push(ev);
    }
}

class DrawnMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlatformInitVideo());
        // Events left over from an earlier test would otherwise reach the box before the steps do.
        // Video must be up first, because starting it can queue events too.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

TEST_F(DrawnMessageBoxTest, KeysClicksAndClosingAnswerIt) {
    // Yes is button 0 and No is button 1, so MB_DEFBUTTON2 makes No the default. Cases that expect
    // IDYES thus cannot pass by simply getting the default answer.
    const UINT YESNO_NO = MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION;
    // Focus starts on the default button. Tab goes from No (1) round to Yes (0), and Shift+Tab
    // from Yes (0) back to Cancel (2). The arrow case runs 0, 1, 2, 1 and ends on No. Where an
    // input must do nothing, a second step follows whose answer differs from the one a wrong
    // reaction would give.
    const std::vector<CBoxCase> CASES = {
        {"Enter answers the default", YESNO_NO, {{KEY, SDLK_RETURN}}, IDNO},
        {"Space answers the default", MB_OK, {{KEY, SDLK_SPACE}}, IDOK},
        {"Tab moves on and wraps", YESNO_NO, {{KEY, SDLK_TAB}, {KEY, SDLK_KP_ENTER}}, IDYES},
        {"Shift+Tab moves back", MB_YESNOCANCEL, {{SHIFT_TAB, 0}, {KEY, SDLK_RETURN}}, IDCANCEL},
        {"the arrows move the focus",
         MB_YESNOCANCEL,
         {{KEY, SDLK_RIGHT}, {KEY, SDLK_RIGHT}, {KEY, SDLK_LEFT}, {KEY, SDLK_RETURN}},
         IDNO},
        {"Escape answers Cancel", MB_OKCANCEL, {{KEY, SDLK_ESCAPE}}, IDCANCEL},
        {"Escape without a Cancel does nothing", YESNO_NO, {{KEY, SDLK_ESCAPE}, {CLICK, 0}}, IDYES},
        {"a click answers its button", MB_YESNOCANCEL, {{CLICK, 1}}, IDNO},
        {"a click beside the buttons does nothing", YESNO_NO, {{CLICK_AT, 2 * 1000 + 2}, {CLICK, 0}}, IDYES},
        {"closing answers the default without a Cancel", YESNO_NO, {{CLOSE, 0}}, IDNO},
        {"closing answers Cancel where there is one", MB_YESNOCANCEL, {{CLOSE, 0}}, IDCANCEL},
        {"keys are the box's whatever window they name", MB_OKCANCEL, {{OTHER_WINDOW_KEY, SDLK_ESCAPE}}, IDCANCEL},
        {"clicks in another window are dropped", MB_OKCANCEL, {{OTHER_WINDOW_CLICK, 1}, {KEY, SDLK_RETURN}}, IDOK},
    };
    for (const CBoxCase& c : CASES) {
        SCOPED_TRACE(c.szName);
        CShown shown;
        shown.pCase = &c;
        EXPECT_EQ(PlatformShowDrawnMessageBox("Quit the game?", "Quorvel", c.uType, OnShown, &shown), c.nAnswer);
        // The text is drawn in black above the buttons; the default button
        // has the focus frame, the others a plain one.
        EXPECT_GT(shown.nTextPixels, 20);
        // Has to be an ASSERT, because the loop below indexes aButtonEdges by the button count.
        ASSERT_EQ(shown.aButtonEdges.size(), static_cast<size_t>(shown.cBox.nButtons));
        // The default button is stored in bits 8 to 11 of the style: MB_DEFBUTTON2 is 0x100, which
        // shifts down to index 1, and a style without it gives 0.
        const int nDefault = static_cast<int>((c.uType & MB_DEFMASK) >> 8);
        for (int i = 0; i < shown.cBox.nButtons; i++) {
            // The pixels were read before any step was fed in, so the focus frame must be on the
            // default button even in the cases that move it later.
            EXPECT_EQ(shown.aButtonEdges[i], i == nDefault ? 0x0078D7u : 0x7A7A7Au) << "button " << i;
        }
        EXPECT_EQ(SDL_GetWindowFromID(shown.cBox.nWindowId), nullptr) << "the box's window is gone";
    }
}

TEST_F(DrawnMessageBoxTest, TheButtonsAreThoseOfTheStyle) {
    struct CStyleCase {
        UINT uType;
        std::vector<int> lIds;
    };
    const CStyleCase CASES[] = {
        {MB_OK, {IDOK}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}},
        {MB_YESNO, {IDYES, IDNO}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
    };
    for (const CStyleCase& c : CASES) {
        // Closing works for each of these styles and serves only to end the box. Its answer is not
        // compared here, so the 0 is never used.
        CBoxCase close = {"close", c.uType, {{CLOSE, 0}}, 0};
        CShown shown;
        shown.pCase = &close;
        PlatformShowDrawnMessageBox("Text", "Caption", c.uType, OnShown, &shown);
        ASSERT_EQ(shown.cBox.nButtons, static_cast<int>(c.lIds.size()));
        for (int i = 0; i < shown.cBox.nButtons; i++) {
            EXPECT_EQ(shown.cBox.aIds[i], c.lIds[i]);
            if (i == 0) continue;
            // Buttons run from left to right in the order of lIds, with at least one pixel of
            // space between neighbours.
            EXPECT_GT(shown.cBox.aButtons[i].x, shown.cBox.aButtons[i - 1].x + shown.cBox.aButtons[i - 1].w);
        }
    }
}

// Long text is wrapped to the box's width; line ends in the text are kept.
TEST_F(DrawnMessageBoxTest, LongTextIsWrappedIntoATallerBox) {
    // Sixty words of five characters give 300 characters that can be broken at spaces. The 200
    // letters added after them have no space, so they can only fit if the word itself is split.
    std::string sLong;
    for (int i = 0; i < 60; i++) sLong += "word ";
    sLong += std::string(200, 'x');  // one word wider than a line
    CBoxCase close = {"close", MB_OK, {{CLOSE, 0}}, IDOK};
    CShown shortBox, longBox, linesBox;
    shortBox.pCase = longBox.pCase = linesBox.pCase = &close;
    EXPECT_EQ(PlatformShowDrawnMessageBox("One line", "Caption", MB_OK, OnShown, &shortBox), IDOK);
    EXPECT_EQ(PlatformShowDrawnMessageBox(sLong.c_str(), "Caption", MB_OK, OnShown, &longBox), IDOK);
    EXPECT_EQ(PlatformShowDrawnMessageBox("One\nTwo\r\nThree", "Caption", MB_OK, OnShown, &linesBox), IDOK);
    // At most 492 pixels wide, however long the text is.
    EXPECT_LE(longBox.nWidth, 460 + 2 * 16);
    // linesBox has two lines more than shortBox, so half the difference of their heights is one
    // line. The long text must therefore add more than four lines: with a line of 16 pixels, for
    // example, 4 * 32 / 2 = 64 pixels.
    EXPECT_GT(longBox.nHeight, shortBox.nHeight + 4 * (linesBox.nHeight - shortBox.nHeight) / 2);
    EXPECT_GT(linesBox.nHeight, shortBox.nHeight);
    // A text of any length gives a box that fits a screen.
    std::string sHuge(200000, 'y');
    // Puts a line end at 50, 101, 152 and so on, which leaves rows of 50 letters, about 3,900 of
    // them. Shown in full they would be far taller than the limit checked below.
    for (size_t i = 50; i < sHuge.size(); i += 51) sHuge[i] = '\n';
    CShown hugeBox;
    hugeBox.pCase = &close;
    EXPECT_EQ(PlatformShowDrawnMessageBox(sHuge.c_str(), "Caption", MB_OK, OnShown, &hugeBox), IDOK);
    EXPECT_LT(hugeBox.nHeight, 1000);
}

// A request to end the program closes the box and stays for the program;
// the events of other windows come after it as they were.
TEST_F(DrawnMessageBoxTest, AQuitRequestClosesTheBoxAndIsKeptWithOtherWindowsEvents) {
    // This event is queued before the box opens and names a window that is not the box's, so the
    // box will meet it first and has to hand it back.
    SDL_Event ev = {};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = 4321;
    ev.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&ev);
    // Ending the program answers like closing the box: there is no Cancel, so the default, No, is
    // returned.
    CBoxCase quit = {"quit", MB_YESNO | MB_DEFBUTTON2, {{QUIT, 0}}, IDNO};
    CShown shown;
    shown.pCase = &quit;
    EXPECT_EQ(PlatformShowDrawnMessageBox("Quit?", "Caption", quit.uType, OnShown, &shown), IDNO);
    // Read from the queue as it stands (a poll may end its round early).
    std::vector<Uint32> lTypes;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        // The box's own window can leave events behind as well; those are passed over so that only
        // the two of interest are counted.
        if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.windowID == 4321))
            lTypes.push_back(ev.type);
    }
    ASSERT_EQ(lTypes.size(), 2u);
    // The window event was queued before the quit request and must come out before it, each of
    // them exactly once.
    EXPECT_EQ(lTypes[0], static_cast<Uint32>(SDL_WINDOWEVENT));
    EXPECT_EQ(lTypes[1], static_cast<Uint32>(SDL_QUIT));
}

}  // namespace
