// The three-file monsters of ranges 0x9000 and 0xA000: cells and directions
// by facing with and without "Sprite Mirror", the two sequence tables, the
// settings, the sounds and the two colour forms.
#include <set>

#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeMonsterThreePart.h"

namespace {

// Drives the three-file monsters through ids alone. Each test calls Make with an id and an
// optional facing, casts the result with Of, and reads the cell, palette and sound state that
// SetSequence and the colour calls leave behind. The option g_bSpriteMirror decides between real
// east cells and mirrored west cells, so it has to be set before Make. WinSrand fixes the random
// start frame where a test names it.
class MonsterThreePartTest : public AnimationTest {
public:
    void SetUp() override {
        AnimationTest::SetUp();
        for (const char* szPrefix : {"MOGR", "MWYV", "MCAR"}) {
            for (const char* szFile : {"G1", "G2", "G3"}) {
                // Range 0xA000 has up to five groups of sixteen directions, so its highest
                // sequence is 4 * 16 + 15 = 79 and a cell needs 80. Five frames match the
                // SeedGiving(3, 5) used below.
                AddCell(std::string(szPrefix) + szFile, 80, 5);
                AddCell(std::string(szPrefix) + szFile + "E", 80, 5);
            }
        }
        AddGradient();
    }
    // Borrows the object, which the unique_ptr keeps owning; the result is null when Make chose
    // another class.
    static CGameAnimationTypeMonsterThreePart* Of(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeMonsterThreePart*>(p.get());
    }
};

TEST_F(MonsterThreePartTest, FacingsPickTheEastCellOrTheWestCellMirrored) {
    struct SCase {
        WORD nId;
        BOOL bSpriteMirror;
        SHORT nSequence;
        SHORT nFacing;
        BOOL bEast;
        // Group times directions plus direction. Range 0x9000 has eight directions, facing / 2:
        // sequence 7 is group 1, so facing 10 gives 8 + 5 = 13 in the east cell. Mirrored,
        // direction 5 becomes 8 - 5 = 3, hence 11. Range 0xA000 has sixteen: facing 10 in group 0
        // mirrors to 16 - 10 = 6.
        SHORT nCellSequence;
        // Starts at facing 10 with the option on; facing 9 still falls in direction 4 and is drawn
        // as it is.
        BOOL bMirrored;
    } aCases[] = {
        {0x9000, FALSE, 7, 10, TRUE, 13, FALSE},  {0x9000, FALSE, 7, 15, TRUE, 15, FALSE},
        {0x9000, TRUE, 7, 9, FALSE, 12, FALSE},   {0x9000, TRUE, 7, 10, FALSE, 11, TRUE},
        {0x9000, TRUE, 7, 11, FALSE, 11, TRUE},   {0x9000, TRUE, 7, 14, FALSE, 9, TRUE},
        {0xA000, TRUE, 10, 10, FALSE, 6, TRUE},   {0xA000, TRUE, 7, 10, FALSE, 23, TRUE},
        {0xA000, TRUE, 10, 15, FALSE, 1, TRUE},   {0xA000, FALSE, 10, 10, TRUE, 10, FALSE},
        {0xA000, FALSE, 7, 3, FALSE, 19, FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << std::dec << " mirror " << c.bSpriteMirror
                                        << " sequence " << c.nSequence << " facing " << c.nFacing);
        // Set before the object is made: with the option on its east cells are expected to have no
        // name at all, which the last check of the loop reads from the cell.
        g_bSpriteMirror = c.bSpriteMirror;
        std::unique_ptr<CGameAnimationType> p = Make(c.nId, static_cast<WORD>(c.nFacing));
        p->SetSequence(c.nSequence);
        CGameAnimationTypeMonsterThreePart* m = Of(p);
        EXPECT_EQ(m->m_currentVidCell == m->m_currentVidCellEast, c.bEast);
        EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, c.nCellSequence);
        EXPECT_EQ(p->IsMirrored(), c.bMirrored);
        const DWORD dwFlags = m->RenderFlags(0, 0);
        EXPECT_EQ((dwFlags & CVIDCELL_MIRROR_X) != 0, c.bMirrored);
        EXPECT_EQ((dwFlags & CVIDCELL_SHADOW) != 0, !c.bSpriteMirror);
        EXPECT_EQ(m->Cell(2, TRUE).GetResRef().IsEmpty(), c.bSpriteMirror);
    }
    // With the option on no shadow: entry 1 keyed out, or the cells' shadow off.
    g_bSpriteMirror = TRUE;
    std::unique_ptr<CGameAnimationType> p = Make(0x9000);
    const CVidPalEntry& e = Of(p)->m_bodyPalette.GetEntries()[1];
    // Packs red into the low byte, green into the next and blue above it, so 0x00FF00 is pure
    // green.
    EXPECT_EQ(e.m_nRed | (e.m_nGreen << 8) | (e.m_nBlue << 16), 0x00FF00);
    EXPECT_FALSE(Of(Make(0xA100))->Cell(1, FALSE).m_bShadowOn);
}

TEST_F(MonsterThreePartTest, SequenceTablesOfBothRanges) {
    struct SCase {
        WORD nId;
        SHORT nSequence;
        // Index of the cell as Cell takes it, 0 to 2.
        int nFile;
        SHORT nGroup;
        // What SetSequence reports, which can differ from the request: 8 is answered with 7, and
        // 12 and 13 with 0.
        SHORT nReturned;
        SHORT nFrame;
    } aCases[] = {
        {0x9000, 1, 2, 2, 1, -1}, {0x9000, 2, 2, 0, 2, 0},  {0x9000, 3, 0, 1, 3, 0},  {0x9000, 4, 2, 1, 4, 0},
        {0x9000, 6, 0, 0, 6, 3},  {0x9000, 7, 0, 1, 7, 3},  {0x9000, 8, 0, 1, 7, 3},  {0x9000, 9, 2, 3, 9, 0},
        {0x9000, 10, 0, 2, 10, 0}, {0x9000, 12, 1, 1, 0, 0}, {0x9000, 13, 1, 0, 0, 0}, {0x9000, 15, 0, 1, 7, 3},
        {0x9000, 17, 2, 2, 17, 0}, {0xA000, 1, 1, 3, 1, -1}, {0xA000, 6, 1, 0, 6, 3},  {0xA000, 7, 1, 1, 7, 0},
        {0xA000, 8, 1, 1, 7, 0},  {0xA000, 9, 1, 4, 9, 0},  {0xA000, 10, 0, 0, 10, 0}, {0xA000, 13, 2, 2, 0, 0},
        {0xA000, 14, 1, 1, 7, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << std::dec << " sequence " << c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId, 4);
        // Seeded after Make, so nothing drawn during construction can shift the value SetSequence
        // gets. Rows with a random start expect frame 3 of 5. In 0x9000 these are sequences 6, 7,
        // 8 and 15, in 0xA000 just 6.
        WinSrand(SeedGiving(3, 5));
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nReturned);
        CGameAnimationTypeMonsterThreePart* m = Of(p);
        // Facing 4 lies on the west side, so the west cell is right whatever the mirror option
        // says.
        EXPECT_EQ(m->m_currentVidCell, &m->Cell(c.nFile, FALSE));
        const SHORT nDirections = (c.nId & 0xF000) == 0x9000 ? 8 : 16;
        // Facing 4 is direction 2 of eight or 4 of sixteen. Sequence 1 of 0x9000 gives 2 * 8 + 2 =
        // 18, sequence 9 of 0xA000 gives 4 * 16 + 4 = 68.
        EXPECT_EQ(m->m_currentVidCell->m_nCurrentSequence, c.nGroup * nDirections + 4 / (16 / nDirections));
        EXPECT_EQ(p->GetCurrentFrame(), c.nFrame);
    }
    EXPECT_EQ(Make(0x9000)->SetSequence(16), CGameAnimationType::SEQ_READY);
}

TEST_F(MonsterThreePartTest, SettingsAndSoundsBySubId) {
    struct SCase {
        WORD nId;
        const char* szResRef;
        BYTE nMoveScale;
        LONG nFootsteps;
        BYTE nBlood, nChunks;
        BOOL bRanges;
        LONG nPathSearch;
        const char* szWalks;
        // The names joined in set order. "(keep)" stands for an answer without a value, which
        // differs from an empty name; "terrain" marks the monster that leaves the choice to the
        // terrain rule.
        const char* szSteps;
    } aCases[] = {
        {0x9000, "MOGR", 6, 8, 47, 0, TRUE, 0, "", "terrain"},
        {0xA000, "MWYV", 8, 8, 47, 255, FALSE, 1, "WAL_77 WAL_77a", "(keep)"},
        {0xA1FF, "MCAR", 6, 16, 56, 255, FALSE, 1, "", "WAL_13 WAL_13a WAL_13b WAL_13c"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Of(p)->m_resRef, CString(c.szResRef));
        EXPECT_EQ(p->GetAnimationResRef(0x00), CString(c.szResRef));
        EXPECT_EQ(p->GetMoveScale(), c.nMoveScale);
        EXPECT_EQ(p->GetFootstepInterval(), c.nFootsteps);
        EXPECT_EQ(p->GetColorBlood(), c.nBlood);
        EXPECT_EQ(p->GetColorChunks(), c.nChunks);
        EXPECT_EQ(p->UsesColorRanges(), c.bRanges);
        EXPECT_EQ(p->GetPathSearchFlag(), c.nPathSearch);
        EXPECT_EQ(p->GetPersonalSpace(), 5);
        EXPECT_EQ(p->GetSelectionRect().right, 24);
        std::set<std::string> aWalks, aSteps;
        // The names are picked at random, so a hundred draws are collected to see each variant,
        // four at most. The sets drop repeats and sort, which makes the joined text independent of
        // the draw order.
        for (int i = 0; i < 100; i++) {
            aWalks.insert(static_cast<LPCSTR>(p->GetWalkSound()));
            std::optional<CString> s = p->GetFootstepSound(0);
            aSteps.insert(s.has_value() ? std::string(static_cast<LPCSTR>(*s)) : std::string("(keep)"));
        }
        std::string sWalks, sSteps;
        for (const std::string& s : aWalks) sWalks += (sWalks.empty() ? "" : " ") + s;
        for (const std::string& s : aSteps) sSteps += (sSteps.empty() ? "" : " ") + s;
        EXPECT_EQ(sWalks, c.szWalks);
        // Terrain 0 has no terrain footstep.
        EXPECT_EQ(sSteps, std::string(c.szSteps) == "terrain" ? "(keep)" : c.szSteps);
    }
    // The eighth character is a random digit, so just the prefix is compared. The terrain must be
    // one that has a footstep, because the optional is dereferenced unchecked.
    EXPECT_EQ(Make(0x9000)->GetFootstepSound(7)->Left(7), CString("FS_Ston"));
    // Ids whose sub-id has no monster give no object. The low byte does not matter in the same
    // way: 0xA1FF above is made as MCAR.
    for (WORD nId : {0x9100, 0xA200, 0xAF00}) EXPECT_EQ(Make(nId), nullptr) << std::hex << nId;
    CString sBody, sWeapon, sShield, sHelmet;
    EXPECT_TRUE(Make(0xA100)->GetCurrentResRefs(sBody, sWeapon, sShield, sHelmet));
    EXPECT_EQ(sBody, CString("MCARG1"));
    EXPECT_FALSE(Make(0x9000)->GetCurrentResRefs(sBody, sWeapon, sShield, sHelmet));
}

TEST_F(MonsterThreePartTest, TheRangeFormRecoloursAndTheWholeCellFormTints) {
    const BYTE aColors[7] = {1, 2, 3, 4, 5, 6, 7};
    std::unique_ptr<CGameAnimationType> p = Make(0x9000, 0, aColors);
    CGameAnimationTypeMonsterThreePart* m = Of(p);
    EXPECT_EQ(p->GetPalette(0x00), &m->m_bodyPalette);
    EXPECT_EQ(p->GetPalette(0x10), nullptr);
    // Seven ranges are numbered 0 to 6, so 7 is one past the last.
    EXPECT_EQ(p->GetPalette(0x07), nullptr);
    // Ranges of twelve entries start at entry 4, so this is entry 45, the sixth shade of range 3.
    // Its red equals the colour number, here aColors[3] = 4, which shows which colour reached the
    // range.
    EXPECT_EQ(m->m_bodyPalette.GetEntries()[4 + 12 * 3 + 5].m_nRed, 4);
    p->SetColorRangeAll(10);
    EXPECT_EQ(m->m_bodyPalette.GetEntries()[4 + 12 * 3 + 5].m_nRed, 10);
    p->SetColorEffectAll(2, 0x101010, 1);
    // 0x7F has seven bits set, one for each colour range.
    for (CVidCell& c : m->m_cells) EXPECT_EQ(c.m_nRangeAffectMask, 0x7F);
    p->ClearColorEffectsAll();
    for (CVidCell& c : m->m_cells) EXPECT_EQ(c.m_nRangeAffectMask, 0);
    std::unique_ptr<CGameAnimationType> q = Make(0xA000, 0, aColors);
    CGameAnimationTypeMonsterThreePart* w = Of(q);
    // Copied by value; a reference would follow the palette and the comparison after SetColorRange
    // could not fail.
    const CVidPalEntry eBefore = w->m_bodyPalette.GetEntries()[4 + 12 * 3 + 5];
    q->SetColorRange(0x03, 10);
    EXPECT_EQ(w->m_bodyPalette.GetEntries()[4 + 12 * 3 + 5].m_nRed, eBefore.m_nRed);
    // Names range 3, yet the tint is expected on the whole of each cell, since this form does not
    // divide its colours into ranges.
    q->SetColorEffect(0, 0x03, 0x405060, 0);
    for (CVidCell& c : w->m_cells) EXPECT_EQ(c.GetTintColor(), 0x405060u);
    EXPECT_EQ(q->GetPalette(0x00), nullptr);
}

}  // namespace
