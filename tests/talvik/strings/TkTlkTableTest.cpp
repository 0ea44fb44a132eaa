// The string table on talk files the builder writes: references and their
// files and variants, sounds and variances, token substitution, the
// override pair in front, damaged talk files, and tokens set while another
// thread fetches.
#include "TypedResTestApp.h"

#include <atomic>
#include <map>
#include <thread>

#include "TalkWriter.h"
#include "WaveWriter.h"
#include "strings/TkTlkTable.h"

namespace {

// An entry with text alone; its sound and variances keep the defaults of STalkEntry.
STalkEntry Text(const std::string& sText) {
    STalkEntry cEntry;
    cEntry.bHasText = true;
    cEntry.sText = sText;
    return cEntry;
}

// Runs the substitution without a table, looking names up in a fixed map. An unknown name gives an
// empty string, which is how its token vanishes from the text. LOOP stands for a text that itself
// looks like a token, to show that a replacement is not searched again.
std::string Substituted(std::string sText) {
    std::map<std::string, std::string> mapTokens = {{"CHARNAME", "Ana"}, {"LOOP", "<CHARNAME>"}, {"SPACED", "s"}};
    CTlkTable::SubstituteTokens(sText, [&](const std::string& sName) {
        auto it = mapTokens.find(sName);
        return it != mapTokens.end() ? it->second : std::string();
    });
    return sText;
}

TEST(TokenTest, TokensRemarksAndEscapesAreSubstitutedOnce) {
    // Pairs of input and expected result. Names are matched by case and without the blanks around
    // them, and a doubled pair of brackets counts as one. A bracket that is not closed stays as
    // text. Carriage returns go, and so does one line end at the close of the text: "two ends\n\n"
    // keeps the first of its two.
    const std::pair<const char*, const char*> cases[] = {
        {"Hello <CHARNAME>.", "Hello Ana."},
        {"Hello <<CHARNAME>>.", "Hello Ana."},
        {"< CHARNAME >!", "Ana!"},
        {"<UNKNOWN>x", "x"},
        {"<charname>", ""},
        {"a < b", "a < b"},
        {"\\<CHARNAME>", "<CHARNAME>"},
        {"back\\\\slash", "back\\slash"},
        {"say [a remark] this", "say  this"},
        {"open [bracket", "open [bracket"},
        {"<LOOP>", "<CHARNAME>"},
        {"one\r\ntwo\r\n", "one\ntwo"},
        {"two ends\n\n", "two ends\n"},
        {"<CHARNAME><CHARNAME>", "AnaAna"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Substituted(c.first), c.second) << c.first;
}

// Gives each test a male and a female talk file and the sound one entry names. The tests register
// them in a CTlkTable of their own under file 0, as variant 0 and variant 1.
class TlkTableTest : public TypedResTest {
protected:
    void SetUp() override {
        TypedResTest::SetUp();
        // Entries 4 to 11 stay as constructed and serve as entries of flags 0; entry 12 is the
        // last, so any higher index lies past the file.
        std::vector<STalkEntry> aMale(13);
        aMale[0] = Text("Hello <CHARNAME>.");
        aMale[1] = Text("He went.");
        aMale[2] = Text("Line one\r\nLine two\r\n");
        aMale[3].sSound = "CLICK";
        aMale[3].nVolumeVariance = 10;
        aMale[3].nPitchVariance = 20;
        aMale[3].bHasText = true;
        aMale[3].sText = "with a sound";
        aMale[12] = Text("Hi");
        // The female file differs in entry 1 alone, so that entry shows which file answered, while
        // the others must read the same under both variants.
        std::vector<STalkEntry> aFemale = aMale;
        aFemale[1] = Text("She went.");
        WriteFile("dialog.tlk", CTalkWriter::Write(aMale));
        WriteFile("dialogf.tlk", CTalkWriter::Write(aFemale));
        SWaveSource cWave;
        cWave.aSamples.assign(10, 0);
        WriteRes("CLICK.WAV", CWaveWriter::WriteRiff(cWave));
    }
    CString PathOf(const char* szFile) { return CString(Path(szFile).c_str()); }
    // Starts from an empty record each time, so it cannot show whether a failed fetch cleared the
    // record or left it. Tests that care about this keep a record of their own.
    static std::string Fetched(CTlkTable& cTable, DWORD nStrRef, BOOL* pResult = nullptr) {
        STR_RES cRes;
        BOOL bResult = cTable.Fetch(nStrRef, cRes);
        if (pResult != nullptr) *pResult = bResult;
        return std::string(cRes.szText);
    }
};

TEST_F(TlkTableTest, ReferencesTurnIntoTextWithSoundAndVariances) {
    CTypedTestTalvik app;
    Prepare(app);
    CTlkTable cTable;
    ASSERT_TRUE(cTable.AddFile(PathOf("dialog.tlk"), 0, 0, TRUE));
    cTable.SetToken("CHARNAME", "Ana");
    STR_RES cRes;
    ASSERT_TRUE(cTable.Fetch(0, cRes));
    EXPECT_STREQ(cRes.szText, "Hello Ana.");
    EXPECT_TRUE(cRes.cSound.m_resWave.GetResRef().IsEmpty());

    ASSERT_TRUE(cTable.Fetch(3, cRes));
    EXPECT_STREQ(cRes.szText, "with a sound");
    EXPECT_FALSE(cRes.cSound.m_resWave.GetResRef().IsNotEqual(CResRef("CLICK")));
    EXPECT_NE(cRes.cSound.m_resWave.GetRes(), nullptr);
    // The fetch ties the sound to its resource but does not request it; that is left to whoever
    // plays it.
    EXPECT_FALSE(cRes.cSound.m_resWave.IsRequested());
    EXPECT_EQ(cRes.cSound.m_nPitchVariance, 20);
    EXPECT_EQ(cRes.cSound.m_nVolumeVariance, 10);

    // No string: TRUE, and everything cleared.
    for (DWORD nNone : {0xFFFFFFFFu, 0xFF000003u}) {
        // Fills the record again before each try, so that the clearing can be seen.
        ASSERT_TRUE(cTable.Fetch(3, cRes));
        ASSERT_TRUE(cTable.Fetch(nNone, cRes));
        EXPECT_STREQ(cRes.szText, "");
        EXPECT_TRUE(cRes.cSound.m_resWave.GetResRef().IsEmpty());
        EXPECT_EQ(cRes.cSound.m_nPitchVariance, 0);
    }
    // An entry of flags 0: TRUE, nothing.
    BOOL bResult = FALSE;
    EXPECT_EQ(Fetched(cTable, 5, &bResult), "");
    EXPECT_TRUE(bResult);
    EXPECT_EQ(Fetched(cTable, 2), "Line one\nLine two");

    // Past the file: FALSE and the record as it was.
    ASSERT_TRUE(cTable.Fetch(3, cRes));
    // The file has 13 entries. Since the record keeps the text of the fetch before, a caller that
    // ignores the result would show an old text.
    EXPECT_FALSE(cTable.Fetch(5000, cRes));
    EXPECT_STREQ(cRes.szText, "with a sound");
    EXPECT_FALSE(cRes.cSound.m_resWave.GetResRef().IsEmpty());
    // A file that is not registered: FALSE and cleared.
    EXPECT_FALSE(cTable.Fetch(0x01000000u, cRes));
    EXPECT_STREQ(cRes.szText, "");

    cTable.SetShowReferences(TRUE);
    EXPECT_EQ(Fetched(cTable, 12), "12 : Hi");
}

TEST_F(TlkTableTest, TheTextAloneIsWhatAFetchIntoANewRecordHolds) {
    CTypedTestTalvik app;
    Prepare(app);
    CTlkTable cTable;
    ASSERT_TRUE(cTable.AddFile(PathOf("dialog.tlk"), 0, 0, TRUE));
    cTable.SetToken("CHARNAME", "Ana");
    cTable.OpenOverride(PathOf("default.toh"), PathOf("default.tot"));
    STR_RES cNew;
    cNew.szText = "Replaced";
    cTable.AddOverride(1, cNew);
    // Texts, one with a sound, an override, an entry of flags 0, no string,
    // past the file and a file that is not registered.
    for (DWORD nStrRef : {0u, 1u, 2u, 3u, 5u, 12u, 0xFFFFFFFFu, 5000u, 0x01000000u}) {
        SCOPED_TRACE(nStrRef);
        BOOL bWhole = FALSE;
        const std::string sWhole = Fetched(cTable, nStrRef, &bWhole);
        // The old text must be gone in every case. This is where FetchText parts from Fetch for
        // reference 5000: Fetch leaves a used record as it was, while FetchText empties the
        // string.
        CString sText("old");
        EXPECT_EQ(cTable.FetchText(nStrRef, sText), bWhole);
        EXPECT_EQ(std::string(sText), sWhole);
    }
}

TEST_F(TlkTableTest, TheVariantChoosesTheFemaleFile) {
    CTlkTable cTable;
    ASSERT_TRUE(cTable.AddFile(PathOf("dialog.tlk"), 0, 0, TRUE));
    ASSERT_TRUE(cTable.AddFile(PathOf("dialogf.tlk"), 0, 1, TRUE));
    EXPECT_EQ(Fetched(cTable, 1), "He went.");
    cTable.SetVariant(1);
    EXPECT_EQ(Fetched(cTable, 1), "She went.");
    EXPECT_EQ(Fetched(cTable, 12), "Hi");
    EXPECT_TRUE(cTable.CloseFile(0, 1));
    BOOL bResult = TRUE;
    // There is no falling back to the male file: with variant 1 chosen and its file closed, the
    // fetch fails.
    EXPECT_EQ(Fetched(cTable, 1, &bResult), "");
    EXPECT_FALSE(bResult);
    // Closing keeps the registration, so the file can be opened again without its path. After
    // RemoveFile the registration is gone, and both a second removal and an opening fail.
    EXPECT_TRUE(cTable.OpenFile(0, 1));
    EXPECT_EQ(Fetched(cTable, 1), "She went.");
    EXPECT_TRUE(cTable.RemoveFile(0, 1));
    EXPECT_FALSE(cTable.RemoveFile(0, 1));
    EXPECT_FALSE(cTable.OpenFile(0, 1));
}

TEST_F(TlkTableTest, TheOverrideAnswersFirst) {
    CTypedTestTalvik app;
    Prepare(app);
    CTlkTable cTable;
    ASSERT_TRUE(cTable.AddFile(PathOf("dialog.tlk"), 0, 0, TRUE));
    cTable.OpenOverride(PathOf("default.toh"), PathOf("default.tot"));
    ASSERT_TRUE(cTable.IsOverrideOpen());
    STR_RES cNew;
    cNew.szText = "Replaced <CHARNAME>";
    // The talk file has an entry 1 too; the override hides it without changing it, so the file's
    // text is back after RemoveOverride.
    cTable.AddOverride(1, cNew);
    // No token substitution on override texts.
    EXPECT_EQ(Fetched(cTable, 1), "Replaced <CHARNAME>");
    cNew.szText = "Made at run time";
    DWORD nStrRef = cTable.AddOverrideString(cNew);
    EXPECT_EQ(nStrRef, TLK_OVERRIDE_FIRST_REF);
    EXPECT_EQ(Fetched(cTable, nStrRef), "Made at run time");
    cTable.RemoveOverride(1);
    EXPECT_EQ(Fetched(cTable, 1), "He went.");
    cTable.CloseOverride();
    EXPECT_FALSE(cTable.IsOverrideOpen());
    BOOL bResult = TRUE;
    // With the pair closed, the reference is looked up in file 0, where 3000000 is far past the 13
    // entries.
    Fetched(cTable, nStrRef, &bResult);
    EXPECT_FALSE(bResult);
}

TEST_F(TlkTableTest, DamagedTalkFilesAreNotOpenedAndDamagedEntriesAnswerFalse) {
    std::vector<STalkEntry> aEntries = {Text("first"), Text("second"), Text("third")};
    std::vector<uint8_t> aGood = CTalkWriter::Write(aEntries);
    // Writes a 32-bit value over four bytes, lowest byte first.
    auto put = [](std::vector<uint8_t>& a, size_t n, uint32_t v) {
        for (int i = 0; i < 4; i++) a[n + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::vector<uint8_t> aBadSignature = aGood;
    aBadSignature[3] = 'X';
    WriteFile("badsig.tlk", aBadSignature);
    // One byte less than the header of 18.
    WriteFile("short.tlk", std::vector<uint8_t>(aGood.begin(), aGood.begin() + 17));
    // Entry 0's text runs far past the file; entry 1's text lies past it;
    // the file ends inside entry 2.
    std::vector<uint8_t> aDamaged = aGood;
    // Entries of 26 bytes follow the header, with the text's offset at byte 18 of an entry and its
    // length at byte 22. This makes the length of entry 0 huge.
    put(aDamaged, 18 + 22, 0xFFFFFFF0u);
    // The offset of entry 1, which starts at 18 + 26.
    put(aDamaged, 18 + 26 + 18, 0x7FFFFFF0u);
    WriteFile("damaged.tlk", aDamaged);
    // Keeps the header, two whole entries and 10 of the 26 bytes of entry 2.
    std::vector<uint8_t> aCut(aGood.begin(), aGood.begin() + 18 + 26 * 2 + 10);
    WriteFile("cut.tlk", aCut);

    CTlkTable cTable;
    EXPECT_FALSE(cTable.AddFile(PathOf("badsig.tlk"), 1, 0, TRUE));
    EXPECT_FALSE(cTable.AddFile(PathOf("short.tlk"), 2, 0, TRUE));
    EXPECT_FALSE(cTable.AddFile(PathOf("missing.tlk"), 3, 0, TRUE));
    BOOL bResult = TRUE;
    // File 1 was refused, so its number answers as one that was not registered.
    EXPECT_EQ(Fetched(cTable, 0x01000000u, &bResult), "");
    EXPECT_FALSE(bResult);

    ASSERT_TRUE(cTable.AddFile(PathOf("damaged.tlk"), 0, 0, TRUE));
    std::string sFirst = Fetched(cTable, 0, &bResult);
    EXPECT_TRUE(bResult);
    // Read as far as the file goes: the texts of all three entries.
    EXPECT_EQ(sFirst, "firstsecondthird");
    STR_RES cRes;
    cRes.szText = "kept";
    // The entry itself can be read and only its text cannot, so the record has been cleared by the
    // time the fetch fails.
    EXPECT_FALSE(cTable.Fetch(1, cRes));
    EXPECT_STREQ(cRes.szText, "");

    // Registering under the same file and variant takes the place of the damaged file.
    ASSERT_TRUE(cTable.AddFile(PathOf("cut.tlk"), 0, 0, TRUE));
    cRes.szText = "kept";
    // Here the entry cannot be read whole, so the fetch fails before it touches the record.
    EXPECT_FALSE(cTable.Fetch(2, cRes));
    EXPECT_STREQ(cRes.szText, "kept");
    // The highest entry a reference can name, about 436 million bytes into a file of 80.
    EXPECT_FALSE(cTable.Fetch(0x00FFFFFFu, cRes));
    EXPECT_FALSE(cTable.GetSound(0x05000000u, cRes));
}

// A text is read from the talk file once and kept while the file is open;
// what is put in it or in front of it each fetch still is, and a file
// opened again, or another registered in its place (a language switch),
// is read anew.
TEST_F(TlkTableTest, KeptTextsFollowTokensOverridesAndTheFileOpenedNow) {
    CTypedTestTalvik app;
    Prepare(app);
    CTlkTable cTable;
    ASSERT_TRUE(cTable.AddFile(PathOf("dialog.tlk"), 0, 0, TRUE));
    cTable.SetToken("CHARNAME", "Ana");
    EXPECT_EQ(Fetched(cTable, 0), "Hello Ana.");
    // The first fetch has already kept the text, so a copy kept with its tokens filled in would
    // still say Ana.
    cTable.SetToken("CHARNAME", "Bo");
    EXPECT_EQ(Fetched(cTable, 0), "Hello Bo.");
    EXPECT_EQ(Fetched(cTable, 2), "Line one\nLine two");
    EXPECT_EQ(Fetched(cTable, 2), "Line one\nLine two");
    cTable.SetShowReferences(TRUE);
    EXPECT_EQ(Fetched(cTable, 0), "0 : Hello Bo.");
    cTable.SetShowReferences(FALSE);

    cTable.OpenOverride(PathOf("default.toh"), PathOf("default.tot"));
    STR_RES cNew;
    cNew.szText = "Replaced";
    cTable.AddOverride(0, cNew);
    EXPECT_EQ(Fetched(cTable, 0), "Replaced");
    cTable.RemoveOverride(0);
    EXPECT_EQ(Fetched(cTable, 0), "Hello Bo.");
    cTable.CloseOverride();

    // The same file written in another language, opened again.
    std::vector<STalkEntry> aOther(13);
    aOther[0] = Text("Hej <CHARNAME>.");
    aOther[1] = Text("Han gick.");
    // Closing drops the kept texts and lets go of the file before it is written anew.
    ASSERT_TRUE(cTable.CloseFile(0, 0));
    WriteFile("dialog.tlk", CTalkWriter::Write(aOther));
    ASSERT_TRUE(cTable.OpenFile(0, 0));
    EXPECT_EQ(Fetched(cTable, 0), "Hej Bo.");
    // Another file registered in its place.
    aOther[1] = Text("Hon gick.");
    WriteFile("other.tlk", CTalkWriter::Write(aOther));
    // Fetched once before the change, so that "Han gick." is kept and would show if it outlived
    // the new registration.
    EXPECT_EQ(Fetched(cTable, 1), "Han gick.");
    ASSERT_TRUE(cTable.AddFile(PathOf("other.tlk"), 0, 0, TRUE));
    EXPECT_EQ(Fetched(cTable, 1), "Hon gick.");
    // Each variant keeps its own texts.
    ASSERT_TRUE(cTable.AddFile(PathOf("dialogf.tlk"), 0, 1, TRUE));
    cTable.SetVariant(1);
    EXPECT_EQ(Fetched(cTable, 1), "She went.");
    // Registering and reading the female file has left the texts of variant 0 alone.
    cTable.SetVariant(0);
    EXPECT_EQ(Fetched(cTable, 1), "Hon gick.");
}

TEST_F(TlkTableTest, TokensSetOnOneThreadMeetFetchesOnAnother) {
    CTlkTable cTable;
    ASSERT_TRUE(cTable.AddFile(PathOf("dialog.tlk"), 0, 0, TRUE));
    ASSERT_TRUE(cTable.AddFile(PathOf("dialogf.tlk"), 0, 1, TRUE));
    // Set before the writer starts, so that the first fetch cannot find the token missing.
    cTable.SetToken("CHARNAME", "Ana");
    std::atomic<bool> bDone{false};
    std::thread cWriter([&]() {
        for (int i = 0; i < 2000; i++) {
            cTable.SetToken("CHARNAME", i % 2 == 0 ? "Ana" : "Bo");
            // Entry 0 is the same in both files, so switching the variant adds to the contention
            // without adding a third text that would be right.
            cTable.SetVariant(static_cast<BYTE>(i % 2));
        }
        bDone = true;
    });
    int nFetches = 0;
    // At least 100 fetches are made even if the writer has finished before the first one.
    while (!bDone || nFetches < 100) {
        std::string sText = Fetched(cTable, 0);
        // Either name is right, as the order of the threads is open; a mixture of the two or an
        // empty name is not.
        ASSERT_TRUE(sText == "Hello Ana." || sText == "Hello Bo.") << sText;
        nFetches++;
    }
    cWriter.join();
}

TEST_F(TlkTableTest, ATokenSetWithItsFetchIsTheOneThatFetchSees) {
    CTlkTable cTable;
    ASSERT_TRUE(cTable.AddFile(PathOf("dialog.tlk"), 0, 0, TRUE));
    // Two threads each set the token and fetch: neither may read the value
    // the other has just set.
    auto fetchAs = [&](const char* szName, std::string& sWrong) {
        const std::string sWanted = std::string("Hello ") + szName + ".";
        for (int i = 0; i < 2000 && sWrong.empty(); i++) {
            STR_RES cRes;
            // Setting the token and fetching has to be one step. With SetToken followed by Fetch,
            // the other thread could set its name in between, and "Ana" would read "Hello Bo."
            const BOOL bRead = cTable.FetchWithToken("CHARNAME", szName, 0, cRes);
            const std::string sText(cRes.szText);
            if (!bRead || sText != sWanted) sWrong = "got \"" + sText + "\"";
        }
    };
    std::string sWrongAna;
    std::string sWrongBo;
    std::thread cOther([&]() { fetchAs("Bo", sWrongBo); });
    fetchAs("Ana", sWrongAna);
    cOther.join();
    EXPECT_EQ(sWrongAna, "");
    EXPECT_EQ(sWrongBo, "");
}

}  // namespace
