// Effect files ("EFF V2.0") read through their holder: the sample data's
// files as the builder writes them, and files that are damaged.
#include <memory>
#include <typeinfo>

#include "EffectWriter.h"
#include "areas/AreaFileTestSupport.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "effects/ResHandleEFF.h"

namespace {

// An effect file written from one of the sample data's sources.
std::vector<uint8_t> SampleEffectFile(const std::string& sName) {
    // Read from the source tree. If the file cannot be opened the text is empty and the JSON
    // parser throws, which fails the test.
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/effects/" + sName + ".json");
    std::stringstream ss;
    ss << cIn.rdbuf();
    std::vector<uint8_t> a;
    std::string sError;
    EXPECT_TRUE(CEffectWriter::EffectFileFromJson(nlohmann::json::parse(ss.str()), a, sError)) << sError;
    return a;
}

class EffectFileTest : public AreaFileTest {
protected:
    // The holder is gone when this returns, so the effect has to stand on its own; the caller owns
    // it. Null means the file gave no effect.
    std::unique_ptr<CGameEffect> Read(const char* szName) {
        CResHandleEFF cHolder;
        cHolder.CResHandleEFFFromResRef(CResRef(szName));
        return std::unique_ptr<CGameEffect>(cHolder.GetEffect());
    }
};

TEST_F(EffectFileTest, AFileGivesItsEffectWithItsNamesInUpperCase) {
    AddResource("QSLEEP.EFF", SampleEffectFile("QSLEEP"));
    std::unique_ptr<CGameEffect> p = Read("QSLEEP");
    ASSERT_NE(p, nullptr);
    // Compares the object's actual class, so a base class or another effect's class would fail.
    EXPECT_EQ(typeid(*p), typeid(CGameEffectSleep));
    EXPECT_EQ(p->m_duration, 30u);
    EXPECT_EQ(p->m_casterLevel, 3);
    EXPECT_STREQ(p->m_res.GetResRefString(), "SPWI101");
    EXPECT_STREQ(p->m_res2.GetResRefString(), "SPWI101A");
    EXPECT_STREQ(p->m_res3.GetResRefString(), "SPWI101B");
    // The string comparisons stop at the terminator; this one covers all eight bytes, the seven
    // letters and the zero that fills the field.
    EXPECT_EQ(memcmp(p->m_res.GetData(), "SPWI101\0", 8), 0);
}

TEST_F(EffectFileTest, DamagedMissingAndUnboundFilesGiveNoEffect) {
    AddResource("QBADHEAD.EFF", SampleEffectFile("QBADHEAD"));
    AddResource("QSHORT.EFF", SampleEffectFile("QSHORT"));
    EXPECT_EQ(Read("QBADHEAD"), nullptr);
    EXPECT_EQ(Read("QSHORT"), nullptr) << "a header without its whole record is refused";
    EXPECT_EQ(Read("NOSUCH"), nullptr);
    EXPECT_EQ(Read(""), nullptr);
    // Never given a resource name, unlike the empty name above, which goes through the binding
    // call.
    CResHandleEFF cUnbound;
    EXPECT_EQ(cUnbound.GetEffect(), nullptr);
}

TEST(EffectFileBytesTest, OnlyAWholeFileOfAnOpcodeWithAClassGivesAnEffect) {
    std::vector<uint8_t> a = SampleEffectFile("QSLEEP");
    // The sizes in the table are measured against a whole file of 272 bytes, so a sample of
    // another size would make them meaningless.
    ASSERT_EQ(a.size(), CResHandleEFF::FILE_SIZE);
    struct SCase {
        const char* szWhat;
        size_t nSize;
        uint32_t nOpcode;
        bool bEffect;
    };
    // An effect needs at least 272 bytes and an opcode that has a class: 300 bytes still pass, 271
    // do not, and 61 or 300 as the opcode fail at full size.
    const SCase aCases[] = {
        {"whole", 272, 39, true},          {"longer than its record", 300, 39, true},
        {"one byte short", 271, 39, false}, {"the header alone", 8, 39, false},
        {"less than a header", 5, 39, false}, {"empty", 0, 39, false},
        {"an opcode without a class", 272, 61, false}, {"an opcode past the table", 272, 300, false},
    };
    for (const SCase& c : aCases) {
        std::vector<uint8_t> b = a;
        // The opcode lies 8 bytes into the record, after the 8-byte header, so at bytes 16 to 19.
        // It is written while the copy is still whole; after a cut to 5 or 0 bytes this would
        // write past the end.
        memcpy(&b[8 + 8], &c.nOpcode, 4);
        // Cuts the copy short or pads it: 300 adds 28 bytes of 0xEE after the record.
        b.resize(c.nSize, 0xEE);
        std::unique_ptr<CGameEffect> p(CResHandleEFF::EffectFromFile(b.data(), static_cast<DWORD>(b.size()), "X.EFF"));
        EXPECT_EQ(p != nullptr, c.bEffect) << c.szWhat;
    }
    // The loop changed only copies, so this is still a whole file of opcode 39 and just the
    // altered signature can make it fail.
    a[3] = 'X';
    EXPECT_EQ(CResHandleEFF::EffectFromFile(a.data(), static_cast<DWORD>(a.size()), "X.EFF"), nullptr);
}

}  // namespace
