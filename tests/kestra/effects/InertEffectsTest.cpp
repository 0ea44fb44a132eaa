// Effects whose opcode has no result of its own: admitted, kept, timed,
// written and read back like any other, changing nothing; those that end at
// once are gone after their first pass.
#include <memory>
#include <vector>

#include "EffectsTestSupport.h"
#include "effects/GameEffectList.h"

namespace {

// Runs effects from built item entries through a real CGameEffectList and checks how long they
// stay and what they leave behind. Statistics() takes the creature's derived statistics as bytes,
// so a test can compare the state before and after without naming a single statistic.
class InertEffectsTest : public EffectsTest {
protected:
    std::vector<BYTE> Statistics() {
        BYTE* p = nullptr;
        LONG n = 0;
        // Marshal hands back an array made with new[], so it is copied into the vector and freed
        // here; the caller gets plain bytes that compare with ==.
        m_pSprite->m_derivedStats.Marshal(&p, &n);
        std::vector<BYTE> a(p, p + n);
        delete[] p;
        return a;
    }
    BYTE m_aRolls[CGameEffect::ROLL_COUNT] = {10, 10, 10, 10, 10, 99, 50};
};

// Three ranges and three single opcodes, 32 in all. The gaps are deliberate to keep: 206, 208, 210
// and 218 are not in the list, and 210 for one posts a stun, so widening a range would bring in
// opcodes that do act.
std::vector<WORD> StayingOpcodes() {
    std::vector<WORD> a = {194, 207, 209};
    for (WORD n = 197; n <= 205; n++) a.push_back(n);
    for (WORD n = 211; n <= 217; n++) a.push_back(n);
    for (WORD n = 219; n <= 231; n++) a.push_back(n);
    return a;
}

TEST_F(InertEffectsTest, EffectsThatStayAreKeptAndWrittenAndChangeNothing) {
    const std::vector<BYTE> aBefore = Statistics();
    for (WORD nOpcode : StayingOpcodes()) {
        ITEM_EFFECT e = Entry(nOpcode);
        e.durationType = static_cast<WORD>(CGameEffect::TIMING_PERMANENT);
        CGameEffect* p = Make(e);
        ASSERT_NE(p, nullptr) << nOpcode;
        EXPECT_TRUE(p->CheckAdd(m_pSprite, m_aRolls)) << nOpcode;
        CGameEffectList cList;
        cList.AddTail(p);
        // Three passes rather than one, so an effect that is kept at first but dropped on a later
        // pass also fails the count below.
        for (int i = 0; i < 3; i++) EXPECT_TRUE(cList.Process(m_pSprite));
        ASSERT_EQ(cList.GetCount(), 1) << nOpcode;
        // The list is written in both forms, and the same bStored must go to Unmarshal, since it
        // tells the reader which form the bytes are in.
        for (BOOL bStored : {TRUE, FALSE}) {
            BYTE* pData = nullptr;
            const DWORD nSize = cList.Marshal(&pData, bStored, FALSE);
            // Takes the buffer over before the ASSERT below, which leaves the test at once on
            // failure and would otherwise leak it.
            std::unique_ptr<BYTE[]> pOwned(pData);
            CGameEffectList cBack;
            ASSERT_EQ(cBack.Unmarshal(pData, nSize, m_pSprite, bStored), 1u) << nOpcode;
            EXPECT_EQ(cBack.GetHead()->m_effectId, nOpcode);
            EXPECT_EQ(cBack.GetHead()->m_durationType, CGameEffect::TIMING_PERMANENT);
        }
    }
    EXPECT_EQ(Statistics(), aBefore);
}

TEST_F(InertEffectsTest, ATimedInertEffectStaysForItsTime) {
    ITEM_EFFECT e = Entry(214);
    memcpy(e.res, "spTest", 6);
    e.effectAmount = 49;
    e.duration = 60;
    CGameEffectList cList;
    cList.AddTail(Make(e));
    SetTime(100);
    cList.Process(m_pSprite);
    // A duration of 60 counts 15 ticks for each unit, 900 in all. With the first pass at 100 the
    // effect is still there at 999 and gone at 1000.
    SetTime(100 + 60 * 15 - 1);
    cList.Process(m_pSprite);
    EXPECT_EQ(cList.GetCount(), 1);
    SetTime(100 + 60 * 15);
    cList.Process(m_pSprite);
    EXPECT_TRUE(cList.IsEmpty());
}

TEST_F(InertEffectsTest, EffectsThatEndAtOnceAreGoneAfterTheirFirstPass) {
    const std::vector<BYTE> aBefore = Statistics();
    for (WORD nOpcode : {132, 149, 150}) {
        // The duration of 100 is set for all four timings, so the effect has time left and goes
        // because of its opcode, not because it ran out.
        for (DWORD nTiming : {0u, 1u, 2u, 9u}) {
            ITEM_EFFECT e = Entry(nOpcode);
            e.durationType = static_cast<WORD>(nTiming);
            e.duration = 100;
            CGameEffectList cList;
            cList.AddTail(Make(e));
            EXPECT_TRUE(cList.Process(m_pSprite));
            EXPECT_TRUE(cList.IsEmpty()) << nOpcode << " timing " << nTiming;
        }
    }
    EXPECT_EQ(Statistics(), aBefore);
}

}  // namespace
