// The help areas' texts by control id, the click area's press, and picture
// buttons that name no picture.
#include "KestraAppFixture.h"
#include "screens/controls/ScreenBoundControls.h"
#include "ui/UIPanel.h"

namespace {

// The cases put controls on bare panels, call their methods directly and read the outcome from
// fields such as m_nShown, without a layout or a drawing surface.
class ScreenBoundControlsTest : public KestraAppTest {};

TEST_F(ScreenBoundControlsTest, HelpAreasShowTheTextOfTheirIdAndSkipIdsOutsideTheirTables) {
    using T = CHelpAreaTables;
    // Two kinds of miss are kept apart: -1 for an id outside the table, as 9 for a character's
    // skills, and 0 for the proficiency ids 129 and 77, which have no text. The ability ids run in
    // step with their texts: 30 gives 9582, so 35 gives 9587, and 36 is past the end.
    const struct {
        T::EKind eKind;
        DWORD nID;
        LONG nStrRef;
    } aCases[] = {
        {T::CHARACTER_SKILL, 5, 9600},        {T::CHARACTER_SKILL, 8, 9598},
        {T::CHARACTER_SKILL, 9, -1},          {T::CHARGEN_SKILL, 21, 9600},
        {T::CHARGEN_SKILL, 5, -1},            {T::CHARGEN_ABILITY, 30, 9582},
        {T::CHARGEN_ABILITY, 35, 9587},       {T::CHARGEN_ABILITY, 36, -1},
        {T::CHARACTER_PROFICIENCY, 66, 9591}, {T::CHARACTER_PROFICIENCY, 128, 18328},
        {T::CHARACTER_PROFICIENCY, 140, 9590}, {T::CHARACTER_PROFICIENCY, 129, 0},
        {T::CHARGEN_PROFICIENCY, 85, 18328},  {T::CHARGEN_PROFICIENCY, 91, 9590},
        {T::CHARGEN_PROFICIENCY, 77, 0},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(T::StrRefFor(c.eKind, c.nID), c.nStrRef) << static_cast<int>(c.eKind) << " " << c.nID;
    }
}

TEST_F(ScreenBoundControlsTest, AHelpAreaTakesALeftPressOnlyWhileActiveAndNeverDraws) {
    CUIPanel* pPanel = AddPanel(Screen(0), 7, 0);
    // A copy, so that the size can be changed without touching the record the fixture hands out.
    UI_CONTROL_INFO cRecord = *Record(6);
    cRecord.m_nWidth = 50;
    cRecord.m_nHeight = 20;
    CUIControlButtonHelpArea* p =
        new CUIControlButtonHelpArea(pPanel, &cRecord, CHelpAreaTables::CHARACTER_SKILL, 22);
    pPanel->AppendControl(p);
    p->SetActive(FALSE);
    EXPECT_FALSE(p->OnLButtonDown(5, 5));
    // The refused press must leave no trace: -1 is the state before any text was shown.
    EXPECT_EQ(p->m_nShown, -1);
    p->SetActive(TRUE);
    EXPECT_TRUE(p->OnLButtonDown(5, 5));
    // The text follows from the control's id: 6 lies between 5 (9600) and 8 (9598) in the skill
    // table.
    EXPECT_EQ(p->m_nShown, 9599);
    EXPECT_FALSE(p->Render(TRUE));

    UI_CONTROL_INFO cStray = *Record(40);
    CUIControlButtonHelpArea* pStray =
        new CUIControlButtonHelpArea(pPanel, &cStray, CHelpAreaTables::CHARACTER_SKILL, 22);
    pPanel->AppendControl(pStray);
    pStray->SetActive(TRUE);
    EXPECT_TRUE(pStray->OnLButtonDown(1, 1)) << "the press is taken";
    EXPECT_EQ(pStray->m_nShown, -1) << "but an id outside the table shows nothing";
}

class CDrawnPicture : public CUIControlButtonPicture {
public:
    using CUIControlButtonPicture::CUIControlButtonPicture;
    // Stands in for the real drawing, so Render succeeds without a picture resource and the count
    // shows whether it got this far.
    BOOL DrawPicture(BOOL) override {
        m_nDrawn++;
        return TRUE;
    }
    int m_nDrawn = 0;
};

TEST_F(ScreenBoundControlsTest, APictureNamedNoneDrawsNothing) {
    CUIPanel* pPanel = AddPanel(Screen(0), 2, 0);
    CDrawnPicture* p = new CDrawnPicture(pPanel, Record(2), 0);
    pPanel->AppendControl(p);
    // An empty name and NONE in either case all mean no picture. Render has to stop at the name,
    // before DrawPicture is called.
    for (const char* szName : {"", "NONE", "none"}) {
        p->m_cPicture = CResRef(szName);
        EXPECT_FALSE(p->Render(TRUE)) << szName;
    }
    EXPECT_EQ(p->m_nDrawn, 0);
    p->m_cPicture = CResRef("PORTRT1");
    // The same control draws once it has a name, so the refusals above came from the name alone.
    EXPECT_TRUE(p->Render(TRUE));
    EXPECT_EQ(p->m_nDrawn, 1);
}

}  // namespace
