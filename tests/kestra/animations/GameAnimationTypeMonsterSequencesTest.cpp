// The monsters of range 0xE000, one file per action: which action file a
// sequence shows with and without the optional files, the east twins and
// the mirror, the dragon without east files, the settings by sub-id, the
// names, the footsteps and the whole-cell colours.
#include <set>

#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeMonsterSequences.h"

namespace {

// Suffixes that SetUp puts behind a monster prefix to build the file names: "MGO1" and "Sc" give
// "MGO1Sc", and with a further "E" the east twin "MGO1ScE".
const char* const ACTIONS[] = {"A1", "A2", "A3", "A4", "De", "GH", "Sl", "Gu", "Sp", "Ca", "Sc", "Sd", "Tw", "Wk"};

class MonsterSequencesTest : public AnimationTest {
public:
    // The files are registered here, before a test builds an animation, because the objects bind
    // their cells by name. Both prefixes get the full set of suffixes, so a test that finds a cell
    // without a name knows that the class chose not to bind it.
    void SetUp() override {
        AnimationTest::SetUp();
        // Each action file its own frame count, so that a restart shows.
        for (const char* szPrefix : {"MGO1", "MWDR"}) {
            for (const char* szAction : ACTIONS) {
                AddCell(std::string(szPrefix) + szAction, 8, 5);
                // The dragon prefix MWDR gets east twins as well, although its animation must not
                // use them. Without these files the dragon's empty east cells would prove nothing.
                AddCell(std::string(szPrefix) + szAction + "E", 8, 5);
            }
        }
    }
    // Gives access to members that the base class does not offer. The pointer is borrowed and
    // lives as long as the unique_ptr; with a temporary, as in Of(Make(id)), that is the end of
    // the full expression. An object of another class gives null, which the callers do not test
    // for.
    static CGameAnimationTypeMonsterSequences* Of(const std::unique_ptr<CGameAnimationType>& p) {
        return dynamic_cast<CGameAnimationTypeMonsterSequences*>(p.get());
    }
    // The name of the file drawn now, compared as names are (without case).
    static testing::AssertionResult Shows(const std::unique_ptr<CGameAnimationType>& p, const char* szName) {
        const CResRef& cName = Of(p)->m_currentVidCell->GetResRef();
        if (cName.IsEqualText(szName)) return testing::AssertionSuccess();
        // The name really shown goes into the failure text, since a bare true or false would not
        // tell which action file was picked.
        return testing::AssertionFailure() << "shows " << static_cast<LPCSTR>(cName.GetResRefString());
    }
};

// The low digit of the id says which optional files exist: 0xE400 has none of the bits set and
// 0xE40F all four. Sequence 13 thus shows A2 for 0xE40F but falls back to A1 for 0xE400, and also
// for 0xE404, whose single bit belongs to another file. The returned value can differ from the one
// asked for: 11 to 13 come back as 0, 14 and 15 as 7.
TEST_F(MonsterSequencesTest, SequencesShowTheirActionFileByTheOptionalFileBits) {
    struct SCase {
        WORD nId;
        SHORT nSequence;
        const char* szShown;
        SHORT nReturned;
    } aCases[] = {
        // No optional files: cast, conjure and shoot keep the walk on screen.
        {0xE400, 2, "MGO1Wk", 2},
        {0xE400, 3, "MGO1Wk", 3},
        {0xE400, 8, "MGO1Wk", 8},
        {0xE400, 11, "MGO1A1", 0},
        {0xE400, 12, "MGO1A1", 0},
        {0xE400, 13, "MGO1A1", 0},
        {0xE40F, 2, "MGO1Ca", 2},
        {0xE40F, 3, "MGO1Sp", 3},
        {0xE40F, 8, "MGO1A4", 8},
        {0xE40F, 12, "MGO1A3", 0},
        {0xE40F, 13, "MGO1A2", 0},
        {0xE404, 13, "MGO1A1", 0},
        {0xE400, 1, "MGO1Gu", 1},
        {0xE400, 4, "MGO1GH", 4},
        {0xE400, 5, "MGO1De", 5},
        {0xE400, 6, "MGO1Sd", 6},
        {0xE400, 7, "MGO1Sc", 7},
        {0xE400, 9, "MGO1Tw", 9},
        {0xE400, 10, "MGO1Wk", 10},
        {0xE400, 14, "MGO1Sc", 7},
        {0xE400, 15, "MGO1Sc", 7},
        {0xE400, 17, "MGO1Sl", 17},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << std::dec << " sequence " << c.nSequence);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId, 2);
        // Two steps move the frame away from its start. Otherwise a 0 after SetSequence could not
        // be told from a frame that was merely kept, above all where the walk file stays on
        // screen.
        p->IncrementFrame();
        p->IncrementFrame();
        // Seeded after Make and directly before the call under test, so that no earlier draw uses
        // up the number. The seed makes a draw among the 5 frames of the test cells give 3.
        WinSrand(SeedGiving(3, 5));
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nReturned);
        EXPECT_TRUE(Shows(p, c.szShown));
        // The sixteen facings share eight cell directions, two to each: facing 2 halves to
        // direction 1.
        EXPECT_EQ(Of(p)->m_currentVidCell->m_nCurrentSequence, 1);
        // Turn and Ready start at a random frame, the others (Awake too) at 0.
        EXPECT_EQ(p->GetCurrentFrame(), c.nReturned == 6 || c.nReturned == 7 ? 3 : 0);
    }
}

// The facing is halved first, so 9 gives 4, 12 gives 6 and 15 gives 7. Up to 4 the west cell is
// drawn as it is. Above 4 there are two ways: the east twin with the same direction, or the west
// cell mirrored with 8 minus the direction. Facing 12 is therefore direction 6 of MGO1ScE, or
// direction 2 of MGO1Sc mirrored.
TEST_F(MonsterSequencesTest, EastFacingsDrawTheEastTwinOrTheWestCellMirrored) {
    struct SCase {
        WORD nId;
        BOOL bSpriteMirror;
        SHORT nFacing;
        const char* szShown;
        SHORT nDirection;
        BOOL bMirrored;
    } aCases[] = {
        {0xE400, FALSE, 9, "MGO1Sc", 4, FALSE},    {0xE400, FALSE, 12, "MGO1ScE", 6, FALSE},
        {0xE400, FALSE, 15, "MGO1ScE", 7, FALSE},  {0xE400, TRUE, 9, "MGO1Sc", 4, FALSE},
        {0xE400, TRUE, 10, "MGO1Sc", 3, TRUE},     {0xE400, TRUE, 11, "MGO1Sc", 3, TRUE},
        {0xE400, TRUE, 12, "MGO1Sc", 2, TRUE},     {0xE400, TRUE, 15, "MGO1Sc", 1, TRUE},
        // The dragon has no east files: mirrored whatever the option says.
        {0xEC00, FALSE, 10, "MWDRSc", 3, TRUE},    {0xEC00, FALSE, 15, "MWDRSc", 1, TRUE},
        {0xEC00, FALSE, 9, "MWDRSc", 4, FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId << std::dec << " facing " << c.nFacing);
        // Must be set before Make, because the object takes the option over while it is built.
        g_bSpriteMirror = c.bSpriteMirror;
        std::unique_ptr<CGameAnimationType> p = Make(c.nId, static_cast<WORD>(c.nFacing));
        // A new object shows its walk file, so Ready has to be asked for before the Sc names of
        // the table can match.
        p->SetSequence(CGameAnimationType::SEQ_READY);
        EXPECT_TRUE(Shows(p, c.szShown));
        EXPECT_EQ(Of(p)->m_currentVidCell->m_nCurrentSequence, c.nDirection);
        EXPECT_EQ(p->IsMirrored(), c.bMirrored);
        const DWORD dwFlags = Of(p)->RenderFlags(0, 0);
        EXPECT_EQ((dwFlags & CVIDCELL_MIRROR_X) != 0, c.bMirrored);
        // The shadow flag goes with the east files: it is missing with the option on, and for the
        // dragon with either setting.
        EXPECT_EQ((dwFlags & CVIDCELL_SHADOW) != 0, !c.bSpriteMirror && c.nId != 0xEC00);
        RECT r;
        p->GetScreenRect(r, {100, 100}, {10, 20}, 0, 30, 40);
        // Mirroring swaps the two sides of the centre. Unmirrored, the left edge is 100 - 10 = 90;
        // mirrored, the 30 - 10 = 20 columns right of the centre come to lie left of it, and the
        // edge is 100 - 20 = 80.
        EXPECT_EQ(r.left, c.bMirrored ? 80 : 90);
    }
    // Neither the dragon nor a monster built with the option on binds an east file.
    g_bSpriteMirror = FALSE;
    // The option is off here, so the empty east cells are due to the dragon itself. The temporary
    // object lives until the statement ends, which keeps the reference from EastCell valid for the
    // check.
    for (int k = 0; k < MONSTER_ACTIONS; k++) EXPECT_TRUE(Of(Make(0xEC00))->EastCell(k).GetResRef().IsEmpty());
    g_bSpriteMirror = TRUE;
    std::unique_ptr<CGameAnimationType> p = Make(0xE400, 12);
    // Switched off again before the object turns, to show that the choice made at building holds:
    // facing 13 still mirrors the west file.
    g_bSpriteMirror = FALSE;
    p->SetDirection(13);
    EXPECT_TRUE(Of(p)->EastCell(ACTION_WK).GetResRef().IsEmpty());
    EXPECT_TRUE(Shows(p, "MGO1Wk"));
    EXPECT_TRUE(p->IsMirrored());
}

// The digits of the id do not count alike in all groups. For 0xE4xx the last one leaves the name
// alone (0xE400 and 0xE40F both show MGO1 files), while 0xEB51 and 0xEB52 differ in nothing else
// and are MSEE and MFIR.
TEST_F(MonsterSequencesTest, EachSubIdTakesItsMonstersSettings) {
    struct SCase {
        WORD nId;
        const char* szResRef;
        BYTE nMoveScale, nMoveScaleDefault;
        LONG nRight;
        BYTE nBlood, nChunks;
        LONG nFootsteps;
        BYTE nSpace;
        BOOL bInfravision;
        const char* szFall;
    } aCases[] = {
        {0xE000, "MBET", 7, 7, 24, 51, 0, 5, 3, TRUE, "FAL_03B"},
        {0xE400, "MGO1", 7, 7, 16, 66, 0, 8, 3, TRUE, "FAL_03B"},
        {0xE43F, "MGO4", 7, 7, 16, 66, 0, 8, 3, TRUE, "FAL_03B"},
        {0xE850, "MOR5", 7, 7, 16, 47, 0, 9, 3, TRUE, "FAL_03B"},
        {0xE230, "MELW", 7, 7, 36, 34, 255, 10, 3, FALSE, "FAL_03B"},
        {0xE220, "MELF", 7, 7, 36, 34, 255, 10, 3, TRUE, "FAL_03B"},
        {0xEB51, "MSEE", 5, 5, 16, 47, 0, 9, 3, TRUE, "FAL_03B"},
        {0xEB52, "MFIR", 7, 7, 24, 47, 0, 5, 3, TRUE, "FAL_03B"},
        {0xEBB0, "MSHR", 0, 0, 24, 46, 255, 5, 3, FALSE, "FAL_03B"},
        {0xEC10, "MCHY", 0, 0, 16, 47, 0, 9, 3, TRUE, "FAL_02B"},
        {0xEC00, "MWDR", 8, 9, 72, 47, 0, 9, 7, TRUE, "FAL_02B"},
        {0xED10, "MGLA", 7, 7, 24, 47, 255, 8, 3, TRUE, "FAL_02B"},
        // Accepted without a monster: no name, the group's figures alone.
        {0xEB5F, "", 0, 0, 16, 47, 0, -1, 3, TRUE, "FAL_03B"},
        {0xEC20, "", 0, 0, 16, 47, 0, -1, 3, TRUE, "FAL_02B"},
        {0xED20, "", 7, 7, 36, 47, 255, 9, 3, TRUE, "FAL_02B"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        // ASSERT leaves the test at once; with EXPECT the next lines would go through a null
        // pointer.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Of(p)->m_resRef, CString(c.szResRef));
        EXPECT_EQ(p->GetMoveScale(), c.nMoveScale);
        EXPECT_EQ(p->GetMoveScaleDefault(), c.nMoveScaleDefault);
        EXPECT_EQ(p->GetSelectionRect().right, c.nRight);
        EXPECT_EQ(p->GetColorBlood(), c.nBlood);
        EXPECT_EQ(p->GetColorChunks(), c.nChunks);
        EXPECT_EQ(p->GetFootstepInterval(), c.nFootsteps);
        EXPECT_EQ(p->GetPersonalSpace(), c.nSpace);
        EXPECT_EQ(p->DetectedByInfravision(), c.bInfravision);
        EXPECT_EQ(p->GetFallSound(), CString(c.szFall));
        EXPECT_TRUE(p->UsesColorRanges());
    }
    // The dragon's step comes back to its own pace.
    std::unique_ptr<CGameAnimationType> p = Make(0xEC00);
    // The table above shows the dragon starting with a step of 8 and a default of 9, so only the
    // reset makes the two agree.
    p->ResetMoveScale();
    EXPECT_EQ(p->GetMoveScale(), 9);
    // A monster without a name binds no file.
    EXPECT_TRUE(Of(Make(0xEC20))->WestCell(ACTION_A1).GetResRef().IsEmpty());
    // Asked by number alone, without building an object. These ids are refused, unlike 0xEC20
    // above, which is accepted although it has no name.
    for (WORD nId : {0xE7B0, 0xE060, 0xE120, 0xE600, 0xEA00, 0xEE00, 0xEF35}) {
        EXPECT_FALSE(CGameAnimationType::IsKnownId(nId)) << std::hex << nId;
    }
}

// Layer code 0x00 alone yields a name here; 0x10 and 0x0B give an empty one. The last digit of the
// id may add a figure: 0xE210 and 0xE211 give MELE0 and MELE1, but 0xE213 and 0xE218 plain MELE.
TEST_F(MonsterSequencesTest, NamesByLayerAndNoPalette) {
    struct SCase {
        WORD nId;
        BYTE nLayer;
        const char* szName;
    } aCases[] = {
        {0xE400, 0x00, "MGO1"}, {0xE400, 0x10, ""},     {0xE400, 0x0B, ""},     {0xE210, 0x00, "MELE0"},
        {0xE211, 0x00, "MELE1"}, {0xE218, 0x00, "MELE"}, {0xE248, 0x00, ""},     {0xE213, 0x00, "MELE"},
        {0xEB30, 0x00, "MBE1"},  {0xEB00, 0x00, "MANI0"}, {0xEB01, 0x00, "MANI"},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(Make(c.nId)->GetAnimationResRef(c.nLayer), CString(c.szName)) << std::hex << c.nId;
    }
    std::unique_ptr<CGameAnimationType> p = Make(0xE400);
    for (BYTE n : {0x00, 0x10, 0x03, 0x40}) EXPECT_EQ(p->GetPalette(n), nullptr);
    // Read after the calls above. All four codes return null, so the log is what tells the
    // rejected 0x03 apart.
    EXPECT_NE(ReadLog().find("layer code 0x03"), std::string::npos);
}

TEST_F(MonsterSequencesTest, FootstepsByMonster) {
    // The dragon's own name, terminated, whatever the terrain.
    EXPECT_EQ(FootstepSounds(0xEC0B, 200), (std::set<std::string>{"DRAGON12"}));
    // DRAGON12 fills all eight characters of a resource name, so a lost terminator would show as a
    // wrong length.
    EXPECT_EQ(Make(0xEC0B)->GetFootstepSound(1)->GetLength(), 8);
    // The name is drawn at random, so either of the two will do.
    EXPECT_TRUE(FootstepSounds(0xEC00, 200).count("FS_Dirt1") || FootstepSounds(0xEC00, 200).count("FS_Dirt2"));
    for (WORD nId : {0xE000, 0xE050, 0xE240, 0xE3B0, 0xE8A0, 0xE920, 0xEA20, 0xEB90, 0xEBE0}) {
        EXPECT_EQ(FootstepSounds(nId, 200), (std::set<std::string>{"(keep)"})) << std::hex << nId;
    }
    // The terrain rule never gives one name twice in a row.
    std::unique_ptr<CGameAnimationType> p = Make(0xE400);
    // Starts empty, so the first round also checks that the name is not empty. The result is
    // dereferenced without a test: terrain 9 has to give this monster a name each time.
    std::string sLast;
    for (int i = 0; i < 50; i++) {
        const std::string s = static_cast<LPCSTR>(*p->GetFootstepSound(9));
        EXPECT_NE(s, sLast);
        sLast = s;
    }
}

// This range has no palette to recolour, so an effect aimed at one range still acts on the whole
// cell: the tint sent to range 5 becomes the cell's tint colour, and the lighten effect sits in
// slot 0 with mask bit 0.
TEST_F(MonsterSequencesTest, ColourEffectsTintWholeCellsAndRangesChangeNothing) {
    std::unique_ptr<CGameAnimationType> p = Make(0xE400);
    CGameAnimationTypeMonsterSequences* m = Of(p);
    p->SetColorEffect(0, 0x05, 0x203040, 1);
    p->SetColorEffect(1, 0x00, 0x101010, 4);
    // Codes 0x10 and 0x50 name other layers. After them the mask must still be exactly 1.
    p->SetColorEffect(1, 0x10, 0x101010, 4);
    p->SetColorEffect(1, 0x50, 0x101010, 4);
    for (CVidCell& c : m->m_bodyCells) {
        EXPECT_EQ(c.GetTintColor(), 0x203040u);
        EXPECT_NE(c.m_pLightenAffect[0], nullptr);
        EXPECT_EQ(c.m_nRangeAffectMask, 1);
    }
    // Neither range call may leave a trace: after the clear the cells must be back at the neutral
    // tint 0xFFFFFF, with slot 0 empty and no mask bit.
    p->SetColorRange(0x02, 10);
    p->SetColorRangeAll(10);
    p->ClearColorEffectsAll();
    for (CVidCell& c : m->m_bodyCells) {
        EXPECT_EQ(c.GetTintColor(), 0xFFFFFFu);
        EXPECT_EQ(c.m_pLightenAffect[0], nullptr);
        EXPECT_EQ(c.m_nRangeAffectMask, 0);
    }
}

}  // namespace
