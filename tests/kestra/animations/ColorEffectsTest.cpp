// The colour range and colour effect lists: their marshalled form, blocks of
// the wrong size refused whole, lists naming no colour range refused with a
// line naming their source once, copies, and applying a list to a
// creature's animation in order.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WinDebug.h"
#include "animations/ColorEffects.h"
#include "creatures/GameSprite.h"

namespace {

// The lines the game logs while the function runs.
template <class F>
std::vector<std::string> LoggedLines(F fRun) {
    // mkdtemp writes the folder's real name over the six X characters, so the template has to be a
    // writable array and not a pointer to a literal. Each call gets a folder of its own, so the
    // lines returned come from this run alone.
    char szTemplate[] = "/tmp/qvcolourlogXXXXXX";
    EXPECT_NE(mkdtemp(szTemplate), nullptr);
    const std::string sLogPath = std::string(szTemplate) + "/test.log";
    PlatformSetLogFile(sLogPath.c_str());
    fRun();
    // The log path is given up before the file is read and its folder removed, so that nothing
    // logged later is aimed at a deleted folder.
    PlatformSetLogFile(nullptr);
    std::ifstream cFile(sLogPath);
    std::vector<std::string> aLines;
    for (std::string sLine; std::getline(cFile, sLine);) aLines.push_back(sLine);
    std::filesystem::remove_all(szTemplate);
    return aLines;
}

// Counts the lines that hold both texts, in either order. An empty sWhy is found in every line, so
// passing "" counts all lines that hold sName, whatever they complain of.
size_t LinesWith(const std::vector<std::string>& aLines, const std::string& sName, const std::string& sWhy) {
    size_t n = 0;
    // Both searches give one bool, which adds 0 or 1: a line counts once however often the texts
    // occur in it.
    for (const std::string& sLine : aLines) n += sLine.find(sName) != std::string::npos && sLine.find(sWhy) != std::string::npos;
    return n;
}

// Writes down every colour call the list makes.
class CRecordingAnimation : public CGameAnimationType {
public:
    // The numbers go down in decimal, since to_string widens a BYTE to an int: code 0x03 with
    // value 40 becomes "range 3 40". Changing this wording means changing the strings the Apply
    // test expects.
    void SetColorRange(BYTE nCode, BYTE nValue) override {
        m_aCalls.push_back("range " + std::to_string(nCode) + " " + std::to_string(nValue));
    }
    void SetColorEffect(BYTE nKind, BYTE nCode, DWORD rgb, BYTE nPeriod) override {
        m_aCalls.push_back("effect " + std::to_string(nKind) + " " + std::to_string(nCode) + " " + std::to_string(rgb) +
                           " " + std::to_string(nPeriod));
    }
    // Calls to both setters share this one list, so it also shows the order between ranges and
    // effects.
    std::vector<std::string> m_aCalls;
};

// Returned by value; the callers copy it into a new record, because the lists hold pointers.
CColorEffect Effect(BYTE nKind, BYTE nRange, DWORD nColor, BYTE nPeriod) {
    CColorEffect c;
    c.m_nKind = nKind;
    c.m_nRange = nRange;
    c.m_nColor = nColor;
    c.m_nPeriod = nPeriod;
    return c;
}

// The records differ in every field, and the first two colours have four different bytes, so a
// swapped field, a wrong byte order or a changed sequence of records shows up in the comparisons.
void AddEffects(CColorEffects& c) {
    c.AddTail(new CColorEffect(Effect(0, 0x02, 0x00112233, 1)));
    c.AddTail(new CColorEffect(Effect(2, 0x15, 0xFFEEDDCC, 30)));
    c.AddTail(new CColorEffect(Effect(1, 0x00, 0x00000080, 4)));
}

TEST(ColorEffectsTest, AnEmptyListMarshalsToNothing) {
    CColorRanges cRanges;
    CColorEffects cEffects;
    // The pointer starts at a made-up address that is not null, so finding nullptr afterwards
    // proves that Marshal wrote it. The address is never read through.
    BYTE* p = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(cRanges.Marshal(&p), 0);
    EXPECT_EQ(p, nullptr);
    p = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(cEffects.Marshal(&p), 0);
    EXPECT_EQ(p, nullptr);
    // An empty block appends nothing and is no error.
    EXPECT_TRUE(cEffects.Unmarshal(nullptr, 0, "EMPTY"));
    EXPECT_TRUE(cEffects.IsEmpty());
}

TEST(ColorEffectsTest, EffectsMarshalToEightBytesEachAndReadBackEqual) {
    CColorEffects cEffects;
    AddEffects(cEffects);
    BYTE* p = nullptr;
    // Three records of eight bytes make 24. Marshal hands back an array that the caller owns and
    // frees with delete[], so the bytes are copied out first.
    ASSERT_EQ(cEffects.Marshal(&p), 24);
    const std::vector<BYTE> aBytes(p, p + 24);
    delete[] p;
    // A record is kind, range code, the colour's four bytes with the lowest first, the period and
    // a zero byte. The first record's colour 0x00112233 therefore reads 33 22 11 00, followed by
    // period 1 and the closing zero.
    const std::vector<BYTE> aWant = {0,    0x02, 0x33, 0x22, 0x11, 0x00, 1,    0, 2, 0x15, 0xCC, 0xDD,
                                     0xEE, 0xFF, 30,   0,    1,    0x00, 0x80, 0, 0, 0,    4,    0};
    EXPECT_EQ(aBytes, aWant);
    // Into a list that holds one already: appended after it, in order.
    CColorEffects cBack;
    // Kind 3 occurs in none of the records that AddEffects makes, so the head of the list can be
    // told from the ones read in.
    cBack.AddTail(new CColorEffect(Effect(3, 6, 7, 8)));
    ASSERT_TRUE(cBack.Unmarshal(aBytes.data(), 24, "EFFECTS"));
    ASSERT_EQ(cBack.GetCount(), 4);
    POSITION pos = cBack.GetHeadPosition();
    EXPECT_EQ(cBack.GetNext(pos)->m_nKind, 3);
    POSITION posWant = cEffects.GetHeadPosition();
    // pos already stands on the second record here, while posWant starts at the first of the
    // source list. The count of 4 checked above (one old, three read) keeps the two in step, so
    // posWant does not run out before pos.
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
    // A range record is two bytes, the range code and then its value, so two records make 4.
    ASSERT_EQ(cRanges.Marshal(&p), 4);
    const std::vector<BYTE> aBytes(p, p + 4);
    delete[] p;
    EXPECT_EQ(aBytes, (std::vector<BYTE>{0x03, 40, 0x21, 7}));
    CColorRanges cBack;
    ASSERT_TRUE(cBack.Unmarshal(aBytes.data(), 4, "RANGES"));
    ASSERT_EQ(cBack.GetCount(), 2);
    EXPECT_EQ(cBack.GetTail()->m_nRange, 0x21);
    EXPECT_EQ(cBack.GetTail()->m_nValue, 7);
}

TEST(ColorEffectsTest, ABlockThatEndsInsideARecordIsRefusedWholeByName) {
    // The buffer is longer than the largest size tried, 20 bytes, so it is the size passed and not
    // a lack of data that gets a block refused.
    const std::vector<BYTE> aBytes(40, 1);
    // Size 20 is two whole effects and four bytes over, and even the two whole ones must not be
    // kept. The sizes -8 and -2 divide evenly by the record sizes, so a test of the remainder
    // alone would let them through: the sign has to be checked as well.
    struct SCase {
        const char* szSource;
        bool bEffects;
        LONG nSize;
    } aCases[] = {{"QVCEF20", true, 20}, {"QVCEF7", true, 7},   {"QVCEF1", true, 1},  {"QVCEFNEG", true, -8},
                  {"QVCRG3", false, 3},  {"QVCRG1", false, 1}, {"QVCRGNEG", false, -2}};
    // All cases write to one log and are told apart afterwards by their source names, which is why
    // no two cases may share a name.
    const std::vector<std::string> aLines = LoggedLines([&] {
        for (const SCase& c : aCases) {
            SCOPED_TRACE(c.szSource);
            if (c.bEffects) {
                CColorEffects cList;
                EXPECT_FALSE(cList.Unmarshal(aBytes.data(), c.nSize, c.szSource));
                EXPECT_TRUE(cList.IsEmpty());
            } else {
                CColorRanges cList;
                EXPECT_FALSE(cList.Unmarshal(aBytes.data(), c.nSize, c.szSource));
                EXPECT_TRUE(cList.IsEmpty());
            }
        }
        CColorEffects cList;
        // Eight bytes is a whole record, but there is no data behind it. A null pointer is
        // accepted only with size 0, and is refused here with the same message as a broken size.
        EXPECT_FALSE(cList.Unmarshal(nullptr, 8, "QVCEFNULL"));
        EXPECT_TRUE(cList.IsEmpty());
    });
    for (const SCase& c : aCases) {
        // The colon closes the name, so a source whose name merely begins with this one would not
        // be counted.
        EXPECT_EQ(LinesWith(aLines, std::string(c.szSource) + ":", "is not a whole number of"), 1u) << c.szSource;
    }
    EXPECT_EQ(LinesWith(aLines, "QVCEFNULL:", "is not a whole number of"), 1u);
}

// A list holding a code that names no colour range (a layer past the
// helmet, a range past the seventh) is refused as it is read, with one line
// that names its source and the code, however often the source is read; a
// colour effect may name every range with 0xFF.
TEST(ColorEffectsTest, AListNamingNoColourRangeIsRefusedWhenReadByName) {
    // The high four bits of a code are the layer and the low four the range. 0x36 is the helmet's
    // last range and passes; 0x40 is a layer too far and 0x07 a range too far. 0xFF is good in an
    // effect but not in a range list. Each case needs its own source name, since a source already
    // reported stays silent.
    struct SCase {
        const char* szSource;
        bool bEffects;
        BYTE nCode;
        bool bRead;
    } aCases[] = {{"QVCR36", false, 0x36, true},  {"QVCR40", false, 0x40, false}, {"QVCRFF", false, 0xFF, false},
                  {"QVCR07", false, 0x07, false}, {"QVCR1F", false, 0x1F, false}, {"QVCE36", true, 0x36, true},
                  {"QVCEFF", true, 0xFF, true},   {"QVCE50", true, 0x50, false},  {"QVCE07", true, 0x07, false},
                  // A peer's message is named as its source is.
                  {"Colour-lists message from player slot 2", false, 0x40, false}};
    const std::vector<std::string> aLines = LoggedLines([&] {
        for (const SCase& c : aCases) {
            SCOPED_TRACE(c.szSource);
            // The same source read twice says so once.
            for (int nRead = 0; nRead < 2; nRead++) {
                if (c.bEffects) {
                    // A good record, then the one under test.
                    const std::vector<BYTE> aBytes = {0, 0x02, 0, 0, 0, 0, 1, 0, 0, c.nCode, 0, 0, 0, 0, 1, 0};
                    CColorEffects cList;
                    // The comparison with FALSE turns the BOOL into a bool, so that it can be
                    // compared with bRead.
                    EXPECT_EQ(cList.Unmarshal(aBytes.data(), 16, c.szSource) != FALSE, c.bRead);
                    // The list is new for each read, so a refused block must leave 0 records: the
                    // good first record is not kept when the second is bad.
                    EXPECT_EQ(cList.GetCount(), c.bRead ? 2 : 0);
                } else {
                    // Two records that name nothing: one line, for the first.
                    const std::vector<BYTE> aBytes = {0x02, 4, c.nCode, 5, c.nCode, 6};
                    CColorRanges cList;
                    // A good code is read from 4 bytes, which gives the 2 records expected below.
                    // A bad one gets all 6, so that records 1 and 2 are both wrong and the log
                    // must still name only the first of them.
                    EXPECT_EQ(cList.Unmarshal(aBytes.data(), c.bRead ? 4 : 6, c.szSource) != FALSE, c.bRead);
                    EXPECT_EQ(cList.GetCount(), c.bRead ? 2 : 0);
                }
            }
        }
    });
    for (const SCase& c : aCases) {
        char szWhy[128];
        // Records are counted from zero, so "record 1" is the second one, where both kinds of
        // block carry the code under test.
        snprintf(szWhy, sizeof(szWhy), "list names range code 0x%02X in record 1, which names no colour range",
                 c.nCode);
        EXPECT_EQ(LinesWith(aLines, std::string(c.szSource) + ":", szWhy), c.bRead ? 0u : 1u) << c.szSource;
        // The empty reason counts every line about this source, so a second complaint in other
        // words would fail here, as would any line about a list that was read.
        EXPECT_EQ(LinesWith(aLines, std::string(c.szSource) + ":", ""), c.bRead ? 0u : 1u) << c.szSource;
    }
}

TEST(ColorEffectsTest, CopyFromHoldsExactlyTheOtherListsRecords) {
    CColorEffects cSource;
    AddEffects(cSource);
    CColorEffects cTarget;
    cTarget.AddTail(new CColorEffect(Effect(3, 6, 7, 8)));
    // The record already in the target has to go: the count is 3 afterwards, not 4.
    cTarget.CopyFrom(cSource);
    ASSERT_EQ(cTarget.GetCount(), 3);
    EXPECT_EQ(cTarget.GetHead()->m_nColor, 0x00112233u);
    // The heads are different objects, so each list has records of its own and changing one list's
    // record leaves the other's alone.
    EXPECT_NE(cTarget.GetHead(), cSource.GetHead());
    // Copying a list onto itself must keep its records. An implementation that empties the target
    // before reading the source would end with none.
    cTarget.CopyFrom(cTarget);
    EXPECT_EQ(cTarget.GetCount(), 3);
}

TEST(ColorEffectsTest, ApplySetsEveryRecordOnTheAnimationInOrder) {
    CGameSprite cSprite;
    CRecordingAnimation* pAnimation = new CRecordingAnimation();
    // The test keeps the plain pointer to read the recorded calls and does not delete the recorder
    // itself.
    cSprite.m_animation.SetAnimationType(pAnimation);
    CColorRanges cRanges;
    // Applying an empty list makes no call at all, not even one that resets colours.
    cRanges.Apply(&cSprite);
    EXPECT_TRUE(pAnimation->m_aCalls.empty());
    cRanges.AddTail(new CColorRange{0x03, 40});
    cRanges.AddTail(new CColorRange{0x00, 9});
    CColorEffects cEffects;
    AddEffects(cEffects);
    cRanges.Apply(&cSprite);
    cEffects.Apply(&cSprite);
    // The codes and colours appear in decimal: 0x00112233 is 1122867, 0xFFEEDDCC is 4293844428 and
    // code 0x15 is 21. Colours go through with their top byte intact, and the ranges come first
    // because their list was applied first.
    EXPECT_EQ(pAnimation->m_aCalls, (std::vector<std::string>{"range 3 40", "range 0 9", "effect 0 2 1122867 1",
                                                              "effect 2 21 4293844428 30", "effect 1 0 128 4"}));
    // Applying reads the list without using it up, so it can be applied again.
    EXPECT_EQ(cRanges.GetCount(), 2);
}

}  // namespace
