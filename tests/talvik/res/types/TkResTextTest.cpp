// Text resources: the scrambled form and its key setting, text read in
// place once per load, and binary resources behind their lead.
#include "TypedResTestApp.h"

#include <cstring>

#include "TextResWriter.h"
#include "res/types/TkScramble.h"

namespace {

// Copies the characters without a closing zero, so a file holds exactly the text.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Writes the high half of each byte first, in the form the settings file takes: 14 becomes "0e",
// and 64 bytes make 128 digits.
std::string KeyText(const TScrambleKey& cKey) {
    static const char s_szHex[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : cKey) {
        s += s_szHex[b >> 4];
        s += s_szHex[b & 15];
    }
    return s;
}

TEST(ScrambleTest, TheLeadMarksScrambledTextAndScramblingIsUndone) {
    BYTE aKey[SCRAMBLE_KEY_SIZE];
    CScrambleKey::GetDefault(aKey);
    // The scrambling calls take no key, so they work with the one set here; the expected bytes
    // below are worked out from the same key.
    CScrambleKey::Set(aKey);
    // The builder's default key is the game's.
    TScrambleKey cBuilderKey = CTextResWriter::DefaultKey();
    EXPECT_EQ(0, memcmp(aKey, cBuilderKey.data(), SCRAMBLE_KEY_SIZE));

    // A lead with nothing after it counts as scrambled text of length 0, which is a success and
    // not a refusal.
    BYTE aLeadOnly[] = {0xFF, 0xFF};
    LONG nLength = 2;
    EXPECT_TRUE(DescrambleText(aLeadOnly, nLength));
    EXPECT_EQ(nLength, 0);

    BYTE aOne[] = {0xFF};
    nLength = 1;
    // One byte is too short to hold the two-byte lead, so the call refuses and leaves the length
    // alone.
    EXPECT_FALSE(DescrambleText(aOne, nLength));
    EXPECT_EQ(nLength, 1);
    // Scrambling adds the lead in place, so the buffer needs two bytes more than the text; the
    // length goes from 1 to 3.
    BYTE aRoom[3] = {0xFF, 0, 0};
    EXPECT_TRUE(ScrambleText(aRoom, nLength));
    EXPECT_EQ(nLength, 3);
    EXPECT_EQ(aRoom[2], 0xFF ^ aKey[0]);

    // Plain text that happens to begin with the lead is taken as scrambled.
    BYTE aPlain[] = {0xFF, 0xFF, 'a'};
    nLength = 3;
    EXPECT_TRUE(DescrambleText(aPlain, nLength));
    // Unscrambling moves the text to the front of the buffer: the byte from index 2 lands at index
    // 0.
    EXPECT_EQ(aPlain[0], 'a' ^ aKey[0]);
    nLength = 3;
    BYTE aLead[] = {0xFF, 0xFF, 'a'};
    // Text that already begins with the lead is refused. The array has no spare room for a second
    // lead, so the call must return before it writes.
    EXPECT_FALSE(ScrambleText(aLead, nLength));

    // Past 64 bytes the key starts again; scrambling and unscrambling round-trip.
    std::vector<BYTE> aText(100);
    for (size_t i = 0; i < aText.size(); i++) aText[i] = static_cast<BYTE>('A' + i % 26);
    std::vector<BYTE> aBuffer = aText;
    aBuffer.resize(102);
    nLength = 100;
    ASSERT_TRUE(ScrambleText(aBuffer.data(), nLength));
    // The key position counts from the start of the text and not from the lead: text byte 64 lies
    // at 66 and uses key byte 0 again.
    EXPECT_EQ(aBuffer[2 + 64], aText[64] ^ aKey[0]);
    EXPECT_EQ(aBuffer, CTextResWriter::Scramble(aText, cBuilderKey));
    ASSERT_TRUE(DescrambleText(aBuffer.data(), nLength));
    EXPECT_EQ(nLength, 100);
    // The buffer is still 102 bytes long; its last two are no longer text and are left out.
    EXPECT_EQ(std::vector<BYTE>(aBuffer.begin(), aBuffer.begin() + 100), aText);
}

TEST(ScrambleTest, TheKeyIsASettingOf128HexadecimalDigits) {
    BYTE aKey[SCRAMBLE_KEY_SIZE];
    std::string sGood(128, 'a');
    EXPECT_TRUE(CScrambleKey::FromText(sGood.c_str(), aKey));
    EXPECT_EQ(aKey[63], 0xAA);
    // One digit short, one too many, the right length ending in letters that are not hexadecimal,
    // and an empty setting.
    for (const std::string& sBad :
         {std::string(127, 'a'), std::string(129, 'a'), std::string(126, 'a') + "zz", std::string()}) {
        EXPECT_FALSE(CScrambleKey::FromText(sBad.c_str(), aKey)) << sBad;
    }
}

TEST_F(TypedResTest, ScrambledTextIsReadWithTheKeyOfTheSettingsFile) {
    TScrambleKey cKey;
    // The 64 bytes run 1, 14, 27 and so on, all different, so a key read with bytes shifted or
    // swapped does not match.
    for (size_t i = 0; i < cKey.size(); i++) cKey[i] = static_cast<uint8_t>(i * 13 + 1);
    WriteText("Talvik.ini", "[Program Options]\nText Scramble Key=" + KeyText(cKey) + "\n");
    TScrambleKey cRead;
    std::string sError;
    // The builder's side reads the key back from the same settings file that the game uses, and
    // the resource is scrambled with what it read.
    ASSERT_TRUE(CTextResWriter::KeyFromSettings(Path("Talvik.ini"), cRead, sError)) << sError;
    EXPECT_EQ(cRead, cKey);
    const std::string sText = "2DA V1.0\r\n0\r\n A B\r\nX 1 2\r\n";
    WriteRes("RULES.2DA", CTextResWriter::Scramble(Bytes(sText), cRead));
    CTypedTestTalvik app;
    Prepare(app);
    CResText* pText = Get<CResText>(app, "RULES", CRES_TYPE_2DA);
    pText->Demand();
    EXPECT_EQ(std::string(pText->GetText()), sText);
    // The size leaves out the lead: the file on disk is two bytes longer than the text.
    EXPECT_EQ(pText->GetResSizeActual(), sText.size());
    pText->Release();
    Give(app, pText);
}

TEST_F(TypedResTest, AScrambledTextDemandedTwiceInOneLoadReadsTheSameBothTimes) {
    const std::string sText = "IDS\r\n0 FALSE\r\n1 TRUE\r\n";
    WriteRes("BOOL.IDS", CTextResWriter::Scramble(Bytes(sText), CTextResWriter::DefaultKey()));
    // Plain text beginning with the lead, scrambled: unscrambled once only.
    const std::string sLead = std::string("\xFF\xFF", 2) + "odd";
    WriteRes("LEAD.IDS", CTextResWriter::Scramble(Bytes(sLead), CTextResWriter::DefaultKey()));
    WriteRes("PLAIN.IDS", Bytes(sText));
    CTypedTestTalvik app;
    Prepare(app);
    for (const char* szName : {"BOOL", "LEAD", "PLAIN"}) {
        SCOPED_TRACE(szName);
        const std::string& sExpected = std::string(szName) == "LEAD" ? sLead : sText;
        CResText* pText = Get<CResText>(app, szName, CRES_TYPE_IDS);
        pText->Demand();
        // A second pass would damage LEAD in particular: once unscrambled it again begins with the
        // lead, and would lose two bytes and have "odd" changed.
        pText->Demand();
        EXPECT_EQ(std::string(pText->GetText(), pText->GetText().GetLength()), sExpected);
        // Two demands need two releases before the text can be dumped.
        pText->Release();
        pText->Release();
        // After a dump the next load is unscrambled again.
        pText->Dump(TRUE);
        pText->Demand();
        EXPECT_EQ(std::string(pText->GetText(), pText->GetText().GetLength()), sExpected);
        pText->Release();
        // The text stays after the release.
        EXPECT_EQ(std::string(pText->GetText(), pText->GetText().GetLength()), sExpected);
        Give(app, pText);
    }
}

TEST_F(TypedResTest, ABinaryResourceIsItsBodyAfterAFourByteLead) {
    WriteRes("SPARK.WFX", Bytes("WFXVbody"));
    // Two bytes cannot hold the four-byte lead, so this resource is refused on Demand.
    WriteRes("STUB.WFX", Bytes("WF"));
    CTypedTestTalvik app;
    Prepare(app);
    CResBinary* pBody = Get<CResBinary>(app, "SPARK", CRES_TYPE_WFX);
    ASSERT_NE(pBody->Demand(), nullptr);
    // The body has no closing zero of its own, so its size bounds the string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pBody->GetBody()), pBody->GetBodySize()), "body");
    pBody->Release();
    EXPECT_EQ(pBody->GetBody(), nullptr);
    CResBinary* pStub = Get<CResBinary>(app, "STUB", CRES_TYPE_WFX);
    EXPECT_EQ(pStub->Demand(), nullptr);
    pStub->Release();
    Give(app, pBody);
    Give(app, pStub);
}

}  // namespace
