// The sample data's animations as the classes read them: every group and
// direction a class shows has frames, in the files of the combined and the
// split layouts, the wolf's palette bitmap and the gradients are there, and
// the area demo's creatures get ids whose cells exist.
#include <filesystem>

#include "Builder.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "animations/GameAnimationTypeMonster.h"
#include "animations/GameAnimationTypeMonsterArmed.h"
#include "animations/GameAnimationTypeMonsterHole.h"
#include "animations/GameAnimationTypeMonsterLarge.h"
#include "animations/GameAnimationTypeMonsterSequencesArmed.h"
#include "animations/GameAnimationTypeMonsterMirrored.h"
#include "animations/GameAnimationTypeSpellEffect.h"
#include "game/VntGame.h"

namespace {

class SampleAnimationsTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        ASSERT_TRUE(CBuilder::Build(std::filesystem::path(QV_SOURCE_DIR) / "data", std::filesystem::path(m_sBase)));
        g_bSpriteMirror = FALSE;
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
    }
    void TearDown() override {
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    static std::unique_ptr<CGameAnimationType> Make(WORD nId, WORD nFacing = 0) {
        const BYTE aColors[7] = {10, 20, 30, 40, 50, 60, 70};
        return std::unique_ptr<CGameAnimationType>(CGameAnimationType::Create(nId, aColors, nFacing));
    }
    static int Frames(CVidCell* pCell) { return pCell->GetFrameCount(pCell->m_nCurrentSequence, FALSE); }
    CKestraTalvik* m_pApp = nullptr;
};

TEST_F(SampleAnimationsTest, EveryFacingOfEverySequenceHasFrames) {
    const SHORT aSequences[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17};
    for (WORD nId : {0x7000, 0x7200, 0x7F00}) {
        for (SHORT nSequence : aSequences) {
            for (SHORT nFacing = 0; nFacing < 16; nFacing++) {
                SCOPED_TRACE(testing::Message()
                             << std::hex << nId << std::dec << " sequence " << nSequence << " facing " << nFacing);
                std::unique_ptr<CGameAnimationType> p = Make(nId);
                p->SetDirection(nFacing);
                p->SetSequence(nSequence);
                auto* m = dynamic_cast<CGameAnimationTypeMonster*>(p.get());
                CVidCell* pCell = m != nullptr
                                      ? m->m_currentVidCell
                                      : dynamic_cast<CGameAnimationTypeMonsterMirrored*>(p.get())->m_currentVidCell;
                ASSERT_GT(Frames(pCell), 0) << static_cast<LPCSTR>(pCell->GetResRef().GetResRefString());
            }
        }
    }
}

TEST_F(SampleAnimationsTest, SplitFilesAndEastTwinsKeepTheCombinedNumbering) {
    struct SCase {
        const char* szCell;
        int nSequences;
        std::vector<int> aEmpty, aDrawn;
    } aCases[] = {
        {"MTROG13", 36, {0, 26}, {27, 35}},
        {"MTROG1", 18, {0, 8}, {9, 17}},
        {"MOGHG1E", 48, {8, 12, 44}, {13, 15, 45}},
        {"MOGHG1", 48, {}, {0, 12, 47}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szCell);
        CVidCell cCell;
        cCell.SetResRef(CResRef(c.szCell), FALSE, TRUE);
        EXPECT_EQ(cCell.GetSequenceCount(FALSE), c.nSequences);
        for (int n : c.aEmpty) EXPECT_EQ(cCell.GetFrameCount(static_cast<SHORT>(n), FALSE), 0) << n;
        for (int n : c.aDrawn) EXPECT_GT(cCell.GetFrameCount(static_cast<SHORT>(n), FALSE), 0) << n;
    }
}

TEST_F(SampleAnimationsTest, TheAreaDemosCreaturesAndTheEffectsHaveTheirPictures) {
    // The wolf: its palette bitmap and its own palette file.
    std::unique_ptr<CGameAnimationType> pWolf = Make(0x7200);
    auto* pMonster = dynamic_cast<CGameAnimationTypeMonster*>(pWolf.get());
    ASSERT_NE(pMonster, nullptr);
    EXPECT_TRUE(pMonster->m_paletteBitmap.m_resBitmap.GetResRef().IsEqualText("MBER_BL"));
    EXPECT_FALSE(pWolf->UsesColorRanges());
    // The keeper (id 0): flames in every direction, both sequences.
    for (WORD nFacing = 0; nFacing < 16; nFacing++) {
        std::unique_ptr<CGameAnimationType> p = Make(0x0000, nFacing);
        auto* e = dynamic_cast<CGameAnimationTypeSpellEffect*>(p.get());
        ASSERT_GT(Frames(&e->m_effectVidCell), 0) << nFacing;
    }
    for (WORD nId : {0x0100, 0x0210, 0x0240, 0x030F, 0x0400, 0x0410, 0x0500, 0x0610, 0x0700, 0x0710, 0x0800, 0x0810}) {
        std::unique_ptr<CGameAnimationType> p = Make(nId);
        auto* e = dynamic_cast<CGameAnimationTypeSpellEffect*>(p.get());
        EXPECT_GT(Frames(&e->m_effectVidCell), 0) << std::hex << nId;
        if (e->m_currentVidCellShadow != nullptr) {
            EXPECT_GT(Frames(e->m_currentVidCellShadow), 0) << std::hex << nId;
        }
    }
    // The ogre's ranges take the gradient rows of its colour values.
    std::unique_ptr<CGameAnimationType> pOgre = Make(0x7000);
    const CVidPalEntry& e = static_cast<CGameAnimationTypeMonster*>(pOgre.get())->m_bodyPalette.GetEntries()[4 + 11];
    EXPECT_NE(e.m_nRed | e.m_nGreen | e.m_nBlue, 0);
    // The random-base tables are read: column x of table n holds (x n + x / 10) mod 16.
    EXPECT_EQ(pOgre->LookupRandomBase(1, 0, 37), (37 + 3) % 16);
    EXPECT_EQ(pOgre->LookupRandomBase(2, 10, 100), (200 + 10) % 16);
}

TEST_F(SampleAnimationsTest, OneMonsterOfEachFamilyHasFramesInEveryFacingAndSequence) {
    static const WORD s_aWeapon[6] = {34, 33, 33, 0, 0, 0};
    const SHORT aSequences[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17};
    // The cells drawn now: every segment, the hole, the weapon.
    auto drawn = [](CGameAnimationType* p) {
        std::vector<CVidCell*> a;
        auto* c = dynamic_cast<CGameAnimationTypeCells*>(p);
        if (auto* l = dynamic_cast<CGameAnimationTypeMonsterLarge*>(p)) {
            for (int i = 0; i < CGameAnimationTypeMonsterLarge::SEGMENTS; i++) a.push_back(&l->m_currentVidCell[i]);
            return a;
        }
        a.push_back(c->m_currentVidCell);
        if (auto* h = dynamic_cast<CGameAnimationTypeMonsterHole*>(p)) a.push_back(h->m_currentVidCellHole);
        if (auto* w = dynamic_cast<CGameAnimationTypeMonsterArmed*>(p)) {
            if (w->WeaponShown()) a.push_back(w->m_currentVidCellWeapon);
        }
        if (auto* w = dynamic_cast<CGameAnimationTypeMonsterSequencesArmed*>(p)) {
            if (w->WeaponShown()) a.push_back(w->m_currentVidCellWeapon);
        }
        return a;
    };
    for (BOOL bSpriteMirror : {FALSE, TRUE}) {
        g_bSpriteMirror = bSpriteMirror;
        for (WORD nId : {0xE400, 0xF010, 0x3000, 0x1000, 0x8000, 0x9000, 0xC800, 0x4100, 0xD000}) {
            for (BOOL bEmerged : {FALSE, TRUE}) {
                if (bEmerged && nId != 0x3000) continue;
                for (SHORT nSequence : aSequences) {
                    for (SHORT nFacing = 0; nFacing < 16; nFacing++) {
                        SCOPED_TRACE(testing::Message() << std::hex << nId << std::dec << " mirror " << bSpriteMirror
                                                        << " sequence " << nSequence << " facing " << nFacing);
                        std::unique_ptr<CGameAnimationType> p = Make(nId, nFacing);
                        ASSERT_NE(p, nullptr);
                        p->EquipWeapon("S1", nullptr, 0, s_aWeapon);
                        if (bEmerged) p->SetSequence(CGameAnimationType::SEQ_EMERGE);
                        p->SetSequence(nSequence);
                        for (CVidCell* pCell : drawn(p.get())) {
                            ASSERT_GT(Frames(pCell), 0) << static_cast<LPCSTR>(pCell->GetResRef().GetResRefString())
                                                        << " sequence " << pCell->m_nCurrentSequence;
                        }
                    }
                }
            }
        }
    }
    // The armed monsters show their sword.
    g_bSpriteMirror = FALSE;
    for (WORD nId : {0xF010, 0x8000}) {
        std::unique_ptr<CGameAnimationType> p = Make(nId);
        p->EquipWeapon("S1", nullptr, 0, s_aWeapon);
        EXPECT_EQ(drawn(p.get()).size(), 2u) << std::hex << nId;
    }
    // The wyvern's four quarters make its whole picture around one centre.
    std::unique_ptr<CGameAnimationType> pWyvern = Make(0x1000);
    RECT rFrame;
    POINT ptCenter;
    pWyvern->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(rFrame.right, 84);
    EXPECT_EQ(rFrame.bottom, 72);
    EXPECT_EQ(ptCenter.x, 42);
    EXPECT_EQ(ptCenter.y, 66);
}

}  // namespace
