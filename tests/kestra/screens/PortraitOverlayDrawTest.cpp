// A party member's portrait as the side bar draws it on the sample data:
// the picture (the empty portrait when the member's own is missing), a
// state icon over its bottom-left corner and, when asked, the hit points,
// dashes for them while an effect hides them.
// Nothing of it was drawn: every part read a resource it had never fetched.
#include <cstring>
#include <vector>

#include "DisplayFixture.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "objects/GameObjectArray.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

#include "game/GameOptions.h"

namespace {

class PortraitOverlayDrawTest : public DisplayTest {
protected:
    CGameSprite* Member() {
        CGameSprite* p = new CGameSprite();
        EXPECT_EQ(m_pApp->GetObjectGame()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->SetBaseHitPoints(10);
        p->m_derivedStats.m_nMaxHitPoints = 10;
        // As a creature read from its file has them.
        p->m_vcPortraitIcons.SetResRef(CResRef("STATES"), FALSE, TRUE);
        return p;
    }
    // Pixels of the back surface in a rectangle that are not black.
    int Lit(const RECT& r) {
        int n = 0;
        for (LONG y = r.top; y < r.bottom; y++) {
            for (LONG x = r.left; x < r.right; x++) n += Pixel(x, y) != 0 ? 1 : 0;
        }
        return n;
    }
};

TEST_F(PortraitOverlayDrawTest, ThePictureTheIconAndTheHitPointsAreDrawn) {
    StartGame();
    CGameSprite* p = Member();
    const RECT rClip = {0, 0, 640, 480};
    const POINT pt = {100, 50};
    // The picture's box: 4 pixels in, 36 by 58; the sample empty portrait
    // fills its top-left 20 by 30.
    const RECT rPicture = {104, 54, 124, 84};
    FillBack(0);
    p->RenderPortraitOverlay(m_pMode, pt, FALSE, FALSE, rClip, FALSE);
    EXPECT_EQ(Lit(rPicture), 20 * 30) << "the empty portrait";

    // Icon 6, at the picture's bottom-left corner, 12 by 12.
    const RECT rIcon = {104, 54 + 58 - 12, 116, 54 + 58};
    FillBack(0);
    p->RenderPortraitOverlay(m_pMode, pt, FALSE, FALSE, rClip, FALSE);
    const int nWithout = Lit(rIcon);
    p->m_portraitIcons.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(6)));
    FillBack(0);
    p->RenderPortraitOverlay(m_pMode, pt, FALSE, FALSE, rClip, FALSE);
    EXPECT_GT(Lit(rIcon), nWithout) << "the state icon";

    // The hit points, in the top rows of the picture.
    const RECT rText = {104, 50, 140, 80};
    p->m_portraitIcons.RemoveAll();
    FillBack(0);
    p->RenderPortraitOverlay(m_pMode, pt, FALSE, FALSE, rClip, FALSE);
    const int nPlain = Lit(rText);
    g_bShowCharacterHP = TRUE;
    FillBack(0);
    p->RenderPortraitOverlay(m_pMode, pt, FALSE, FALSE, rClip, FALSE);
    EXPECT_NE(Lit(rText), nPlain) << "the hit points";

    // While the effect that hides hit points is in a member's list its
    // portrait gives two dashes for them, whatever the numbers are. Both
    // members are at full health: the same colour, other numbers.
    auto Drawn = [&](CGameSprite* pMember) {
        FillBack(0);
        pMember->RenderPortraitOverlay(m_pMode, pt, FALSE, FALSE, rClip, FALSE);
        std::vector<DWORD> a;
        for (LONG y = rText.top; y < rText.bottom; y++) {
            for (LONG x = rText.left; x < rText.right; x++) a.push_back(Pixel(x, y));
        }
        return a;
    };
    auto Hide = [](CGameSprite* pMember) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 282);
        e.duration = 60;
        pMember->m_typeAI.m_nEA = 2;
        pMember->m_startType = pMember->m_liveType = pMember->m_typeAI;
        // The file's maximum, which the effect pass rebuilds from.
        const SHORT nMax = pMember->m_derivedStats.m_nMaxHitPoints;
        memcpy(pMember->m_baseStats + (CGAMESPRITE_BASESTATS_MAX_HITPOINTS - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nMax,
               sizeof(nMax));
        pMember->AddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), 1, TRUE, TRUE);
    };
    CGameSprite* pNine = Member();
    pNine->SetBaseHitPoints(9);
    pNine->m_derivedStats.m_nMaxHitPoints = 9;
    const std::vector<DWORD> aTen = Drawn(p);
    ASSERT_NE(aTen, Drawn(pNine)) << "the numbers";
    Hide(p);
    Hide(pNine);
    ASSERT_EQ(p->GetBaseHitPoints(), 10);
    ASSERT_EQ(pNine->m_derivedStats.m_nMaxHitPoints, 9);
    EXPECT_EQ(Drawn(p), Drawn(pNine)) << "dashes in place of either's numbers";
    EXPECT_NE(Drawn(p), aTen);
    g_bShowCharacterHP = FALSE;
}

// A member without hit points left is shown in grey; the same picture of
// a living member keeps its colours.
TEST_F(PortraitOverlayDrawTest, ADeadMembersPictureIsGrey) {
    StartGame();
    CGameSprite* p = Member();
    p->m_portrait.SetResRef(CResRef("CUSTOMS"), FALSE);
    const RECT rClip = {0, 0, 640, 480};
    const POINT pt = {100, 50};
    const RECT rPicture = {104, 54, 140, 112};
    auto coloured = [&]() {
        int n = 0;
        for (LONG y = rPicture.top; y < rPicture.bottom; y++) {
            for (LONG x = rPicture.left; x < rPicture.right; x++) {
                const DWORD v = Pixel(x, y);
                const DWORD r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
                n += r != g || g != b ? 1 : 0;
            }
        }
        return n;
    };
    FillBack(0);
    p->RenderPortraitOverlay(m_pMode, pt, FALSE, FALSE, rClip, FALSE);
    ASSERT_GT(coloured(), 0) << "the living member's own picture";
    p->SetBaseHitPoints(0);
    FillBack(0);
    p->RenderPortraitOverlay(m_pMode, pt, FALSE, FALSE, rClip, FALSE);
    EXPECT_GT(Lit(rPicture), 0) << "the dead member's picture is drawn";
    EXPECT_EQ(coloured(), 0) << "and all of it grey";
}

// With every member selected, the world screen's portraits frame each of
// them; the portraits of the other screens frame only the screen's viewed
// member, whatever else is selected.
TEST_F(PortraitOverlayDrawTest, TheWorldPortraitsFrameEverySelectedMemberTheOthersTheViewedOne) {
    StartGame();
    CVntGame* pGame = m_pApp->GetObjectGame();
    CGameSprite* aMembers[2] = {Member(), Member()};
    for (CGameSprite* p : aMembers) {
        ASSERT_TRUE(pGame->AddCharacterToParty(p->m_id, -1));
        p->m_bSelected = TRUE;
    }
    CUIPanel* pPanel = EmptyPanel();
    const auto Record = [](DWORD nID, int x) {
        UI_CONTROL_INFO c;
        c.m_nID = nID;
        c.m_nX = static_cast<WORD>(x);
        c.m_nY = 100;
        c.m_nWidth = 42;
        c.m_nHeight = 66;
        c.SetButton(UI_BUTTON_INFO{});
        return c;
    };
    const auto Framed = [&](CUIControlButtonPortraitBase* p) {
        // The frame's top-left corner, 2 pixels into the button.
        const RECT r = p->GetScreenRect();
        return Pixel(r.left + 2, r.top + 2) == Rgb(0, 0xFA, 0);
    };
    const auto Draw = [&](CUIControlButtonPortraitBase* p) {
        p->m_rClip = p->GetScreenRect();
        p->InvalidateRect();
        CSingleLock lock(m_pScreen->GetManager()->GetUILock(), TRUE);
        p->Render(TRUE);
    };
    std::vector<CUIControlButtonPortraitBase*> aWorld;
    std::vector<CUIControlButtonPortraitBase*> aOther;
    for (DWORD n = 0; n < 2; n++) {
        UI_CONTROL_INFO c = Record(n, 100 + 60 * static_cast<int>(n));
        aWorld.push_back(new CUIControlButtonWorldPortrait(pPanel, &c));
        pPanel->AppendControl(aWorld.back());
        c = Record(n, 300 + 60 * static_cast<int>(n));
        aOther.push_back(new CUIControlButtonPortrait(pPanel, &c));
        pPanel->AppendControl(aOther.back());
    }
    FillBack(0);
    m_pScreen->SelectCharacter(1);
    for (CUIControlButtonPortraitBase* p : aWorld) Draw(p);
    for (CUIControlButtonPortraitBase* p : aOther) Draw(p);
    EXPECT_TRUE(Framed(aWorld[0]));
    EXPECT_TRUE(Framed(aWorld[1]));
    EXPECT_FALSE(Framed(aOther[0])) << "not the viewed member";
    EXPECT_TRUE(Framed(aOther[1])) << "the viewed member";
    aMembers[0]->m_bSelected = FALSE;
    FillBack(0);
    Draw(aWorld[0]);
    EXPECT_FALSE(Framed(aWorld[0])) << "a member no longer selected";
}

}  // namespace
