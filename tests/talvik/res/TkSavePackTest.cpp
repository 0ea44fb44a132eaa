// Save folders packed into one pack and unpacked again, byte for byte; the
// files kept loose; and packs from elsewhere that lie, refused whole before
// anything is written.
#include "ArchiveTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "res/TkSavePack.h"

namespace {

class SavePackTest : public ArchiveFolderTest {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so it has to be called by hand, and before the
        // files below are written.
        ArchiveFolderTest::SetUp();
        WriteSettings();
        // The one archive is empty, so the content under test comes from the save folders alone.
        WriteData({{"data\\A.duv", 0x1, CArchiveWriter::Write({}), "data/A.duv"}}, {});
    }
    std::vector<uint8_t> Read(const std::string& sRelative) {
        std::vector<uint8_t> aBytes;
        // ASSERT macros cannot be used in a function that returns a value. A missing file is
        // reported by name and read as empty, and the test goes on.
        EXPECT_TRUE(ReadWholeFile(Path(sRelative), aBytes)) << sRelative;
        return aBytes;
    }
    // The plain files of a folder, by name.
    std::vector<std::string> Files(const std::string& sRelative) {
        std::vector<std::string> aNames;
        std::error_code cError;
        // With the error code, a missing folder gives an empty list instead of an exception.
        for (const auto& cItem : std::filesystem::directory_iterator(Path(sRelative), cError)) {
            if (cItem.is_regular_file()) aNames.push_back(cItem.path().filename().string());
        }
        // Directory order is unspecified, so the names are sorted for comparison. The sort is by
        // byte: capitals come first, which puts "worldmap.wmp" after "QUORVEL.SAV" in the expected
        // lists.
        std::sort(aNames.begin(), aNames.end());
        return aNames;
    }
};

TEST_F(SavePackTest, AFolderPacksIntoOnePackAndUnpacksByteForByte) {
    // AR0100.ARE, EMPTY.STO and LOCALS.VAR go into the pack. The other five stay loose, whatever
    // the case of their letters. The sizes cover an empty file, a tiny one and one above 65,535
    // bytes.
    std::map<std::string, std::vector<uint8_t>> aFiles = {
        {"AR0100.ARE", Pattern(70000, 1)}, {"EMPTY.STO", {}},
        {"LOCALS.VAR", Pattern(3, 2)},     {"QUORVEL.GAM", Pattern(100, 3)},
        {"PORTRAIT.bmp", Pattern(50, 4)},  {"worldmap.wmp", Pattern(60, 5)},
        {"EXPMAP.WMP", Pattern(70, 6)},    {"QUORVEL.GAX", Pattern(80, 7)},
    };
    for (const auto& cFile : aFiles) WriteFile("save/slot/" + cFile.first, cFile.second);
    WriteText("save/slot/sub/inner.txt", "folders stay");
    CArchiveTalvik app;
    app.InitKeyTable();
    CDimm& dimm = app.cDimm;

    // The "hd0:" alias stands for the test's base folder, so this is the same folder as
    // Path("save/slot").
    ASSERT_TRUE(dimm.PackSaveFolder("hd0:\\save\\slot"));
    // The three packed files are gone from the folder: packing moves them into QUORVEL.SAV rather
    // than copying them.
    EXPECT_EQ(Files("save/slot"), (std::vector<std::string>{"EXPMAP.WMP", "PORTRAIT.bmp", "QUORVEL.GAM", "QUORVEL.GAX",
                                                            "QUORVEL.SAV", "worldmap.wmp"}));
    EXPECT_TRUE(Exists("save/slot/sub/inner.txt"));

    // A file of another game is gone after unpacking.
    WriteText("save/slot/STALE.ARE", "old");
    // Unpacking makes the folder match the save: plain files that are neither loose nor in the
    // pack are deleted, then the pack itself goes. Subfolders are left alone.
    ASSERT_TRUE(dimm.UnpackSaveFolder("hd0:\\save\\slot", "000000001-slot"));
    for (const auto& cFile : aFiles) EXPECT_EQ(Read("save/slot/" + cFile.first), cFile.second) << cFile.first;
    EXPECT_FALSE(Exists("save/slot/QUORVEL.SAV"));
    EXPECT_FALSE(Exists("save/slot/STALE.ARE"));
    EXPECT_TRUE(Exists("save/slot/sub/inner.txt"));
}

TEST_F(SavePackTest, LooseFilesAloneMakeAnEmptyPackAndEmptyFoldersGiveFalse) {
    WriteText("save/loose/QUORVEL.GAM", "game");
    WriteText("save/loose/face.BMP", "face");
    (void)system(("mkdir -p '" + Path("save/empty") + "'").c_str());
    CArchiveTalvik app;
    app.InitKeyTable();
    ASSERT_TRUE(app.cDimm.PackSaveFolder("hd0:\\save\\loose"));
    // With nothing to pack, the pack is its eight signature bytes and no entry. It is still
    // written, so the folder counts as a save.
    EXPECT_EQ(Read("save/loose/QUORVEL.SAV"), (std::vector<uint8_t>{'S', 'A', 'V', ' ', 'V', '1', '.', '0'}));
    EXPECT_TRUE(Exists("save/loose/QUORVEL.GAM"));
    EXPECT_FALSE(app.cDimm.PackSaveFolder("hd0:\\save\\empty"));
    // Even the default save needs some content: a folder with no files is refused here, while one
    // holding just QUORVEL.GAM is accepted under that name in a later test.
    EXPECT_FALSE(app.cDimm.UnpackSaveFolder("hd0:\\save\\empty", "default"));
    EXPECT_FALSE(Exists("save/empty/QUORVEL.SAV"));
}

// A save copies the game's working folder and packs the copy: the copy holds
// the loose files and the pack, and the working folder keeps every file.
TEST_F(SavePackTest, PackingACopyTakesNothingFromTheFolderCopied) {
    std::map<std::string, std::vector<uint8_t>> aFiles = {
        {"AR0100.ARE", Pattern(70000, 1)}, {"EMPTY.STO", {}},
        {"QUORVEL.GAM", Pattern(100, 3)},  {"PORTRAIT.bmp", Pattern(50, 4)},
        {"WORLDMAP.WMP", Pattern(60, 5)},
    };
    for (const auto& cFile : aFiles) WriteFile("work/" + cFile.first, cFile.second);
    (void)system(("mkdir -p '" + Path("empty/sub") + "'").c_str());
    CArchiveTalvik app;
    app.InitKeyTable();
    CDimm& dimm = app.cDimm;

    // Packing deletes what it packs, so it is run on a copy. Pointed at the working folder, it
    // would take AR0100.ARE and EMPTY.STO away from the running game.
    ASSERT_TRUE(dimm.CopyDirectory("hd0:\\work", "hd0:\\copied"));
    ASSERT_TRUE(dimm.PackSaveFolder("hd0:\\copied"));
    EXPECT_EQ(Files("copied"),
              (std::vector<std::string>{"PORTRAIT.bmp", "QUORVEL.GAM", "QUORVEL.SAV", "WORLDMAP.WMP"}));
    for (const auto& cFile : aFiles) EXPECT_EQ(Read("work/" + cFile.first), cFile.second) << cFile.first;
    ASSERT_TRUE(dimm.UnpackSaveFolder("hd0:\\copied", "000000001-copied"));
    for (const auto& cFile : aFiles) EXPECT_EQ(Read("copied/" + cFile.first), cFile.second) << cFile.first;

    // A folder without a plain file gives no save.
    EXPECT_FALSE(dimm.CopyDirectory("hd0:\\empty", "hd0:\\none") && dimm.PackSaveFolder("hd0:\\none"));
    // The source holds just a subfolder. It does not matter whether the copy or the packing
    // refuses it, as long as no pack appears.
    EXPECT_FALSE(Exists("none/QUORVEL.SAV"));
}

TEST_F(SavePackTest, AFolderWithoutPackUnpacksOnlyForTheDefaultSave) {
    WriteText("save/a/QUORVEL.GAM", "game");
    CArchiveTalvik app;
    app.InitKeyTable();
    // A missing pack is accepted under the name "default" and is an error under another name. The
    // loose file survives both calls.
    EXPECT_TRUE(app.cDimm.UnpackSaveFolder("hd0:\\save\\a", "default"));
    EXPECT_FALSE(app.cDimm.UnpackSaveFolder("hd0:\\save\\a", "000000002-Other"));
    EXPECT_TRUE(Exists("save/a/QUORVEL.GAM"));
}

TEST_F(SavePackTest, ThePackNameComesFromTheSaveName) {
    struct Case {
        const char* szSave;
        const char* szPack;
    };
    // The last path part is used, without a trailing backslash. Leading digits are dropped when a
    // dash follows them directly: "12a-b" has a letter in between and "123" has no dash, so both
    // stay whole.
    const Case cases[] = {
        {"000000001-Quick Save", "Quick Save.SAV"},
        {"save\\000000007-Name\\", "Name.SAV"},
        {"default", "default.SAV"},
        {"12a-b", "12a-b.SAV"},
        {"123", "123.SAV"},
    };
    for (const Case& c : cases) EXPECT_STREQ(CSavePack::PackNameFromSaveName(c.szSave), c.szPack) << c.szSave;
    // Names are compared without regard to case, and the pack's own name counts as loose. A
    // shortened ending such as "QUORVEL.G" or "EXPMAP.WM" is not enough.
    EXPECT_TRUE(CSavePack::IsLooseFile("quorvel.gam", "QUORVEL.SAV"));
    EXPECT_TRUE(CSavePack::IsLooseFile("Worldmap.Wmp", "QUORVEL.SAV"));
    EXPECT_TRUE(CSavePack::IsLooseFile("quorvel.sav", "QUORVEL.SAV"));
    EXPECT_FALSE(CSavePack::IsLooseFile("QUORVEL.G", "QUORVEL.SAV"));
    EXPECT_FALSE(CSavePack::IsLooseFile("EXPMAP.WM", "QUORVEL.SAV"));
}

TEST_F(SavePackTest, APackThatLiesIsRefusedBeforeAnythingIsWritten) {
    SPackFile cGood{"AR0100.ARE", Pattern(500, 1)};
    // The bad entry comes second, behind a good one. Code that wrote entries as it checked them
    // would leave AR0100.ARE behind, and the file list below would show it.
    auto withSecond = [&](const std::string& sName) {
        return CPackWriter::WriteSavePack({cGood, SPackFile{sName, Pattern(10, 2)}});
    };
    std::vector<uint8_t> aGood = CPackWriter::WriteSavePack({cGood});
    // Offsets: the name length at 8, the name (11 bytes) at 12, the expanded
    // size at 23, the compressed size at 27.
    auto withField = [&](size_t nOffset, uint32_t nValue) {
        // Each case alters its own copy, so one field is wrong at a time and the refusal can be
        // put down to it.
        std::vector<uint8_t> a = aGood;
        PutDword(a, nOffset, nValue);
        return a;
    };
    std::vector<uint8_t> aCut = aGood;
    // The compressed size in the entry is unchanged, so it now reaches three bytes past the end of
    // the pack.
    aCut.resize(aCut.size() - 3);
    // 200,000 bytes stated as 1,000: past twice the least room of 65,535.
    std::vector<uint8_t> aBeyondTwice = CPackWriter::WriteSavePack({SPackFile{"AR0100.ARE", Pattern(200000, 1)}});
    // Offset 23 holds here too, as the name is the same. Twice 65,535 is 131,070, which is still
    // too little for 200,000 bytes.
    PutDword(aBeyondTwice, 23, 1000);
    std::vector<uint8_t> aUnterminated = aGood;
    // Byte 22 is the terminator: the name starts at 12 and has ten letters. The stated length of
    // 11 stays right, but no zero ends the name.
    aUnterminated[22] = 'X';
    struct Case {
        const char* szWhat;
        std::vector<uint8_t> aBytes;
    };
    // The names cover ways out of the folder (separators, prefixes, the parent), lengths of zero
    // and 300, a duplicate that differs just in case, and files that belong outside the pack.
    const Case cases[] = {
        {"a name that climbs out", withSecond("../../../evil.txt")},
        {"a name with a backslash", withSecond("..\\evil.txt")},
        {"a name with a slash", withSecond("sub/evil.txt")},
        {"a drive prefix", withSecond("c:evil.txt")},
        {"an alias prefix", withSecond("hd0:evil.txt")},
        {"the parent folder", withSecond("..")},
        {"an over-long name", withSecond(std::string(300, 'e'))},
        {"an empty name", withSecond("")},
        {"the same name in another case", withSecond("ar0100.are")},
        {"the game record, kept loose", withSecond("QUORVEL.GAM")},
        {"the pack itself", withSecond("QUORVEL.SAV")},
        {"a name not terminated", aUnterminated},
        {"a name length past the end", withField(8, 0x10000000)},
        {"compressed bytes past the end", withField(27, 0x10000000)},
        {"a cut stream", aCut},
        {"a stream past twice the room for its stated size", aBeyondTwice},
        {"another signature", withField(0, 0x21212121)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        (void)system(("rm -rf '" + Path("save") + "' '" + Path("evil.txt") + "'").c_str());
        // The folder is rebuilt for each case because a refusal removes the pack, and leftovers
        // could hide a write.
        WriteText("save/slot/QUORVEL.GAM", "game");
        WriteText("save/slot/KEEP.ARE", "stays while the pack is refused");
        WriteFile("save/slot/QUORVEL.SAV", c.aBytes);
        CArchiveTalvik app;
        app.InitKeyTable();
        EXPECT_FALSE(app.cDimm.UnpackSaveFolder("hd0:\\save\\slot", "000000001-slot"));
        // A refused pack is deleted, yet the folder is not cleared: KEEP.ARE would be gone had the
        // pack been accepted, as STALE.ARE is in the first test.
        EXPECT_EQ(Files("save/slot"), (std::vector<std::string>{"KEEP.ARE", "QUORVEL.GAM"}));
        // These are the places the names aim at: "hd0:evil.txt" at the base folder, "..\evil.txt"
        // at "save", and "sub/evil.txt" at a new subfolder of the slot.
        EXPECT_FALSE(Exists("evil.txt"));
        EXPECT_FALSE(Exists("save/evil.txt"));
        EXPECT_FALSE(Exists("save/slot/sub"));
        EXPECT_NE(ReadLog().find("refused"), std::string::npos);
    }
}

// A wrong stated size costs nothing: the file is what its stream gives, into
// room for the stated size and once more into twice that room, and a short
// stream that claims half a gigabyte sets aside no more than it can fill.
TEST_F(SavePackTest, AnEntryWhoseStatedSizeIsWrongUnpacksAtItsOwnLength) {
    struct Case {
        const char* szWhat;
        uint32_t nFile;
        uint32_t nStated;
    };
    // The first room is the stated size but at least 65,535. For 100,000 stated as 1,000 that
    // fails and 131,070 fits; for 300,000 stated as 150,001 the second room is 300,002, just
    // enough. The 20,000 stated as zero fit at once.
    const Case cases[] = {
        {"one too small", 500, 499},
        {"one too large", 500, 501},
        {"far too large", 500, 0xFFFFFFFF},
        {"a small stream that claims 512 MB", 500, 0x20000000},
        {"past the least room, within twice it", 100000, 1000},
        {"too small by nearly a factor of two", 300000, 150001},
        {"zero for a whole file", 20000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        (void)system(("rm -rf '" + Path("save") + "'").c_str());
        WriteText("save/slot/QUORVEL.GAM", "game");
        std::vector<uint8_t> aPack = CPackWriter::WriteSavePack({SPackFile{"AR0100.ARE", Pattern(c.nFile, 1)}});
        // 23 is the offset of the expanded size for a ten-letter name, so the entry must keep the
        // name AR0100.ARE.
        PutDword(aPack, 23, c.nStated);
        WriteFile("save/slot/QUORVEL.SAV", aPack);
        CArchiveTalvik app;
        app.InitKeyTable();
        EXPECT_TRUE(app.cDimm.UnpackSaveFolder("hd0:\\save\\slot", "000000001-slot"));
        // The file has the stream's length, neither cut to the stated size nor padded up to it.
        EXPECT_EQ(Read("save/slot/AR0100.ARE"), Pattern(c.nFile, 1));
        EXPECT_FALSE(Exists("save/slot/QUORVEL.SAV"));
    }
}

TEST_F(SavePackTest, ASaveNameThatIsNoPlainNameNeverReachesOutsideTheFolder) {
    WriteText("save/slot/QUORVEL.GAM", "game");
    // From "save/slot", the save name used below would lead to exactly this file if it were
    // followed as a path: x and the first ".." cancel out, and two more reach the base folder.
    WriteText("outside.SAV", "someone else's file");
    WriteFile("save/slot/QUORVEL.SAV", CPackWriter::WriteSavePack({SPackFile{"A.ARE", Pattern(5, 1)}}));
    CArchiveTalvik app;
    app.InitKeyTable();
    // The call still succeeds, because the pack is found in the folder as QUORVEL.SAV. The odd
    // save name neither stops it nor touches the file outside.
    EXPECT_TRUE(app.cDimm.UnpackSaveFolder("hd0:\\save\\slot", "x/../../../outside"));
    EXPECT_TRUE(Exists("outside.SAV"));
    EXPECT_EQ(Read("save/slot/A.ARE"), Pattern(5, 1));
}

}  // namespace
