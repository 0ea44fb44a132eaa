// The watch of a file kept open: what is done to the file, to the names on
// its path and to the folders above it marks the watch; what is done beside
// it does not; paths it cannot follow are refused, so the caller looks.
#include "WinFileWatch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

class CFileWatchTest : public ::testing::Test {
public:
    void SetUp() override {
        char szTemplate[] = "/tmp/qv_watch_XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        // The folder as the system names it, in case the temp folder is a
        // link.
        m_sRoot = fs::canonical(szTemplate).string();
        fs::create_directories(m_sRoot + "/game/data");
        Write("game/data/Base.duv", "archive");
        Write("game/data/Other.duv", "another archive");
    }
    void TearDown() override {
        std::error_code cError;
        fs::permissions(m_sRoot + "/game/data", fs::perms::owner_all, cError);
        fs::remove_all(m_sRoot, cError);
    }

    std::string PathOf(const std::string& sRelative) const { return m_sRoot + "/" + sRelative; }
    void Write(const std::string& sRelative, const std::string& sText,
               std::ios::openmode nMode = std::ios::binary | std::ios::trunc) const {
        std::ofstream out(PathOf(sRelative), nMode | std::ios::out);
        out << sText;
    }

    std::string m_sRoot;
};

TEST_F(CFileWatchTest, WhatIsDoneToTheFileOrItsWayMarksTheWatchAndWhatIsDoneBesideItDoesNot) {
    struct Case {
        const char* szWhat;
        std::function<void(CFileWatchTest&)> fDo;
        bool bChanged;
    };
    const Case aCases[] = {
        {"left alone", [](CFileWatchTest&) {}, false},
        {"a file made beside it", [](CFileWatchTest& t) { t.Write("game/data/New.duv", "x"); }, false},
        {"the file beside it written", [](CFileWatchTest& t) { t.Write("game/data/Other.duv", "changed"); }, false},
        {"the file beside it removed", [](CFileWatchTest& t) { fs::remove(t.PathOf("game/data/Other.duv")); }, false},
        {"a file made in the folder above", [](CFileWatchTest& t) { t.Write("game/Talvik.key", "keys"); }, false},
        {"a folder made beside its folder", [](CFileWatchTest& t) { fs::create_directory(t.PathOf("game/save")); },
         false},
        {"written over in place", [](CFileWatchTest& t) { t.Write("game/data/Base.duv", "ARCHIVE"); }, true},
        {"written at its end",
         [](CFileWatchTest& t) { t.Write("game/data/Base.duv", "more", std::ios::binary | std::ios::app); }, true},
        {"cut short", [](CFileWatchTest& t) { fs::resize_file(t.PathOf("game/data/Base.duv"), 2); }, true},
        {"its mode changed",
         [](CFileWatchTest& t) { fs::permissions(t.PathOf("game/data/Base.duv"), fs::perms::owner_read); }, true},
        {"written through another name of it",
         [](CFileWatchTest& t) {
             fs::create_hard_link(t.PathOf("game/data/Base.duv"), t.PathOf("game/Link.duv"));
             t.Write("game/Link.duv", "through the link");
         },
         true},
        {"renamed away",
         [](CFileWatchTest& t) { fs::rename(t.PathOf("game/data/Base.duv"), t.PathOf("game/data/Old.duv")); }, true},
        {"another renamed onto its name",
         [](CFileWatchTest& t) { fs::rename(t.PathOf("game/data/Other.duv"), t.PathOf("game/data/Base.duv")); }, true},
        {"removed", [](CFileWatchTest& t) { fs::remove(t.PathOf("game/data/Base.duv")); }, true},
        {"its folder renamed", [](CFileWatchTest& t) { fs::rename(t.PathOf("game/data"), t.PathOf("game/moved")); },
         true},
        {"the folder above renamed", [](CFileWatchTest& t) { fs::rename(t.PathOf("game"), t.PathOf("moved")); },
         true},
        {"its folder's mode changed",
         [](CFileWatchTest& t) { fs::permissions(t.PathOf("game/data"), fs::perms::owner_read); }, true},
        {"the name's case taken by another file", [](CFileWatchTest& t) { t.Write("game/data/BASE.DUV", "x"); },
         true},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        TearDown();
        SetUp();
        CFileWatch cWatch;
        ASSERT_TRUE(cWatch.Start(PathOf("game/data/Base.duv").c_str()));
        EXPECT_TRUE(cWatch.IsWatching());
        EXPECT_FALSE(cWatch.HasChanged()) << "nothing has happened yet";
        c.fDo(*this);
        EXPECT_EQ(cWatch.HasChanged() == TRUE, c.bChanged);
        // A mark stays.
        EXPECT_EQ(cWatch.HasChanged() == TRUE, c.bChanged);
    }
}

TEST_F(CFileWatchTest, APathItCannotFollowIsRefusedAndReadsAsChanged) {
    fs::create_directory_symlink(PathOf("game"), PathOf("linked"));
    struct Case {
        const char* szWhat;
        std::string sPath;
    };
    const Case aCases[] = {
        {"a relative path", "game/data/Base.duv"},
        {"a path through \"..\"", PathOf("game/data/../data/Base.duv")},
        {"a path through \".\"", PathOf("game/./data/Base.duv")},
        {"an empty part", PathOf("game//data/Base.duv")},
        {"a link on the way", PathOf("linked/data/Base.duv")},
        {"a folder", PathOf("game/data")},
        {"a file that is not there", PathOf("game/data/Missing.duv")},
        {"the root", "/"},
        {"an empty path", ""},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CFileWatch cWatch;
        EXPECT_FALSE(cWatch.Start(c.sPath.c_str()));
        EXPECT_FALSE(cWatch.IsWatching());
        EXPECT_TRUE(cWatch.HasChanged()) << "the caller must look for itself";
    }
    CFileWatch cWatch;
    EXPECT_FALSE(cWatch.Start(nullptr));
    EXPECT_TRUE(cWatch.HasChanged());
}

// Watches share the folders on their paths: each goes on hearing of its own
// file while others stop, and a report waiting from before a watch began is
// not counted against it.
TEST_F(CFileWatchTest, WatchesSharingFoldersEachHearOfTheirOwnFile) {
    CFileWatch cBase, cOther;
    ASSERT_TRUE(cBase.Start(PathOf("game/data/Base.duv").c_str()));
    ASSERT_TRUE(cOther.Start(PathOf("game/data/Other.duv").c_str()));
    Write("game/data/Other.duv", "changed");
    EXPECT_FALSE(cBase.HasChanged());
    EXPECT_TRUE(cOther.HasChanged());

    // The changed one stops; the folders it shared still report to the other.
    cOther.Stop();
    EXPECT_FALSE(cOther.IsWatching());
    EXPECT_TRUE(cOther.HasChanged());
    fs::rename(PathOf("game/data"), PathOf("game/moved"));
    EXPECT_TRUE(cBase.HasChanged());

    // Started again after the change, a watch begins unmarked; its report of
    // a later change still comes.
    fs::rename(PathOf("game/moved"), PathOf("game/data"));
    ASSERT_TRUE(cBase.Start(PathOf("game/data/Base.duv").c_str()));
    Write("game/data/Base.duv", "written");
    CFileWatch cLate;
    ASSERT_TRUE(cLate.Start(PathOf("game/data/Base.duv").c_str()));
    EXPECT_FALSE(cLate.HasChanged()) << "the write came before this watch";
    EXPECT_TRUE(cBase.HasChanged());
    Write("game/data/Base.duv", "again");
    EXPECT_TRUE(cLate.HasChanged());
}

// Much going on beside the file is read through and passed over; the change
// that follows it is still heard.
TEST_F(CFileWatchTest, ManyReportsBesideTheFileAreReadThrough) {
    CFileWatch cWatch;
    ASSERT_TRUE(cWatch.Start(PathOf("game/data/Base.duv").c_str()));
    for (int i = 0; i < 2000; i++) {
        const std::string sName = "game/data/T" + std::to_string(i) + "_with_a_long_name_to_fill_the_reports.tmp";
        Write(sName, "x");
        fs::remove(PathOf(sName));
    }
    EXPECT_FALSE(cWatch.HasChanged());
    fs::remove(PathOf("game/data/Base.duv"));
    EXPECT_TRUE(cWatch.HasChanged());
}

}  // namespace
