// The colour range and colour effect lists: their marshalled form, blocks of
// the wrong size refused whole, copies, and applying a list to a creature's
// animation in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animations/ColorEffects.h"
#include "creatures/GameSprite.h"

namespace {

// Writes down every colour call the list makes.
class CRecordingAnimation : public CGameAnimationType {
public:
    void SetColorRange(BYTE nCode, BYTE nValue) override {
        m_aCalls.push_back("range " + std::to_string(nCode) + " " + std::to_string(nValue));
    }
    void SetColorEffect(BYTE nKind, BYTE nCode, DWORD rgb, BYTE nPeriod) override {
        m_aCalls.push_back("effect " + std::to_string(nKind) + " " + std::to_string(nCode) + " " + std::to_string(rgb) +
                           " " + std::to_string(nPeriod));
    }
    std::vector<std::string> m_aCalls;
};

CColorEffect Effect(BYTE nKind, BYTE nRange, DWORD nColor, BYTE nPeriod) {
    CColorEffect c;
    c.m_nKind = nKind;
    c.m_nRange = nRange;
    c.m_nColor = nColor;
    c.m_nPeriod = nPeriod;
    return c;
}

void AddEffects(CColorEffects& c) {
    c.AddTail(new CColorEffect(Effect(0, 0x02, 0x00112233, 1)));
    c.AddTail(new CColorEffect(Effect(2, 0x15, 0xFFEEDDCC, 30)));
    c.AddTail(new CColorEffect(Effect(1, 0x00, 0x00000080, 4)));
}

TEST(ColorEffectsTest, AnEmptyListMarshalsToNothing) {
    CColorRanges cRanges;
    CColorEffects cEffects;
    BYTE* p = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(cRanges.Marshal(&p), 0);
    EXPECT_EQ(p, nullptr);
    p = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(cEffects.Marshal(&p), 0);
    EXPECT_EQ(p, nullptr);
    // An empty block appends nothing and is no error.
    EXPECT_TRUE(cEffects.Unmarshal(nullptr, 0));
    EXPECT_TRUE(cEffects.IsEmpty());
}

TEST(ColorEffectsTest, EffectsMarshalToEightBytesEachAndReadBackEqual) {
    CColorEffects cEffects;
    AddEffects(cEffects);
    BYTE* p = nullptr;
    ASSERT_EQ(cEffects.Marshal(&p), 24);
    const std::vector<BYTE> aBytes(p, p + 24);
    delete[] p;
    const std::vector<BYTE> aWant = {0,    0x02, 0x33, 0x22, 0x11, 0x00, 1,    0, 2, 0x15, 0xCC, 0xDD,
                                     0xEE, 0xFF, 30,   0,    1,    0x00, 0x80, 0, 0, 0,    4,    0};
    EXPECT_EQ(aBytes, aWant);
    // Into a list that holds one already: appended after it, in order.
    CColorEffects cBack;
    cBack.AddTail(new CColorEffect(Effect(3, 6, 7, 8)));
    ASSERT_TRUE(cBack.Unmarshal(aBytes.data(), 24));
    ASSERT_EQ(cBack.GetCount(), 4);
    POSITION pos = cBack.GetHeadPosition();
    EXPECT_EQ(cBack.GetNext(pos)->m_nKind, 3);
    POSITION posWant = cEffects.GetHeadPosition();
    while (pos != nullptr) {
        const CColorEffect* a = cBack.GetNext(pos);
        const CColorEffect* b = cEffects.GetNext(posWant);
        EXPECT_EQ(a->m_nKind, b->m_nKind);
        EXPECT_EQ(a->m_nRange, b->m_nRange);
        EXPECT_EQ(a->m_nColor, b->m_nColor);
        EXPECT_EQ(a->m_nPeriod, b->m_nPeriod);
    }
}

TEST(ColorEffectsTest, RangesMarshalToTwoBytesEachAndReadBackEqual) {
    CColorRanges cRanges;
    cRanges.AddTail(new CColorRange{0x03, 40});
    cRanges.AddTail(new CColorRange{0x21, 7});
    BYTE* p = nullptr;
    ASSERT_EQ(cRanges.Marshal(&p), 4);
    const std::vector<BYTE> aBytes(p, p + 4);
    delete[] p;
    EXPECT_EQ(aBytes, (std::vector<BYTE>{0x03, 40, 0x21, 7}));
    CColorRanges cBack;
    ASSERT_TRUE(cBack.Unmarshal(aBytes.data(), 4));
    ASSERT_EQ(cBack.GetCount(), 2);
    EXPECT_EQ(cBack.GetTail()->m_nRange, 0x21);
    EXPECT_EQ(cBack.GetTail()->m_nValue, 7);
}

TEST(ColorEffectsTest, ABlockThatEndsInsideARecordIsRefusedWhole) {
    const std::vector<BYTE> aBytes(40, 1);
    struct SCase {
        bool bEffects;
        LONG nSize;
    } aCases[] = {{true, 20}, {true, 7}, {true, 1}, {true, -8}, {false, 3}, {false, 1}, {false, -2}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nSize);
        if (c.bEffects) {
            CColorEffects cList;
            EXPECT_FALSE(cList.Unmarshal(aBytes.data(), c.nSize));
            EXPECT_TRUE(cList.IsEmpty());
        } else {
            CColorRanges cList;
            EXPECT_FALSE(cList.Unmarshal(aBytes.data(), c.nSize));
            EXPECT_TRUE(cList.IsEmpty());
        }
    }
    CColorEffects cList;
    EXPECT_FALSE(cList.Unmarshal(nullptr, 8));
    EXPECT_TRUE(cList.IsEmpty());
}

// A list holding a code that names no colour range (a layer past the
// helmet, a range past the seventh) is refused as it is read; a colour
// effect may name every range with 0xFF.
TEST(ColorEffectsTest, AListNamingNoColourRangeIsRefusedWhenRead) {
    struct SCase {
        bool bEffects;
        BYTE nCode;
        bool bRead;
    } aCases[] = {{false, 0x36, true}, {false, 0x40, false}, {false, 0xFF, false}, {false, 0x07, false},
                  {false, 0x1F, false}, {true, 0x36, true},  {true, 0xFF, true},   {true, 0x50, false},
                  {true, 0x07, false}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(static_cast<int>(c.nCode));
        if (c.bEffects) {
            // A good record, then the one under test.
            const std::vector<BYTE> aBytes = {0, 0x02, 0, 0, 0, 0, 1, 0, 0, c.nCode, 0, 0, 0, 0, 1, 0};
            CColorEffects cList;
            EXPECT_EQ(cList.Unmarshal(aBytes.data(), 16) != FALSE, c.bRead);
            EXPECT_EQ(cList.GetCount(), c.bRead ? 2 : 0);
        } else {
            const std::vector<BYTE> aBytes = {0x02, 4, c.nCode, 5};
            CColorRanges cList;
            EXPECT_EQ(cList.Unmarshal(aBytes.data(), 4) != FALSE, c.bRead);
            EXPECT_EQ(cList.GetCount(), c.bRead ? 2 : 0);
        }
    }
}

TEST(ColorEffectsTest, CopyFromHoldsExactlyTheOtherListsRecords) {
    CColorEffects cSource;
    AddEffects(cSource);
    CColorEffects cTarget;
    cTarget.AddTail(new CColorEffect(Effect(3, 6, 7, 8)));
    cTarget.CopyFrom(cSource);
    ASSERT_EQ(cTarget.GetCount(), 3);
    EXPECT_EQ(cTarget.GetHead()->m_nColor, 0x00112233u);
    EXPECT_NE(cTarget.GetHead(), cSource.GetHead());
    cTarget.CopyFrom(cTarget);
    EXPECT_EQ(cTarget.GetCount(), 3);
}

TEST(ColorEffectsTest, ApplySetsEveryRecordOnTheAnimationInOrder) {
    CGameSprite cSprite;
    CRecordingAnimation* pAnimation = new CRecordingAnimation();
    cSprite.m_animation.SetAnimationType(pAnimation);
    CColorRanges cRanges;
    cRanges.Apply(&cSprite);
    EXPECT_TRUE(pAnimation->m_aCalls.empty());
    cRanges.AddTail(new CColorRange{0x03, 40});
    cRanges.AddTail(new CColorRange{0x00, 9});
    CColorEffects cEffects;
    AddEffects(cEffects);
    cRanges.Apply(&cSprite);
    cEffects.Apply(&cSprite);
    EXPECT_EQ(pAnimation->m_aCalls, (std::vector<std::string>{"range 3 40", "range 0 9", "effect 0 2 1122867 1",
                                                              "effect 2 21 4293844428 30", "effect 1 0 128 4"}));
    EXPECT_EQ(cRanges.GetCount(), 2);
}

}  // namespace
