// The start-up clearing of read-only attributes in the working folders: every
// file and folder inside them becomes writable, and nothing outside them is
// touched, whatever links a save folder holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TkTalvik.h"
#include "WinFiles.h"

namespace {

namespace fs = std::filesystem;

class StartFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/qvstartXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_sRoot = szTemplate;
        fs::create_directories(m_sRoot + "/data");
        fs::create_directories(m_sRoot + "/outside");
        SetBaseFolder((m_sRoot + "/data").c_str());
    }
    void TearDown() override {
        // Give the owner back what a failed test may have left read-only.
        for (const auto& entry : fs::recursive_directory_iterator(m_sRoot)) {
            if (!entry.is_symlink()) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
            }
        }
        fs::remove_all(m_sRoot);
    }

    std::string Path(const std::string& sRelative) const { return m_sRoot + "/" + sRelative; }
    void MakeReadOnlyFile(const std::string& sRelative) const {
        fs::create_directories(fs::path(Path(sRelative)).parent_path());
        std::ofstream(Path(sRelative)) << "x";
        MakeReadOnly(sRelative);
    }
    void MakeReadOnly(const std::string& sRelative) const {
        fs::permissions(Path(sRelative), fs::perms::owner_write, fs::perm_options::remove);
    }
    bool Writable(const std::string& sRelative) const {
        return (fs::status(Path(sRelative)).permissions() & fs::perms::owner_write) != fs::perms::none;
    }

    std::string m_sRoot;
};

TEST_F(StartFoldersTest, FilesAndFoldersInsideBecomeWritable) {
    MakeReadOnlyFile("data/save/slot1/GAME.gam");
    MakeReadOnlyFile("data/cache/Base.duv");
    MakeReadOnly("data/save/slot1");
    MakeReadOnly("data/save");
    MakeReadOnlyFile("data/other/KEEP.txt");  // not a working folder
    CTalvik::ClearReadOnlyFolders();
    for (const char* szPath : {"data/save", "data/save/slot1", "data/save/slot1/GAME.gam", "data/cache/Base.duv"}) {
        EXPECT_TRUE(Writable(szPath)) << szPath;
    }
    EXPECT_FALSE(Writable("data/other/KEEP.txt"));
}

TEST_F(StartFoldersTest, LinksAreNeverFollowed) {
    MakeReadOnlyFile("outside/secret.txt");
    MakeReadOnlyFile("outside/folder/inner.txt");
    MakeReadOnly("outside/folder");
    MakeReadOnlyFile("data/save/slot1/GAME.gam");
    // A link back to its own folder would make the walk endless.
    fs::create_directory_symlink(".", Path("data/save/slot1/a"));
    fs::create_directory_symlink(Path("outside/folder"), Path("data/save/slot1/away"));
    fs::create_symlink(Path("outside/secret.txt"), Path("data/save/slot1/secret.txt"));
    // A working folder that is itself a link to somewhere else.
    fs::create_directory_symlink(Path("outside"), Path("data/cache"));

    CTalvik::ClearReadOnlyFolders();

    EXPECT_TRUE(Writable("data/save/slot1/GAME.gam"));
    EXPECT_FALSE(Writable("outside/secret.txt"));
    EXPECT_FALSE(Writable("outside/folder"));
    EXPECT_FALSE(Writable("outside/folder/inner.txt"));
}

}  // namespace
