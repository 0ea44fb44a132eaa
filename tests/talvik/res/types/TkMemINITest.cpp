// INI documents in memory: the line rules, repeated sections and keys,
// lookups through the cached section, loading a resource, and files.
#include "TypedResTestApp.h"

#include "res/types/TkMemINI.h"

namespace {

// The length comes from the string, so the terminating zero is not part of the input and the
// parser has to stop by count.
int Parse(CMemINI& cIni, const std::string& sText) {
    return cIni.ParseBytes(reinterpret_cast<const BYTE*>(sText.data()), static_cast<DWORD>(sText.size()));
}

TEST(MemIniTest, LinesFollowTheRulesAndRepeatsContinueWhatCameFirst) {
    CMemINI cIni;
    // The result counts accepted entry lines, not stored entries: the second line replaces the
    // value of x, so it is 2 while the section keeps one entry.
    EXPECT_EQ(Parse(cIni, "[a]\nx=1\nX = 2\n"), 2);
    ASSERT_EQ(cIni.GetCount(), 1);
    CMemINISection* pSection = cIni.GetSection("A");
    ASSERT_NE(pSection, nullptr);
    ASSERT_EQ(pSection->GetCount(), 1);
    EXPECT_STREQ(pSection->Find("x")->m_sKey, "x");
    EXPECT_STREQ(pSection->Find("x")->m_sValue, "2");

    CMemINI cOther;
    const char szText[] =
        "before=ignored\r\n"
        "[  Spawn  ] trailing words\r\n"
        "k=\r\n=v\r\nk= v\r\nkey =w\r\n"
        "[]\r\n"
        "; comment=1\r\n/ also=2\r\n"
        "[open\r\n"
        "ab\r\n\r\n\r\n"
        "[spawn]\r\n"
        "later=3";
    // Accepted are "k= v", "key =w" and "later=3". The others fall out: an entry ahead of any
    // section, "k=" without a value, "=v" without a key, an empty section name, two comment forms,
    // an unclosed bracket and "ab" without an equals sign.
    EXPECT_EQ(Parse(cOther, szText), 3);
    ASSERT_EQ(cOther.GetCount(), 1);
    pSection = cOther.GetSection("SPAWN");
    ASSERT_NE(pSection, nullptr);
    // The first spelling stays, trimmed of its blanks, although [spawn] later continues the same
    // section.
    EXPECT_STREQ(pSection->m_sName, "Spawn");
    EXPECT_STREQ(cOther.GetEntry("spawn", "K")->m_sValue, "v");
    EXPECT_STREQ(cOther.GetEntry("spawn", "key")->m_sValue, "w");
    EXPECT_STREQ(cOther.GetEntry("spawn", "later")->m_sValue, "3");
    EXPECT_EQ(cOther.GetEntry("spawn", "before"), nullptr);
    EXPECT_EQ(cOther.GetEntry("spawn", ";"), nullptr);
    EXPECT_EQ(cOther.GetEntry("nowhere", "k"), nullptr);
}

TEST(MemIniTest, SetValueAppendsOrReplacesAndTheDocumentSavesAndLoads) {
    char szTemplate[] = "/tmp/qviniXXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    std::string sPath = std::string(szTemplate) + "/doc.ini";
    CMemINI cIni;
    // Section and key match without regard to case, so three calls leave two entries, One/a=2 and
    // Two/b=3, and the saved file loads as 2.
    cIni.SetValue("One", "a", "1");
    cIni.SetValue("one", "A", "2");
    cIni.SetValue("Two", "b", "3");
    ASSERT_TRUE(cIni.SaveFile(sPath.c_str()));
    CMemINI cRead;
    EXPECT_EQ(cRead.LoadFile(sPath.c_str()), 2);
    EXPECT_EQ(cRead.m_pCachedSection, cRead.GetHead());
    EXPECT_STREQ(cRead.FindEntry("ONE", "a")->m_sValue, "2");
    EXPECT_STREQ(cRead.GetEntry("two", "B")->m_sValue, "3");
    // The cached pointer has to go with the list, or the next lookup would follow a section that
    // no longer exists.
    cRead.Clear();
    EXPECT_EQ(cRead.m_pCachedSection, nullptr);
    EXPECT_EQ(cRead.GetCount(), 0);
    (void)system(("rm -rf '" + std::string(szTemplate) + "'").c_str());
}

TEST_F(TypedResTest, AnIniResourceLoadsThroughTheResourceManager) {
    WriteText("res/SOUNDS.INI", "[Sounds]\r\nclick=CLICK\r\nchime = CHIME\r\n");
    WriteText("res/EMPTY.INI", "[nothing]");
    CTypedTestTalvik app;
    Prepare(app);
    CMemINI cIni;
    ASSERT_EQ(cIni.LoadResource("sounds"), 2);
    // The first section is cached, so the lookup needs no search.
    EXPECT_EQ(cIni.m_pCachedSection, cIni.GetHead());
    EXPECT_STREQ(cIni.GetEntry("SOUNDS", "Chime")->m_sValue, "CHIME");
    // The resource is not kept: no request is left on it.
    CRes* pRes = app.cDimm.GetResObject(CResRef("SOUNDS"), CRES_TYPE_INI, TRUE);
    EXPECT_EQ(pRes->GetRequests(), 0);
    EXPECT_EQ(pRes->GetDemands(), 0);
    Give(app, pRes);

    EXPECT_EQ(cIni.LoadResource("EMPTY"), 0);
    EXPECT_EQ(cIni.GetCount(), 1);
    // A document with a section but no entries also returns 0, so the section count tells the two
    // results apart. This load also drops the section EMPTY left behind.
    EXPECT_EQ(cIni.LoadResource("AR0100"), 0);
    EXPECT_EQ(cIni.GetCount(), 0);
}

}  // namespace
