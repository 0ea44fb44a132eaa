// Customising a party member on the record screen: the built-in portraits
// and their wrap by gender, the portrait files, the colour parts and the
// palette with the layers a colour reaches, what Cancel puts back, and how a
// portrait picture is drawn.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "screens/CharacterScreenFixture.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "screens/CharacterBiography.h"
#include "screens/CharacterFiles.h"
#include "screens/CharacterLook.h"
#include "screens/VntScreenCharacter.h"
#include "screens/controls/CharacterControls.h"
#include "screens/controls/CharacterLookControls.h"
#include "script/AIScript.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// The order of the two names sets the party slots: the enum below counts along with this list, so
// a name added or moved here needs its value moved there too.
const char* const PARTY[] = {"QRFIGHT", "QRTHIEF"};
enum { FIGHTER, THIEF };

// An animation that notes the colour ranges it is given.
class CRangeNotingAnimation : public CGameAnimationType {
public:
    // Every call is kept in the order it comes, repeats included. The tests compare the whole
    // list, so a colour sent twice, to a further layer or in another order shows up as a
    // difference.
    void SetColorRange(BYTE nRange, BYTE nValue) override { m_lRanges.emplace_back(nRange, nValue); }
    std::vector<std::pair<int, int>> m_lRanges;
};

// Both members have joined and the fighter's page is selected before each test starts. The helpers
// work the screen as a player would, by panel and control number, and read the results from the
// popups, from the sprite's base stats or from the noting animation.
class CharacterCustomizeTest : public CharacterScreenFixture {
protected:
    void SetUp() override {
        // A fatal failure inside a called function ends only that function. The wrapper makes it
        // end this one as well, so no page is selected for a party that did not join.
        ASSERT_NO_FATAL_FAILURE(CharacterScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(JoinParty(PARTY));
        m_pScreen->SelectCharacter(0);
    }
    // Gives the text of each entry without its label and without trailing blanks. A control that
    // is missing or of another class gives an empty list, so the comparison in the test fails and
    // the helper does not touch a null pointer.
    std::vector<std::string> Lines(DWORD nPanel, DWORD nID) {
        CUIControlTextDisplay* p = dynamic_cast<CUIControlTextDisplay*>(Control(nPanel, nID));
        std::vector<std::string> l;
        for (LONG i = 0; p != nullptr && i < p->GetStringCount(); i++) {
            CString sLabel, sText;
            p->GetString(i, sLabel, sText);
            sText.TrimRight();
            l.push_back(static_cast<LPCSTR>(sText));
        }
        return l;
    }
    static std::string Name(const CResRef& c) { return static_cast<LPCSTR>(c.GetResRefString()); }
    // Reads the resource name that begins at byte nAt of the base stats. The large portrait's name
    // lies 8 bytes after the small one's, which is why the tests add 8 to the same constant.
    static std::string Field(CGameSprite* p, int nAt) { return Name(CResRef(&p->BaseStat(nAt))); }
    // The index runs from 0 to 6, for the seven colour bytes that lie side by side in the base
    // stats.
    static BYTE Colour(CGameSprite* p, int nIndex) { return p->BaseStat(CGAMESPRITE_BASESTATS_COLORS + nIndex); }
    // The sprite's animation is replaced, so this has to come before the step whose colours are to
    // be noted. The pointer returned is for reading the list; no test deletes it.
    CRangeNotingAnimation* NoteRanges(CGameSprite* p) {
        auto* pNoting = new CRangeNotingAnimation();
        p->m_animation.SetAnimationType(pNoting);
        return pNoting;
    }
    void OpenCustomize(int nSlot) {
        m_pScreen->SelectCharacter(nSlot);
        Click(2, 50);
        ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_CUSTOMIZE);
    }
    // Opens the palette for a colour part (3 hair, 4 skin, 5 major, 6 minor).
    void OpenPalette(DWORD nPart) {
        // The palette opens on top of the colours popup, which opens on top of the customise
        // popup. The customise popup therefore has to be the top one at the call, and two popups
        // must close before a test is back there.
        Click(17, 2);
        ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_COLORS);
        Click(21, nPart);
        ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_PALETTE);
    }
};

TEST_F(CharacterCustomizeTest, TheCustomisingPopupsGetTheirControlClasses) {
    struct SCase {
        DWORD nPanel;
        DWORD nID;
        // A lambda without captures turns into a plain function pointer. Each row can so carry the
        // class it tests for, which a table of values could not hold. A missing control gives a
        // null cast and fails its row under its panel and control number.
        bool (*pfnIs)(CUIControlBase*);
    };
    const SCase aCases[] = {
        {17, 0, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterCustomizeMenu*>(p) != nullptr; }},
        {17, 9, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterCustomizeMenu*>(p) != nullptr; }},
        {18, 0, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(p) != nullptr; }},
        {18, 1, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonPortraitPrevious*>(p) != nullptr; }},
        {18, 2, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonPortraitNext*>(p) != nullptr; }},
        {18, 5, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterCustomPortraits*>(p) != nullptr; }},
        {19, 1, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(p) != nullptr; }},
        {19, 3, [](CUIControlBase* p) { return dynamic_cast<CUIControlTextDisplayCharacterPortraits*>(p) != nullptr; }},
        {21, 0, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonColorPreview*>(p) != nullptr; }},
        {21, 6, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterColorPart*>(p) != nullptr; }},
        {22, 1, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterColor*>(p) != nullptr; }},
        {22, 34, [](CUIControlBase* p) { return dynamic_cast<CUIControlButtonCharacterColor*>(p) != nullptr; }},
    };
    for (const SCase& c : aCases) {
        EXPECT_TRUE(c.pfnIs(Control(c.nPanel, c.nID))) << "panel " << c.nPanel << " control " << c.nID;
    }
}

TEST_F(CharacterCustomizeTest, TheBuiltInPortraitsStepAndWrapWithinTheGendersTable) {
    struct SCase {
        BYTE nGender;
        int nSteps;  // negative: previous
        const char* szStem;
    };
    // The rows fix the length of each table. For gender 1, 32 steps forward reach HMB2_, the same
    // as one step back, and the 33rd is DMC_ again, so there are 33 portraits. For gender 2 the
    // 20th step is back at DFF_, so there are 20. Genders 0 and 7 have no table, and stepping
    // leaves them at the default.
    const SCase aCases[] = {
        {1, 0, "DMC_"},   {1, -1, "HMB2_"}, {1, 32, "HMB2_"}, {1, 33, "DMC_"}, {1, 1, "DMF_"},
        {2, 0, "DFF_"},   {2, -1, "HFW3_"}, {2, 19, "HFW3_"}, {2, 20, "DFF_"}, {2, -2, "HFW2_"},
        {0, 0, ""},       {0, 1, ""},       {7, -1, ""},
    };
    for (const SCase& c : aCases) {
        // The gender is set before the popups open, because the rows with no steps check the
        // portrait that the appearance popup shows first.
        Sprite(FIGHTER)->GetAIType()->m_nGender = c.nGender;
        OpenCustomize(FIGHTER);
        Click(17, 0);
        ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_APPEARANCE);
        // The sign picks the button, 2 for next and 1 for previous, and the absolute value is the
        // number of clicks.
        for (int i = 0; i < std::abs(c.nSteps); i++) Click(18, c.nSteps > 0 ? 2 : 1);
        std::string sStem = c.szStem;
        for (char& ch : sStem) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        // One stem stands for three pictures: DMF_ gives DMF_S as the small one, DMF_L as the
        // large one and DMF_G as the one shown in the popup. Without a stem the names are NOPORTSM
        // and NOPORTLG, and the popup shows NOPORTLG.
        const std::string sSmall = sStem.empty() ? "NOPORTSM" : sStem + "S";
        const std::string sLarge = sStem.empty() ? "NOPORTLG" : sStem + "L";
        EXPECT_EQ(Name(m_pScreen->m_resPendingSmallPortrait), sSmall) << int(c.nGender) << " " << c.nSteps;
        EXPECT_EQ(Name(m_pScreen->m_resPendingLargePortrait), sLarge) << int(c.nGender) << " " << c.nSteps;
        auto* pPicture = dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(Control(18, 0));
        EXPECT_EQ(Name(pPicture->m_resPortrait), sStem.empty() ? std::string("NOPORTLG") : sStem + "G");
        // The first Cancel closes the appearance popup and the second the customise popup, so the
        // next case starts from the bare page.
        m_pScreen->OnCancelButtonClick();
        m_pScreen->OnCancelButtonClick();
        ASSERT_EQ(TopPopup(), -1);
    }
}

TEST_F(CharacterCustomizeTest, BuiltInPortraitsReachTheCharacterOnlyWhenCustomisingIsDone) {
    CGameSprite* p = Sprite(FIGHTER);
    // Taken as a copy before anything is chosen. The first Done only closes the appearance popup
    // and leaves the choice pending on the screen; the second one writes both names to the sprite.
    const std::string sSmall = Field(p, CGAMESPRITE_BASESTATS_PORTRAIT_SMALL);
    OpenCustomize(FIGHTER);
    Click(17, 0);
    Click(18, 2);
    m_pScreen->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_CUSTOMIZE);
    EXPECT_EQ(Field(p, CGAMESPRITE_BASESTATS_PORTRAIT_SMALL), sSmall) << "not before the customise Done";
    m_pScreen->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_EQ(Field(p, CGAMESPRITE_BASESTATS_PORTRAIT_SMALL), "DMF_S");
    EXPECT_EQ(Field(p, CGAMESPRITE_BASESTATS_PORTRAIT_SMALL + 8), "DMF_L");
}

TEST_F(CharacterCustomizeTest, PortraitFilesAreChosenAsAPairFromTheFolder) {
    CGameSprite* p = Sprite(FIGHTER);
    OpenCustomize(FIGHTER);
    Click(17, 0);
    Click(18, 5);
    ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_PORTRAITS);
    const std::vector<std::string> lFiles = {"CUSTOML", "CUSTOMS", "FOURBITL", "NONE", "WIDEL"};
    EXPECT_EQ(Lines(19, 2), lFiles);
    EXPECT_EQ(Lines(19, 3), lFiles);
    EXPECT_FALSE(Enabled(19, 10)) << "nothing chosen yet";
    auto* pLarge = dynamic_cast<CUIControlTextDisplayCharacterPortraits*>(Control(19, 2));
    auto* pSmall = dynamic_cast<CUIControlTextDisplayCharacterPortraits*>(Control(19, 3));
    // Done needs both choices. After this one alone it stays off, and it comes on only when a line
    // of the small list is chosen as well.
    pLarge->OnItemSelected(0);
    EXPECT_FALSE(Enabled(19, 10)) << "the small picture is still missing";
    DWORD rgb = 0;
    ASSERT_TRUE(pLarge->GetStringTextColor(0, rgb));
    EXPECT_EQ(rgb, 0x66FFu) << "the chosen line";
    pSmall->OnItemSelected(1);
    pSmall->OnItemSelected(99);
    EXPECT_EQ(m_pScreen->GetPortraitSmallIndex(), 1) << "a line past the list changes nothing";
    EXPECT_TRUE(Enabled(19, 10));
    EXPECT_EQ(Name(dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(Control(19, 0))->m_resPortrait), "CUSTOML");
    EXPECT_EQ(Name(dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(Control(19, 1))->m_resPortrait), "CUSTOMS");
    m_pScreen->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_CUSTOMIZE) << "the pair closes the appearance pop-up too";
    EXPECT_EQ(m_pScreen->m_pPortraits, nullptr);
    // The pair has only been pending so far. This second Done, on the customise popup, is what
    // writes it to the base stats.
    m_pScreen->OnDoneButtonClick();
    EXPECT_EQ(Field(p, CGAMESPRITE_BASESTATS_PORTRAIT_SMALL), "CUSTOMS");
    EXPECT_EQ(Field(p, CGAMESPRITE_BASESTATS_PORTRAIT_SMALL + 8), "CUSTOML");
}

TEST_F(CharacterCustomizeTest, EachColourPartsPaletteOffersItsOwnColours) {
    struct SCase {
        DWORD nPart;
        DWORD nButton;
        int nColor;  // -1: the button offers none
    };
    // The colours do not simply count up with the buttons. For part 5, button 1 is 36 and button
    // 31 is 66, which is 36 + 30, but button 32 drops to 21 and button 34 is 23. Parts 3 and 4
    // have shorter lists, 12 and 18 buttons, and 82 and 105 at their ends are not the first colour
    // plus the distance. The rows sit on these edges.
    const SCase aCases[] = {
        {3, 1, 79},  {3, 12, 82},  {3, 13, -1}, {3, 34, -1}, {4, 1, 83},  {4, 18, 105}, {4, 19, -1},
        {5, 1, 36},  {5, 31, 66},  {5, 32, 21}, {5, 34, 23}, {6, 19, 54}, {6, 33, 22},
    };
    // Opened once for all the rows, so each pass has to end with the customise popup on top again.
    OpenCustomize(THIEF);
    for (const SCase& c : aCases) {
        OpenPalette(c.nPart);
        auto* pButton = dynamic_cast<CUIControlButtonCharacterColor*>(Control(22, c.nButton));
        ASSERT_NE(pButton, nullptr);
        BYTE nColor = 0;
        EXPECT_EQ(pButton->GetColor(nColor), c.nColor >= 0) << c.nPart << "/" << c.nButton;
        Click(22, c.nButton);
        const BYTE nIndex = CUIControlButtonCharacterColorPart::GetColorIndex(c.nPart);
        if (c.nColor < 0) {
            EXPECT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_PALETTE) << "an inert button leaves the palette open";
            // An inert button leaves one popup more open than a colour does. Cancelling the
            // palette here brings both branches to the colours popup, which the Done below then
            // closes.
            m_pScreen->OnCancelButtonClick();
        } else {
            EXPECT_EQ(nColor, c.nColor);
            EXPECT_EQ(Colour(Sprite(THIEF), nIndex), c.nColor) << c.nPart << "/" << c.nButton;
            EXPECT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_COLORS) << "a colour closes the palette";
        }
        m_pScreen->OnDoneButtonClick();
        ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_CUSTOMIZE);
    }
}

TEST_F(CharacterCustomizeTest, AColourReachesTheBodyAndOnlyTheWornItemsLayers) {
    // The fighter carries a sword in its first weapon slot; the thief nothing
    // until it is given a shield here.
    struct SCase {
        int nSlot;
        BOOL bShield;
        std::vector<std::pair<int, int>> lRanges;
    };
    // Button 32 of part 5 is colour 21. The low hex digit of a range is the colour part, here 2,
    // and the high digit the layer: 0 for the body, 1 for the weapon and 2 for the shield, so the
    // shield's range is 0x22. The body comes first, and a layer with nothing worn must not appear
    // at all.
    const SCase aCases[] = {
        {THIEF, FALSE, {{2, 21}}},
        {THIEF, TRUE, {{2, 21}, {0x22, 21}}},
        {FIGHTER, FALSE, {{2, 21}, {0x12, 21}}},
    };
    for (const SCase& c : aCases) {
        CGameSprite* p = Sprite(c.nSlot);
        // A reference to the equipment's own pointer, not a copy of it: assigning to it puts the
        // shield on the sprite, and clearing it takes the shield off.
        CItem*& pShield = p->m_equipment.m_items[CGameSpriteEquipment::SLOT_SHIELD];
        if (c.bShield) pShield = new CItem();
        // A new animation for every row starts with an empty list, so ranges noted in an earlier
        // row cannot count for this one.
        CRangeNotingAnimation* pNoting = NoteRanges(p);
        OpenCustomize(c.nSlot);
        OpenPalette(5);
        Click(22, 32);
        EXPECT_EQ(pNoting->m_lRanges, c.lRanges) << "slot " << c.nSlot << " shield " << c.bShield;
        m_pScreen->ClosePopups();
        if (c.bShield) {
            // The test made this shield and frees it itself. The slot is cleared along with it, or
            // the sprite would go on pointing at a deleted item.
            delete pShield;
            pShield = nullptr;
        }
    }
}

TEST_F(CharacterCustomizeTest, CancellingTheCustomisationPutsBackLooksVoiceAndScript) {
    CGameSprite* p = Sprite(FIGHTER);
    // These copies come before the popup opens and before any change, as Cancel has to bring back
    // the state the member had at that moment.
    BYTE aColors[7];
    memcpy(aColors, &p->BaseStat(CGAMESPRITE_BASESTATS_COLORS), 7);
    const std::string sSmall = Field(p, CGAMESPRITE_BASESTATS_PORTRAIT_SMALL);
    const CResRef cPrefix = p->m_soundSet;
    OpenCustomize(FIGHTER);
    CRangeNotingAnimation* pNoting = NoteRanges(p);
    OpenPalette(3);
    Click(22, 2);
    // The two sixes mean different things: the first is the index of the hair colour's byte, the
    // second the colour that button 2 of the hair palette offers.
    EXPECT_EQ(Colour(p, 6), 6);
    m_pScreen->OnDoneButtonClick();
    Click(17, 0);
    Click(18, 2);
    m_pScreen->OnDoneButtonClick();
    // Voice and script are changed on the sprite itself, past their popups. Cancel is expected to
    // put back what was kept at the opening, whichever way the values came to differ.
    p->m_soundSet = CResRef("OTHER");
    strcpy(reinterpret_cast<char*>(p->m_soundSetValues), "ELSEWHERE");
    p->SetScript(3, new CAIScript());
    // The palette click above was noted too. Emptying the list leaves only the calls that Cancel
    // makes, one for each of the seven colours.
    pNoting->m_lRanges.clear();
    m_pScreen->OnCancelButtonClick();
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_EQ(memcmp(&p->BaseStat(CGAMESPRITE_BASESTATS_COLORS), aColors, 7), 0);
    // The size is asserted, not merely expected, because the loop below reads seven entries.
    ASSERT_EQ(pNoting->m_lRanges.size(), 7u) << "the animation gets every kept colour back";
    for (int i = 0; i < 7; i++) EXPECT_EQ(pNoting->m_lRanges[i], std::make_pair(i, int(aColors[i])));
    EXPECT_EQ(Field(p, CGAMESPRITE_BASESTATS_PORTRAIT_SMALL), sSmall);
    EXPECT_EQ(Name(p->m_soundSet), Name(cPrefix));
    EXPECT_STREQ(reinterpret_cast<char*>(p->m_soundSetValues), "");
    ASSERT_NE(p->GetScript(3), nullptr);
    // A member without a player script does not get a null pointer back but a script object named
    // NONE.
    EXPECT_EQ(Name(p->GetScript(3)->m_resRef), "NONE") << "the fighter had no player script";
}

TEST_F(CharacterCustomizeTest, APortraitPictureIsCutFromItsCornerOrStandsInForTheDefault) {
    auto* pPicture = dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(Control(2, 2));
    ASSERT_NE(pPicture, nullptr);
    const RECT r = pPicture->GetScreenRect();
    // What the page shows there without a picture.
    auto Draw = [&](const char* szName) {
        pPicture->SetPortrait(CResRef(szName));
        // The back surface is wiped and the whole screen marked for drawing before it is rendered.
        // Without this, pixels of the picture drawn before could remain where the new one draws
        // nothing, and be read as part of it.
        FillBack(0);
        m_pScreen->GetManager()->InvalidateRect(nullptr);
        m_pScreen->GetManager()->Render();
        // The right and bottom edges of a RECT lie just outside it, so the last pixel is one to
        // the left of and one above that corner.
        return std::vector<DWORD>{Pixel(r.left, r.top), Pixel(r.left + 5, r.top + 5), Pixel(r.right - 1, r.bottom - 1)};
    };
    // This has to come before the cases: at a point marked BARE, they are compared with what the
    // page itself shows there, which need not be black.
    const std::vector<DWORD> lBare = Draw("");
    struct SCase {
        const char* szName;
        DWORD nCorner;   // at (0, 0) of the control; BARE: the bare page
        DWORD nInside;   // at (5, 5)
        DWORD nLast;     // at the control's last pixel
    };
    // No colour a surface stores (0x00RRGGBB): the bare page is wanted.
    const DWORD BARE = 0xFF000000;
    // A pixel of the 24-bit picture CUSTOML as its file holds it (rows kept
    // bottom up, each padded to four bytes); a file too short for it gives a
    // value no pixel has.
    const DWORD NO_PIXEL = 0xFE000000;
    const std::string sCustom = ReadFile("portraits/CUSTOML.BMP");
    auto FilePixel = [&](int x, int y) -> DWORD {
        // A bitmap file begins with a header of 14 bytes and an information header of 40, so with
        // fewer than 54 bytes the fields read below would not all be there.
        if (sCustom.size() < 54) return NO_PIXEL;
        auto U32 = [&](size_t n) {
            // The file keeps its numbers with the lowest byte first. Each char goes through
            // uint8_t before it is widened; a byte of 0x80 or more could otherwise be taken as
            // negative and fill the higher bytes with ones.
            return static_cast<uint32_t>(static_cast<uint8_t>(sCustom[n])) |
                   static_cast<uint32_t>(static_cast<uint8_t>(sCustom[n + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<uint8_t>(sCustom[n + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(sCustom[n + 3])) << 24;
        };
        const uint32_t nOffset = U32(10), nWidth = U32(18), nHeight = U32(22);
        // With 110 pixels a row has 330 bytes, padded to 332. The top row, y = 0, is stored last,
        // 169 * 332 = 56108 bytes after the start of the pixels, and the pixel at (109, 169) lies
        // in the first stored row at byte 327.
        const size_t nAt = nOffset + (nHeight - 1 - y) * ((nWidth * 3 + 3) / 4 * 4) + x * 3;
        if (nAt + 3 > sCustom.size()) return NO_PIXEL;
        const auto* p = reinterpret_cast<const uint8_t*>(sCustom.data() + nAt);
        // A 24-bit bitmap stores blue, green and red in that order, so the bytes are handed over
        // in reverse.
        return Rgb(p[2], p[1], p[0]);
    };
    // Only when the control is exactly as large as CUSTOML is the picture's pixel (109, 169) also
    // the control's last one. At another size that row would compare two different places.
    ASSERT_EQ(r.right - r.left, 110) << "the page's picture is as wide as CUSTOML";
    ASSERT_EQ(r.bottom - r.top, 170) << "and as high";
    const SCase aCases[] = {
        {"WIDEL", Rgb(250, 250, 0), Rgb(60, 60, 200), Rgb(60, 60, 200)},  // larger: its top-left part
        {"CUSTOML", FilePixel(0, 0), FilePixel(5, 5), FilePixel(109, 169)},  // the page's size: its far edge too
        {"FOURBITL", Rgb(30, 30, 30), Rgb(128, 128, 128), BARE},  // 4 bits: the smaller default
        {"MISSING", Rgb(30, 30, 30), Rgb(128, 128, 128), BARE},
        {"NONE", BARE, BARE, BARE},  // nothing, not the default
    };
    for (const SCase& c : aCases) {
        const std::vector<DWORD> l = Draw(c.szName);
        const DWORD aWanted[] = {c.nCorner, c.nInside, c.nLast};
        for (int i = 0; i < 3; i++) {
            // BARE stands for no fixed colour: it is exchanged here for what the page showed at
            // the same point without a picture.
            EXPECT_EQ(l[i], aWanted[i] == BARE ? lBare[i] : aWanted[i]) << c.szName << " point " << i;
        }
    }
}

// ---- Voices and scripts ----

TEST(CharacterVoiceTest, SamplesRunWithoutThirtyToThirtyThreeAndStopAfterOneRound) {
    struct SCase {
        int nStart;
        std::vector<int> lFirst;  // the first numbers tried
        int nTried;
    };
    // The numbers run from 0 to 40 without 30 to 33, which makes 41 - 4 = 37 tries in a round.
    // From 29 the next is 34, and after 40 comes 0.
    const SCase aCases[] = {
        {29, {29, 34, 35, 36, 37, 38, 39, 40, 0, 1, 2}, 37},
        {3, {3, 4, 5}, 37},
        {40, {40, 0, 1}, 37},
    };
    for (const SCase& c : aCases) {
        int nSample = c.nStart;
        std::vector<std::string> lTried;
        // The callback stands in for the look at the files. It notes each name and says that none
        // exists, which makes the search go the whole round and return an empty name.
        const CResRef cFound = CCharacterLook::FindSoundSample(CResRef("MYSETA"), nSample, [&](const CResRef& cName) {
            lTried.push_back(static_cast<LPCSTR>(cName.GetResRefString()));
            return FALSE;
        });
        EXPECT_TRUE(cFound.IsEmpty());
        EXPECT_EQ(nSample, c.nStart) << "a whole round comes back to where it began";
        // Asserted first, since the loop below reads the list by index.
        ASSERT_EQ(static_cast<int>(lTried.size()), c.nTried);
        for (size_t n = 0; n < c.lFirst.size(); n++) {
            char sz[16];
            snprintf(sz, sizeof(sz), "MYSETA%02d", c.lFirst[n]);
            EXPECT_EQ(lTried[n], sz) << c.nStart;
        }
        for (const std::string& s : lTried) {
            for (const char* szNever : {"MYSETA30", "MYSETA31", "MYSETA32", "MYSETA33"}) EXPECT_NE(s, szNever);
        }
    }
    // The search tries 03 and 04 and stops at 05. The number is passed by reference and left one
    // past the hit, so playing again does not repeat the same sample.
    int nSample = 3;
    const CResRef cFound =
        CCharacterLook::FindSoundSample(CResRef("MYSETA"), nSample, [](const CResRef& c) { return c.IsEqualText("MYSETA05"); });
    EXPECT_EQ(std::string(cFound.GetResRefString()), "MYSETA05");
    EXPECT_EQ(nSample, 6) << "the next play goes on after the sample found";
}

TEST(CharacterVoiceTest, ASoundFilesNameGivesThePrefixBeforeItsNumber) {
    struct SCase {
        const char* szFile;
        const char* szPrefix;  // nullptr: none
    };
    // The prefix is the part before the first dot, less its last two characters and in capitals:
    // voice.one.wav gives VOI and abc.wav gives A. With two characters or fewer before the dot
    // nothing would be left, so there is no prefix. The two characters need not be digits.
    const SCase aCases[] = {
        {"MYSETA01.WAV", "MYSETA"}, {"myseta01.wav", "MYSETA"}, {"abc.wav", "A"}, {"ab.wav", nullptr},
        {"x.wav", nullptr},         {".wav", nullptr},          {"voice.one.wav", "VOI"},
        {"TENCHARS01.wav", "TENCHARS"},
    };
    for (const SCase& c : aCases) {
        // The name starts out filled, to show that a file without a prefix leaves the caller's
        // value as it was.
        CResRef cPrefix("KEPT");
        EXPECT_EQ(CCharacterLook::GetSoundPrefix(c.szFile, cPrefix), c.szPrefix != nullptr) << c.szFile;
        EXPECT_EQ(std::string(cPrefix.GetResRefString()), c.szPrefix != nullptr ? c.szPrefix : "KEPT") << c.szFile;
    }
    EXPECT_EQ(std::string(CCharacterLook::GetSampleName(CResRef("MYSETA"), 5).GetResRefString()), "MYSETA05");
    EXPECT_EQ(std::string(CCharacterLook::GetSampleName(CResRef("MYSETA"), 12).GetResRefString()), "MYSETA12");
}

TEST_F(CharacterCustomizeTest, ASoundSetGivesItsFolderAndPrefixAndAFolderWithoutSamplesKeepsThePrefix) {
    std::filesystem::create_directories(PathOf("sounds/Voice"));
    // Where the file system tells capitals from small letters these are two folders; elsewhere the
    // second call finds the first one. In both cases the list may hold the name only once.
    std::filesystem::create_directories(PathOf("sounds/VOICE"));
    CGameSprite* p = Sprite(FIGHTER);
    // Set before the customise popup opens, because this is the voice that the Cancel at the end
    // has to bring back.
    p->m_soundSet = CResRef("OLDSET");
    OpenCustomize(FIGHTER);
    Click(17, 1);
    ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_SOUNDS);
    EXPECT_EQ(Lines(20, 5), (std::vector<std::string>{"MYSET", "NOWAVES", "VOICE"})) << "one line for both cases";
    EXPECT_FALSE(Enabled(20, 7)) << "nothing to play yet";
    EXPECT_FALSE(Enabled(20, 10));
    auto* pList = dynamic_cast<CUIControlTextDisplayCharacterSounds*>(Control(20, 5));
    ASSERT_NE(pList, nullptr);
    pList->OnItemSelected(1);
    EXPECT_TRUE(Enabled(20, 7));
    EXPECT_EQ(m_pScreen->m_nSoundSample, 3) << "the record screen starts at sample 03";
    m_pScreen->OnDoneButtonClick();
    EXPECT_STREQ(reinterpret_cast<char*>(p->m_soundSetValues), "NOWAVES");
    EXPECT_EQ(Name(p->m_soundSet), "OLDSET") << "no sample file: the prefix stays";
    Click(17, 1);
    dynamic_cast<CUIControlTextDisplayCharacterSounds*>(Control(20, 5))->OnItemSelected(0);
    Click(20, 7);
    EXPECT_EQ(m_pScreen->m_nSoundSample, 6) << "03 and 04 are missing, 05 plays";
    m_pScreen->OnDoneButtonClick();
    EXPECT_STREQ(reinterpret_cast<char*>(p->m_soundSetValues), "MYSET");
    EXPECT_EQ(Name(p->m_soundSet), "MYSETA");
    m_pScreen->OnCancelButtonClick();
    EXPECT_EQ(Name(p->m_soundSet), "OLDSET") << "cancelling the customisation puts the voice back";
}

TEST_F(CharacterCustomizeTest, ScriptsListNoneThenDescribedByNameThenTheOthersAndSetTheChoice) {
    OpenCustomize(FIGHTER);
    Click(17, 3);
    ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_SCRIPTS);
    ASSERT_NE(m_pScreen->m_pScripts, nullptr);
    std::vector<std::string> lNames;
    for (POSITION pos = m_pScreen->m_pScripts->GetHeadPosition(); pos != nullptr;) {
        lNames.push_back(static_cast<LPCSTR>(m_pScreen->m_pScripts->GetNext(pos)));
    }
    EXPECT_EQ(lNames, (std::vector<std::string>{"None", "DEFAULT", "GUARDIAN", "ANOTHER", "KEYMARK", "MYOWN"}))
        << "a name of more than 8 characters is left out";
    EXPECT_FALSE(Enabled(11, 5)) << "nothing chosen when it opens";
    // Six entries, each followed by an empty line, make the 12.
    EXPECT_EQ(Lines(11, 2).size(), 12u) << "an empty line after each entry";
    auto* pList = dynamic_cast<CUIControlTextDisplayCharacterScripts*>(Control(11, 2));
    ASSERT_NE(pList, nullptr);
    pList->OnItemSelected(-1);
    EXPECT_EQ(m_pScreen->m_nSelectedScript, -1) << "the empty line chooses nothing";
    // The number counts entries, not the lines shown: None is 0, DEFAULT is 1 and GUARDIAN is 2,
    // though the empty lines put GUARDIAN further down in the display.
    pList->OnItemSelected(2);
    EXPECT_TRUE(Enabled(11, 5));
    m_pScreen->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_CUSTOMIZE);
    ASSERT_NE(Sprite(FIGHTER)->GetScript(3), nullptr);
    EXPECT_EQ(Name(Sprite(FIGHTER)->GetScript(3)->m_resRef), "GUARDIAN");
    EXPECT_EQ(m_pScreen->m_pScripts, nullptr);
    // The list is built anew each time the popup opens, so removing the file is enough to make the
    // None entry go.
    std::filesystem::remove(PathOf("scripts/none.BS"));
    Click(17, 3);
    EXPECT_EQ(std::string(m_pScreen->m_pScripts->GetHead()), "DEFAULT") << "no None without a file named none";
}

// ---- Export ----

TEST(CharacterFilesTest, ATypedNameBecomesAPlainFileName) {
    struct SCase {
        const char* szTyped;
        const char* szName;
    };
    // Blanks at both ends go first, so that "  cOn " is still recognised as CON. Characters that a
    // file name cannot hold become underscores, and so does the dot. Names that Windows reserves
    // for devices get an underscore at the end, in any case of letters but only as the whole name:
    // console stays as it is.
    const SCase aCases[] = {
        {"a:b", "a_b"},          {"what?", "what_"},       {"  Kestrel  ", "Kestrel"}, {"CON", "CON_"},
        {"  cOn ", "cOn_"},      {"aux", "aux_"},          {"PRN", "PRN_"},            {"console", "console"},
        {"a.b<c>d|e*f/g\\h\"i", "a_b_c_d_e_f_g_h_i"}, {"Two Words 2", "Two Words 2"},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(std::string(CCharacterFiles::CleanExportName(c.szTyped)), c.szName) << c.szTyped;
    }
    CStringList l;
    l.AddTail(CString("QVR2"));
    // Only a whole name counts, without regard to case: QVR is not found although QVR2 begins with
    // it. A null list holds nothing.
    EXPECT_TRUE(CCharacterFiles::IsInList(&l, "qvr2"));
    EXPECT_FALSE(CCharacterFiles::IsInList(&l, "QVR"));
    EXPECT_FALSE(CCharacterFiles::IsInList(nullptr, "QVR2"));
}

// Inherits the party and the helpers, and adds the way to the export popup with a name already in
// its field.
class CharacterExportTest : public CharacterCustomizeTest {
protected:
    void OpenExport(int nSlot, const char* szName) {
        m_pScreen->SelectCharacter(nSlot);
        Click(2, 36);
        ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_EXPORT);
        auto* pEdit = dynamic_cast<CUIControlEditCharacterExport*>(Control(13, 6));
        ASSERT_NE(pEdit, nullptr);
        pEdit->SetText(szName);
        // SetText puts the text in without a key press, so the popup is brought up to date here;
        // the state of Done would otherwise not yet reflect the name.
        m_pScreen->UpdatePopup(CSCREENCHARACTER_PANEL_EXPORT, Sprite(nSlot));
    }
};

TEST_F(CharacterExportTest, ANewNameIsWrittenAndANameExportedBeforeAsksFirst) {
    m_pScreen->m_bCanCustomize = TRUE;
    OpenExport(FIGHTER, "");
    EXPECT_EQ(Lines(13, 0),
              (std::vector<std::string>{"QVR2", "QVR3", "QVR4", "QVR5", "QVX1", "QVZ1", "QVZ2", "QVZ3",
                                        "QVZ4"}));
    EXPECT_FALSE(Enabled(13, 4)) << "no name yet";
    m_pScreen->OnCancelButtonClick();
    // The blanks are cut, the colon becomes an underscore and the file's name is in capitals,
    // which gives HERO_ONE. It is not in the list, so Done writes it without asking.
    OpenExport(FIGHTER, " Hero:One ");
    EXPECT_TRUE(Enabled(13, 4));
    m_pScreen->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_TRUE(Exists("characters/HERO_ONE.CHR"));
    EXPECT_EQ(m_pScreen->m_pCharacters, nullptr);

    OpenExport(FIGHTER, "qvr2");
    m_pScreen->OnDoneButtonClick();
    ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_MESSAGE2) << "a name differing only in case is the same file";
    EXPECT_EQ(m_pScreen->m_nErrorState, CSCREENCHARACTER_ERROR_EXPORT_EXISTS);
    // Button 1 is the refusal and button 0 the consent. After the refusal the name is still in its
    // field, so Done asks the same question again, and this time it is answered with yes.
    m_pScreen->OnErrorButtonClick(1);
    EXPECT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_EXPORT) << "no: back to the name";
    m_pScreen->OnDoneButtonClick();
    m_pScreen->OnErrorButtonClick(0);
    EXPECT_EQ(TopPopup(), -1);
}

// The player types the name key by key, no line of the list chosen: each
// key must weigh Done again, which the first letter enables.
TEST_F(CharacterExportTest, TypingANameWithNoLineChosenEnablesDone) {
    m_pScreen->m_bCanCustomize = TRUE;
    OpenExport(FIGHTER, "");
    ASSERT_FALSE(Enabled(13, 4));
    auto* pEdit = dynamic_cast<CUIControlEditCharacterExport*>(Control(13, 6));
    ASSERT_NE(pEdit, nullptr);
    // The key goes through the field's own handling, which SetText in OpenExport does not, and no
    // UpdatePopup follows: the field itself has to see to it that Done is weighed again.
    pEdit->OnKeyDown('Z');
    ASSERT_EQ(std::string(pEdit->GetText()).size(), 1u);
    EXPECT_EQ(m_pScreen->m_nSelectedCharacterFile, -1);
    EXPECT_TRUE(Enabled(13, 4)) << "a name of one letter";
    pEdit->OnKeyDown(VK_BACK);
    EXPECT_FALSE(Enabled(13, 4)) << "the name rubbed out again";
}

TEST_F(CharacterExportTest, ACharacterWithABagIsAskedAgainAboutItsItems) {
    m_pScreen->m_bCanCustomize = TRUE;
    CGameSprite* p = Sprite(THIEF);
    // A reference to the equipment slot itself, so the bag can be put in here and taken out at the
    // end of the test.
    CItem*& pBag = p->m_equipment.m_items[18];
    pBag = new CItem(CResRef("QBAG"));
    ASSERT_TRUE(p->HasNonExportableItem());
    OpenExport(THIEF, "QVR2");
    m_pScreen->OnDoneButtonClick();
    EXPECT_EQ(m_pScreen->m_nErrorState, CSCREENCHARACTER_ERROR_EXPORT_EXISTS);
    // Both questions use the same message panel, so the error state is what tells them apart. Yes
    // to replacing the file leads on to the question about the items, and only a second yes closes
    // everything.
    m_pScreen->OnErrorButtonClick(0);
    ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_MESSAGE2);
    EXPECT_EQ(m_pScreen->m_nErrorState, CSCREENCHARACTER_ERROR_EXPORT_ITEMS) << "then about the bag";
    m_pScreen->OnErrorButtonClick(0);
    EXPECT_EQ(TopPopup(), -1);
    delete pBag;
    pBag = nullptr;
}

TEST_F(CharacterExportTest, AFileThatCannotBeWrittenIsReportedAndThePopupStays) {
    m_pScreen->m_bCanCustomize = TRUE;
    OpenExport(FIGHTER, "Blocked");
    // A folder where the file should go makes the write fail.
    std::filesystem::create_directories(PathOf("characters/BLOCKED.CHR"));
    m_pScreen->OnDoneButtonClick();
    ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_MESSAGE1);
    EXPECT_EQ(m_pScreen->m_nErrorState, CSCREENCHARACTER_ERROR_EXPORT_FAILED);
    m_pScreen->OnErrorButtonClick(0);
    EXPECT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_EXPORT) << "the player can try another name";
    // After a successful export the list of names is gone; here the popup is still open and
    // showing it, so it has to be kept.
    EXPECT_NE(m_pScreen->m_pCharacters, nullptr);
}

TEST_F(CharacterExportTest, ChoosingANameFillsTheFieldAndTypingLeavesTheChoice) {
    m_pScreen->m_bCanCustomize = TRUE;
    OpenExport(FIGHTER, "");
    auto* pList = dynamic_cast<CUIControlTextDisplayCharacterExport*>(Control(13, 0));
    ASSERT_NE(pList, nullptr);
    pList->OnItemSelected(0);
    auto* pEdit = dynamic_cast<CUIControlEditCharacterExport*>(Control(13, 6));
    EXPECT_EQ(std::string(pEdit->GetText()), "QVR2");
    EXPECT_EQ(m_pScreen->m_nSelectedCharacterFile, 0);
    // The field reports its own unchanged text, as after typing. That alone drops the chosen line,
    // since the name no longer counts as taken from the list.
    pEdit->OnEditReturn(pEdit->GetText());
    EXPECT_EQ(m_pScreen->m_nSelectedCharacterFile, -1);
    EXPECT_EQ(std::string(pEdit->GetText()), "QVR2") << "the field keeps its text";
}

TEST_F(CharacterCustomizeTest, TheBiographyPopupGivesANewEntryAndStoresTheTextForTheSlot) {
    // The override table has to exist before the popup opens, because the member's own text is
    // stored in it.
    ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    CGameSprite* p = Sprite(THIEF);
    // With all bits set the reference stands for no biography at all, so any other value after the
    // popup has opened proves that an entry was given.
    CCharacterBiography::SetReference(*p, 0xFFFFFFFF);
    OpenCustomize(THIEF);
    Click(17, 9);
    ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_BIOGRAPHY);
    EXPECT_NE(CCharacterBiography::GetReference(*p), 0xFFFFFFFFu) << "an empty entry as soon as it opens";
    auto* pEdit = dynamic_cast<CUIControlEditMultiLine*>(Control(51, 4));
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetText("Grew up on the docks");
    m_pScreen->OnDoneButtonClick();
    EXPECT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_CUSTOMIZE);
    EXPECT_EQ(CCharacterBiography::GetReference(*p), 62017u) << "the thief's slot";
    CString s;
    ASSERT_TRUE(m_pApp->m_cTlkTable.FetchOverride(62017, s));
    EXPECT_EQ(std::string(s), "Grew up on the docks");
    m_pScreen->OnCancelButtonClick();
    EXPECT_EQ(CCharacterBiography::GetReference(*p), 62017u) << "the biography survives cancelling the customisation";
}

TEST_F(CharacterCustomizeTest, TheBiographyIsClearedForTypingOrGivenTheClasssDefault) {
    ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    CGameSprite* p = Sprite(THIEF);
    EXPECT_EQ(dynamic_cast<CUIControlButtonCharacterBiographyClear*>(Control(51, 5)) != nullptr, true);
    EXPECT_EQ(dynamic_cast<CUIControlButtonCharacterBiographyDefault*>(Control(51, 6)) != nullptr, true);
    // A reference into the talk table itself, not to an entry of the member's own, which is why
    // the default button is off when the popup opens.
    CCharacterBiography::SetReference(*p, 19428);
    OpenCustomize(THIEF);
    Click(17, 9);
    ASSERT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_BIOGRAPHY);
    EXPECT_FALSE(Enabled(51, 6)) << "a text of the talk table: nothing of the member's own to give up";
    auto* pEdit = dynamic_cast<CUIControlEditMultiLine*>(Control(51, 4));
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetText("Half a life story");
    // Capture and focus are both taken away first. The checks after the click then show that the
    // clear button gave them back to the field, not that they were still there from the opening.
    m_pScreen->GetManager()->ReleaseCapture();
    m_pScreen->m_bEditHasFocus = FALSE;
    Click(51, 5);
    EXPECT_EQ(std::string(pEdit->GetText()), "");
    EXPECT_EQ(m_pScreen->GetManager()->m_pCapture, pEdit) << "ready for typing";
    EXPECT_TRUE(m_pScreen->m_bEditHasFocus);
    EXPECT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_BIOGRAPHY) << "clearing does not close";

    // Stores a text of the member's own, which turns the reference into 62017. That is the
    // condition for the default button to be enabled when the popup opens again.
    pEdit->SetText("Grew up on the docks");
    m_pScreen->OnDoneButtonClick();
    ASSERT_EQ(CCharacterBiography::GetReference(*p), 62017u);
    Click(17, 9);
    EXPECT_TRUE(Enabled(51, 6)) << "the member's own text can be given up";
    Click(51, 6);
    EXPECT_EQ(TopPopup(), CSCREENCHARACTER_PANEL_CUSTOMIZE);
    // The member keeps reference 62017; what changes is the text held in that entry, which becomes
    // a copy of the class's default.
    const LONG nDefault = CCharacterBiography::GetDefaultBiography(p->m_startType.m_nClass);
    CString s;
    ASSERT_TRUE(m_pApp->m_cTlkTable.FetchOverride(62017, s));
    EXPECT_EQ(std::string(s), std::string(FetchString(nDefault))) << "the slot's entry holds the default's text";
    // Two empty strings would also be equal, so the comparison above proves something only if the
    // text is not empty.
    EXPECT_FALSE(std::string(s).empty());
    EXPECT_EQ(CCharacterBiography::GetReference(*p), 62017u);
}

}  // namespace
