// The factory: the class each range and sub-id gets, the facing it passes,
// and every one of the 65,536 ids either built or refused, never the end of
// the program.
#include <typeinfo>

#include "AnimationTestSupport.h"
#include "animations/GameAnimationTypeCharacter.h"
#include "animations/GameAnimationTypeCharacterOld.h"
#include "animations/GameAnimationTypeMonster.h"
#include "animations/GameAnimationTypeMonsterArmed.h"
#include "animations/GameAnimationTypeMonsterHole.h"
#include "animations/GameAnimationTypeMonsterLarge.h"
#include "animations/GameAnimationTypeMonsterMirrored.h"
#include "animations/GameAnimationTypeMonsterSequences.h"
#include "animations/GameAnimationTypeMonsterSequencesArmed.h"
#include "animations/GameAnimationTypeMonsterThreePart.h"
#include "animations/GameAnimationTypeFlying.h"
#include "animations/GameAnimationTypeSingleFile.h"
#include "animations/GameAnimationTypeSpellEffect.h"
#include "animations/GameAnimationTypeTown.h"

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class GameAnimationFactoryTest : public AnimationTest {};

// Several rows stand in pairs on either side of a boundary: 0x7203 is plain and 0x7204 mirrored,
// 0x7B05 plain and 0x7B06 mirrored. When a range is moved, both of its neighbours belong in the
// table.
TEST_F(GameAnimationFactoryTest, EachIdGetsTheClassOfItsRangeAndSubId) {
    struct SCase {
        WORD nId;
        // Held by reference because a type_info cannot be copied. The objects typeid refers to
        // last until the program ends, so the reference stays good.
        const std::type_info& cClass;
    } aCases[] = {
        {0x0000, typeid(CGameAnimationTypeSpellEffect)},
        {0x1000, typeid(CGameAnimationTypeMonsterLarge)},
        {0x2000, typeid(CGameAnimationTypeMonsterWeapon)},
        {0x3000, typeid(CGameAnimationTypeMonsterHole)},
        {0x4000, typeid(CGameAnimationTypeSingleFile)},
        {0x5400, typeid(CGameAnimationTypeCharacter)},
        {0x6405, typeid(CGameAnimationTypeCharacter)},
        {0x6432, typeid(CGameAnimationTypeCharacter)},
        {0x5401, typeid(CGameAnimationTypeCharacterOld)},
        {0x5012, typeid(CGameAnimationTypeCharacterOld)},
        {0x6100, typeid(CGameAnimationTypeCharacterOld)},
        {0x62F4, typeid(CGameAnimationTypeCharacterOld)},
        {0x7000, typeid(CGameAnimationTypeMonster)},
        {0x7104, typeid(CGameAnimationTypeMonsterMirrored)},
        {0x7300, typeid(CGameAnimationTypeMonsterMirrored)},
        {0x7F00, typeid(CGameAnimationTypeMonsterMirrored)},
        {0x7203, typeid(CGameAnimationTypeMonster)},
        {0x7204, typeid(CGameAnimationTypeMonsterMirrored)},
        {0x760F, typeid(CGameAnimationTypeMonster)},
        {0x780A, typeid(CGameAnimationTypeMonster)},
        {0x7D0F, typeid(CGameAnimationTypeMonster)},
        {0x7B05, typeid(CGameAnimationTypeMonster)},
        {0x7B06, typeid(CGameAnimationTypeMonsterMirrored)},
        {0x8000, typeid(CGameAnimationTypeMonsterArmed)},
        {0x9000, typeid(CGameAnimationTypeMonsterThreePart)},
        {0xA000, typeid(CGameAnimationTypeMonsterThreePartSound)},
        {0xB000, typeid(CGameAnimationTypeTownLow)},
        {0xC000, typeid(CGameAnimationTypeTownHigh)},
        {0xD000, typeid(CGameAnimationTypeFlying)},
        {0xE000, typeid(CGameAnimationTypeMonsterSequences)},
        {0xF000, typeid(CGameAnimationTypeMonsterSequencesArmed)},
    };
    for (const SCase& c : aCases) {
        // The trace prints the id in decimal: a failure for 0x7104 shows as 28932.
        SCOPED_TRACE(c.nId);
        std::unique_ptr<CGameAnimationType> p = Make(c.nId);
        ASSERT_NE(p, nullptr);
        // typeid of the object gives its exact class, so an object of a derived class does not
        // pass for its base, as it would with dynamic_cast.
        EXPECT_EQ(typeid(*p), c.cClass);
        EXPECT_EQ(p->m_animationID, c.nId);
    }
}

TEST_F(GameAnimationFactoryTest, TheMirroredTestLooksAtTheSubTypeAndTheLowNibbleOnly) {
    // Sub-types 6, 8 and D are plain and 3 and F mirrored for all sixteen low nibbles. The id is
    // put together by OR, so 0x7000, 0x600 and 5 give 0x7605. The answer concerns the id's pattern
    // only: 0x7301 counts as mirrored here, yet the factory refuses it.
    for (WORD nLow = 0; nLow < 16; nLow++) {
        for (WORD nSub : {0x600, 0x800, 0xD00})
            EXPECT_FALSE(CGameAnimationType::IsMirroredMonsterId(0x7000 | nSub | nLow));
        for (WORD nSub : {0x300, 0xF00}) EXPECT_TRUE(CGameAnimationType::IsMirroredMonsterId(0x7000 | nSub | nLow));
    }
    // 0x7011 and 0x7001 differ only in bits 4 to 7, which must change neither the answer nor the
    // class built.
    EXPECT_EQ(CGameAnimationType::IsMirroredMonsterId(0x7011), CGameAnimationType::IsMirroredMonsterId(0x7001));
    EXPECT_EQ(typeid(*Make(0x7011)), typeid(*Make(0x7001)));
    // This too tells the range of an id and not whether it can be built: 0x5500 is an old
    // character id, but stands among the refused ones in the test below. Code that needs a
    // buildable id has to ask IsKnownId.
    EXPECT_TRUE(CGameAnimationType::IsOldCharacterId(0x5500));
    EXPECT_FALSE(CGameAnimationType::IsOldCharacterId(0x6402));
}

TEST_F(GameAnimationFactoryTest, TheFacingPassesItsLowFourBits) {
    std::unique_ptr<CGameAnimationType> p = Make(0x7F00, 0x13);
    ASSERT_NE(p, nullptr);
    // The static_cast checks nothing and relies on 0x7F00 being built as the mirrored class, which
    // the table of classes above tests. The facing 0x13 keeps its low four bits, 3; in the same
    // way 0xFC below becomes 12.
    EXPECT_EQ(static_cast<CGameAnimationTypeMonsterMirrored*>(p.get())->m_currentFacing, 3);
    p = Make(0x0200, 0xFC);
    EXPECT_EQ(static_cast<CGameAnimationTypeSpellEffect*>(p.get())->m_currentFacing, 12);
}

TEST_F(GameAnimationFactoryTest, IdsNoClassCanShowAreRefusedAndLoggedOnce) {
    // Of the characters: a race the class has no body for (0x5005, 0x5213,
    // 0x5203), the special class's other races (0x5406, 0x5400 is the
    // layered body), and the class codes above 4.
    const WORD aRefused[] = {0x0250, 0x0722, 0x0900, 0x0F10, 0x5203, 0x5213, 0x5005, 0x5006,
                             0x630F, 0x5406, 0x541F, 0x5500, 0x6F00, 0x7002, 0x7005, 0x700F, 0x7301, 0x7F03, 0x7F20};
    for (WORD nId : aRefused) {
        SCOPED_TRACE(nId);
        EXPECT_FALSE(CGameAnimationType::IsKnownId(nId));
        EXPECT_EQ(Make(nId), nullptr);
        // The second request is there for the log: the id is refused again, but its line must not
        // be written again.
        EXPECT_EQ(Make(nId), nullptr);
        char szLine[64];
        snprintf(szLine, sizeof(szLine), "id 0x%04X names no animation", nId);
        const std::string sLog = ReadLog();
        const size_t nAt = sLog.find(szLine);
        ASSERT_NE(nAt, std::string::npos);
        // The search goes on one character after the first hit, so any second line for this id is
        // found.
        EXPECT_EQ(sLog.find(szLine, nAt + 1), std::string::npos);
    }
}

TEST_F(GameAnimationFactoryTest, EveryIdIsBuiltOrRefusedByTheClassifier) {
    // Ids without cells in the resources: each builds its empty cells. The
    // refused ones are Create's too (above); here the classifier alone
    // answers for them, so the sweep leaves the log to the other tests.
    for (DWORD n = 0; n <= 0xFFFF; n++) {
        // The loop counts in a DWORD because a WORD would wrap from 0xFFFF to 0 and never end the
        // loop; only the narrowed copy is used as the id.
        const WORD nId = static_cast<WORD>(n);
        if (!CGameAnimationType::IsKnownId(nId)) continue;
        // Multiplying by 7 varies the facing along with the id. As 7 is odd, any sixteen ids in a
        // row go through all sixteen values of the low four bits: 0, 7, 14, 5 and so on.
        std::unique_ptr<CGameAnimationType> p = Make(nId, static_cast<WORD>(n * 7));
        ASSERT_NE(p, nullptr) << nId;
        ASSERT_EQ(p->m_animationID, nId);
        // What a creature asks of a new animation at once.
        p->SetSequence(CGameAnimationType::SEQ_READY);
        // The results of these calls are not looked at. What counts is that each of them returns
        // for an animation whose cells are empty.
        p->IncrementFrame();
        p->GetPersonalSpace();
        p->GetFootstepSound(1);
    }
}

}  // namespace
