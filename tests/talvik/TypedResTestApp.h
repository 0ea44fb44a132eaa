// What the typed resource tests share: an application that makes the
// engine's typed classes (and text resources for the text types, as the
// game's factory does), a search folder "res" of loose resource files, and
// a way to demand a typed resource by name.
#pragma once

#include "ResTestApp.h"
#include "res/types/TkResText.h"
#include "res/types/TkScramble.h"

class CTypedTestTalvik : public CResTestTalvik {
public:
    CRes* CreateResObject(WORD nType) override {
        switch (nType) {
            case CRES_TYPE_2DA:
            case CRES_TYPE_IDS:
            case CRES_TYPE_BCS:
            case CRES_TYPE_BS:
                return new CResText();
            default:
                return CTalvik::CreateResObject(nType);
        }
    }
};

class TypedResTest : public ResFolderTest {
protected:
    // The text key is read from each test's own settings.
    void SetUp() override {
        ResFolderTest::SetUp();
        CScrambleKey::Forget();
    }

    // The search folder "res" with whatever files the test wrote, and the key
    // table read.
    void Prepare(CTalvik& app) {
        WriteFile("Talvik.key", KeyOfOneArchive({}));
        ASSERT_TRUE(app.cDimm.AddToDirectoryList(CString(Path("res").c_str()), TRUE));
        ASSERT_TRUE(app.cDimm.ReadKeyTable());
    }
    void WriteRes(const std::string& sFile, const std::vector<uint8_t>& aBytes) { WriteFile("res/" + sFile, aBytes); }

    // The object of a name and type, of its typed class; the test gives it
    // back with Give.
    template <class TRes>
    TRes* Get(CTalvik& app, const char* szName, WORD nType) {
        CRes* pRes = app.cDimm.GetResObject(CResRef(szName), nType, TRUE);
        TRes* pTyped = dynamic_cast<TRes*>(pRes);
        EXPECT_NE(pTyped, nullptr) << szName;
        return pTyped;
    }
    static void Give(CTalvik& app, CRes* pRes) { app.cDimm.ReleaseResObject(pRes); }
};
