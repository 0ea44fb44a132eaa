// The sample data's animations as the classes read them: every group and
// direction a class shows has frames, in the files of the combined and the
// split layouts, the wolf's palette bitmap and the gradients are there, and
// the area demo's creatures get ids whose cells exist.
#include <filesystem>

#include "SampleAppFixture.h"
#include "KestraTalvik.h"
#include "animations/GameAnimationTypeCharacter.h"
#include "animations/GameAnimationTypeCharacterOld.h"
#include "animations/GameAnimationTypeMonster.h"
#include "animations/GameAnimationTypeMonsterArmed.h"
#include "animations/GameAnimationTypeMonsterHole.h"
#include "animations/GameAnimationTypeMonsterLarge.h"
#include "animations/GameAnimationTypeMonsterSequencesArmed.h"
#include "animations/GameAnimationTypeMonsterMirrored.h"
#include "animations/GameAnimationTypeSpellEffect.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "res/types/TkResBitmap.h"
#include "res/types/TkResWave.h"
#include "screens/VntScreenCreateChar.h"

namespace {

// The tests below share this fixture. Each builds animations from the sample data and looks at the
// cells they have chosen, so a missing file or an empty sequence shows up as a frame count of 0
// without anything being drawn.
class SampleAnimationsTest : public SampleAppTest {
protected:
    // The mirror switch is a global that outlives a test, and a failed ASSERT returns before the
    // reset at a test's end. Setting it here keeps one test's TRUE from reaching the next.
    void BeforeStart() override { g_bSpriteMirror = FALSE; }
    // The caller owns the result. It can be null when an id has no animation, so a test that takes
    // its ids from elsewhere has to check before using it.
    static std::unique_ptr<CGameAnimationType> Make(WORD nId, WORD nFacing = 0) {
        const BYTE aColors[7] = {10, 20, 30, 40, 50, 60, 70};
        return std::unique_ptr<CGameAnimationType>(CGameAnimationType::Create(nId, aColors, nFacing));
    }
    // Counts the frames of the sequence the cell stands on now, so the direction and sequence must
    // be set on the animation first. A count of 0 means there would be nothing to draw.
    static int Frames(CVidCell* pCell) { return pCell->GetFrameCount(pCell->m_nCurrentSequence, FALSE); }
};

TEST_F(SampleAnimationsTest, EveryFacingOfEverySequenceHasFrames) {
    // These are the animation's own sequence numbers, not indices into a cell. The class turns one
    // of them and a facing into a cell and a sequence of that cell, and that choice is what is
    // under test.
    const SHORT aSequences[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17};
    for (WORD nId : {0x7000, 0x7200, 0x7F00}) {
        for (SHORT nSequence : aSequences) {
            for (SHORT nFacing = 0; nFacing < 16; nFacing++) {
                SCOPED_TRACE(testing::Message()
                             << std::hex << nId << std::dec << " sequence " << nSequence << " facing " << nFacing);
                // A new animation for each combination, so that nothing left by the previous
                // sequence or facing can decide which cell is chosen.
                std::unique_ptr<CGameAnimationType> p = Make(nId);
                p->SetDirection(nFacing);
                p->SetSequence(nSequence);
                // The current cell is a member of the concrete class, so the cast decides where to
                // read it. What is not a CGameAnimationTypeMonster is read as the mirrored kind.
                auto* m = dynamic_cast<CGameAnimationTypeMonster*>(p.get());
                CVidCell* pCell = m != nullptr
                                      ? m->m_currentVidCell
                                      : dynamic_cast<CGameAnimationTypeMonsterMirrored*>(p.get())->m_currentVidCell;
                ASSERT_GT(Frames(pCell), 0) << static_cast<LPCSTR>(pCell->GetResRef().GetResRefString());
            }
        }
    }
}

TEST_F(SampleAnimationsTest, EveryShownLayerOfTheCharactersHasFramesInEverySequenceAndFacing) {
    const SHORT aSequences[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17};
    const WORD aMelee[6] = {40, 30, 30, 0, 0, 0};
    const BYTE aColors[7] = {10, 20, 30, 40, 50, 60, 70};
    struct SCase {
        WORD nId;
        BOOL bSpriteMirror;
        // Only the branch for CGameAnimationTypeCharacterOld puts this armour on. In the other
        // branch it appears in the trace and changes nothing.
        char nArmor;
    } aCases[] = {{0x5000, FALSE, '1'}, {0x5000, FALSE, '4'}, {0x5402, FALSE, '1'}, {0x5400, TRUE, '1'}};
    for (const SCase& c : aCases) {
        // Set before the animation is made, so that creation, equipping and the choice of cells
        // all happen under the same setting.
        g_bSpriteMirror = c.bSpriteMirror;
        for (SHORT nSequence : aSequences) {
            for (SHORT nFacing = 0; nFacing < 16; nFacing++) {
                SCOPED_TRACE(testing::Message()
                             << std::hex << c.nId << std::dec << " armour " << c.nArmor << " mirror " << c.bSpriteMirror
                             << " sequence " << nSequence << " facing " << nFacing);
                std::unique_ptr<CGameAnimationType> p = Make(c.nId);
                std::vector<CVidCell*> aShown;
                // The old layout keeps body, weapon, shield and helmet in separate cells.
                // Everything is put on before the direction and sequence are set, so that those
                // two calls choose cells for the worn layers as well as for the body.
                if (auto* a = dynamic_cast<CGameAnimationTypeCharacterOld*>(p.get())) {
                    p->EquipArmor(c.nArmor, aColors);
                    p->EquipHelmet("H1", aColors);
                    p->EquipShield("D1", aColors);
                    p->EquipWeapon("S1", aColors, 0, aMelee);
                    p->SetDirection(nFacing);
                    p->SetSequence(nSequence);
                    aShown.push_back(a->m_currentVidCell);
                    if (a->m_renderWeapons) aShown.push_back(a->m_currentVidCellWeapon);
                    // The shield goes by the weapon's flag and has none of its own here, so in a
                    // sequence that hides the weapon no shield frames are asked for either.
                    if (a->m_renderWeapons) aShown.push_back(a->m_currentVidCellShield);
                    if (a->m_renderHelmet) aShown.push_back(a->m_currentVidCellHelmet);
                } else {
                    auto* n = dynamic_cast<CGameAnimationTypeCharacter*>(p.get());
                    p->EquipWeapon("S1", aColors, 0, aMelee);
                    p->SetSequence(nSequence);
                    // Only walking is asked for all sixteen facings. For the other sequences the
                    // lowest bit is cleared, so 7 becomes 6 and 15 becomes 14, and each of the
                    // eight even facings is checked twice.
                    p->SetDirection(nSequence == CGameAnimationType::SEQ_WALK ? nFacing : nFacing & ~1);
                    aShown.push_back(n->m_currentVidCell);
                    // The shadow is added without a condition: a character of this class must have
                    // one in every sequence, and a null pointer fails the check below.
                    aShown.push_back(n->m_currentVidCellShadow);
                    if (n->m_renderWeapons) aShown.push_back(n->m_currentVidCellWeapon);
                }
                for (CVidCell* pCell : aShown) {
                    // This has to come before the count, because Frames reads the cell through the
                    // pointer.
                    ASSERT_NE(pCell, nullptr);
                    ASSERT_GT(Frames(pCell), 0) << static_cast<LPCSTR>(pCell->GetResRef().GetResRefString()) << " "
                                                << pCell->m_nCurrentSequence;
                }
            }
        }
    }
    g_bSpriteMirror = FALSE;
}

// Goes through all 2 * 6 * 18 = 216 combinations of gender, race and class, so the ids come from
// character creation's own function and not from a list that could fall behind it.
TEST_F(SampleAnimationsTest, EveryCharacterCreationMakesIsDrawnStandingAndWalkingInEveryFacing) {
    constexpr BYTE RACE_HALFLING = 5;
    for (BYTE nGender : {1, 2}) {
        for (BYTE nRace = 1; nRace <= 6; nRace++) {
            for (BYTE nClass = 1; nClass <= 18; nClass++) {
                const WORD nId = CScreenCreateChar::GetAnimationId(nClass, nRace, nGender);
                // An id of 0 means that this combination has no figure. It must be skipped before
                // Make, because 0 is also a valid animation id: another test here builds a spell
                // effect from it.
                if (nId == 0) continue;
                SCOPED_TRACE(testing::Message() << "gender " << int(nGender) << " race " << int(nRace) << " class "
                                                << int(nClass) << " id " << std::hex << nId);
                std::unique_ptr<CGameAnimationType> p = Make(nId);
                // Halflings are no mages, and the layout has no body for one.
                if (p == nullptr && nRace == RACE_HALFLING && (nId & 0x0F00) == 0x0200) continue;
                // The one exception, just above, looks at the second hex digit of the id: 0x6202 &
                // 0x0F00 gives 0x0200. Any other null is an id that creation hands out and that
                // cannot be built.
                ASSERT_NE(p, nullptr);
                for (SHORT nSequence : {CGameAnimationType::SEQ_READY, CGameAnimationType::SEQ_WALK}) {
                    for (SHORT nFacing = 0; nFacing < 16; nFacing++) {
                        // One animation is kept through both sequences and all facings, so this
                        // also covers changing from standing to walking, which a new animation for
                        // each step would not.
                        p->SetDirection(nFacing);
                        p->SetSequence(nSequence);
                        // Starts as null so that an animation of neither character class fails the
                        // check below and is not passed over in silence.
                        CVidCell* pBody = nullptr;
                        if (auto* a = dynamic_cast<CGameAnimationTypeCharacterOld*>(p.get())) {
                            pBody = a->m_currentVidCell;
                        } else if (auto* n = dynamic_cast<CGameAnimationTypeCharacter*>(p.get())) {
                            pBody = n->m_currentVidCell;
                        }
                        ASSERT_NE(pBody, nullptr) << "sequence " << nSequence << " facing " << nFacing;
                        ASSERT_GT(Frames(pBody), 0) << static_cast<LPCSTR>(pBody->GetResRef().GetResRefString())
                                                    << " sequence " << nSequence << " facing " << nFacing;
                    }
                }
            }
        }
    }
}

TEST_F(SampleAnimationsTest, TheAreaDemosKnightWearsHisArmourHelmetShieldAndSwordInLayers) {
    // The sprite is also entered in the game's object array under its id, which is why the end of
    // the test has to take it out there before freeing it.
    CGameSprite* pKnight =
        CGameSprite::CreateFromResource(CResRef("QKNIGHT"), 0, CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF, -1, -1, 5);
    ASSERT_NE(pKnight, nullptr);
    auto* a = dynamic_cast<CGameAnimationTypeCharacterOld*>(pKnight->m_animation.m_animation);
    ASSERT_NE(a, nullptr);
    // Plate is the body's top armour level: the body letter changes. The
    // knight turns on the spot, from one of the split G1 files.
    EXPECT_EQ(a->m_armorLevel, '4');
    // Only the first seven characters are compared, so whichever split file the facing selects
    // will pass. The fifth character is the armour level '4' checked above.
    EXPECT_EQ(std::string(a->m_currentVidCell->GetResRef().GetResRefString()).substr(0, 7), "CHMC4G1");
    // The three worn layers share the prefix WQL and the group G1; between them stands the code of
    // the item: S1 for the sword, D1 for the shield, H1 for the helmet.
    EXPECT_STREQ(a->m_currentVidCellWeapon->GetResRef().GetResRefString(), "WQLS1G1");
    EXPECT_STREQ(a->m_currentVidCellShield->GetResRef().GetResRefString(), "WQLD1G1");
    EXPECT_STREQ(a->m_currentVidCellHelmet->GetResRef().GetResRefString(), "WQLH1G1");
    EXPECT_EQ(a->m_weaponCode, CGameAnimationTypeCharacterOld::WEAPON_ONE_HANDED);
    // Facing 5: the sword arm turned away, the weapon under the body.
    ECharacterLayer aOrder[5];
    // The order runs from the bottom up: the weapon at 0 is drawn first and covered by the body at
    // 1, and the shield at 3 comes last. The array has room for five layers, but only as many
    // entries as the returned count may be read.
    ASSERT_EQ(a->DrawnLayers(aOrder), 4);
    EXPECT_EQ(aOrder[0], CHARACTER_LAYER_WEAPON);
    EXPECT_EQ(aOrder[1], CHARACTER_LAYER_BODY);
    EXPECT_EQ(aOrder[3], CHARACTER_LAYER_SHIELD);
    for (CVidCell* p :
         {a->m_currentVidCell, a->m_currentVidCellWeapon, a->m_currentVidCellShield, a->m_currentVidCellHelmet}) {
        EXPECT_GT(Frames(p), 0) << static_cast<LPCSTR>(p->GetResRef().GetResRefString());
    }
    // The plate rustles when the knight changes sequence, and every sound is there.
    const CString sSound = pKnight->m_animation.GetArmorSound();
    // Only the beginning of the name is fixed here. The whole name, whatever follows the prefix,
    // is then used to load the wave, so the sound actually picked is the one that must exist.
    EXPECT_EQ(sSound.Left(7), CString("A_Plate"));
    CResHandleWAV cSound;
    cSound.SetResRef(CResRef(sSound), FALSE, TRUE);
    EXPECT_NE(cSound.GetRes(), nullptr);
    BYTE nResult;
    // Delete answers SHARED while the object cannot be taken out yet, so it is asked again until
    // the answer is something else.
    do {
        nResult =
            m_pApp->GetObjectGame()->m_cObjectArray.Delete(pKnight->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
    } while (nResult == CGameObjectArray::SHARED);
    // Taking the sprite out of the array does not free it, so that is left to the test. Freeing it
    // first would leave the array with a pointer to a dead object.
    delete pKnight;
}

// The archery range's pair hold the sample bow as a bow: standing ready,
// turning and shooting at any facing their bodies and shadows have frames
// (a bow read as a two-handed spear stood in a group the bodies have not,
// and the archer facing east vanished between shots).
TEST_F(SampleAnimationsTest, TheRangesArchersAreDrawnInEverySequenceTheyPlayWithTheirBows) {
    for (const char* szName : {"QARCHER", "QBOWMAN"}) {
        CGameSprite* pArcher =
            CGameSprite::CreateFromResource(CResRef(szName), 0, CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF, -1, -1, 5);
        ASSERT_NE(pArcher, nullptr) << szName;
        auto* a = dynamic_cast<CGameAnimationTypeCharacter*>(pArcher->m_animation.m_animation);
        ASSERT_NE(a, nullptr) << szName;
        EXPECT_EQ(a->m_attackFileMask, CGameAnimationTypeCharacter::ATTACK_BOW) << szName;
        for (SHORT nSequence : {CGameAnimationType::SEQ_READY, CGameAnimationType::SEQ_TURN,
                                CGameAnimationType::SEQ_SHOOT, CGameAnimationType::SEQ_DAMAGE}) {
            // Steps by two because these bodies are asked only for the even facings outside
            // walking, as in the test of the character layers above.
            for (SHORT nFacing = 0; nFacing < 16; nFacing += 2) {
                a->SetSequence(nSequence);
                a->SetDirection(nFacing);
                // Only the body and its shadow are checked; the bow's own cell is not part of this
                // test.
                for (CVidCell* pCell : {a->m_currentVidCell, a->m_currentVidCellShadow}) {
                    ASSERT_NE(pCell, nullptr);
                    EXPECT_GT(Frames(pCell), 0) << szName << " sequence " << nSequence << " facing " << nFacing << " "
                                                << static_cast<LPCSTR>(pCell->GetResRef().GetResRefString());
                }
            }
        }
        BYTE nResult;
        do {
            nResult =
                m_pApp->GetObjectGame()->m_cObjectArray.Delete(pArcher->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
        } while (nResult == CGameObjectArray::SHARED);
        delete pArcher;
    }
}

TEST_F(SampleAnimationsTest, TheBodyWithDollPicturesHasAnUpperAndALowerHalfForItsBodyAndSword) {
    std::unique_ptr<CGameAnimationType> a = Make(0x6402);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(a->GetAnimationResRef(0)), "CMNK1");
    // The sample sword's appearance code is "S1"; its picture for the doll
    // is the body's weapon prefix with that code.
    for (const char* szName : {"CMNK1INV", "WPMS1INV"}) {
        CVidCell cCell(CResRef(szName), FALSE);
        // Three frames are the least that will do, since the halves are read from frames 0 and 2
        // of sequence 0.
        ASSERT_GE(cCell.GetFrameCount(0, FALSE), 3) << szName;
        for (SHORT nFrame : {0, 2}) {
            SIZE cSize = {0, 0};
            // Starts at -1, -1 because the expected centre is 0, 0: a call that reported success
            // without writing the centre would otherwise pass.
            POINT cCenter = {-1, -1};
            ASSERT_TRUE(cCell.GetFrameDimensions(&cSize, 0, nFrame, FALSE)) << szName;
            ASSERT_TRUE(cCell.GetFrameCenter(&cCenter, 0, nFrame, FALSE)) << szName;
            EXPECT_EQ(cSize.cx, 128) << szName << " frame " << nFrame;
            EXPECT_EQ(cSize.cy, 80) << szName << " frame " << nFrame;
            EXPECT_EQ(cCenter.x, 0) << "placed from its top-left corner";
            EXPECT_EQ(cCenter.y, 0);
        }
    }
}

TEST_F(SampleAnimationsTest, DollBodiesNameOnlyTheWeaponAndHelmetTheyWear) {
    const BYTE aColors[7] = {10, 20, 30, 40, 50, 60, 70};
    const WORD aMelee[6] = {34, 33, 33, 0, 0, 0};
    struct SCase {
        WORD nId;
        const char* szBody;
        const char* szSword;   // with the sample sword's code "S1"
        const char* szHelmet;  // with the sample helmet's code "H1"; "" for a body that wears none
    };
    const SCase aCases[] = {
        {0x6402, "CMNK1", "WPMS1", ""},
        {0x6100, "CHMF1", "WPLS1", "WPLH1"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szBody);
        std::unique_ptr<CGameAnimationType> a = Make(c.nId);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(std::string(a->GetAnimationResRef(0)), c.szBody);
        a->EquipWeapon(CString("S1"), aColors, 0, aMelee);
        // The argument picks the layer whose name is returned: 0 the body, 16 the weapon, 48 the
        // helmet. The name comes without the "INV" that the picture's file adds.
        EXPECT_EQ(std::string(a->GetAnimationResRef(16)), c.szSword);
        // An empty code takes the item off. The name must then be empty too, or the doll would go
        // on showing the old sword.
        a->EquipWeapon(CString(), aColors, 0, aMelee);
        EXPECT_EQ(std::string(a->GetAnimationResRef(16)), "") << "a weapon taken off";
        a->EquipHelmet(CString("H1"), aColors);
        // The helmet is put on both bodies. The one whose expected name is "" must ignore it and
        // still name no picture.
        EXPECT_EQ(std::string(a->GetAnimationResRef(48)), c.szHelmet);
        a->EquipHelmet(CString(), aColors);
        EXPECT_EQ(std::string(a->GetAnimationResRef(48)), "") << "a helmet taken off";
        // Every picture the doll asks for is in the sample data.
        for (const std::string& sName : {std::string(c.szBody), std::string(c.szSword), std::string(c.szHelmet)}) {
            // A body without a helmet has an empty name here, and adding the ending would ask for
            // a cell called just "INV".
            if (sName.empty()) continue;
            CVidCell cCell(CResRef((sName + "INV").c_str()), FALSE);
            EXPECT_GE(cCell.GetFrameCount(0, FALSE), 3) << sName;
        }
    }
    // The helmet has no paletted picture of its own: the doll would draw one
    // as a box over the figure, black where the helmet is not.
    CResHandlePLT cHelmet;
    // The loop above has found WPLH1INV as a cell. Here the same name is asked for as a paletted
    // picture and must give nothing, since a resource is found by its type as well as its name.
    cHelmet.SetResRef(CResRef("WPLH1INV"), FALSE, FALSE);
    EXPECT_EQ(cHelmet.GetRes(), nullptr);
}

TEST_F(SampleAnimationsTest, SplitFilesAndEastTwinsKeepTheCombinedNumbering) {
    // A split file keeps the places of the sequences it does not hold, as empty ones, so that an
    // index means the same in every file. The split files count in blocks of nine: MTROG13 has 4 *
    // 9 = 36 sequences, with 0 to 26 empty and the last block, 27 to 35, drawn. CHMB1G19 has 11 *
    // 9 = 99 and is drawn from 9 * 9 = 81 on.
    struct SCase {
        const char* szCell;
        int nSequences;
        // Samples at the edges of the blocks, not complete lists. The east files count in blocks
        // of eight, the first five empty and the last three drawn: in MOGHG1E the block from 8 is
        // empty at 8 and 12 and drawn at 13 and 15, and the block from 40 is empty at 44 and drawn
        // at 45.
        std::vector<int> aEmpty, aDrawn;
    } aCases[] = {
        {"MTROG13", 36, {0, 26}, {27, 35}},
        {"MTROG1", 18, {0, 8}, {9, 17}},
        {"MOGHG1E", 48, {8, 12, 44}, {13, 15, 45}},
        {"MOGHG1", 48, {}, {0, 12, 47}},
        {"CHMB1G19", 99, {0, 80}, {81, 98}},
        {"CHMB1G1", 18, {0, 8}, {9, 17}},
        {"UDRZ1G1E", 64, {0, 4, 8, 60}, {5, 7, 13, 61, 63}},
        {"CSHDW2X", 8, {0, 4}, {5, 7}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szCell);
        CVidCell cCell;
        cCell.SetResRef(CResRef(c.szCell), FALSE, TRUE);
        // The count includes the empty sequences. A file that dropped them would fail here even if
        // all its pictures were present.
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
    // The wolf takes its colours from the bitmap, so the seven colour values given by Make are not
    // to be used for it.
    EXPECT_FALSE(pWolf->UsesColorRanges());
    // The keeper (id 0): flames in every direction, both sequences.
    for (WORD nFacing = 0; nFacing < 16; nFacing++) {
        // The facing is given at creation and no sequence is set afterwards, so this counts the
        // frames of the sequence the effect starts with.
        std::unique_ptr<CGameAnimationType> p = Make(0x0000, nFacing);
        auto* e = dynamic_cast<CGameAnimationTypeSpellEffect*>(p.get());
        ASSERT_GT(Frames(&e->m_effectVidCell), 0) << nFacing;
    }
    for (WORD nId : {0x0100, 0x0210, 0x0240, 0x030F, 0x0400, 0x0410, 0x0500, 0x0610, 0x0700, 0x0710, 0x0800, 0x0810}) {
        std::unique_ptr<CGameAnimationType> p = Make(nId);
        auto* e = dynamic_cast<CGameAnimationTypeSpellEffect*>(p.get());
        EXPECT_GT(Frames(&e->m_effectVidCell), 0) << std::hex << nId;
        // A shadow is optional for an effect, but one that is there must have frames.
        if (e->m_currentVidCellShadow != nullptr) {
            EXPECT_GT(Frames(e->m_currentVidCellShadow), 0) << std::hex << nId;
        }
    }
    // The ogre's ranges take the gradient rows of its colour values.
    std::unique_ptr<CGameAnimationType> pOgre = Make(0x7000);
    const CVidPalEntry& e = static_cast<CGameAnimationTypeMonster*>(pOgre.get())->m_bodyPalette.GetEntries()[4 + 11];
    // The channels are joined with OR, so one channel that is not 0 is enough. Only a black entry
    // fails, as it would if no gradient had been applied.
    EXPECT_NE(e.m_nRed | e.m_nGreen | e.m_nBlue, 0);
    // The round tables are read: every row of table n swings n times, each
    // swing decided (11 to 14) before it strikes (9), and the round ends (15).
    for (BYTE nTable = 1; nTable <= 5; nTable++) {
        for (BYTE nRow = 0; nRow < 11; nRow++) {
            int nDecided = 0;
            int nStrikes = 0;
            BOOL bEnded = FALSE;
            for (BYTE nColumn = 0; nColumn <= 100; nColumn++) {
                const BYTE nPhase = pOgre->LookupRandomBase(nTable, nRow, nColumn);
                if (nPhase > 10 && nPhase < 15) nDecided++;
                if (nPhase == 9) {
                    // Checked at each strike, so the order counts and not just the totals. The
                    // first strike needs exactly one decision before it, the second exactly two; a
                    // strike without its own decision gives 2 against 1, and two decisions before
                    // the first strike give 1 against 2.
                    EXPECT_EQ(++nStrikes, nDecided) << "table " << int(nTable) << " row " << int(nRow);
                }
                if (nPhase == 15) bEnded = TRUE;
            }
            // The comparison inside the loop says nothing about a row without strikes, so the
            // total is checked as well: 3 for table 3.
            EXPECT_EQ(nStrikes, nTable) << "table " << int(nTable) << " row " << int(nRow);
            EXPECT_TRUE(bEnded);
        }
    }
}

TEST_F(SampleAnimationsTest, OneMonsterOfEachFamilyHasFramesInEveryFacingAndSequence) {
    static const WORD s_aWeapon[6] = {34, 33, 33, 0, 0, 0};
    const SHORT aSequences[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17};
    // The cells drawn now: every segment, the hole, the weapon.
    auto drawn = [](CGameAnimationType* p) {
        // The list holds plain pointers to cells that belong to the animation, so it may be used
        // only while that animation lives.
        std::vector<CVidCell*> a;
        auto* c = dynamic_cast<CGameAnimationTypeCells*>(p);
        // Asked first and returned at once, because here m_currentVidCell is an array of segments
        // and not a pointer to one cell. All segments are drawn together, so all of them are
        // listed.
        if (auto* l = dynamic_cast<CGameAnimationTypeMonsterLarge*>(p)) {
            for (int i = 0; i < CGameAnimationTypeMonsterLarge::SEGMENTS; i++) a.push_back(&l->m_currentVidCell[i]);
            return a;
        }
        a.push_back(c->m_currentVidCell);
        if (auto* h = dynamic_cast<CGameAnimationTypeMonsterHole*>(p)) a.push_back(h->m_currentVidCellHole);
        if (auto* w = dynamic_cast<CGameAnimationTypeMonsterArmed*>(p)) {
            // A weapon that is not shown is left out and not reported as missing, so a caller who
            // needs one to be there has to check the size of the list.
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
                // Only the burrowing monster, 0x3000, is run a second time after emerging. For the
                // others that pass would repeat the first.
                if (bEmerged && nId != 0x3000) continue;
                for (SHORT nSequence : aSequences) {
                    for (SHORT nFacing = 0; nFacing < 16; nFacing++) {
                        SCOPED_TRACE(testing::Message() << std::hex << nId << std::dec << " mirror " << bSpriteMirror
                                                        << " sequence " << nSequence << " facing " << nFacing);
                        std::unique_ptr<CGameAnimationType> p = Make(nId, nFacing);
                        ASSERT_NE(p, nullptr);
                        p->EquipWeapon("S1", nullptr, 0, s_aWeapon);
                        // Comes before the sequence under test, so that each sequence is reached
                        // both from a new monster and from one that has come out of the ground.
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
        // Two cells are the body and the sword. The long loop above would also pass with the sword
        // hidden, since a hidden weapon never gets into the list.
        EXPECT_EQ(drawn(p.get()).size(), 2u) << std::hex << nId;
    }
    // The wyvern's four quarters make its whole picture around one centre:
    // the right quarters begin where the left ones end, the lower where the
    // upper ones do, and the whole is as wide and as high as two of them.
    std::unique_ptr<CGameAnimationType> pWyvern = Make(0x1000);
    // The quarters come in the order upper left, upper right, lower left, lower right. pWyvern has
    // to stay alive while they are used.
    const std::vector<CVidCell*> aQuarters = drawn(pWyvern.get());
    ASSERT_EQ(aQuarters.size(), 4u);
    SIZE aSize[4];
    POINT aCenter[4];
    for (int i = 0; i < 4; i++) {
        ASSERT_TRUE(aQuarters[static_cast<size_t>(i)]->GetCurrentFrameDimensions(&aSize[i], FALSE)) << i;
        ASSERT_TRUE(aQuarters[static_cast<size_t>(i)]->GetCurrentFrameCenter(&aCenter[i], FALSE)) << i;
    }
    // Each quarter gives the common centre from its own top-left corner. With quarters of 10 by 10
    // and the centre at (10, 19) in the first, the right one has x = 10 - 10 = 0 and the lower one
    // y = 19 - 10 = 9.
    EXPECT_EQ(aCenter[1].x, aCenter[0].x - aSize[0].cx);
    EXPECT_EQ(aCenter[1].y, aCenter[0].y);
    EXPECT_EQ(aCenter[2].x, aCenter[0].x);
    EXPECT_EQ(aCenter[2].y, aCenter[0].y - aSize[0].cy);
    EXPECT_EQ(aCenter[3].x, aCenter[1].x);
    EXPECT_EQ(aCenter[3].y, aCenter[2].y);
    RECT rFrame;
    POINT ptCenter;
    pWyvern->GetCurrentFrameRect(rFrame, ptCenter, 0);
    // Quarters 0 and 3 lie at opposite corners, so their sizes add up to the whole: 10 + 10 = 20
    // each way. The centre of the whole is that of quarter 0, because both start at the same
    // top-left corner.
    EXPECT_EQ(rFrame.right - rFrame.left, aSize[0].cx + aSize[3].cx);
    EXPECT_EQ(rFrame.bottom - rFrame.top, aSize[0].cy + aSize[3].cy);
    EXPECT_EQ(ptCenter.x, aCenter[0].x);
    EXPECT_EQ(ptCenter.y, aCenter[0].y);
    // Frames with no size and centres at 0 would satisfy all the sums above, so a least width is
    // asked for too.
    EXPECT_GT(aSize[0].cx, 8) << "the wyvern is a large figure";
}

}  // namespace
