// The auto-repeat button: it acts on the press, counts updates while held,
// and from the twentieth update on acts on every one until the release.
#include "UIFixture.h"
#include "ui/UIControlButton.h"

namespace {

class CCountingRepeat : public CUIControlButtonAutoRepeat {
public:
    using CUIControlButtonAutoRepeat::CUIControlButtonAutoRepeat;
    void OnRepeat() override { m_nActs++; }
    int m_nActs = 0;
};

class AutoRepeatTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        LoadedManager();
        CUIPanel* pPanel = Panel(0, 0, 0, 640, 480);
        UI_CONTROL_INFO c = ControlRecord(1, 10, 10, 30, 30);
        m_pButton = new CCountingRepeat(pPanel, &c);
        pPanel->AppendControl(m_pButton);
        m_pManager = m_pScreen->GetManager();
    }
    // A press, n updates held, and the release.
    int Hold(int nUpdates) {
        m_pButton->m_nActs = 0;
        m_pManager->OnLButtonDown(20, 20);
        for (int i = 0; i < nUpdates; i++) m_pButton->OnMouseOver(TRUE);
        m_pManager->OnLButtonUp(20, 20);
        // After the release nothing more happens.
        for (int i = 0; i < 30; i++) m_pButton->OnMouseOver(TRUE);
        return m_pButton->m_nActs;
    }

    CCountingRepeat* m_pButton = nullptr;
    CUIManager* m_pManager = nullptr;
};

TEST_F(AutoRepeatTest, AHeldButtonActsOnThePressAndFromTheTwentiethUpdate) {
    struct Case {
        int nUpdates, nActs;
    };
    const Case aCases[] = {{0, 1}, {19, 1}, {20, 2}, {25, 7}};
    for (const Case& c : aCases) EXPECT_EQ(Hold(c.nUpdates), c.nActs) << c.nUpdates;
    EXPECT_TRUE(m_pButton->m_bNeedMouseOver);
}

TEST_F(AutoRepeatTest, ADoubleClickActsAgainAndAnInactiveButtonNeither) {
    m_pManager->OnLButtonDown(20, 20);
    m_pManager->OnLButtonUp(20, 20);
    m_pManager->OnLButtonDblClk(20, 20);
    m_pManager->OnLButtonUp(20, 20);
    EXPECT_EQ(m_pButton->m_nActs, 2);
    m_pButton->SetActive(FALSE);
    EXPECT_EQ(Hold(25), 0);
    // Losing the capture stops the count.
    m_pButton->SetActive(TRUE);
    m_pButton->m_nActs = 0;
    m_pManager->OnLButtonDown(20, 20);
    m_pManager->ReleaseCapture();
    for (int i = 0; i < 30; i++) m_pButton->OnMouseOver(TRUE);
    EXPECT_EQ(m_pButton->m_nActs, 1);
}

}  // namespace
