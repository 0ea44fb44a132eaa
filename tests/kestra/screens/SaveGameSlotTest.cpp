// The saved-game slot list of the load and save screens: folder names and
// their numbers, the names a save may not take, the game record's time and
// chapter read with every bound checked, and the list built from a save root
// (order, "default" left out, the empty slot, pictures that cannot be shown).
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BitmapWriter.h"
#include "GameRecordWriter.h"
#include "creatures/ItemTestSupport.h"
#include "game/VntGame.h"
#include "screens/SaveGameSlot.h"

namespace {

// The record is built through an iterator pair, so zero bytes inside it survive and tests can cut
// or patch the string as raw bytes. A failed conversion is reported with EXPECT because an ASSERT
// cannot return from a function that gives a value; the caller then goes on with whatever bytes
// were written.
std::string GameRecord(const nlohmann::json& cSource) {
    std::vector<uint8_t> a;
    std::string sError;
    EXPECT_TRUE(CGameRecordWriter::GameRecordFromJson(cSource, a, sError)) << sError;
    return std::string(a.begin(), a.end());
}

// Overwrites four bytes in place, lowest byte first: 0xFFFFFFF0 becomes F0 FF FF FF. Nothing
// checks the position, so nAt + 3 must lie inside the string.
void Put32(std::string& s, size_t nAt, uint32_t n) {
    for (int i = 0; i < 4; i++) s[nAt + i] = static_cast<char>(n >> (8 * i));
}

// Only the first hyphen splits a folder name, so "Auto-Save" keeps its own. The number is -1 when
// no digits stand before that hyphen, which keeps such folders apart from the real number 0;
// without a hyphen the whole name is the slot name, as with "12word".
TEST(SaveGameSlotNames, FolderNamesGiveTheSlotNameAndTheSaveNumber) {
    struct {
        const char* szFolder;
        const char* szSlot;
        LONG nNumber;
    } aCases[] = {
        {"000000005-Harbour", "Harbour", 5},
        {"000000000-Auto-Save", "Auto-Save", 0},
        {"12-word", "word", 12},
        {"word", "word", -1},
        {"12word", "12word", -1},
        {"-lost", "lost", -1},
        {"7-", "", 7},
        {"", "", -1},
        // Too many digits for a number: the highest a save can have.
        {"123456789012345678901-long", "long", 999999999},
    };
    for (const auto& c : aCases) {
        CString sSlot;
        // No case expects -2, so a parse that leaves the number untouched fails.
        LONG nNumber = -2;
        CSaveGameSlot::ParseFolderName(c.szFolder, sSlot, nNumber);
        EXPECT_STREQ(sSlot, c.szSlot) << c.szFolder;
        EXPECT_EQ(nNumber, c.nNumber) << c.szFolder;
    }
}

// The refusal is the string number of the message, or -1 for a name that may be used. Device names
// match in any letter case but only as the whole name, so "console" and "Con 2" pass.
TEST(SaveGameSlotNames, ReservedDeviceNamesAndFileCharactersAreRefused) {
    const LONG BAD = CSaveGameSlotList::STRREF_NAME_BAD_CHARACTER;
    const LONG RESERVED = CSaveGameSlotList::STRREF_NAME_RESERVED;
    struct {
        const char* szName;
        LONG nRefusal;
    } aCases[] = {
        {"Con", RESERVED}, {"AUX", RESERVED}, {"prn", RESERVED}, {"?", BAD},     {"a.b", BAD},
        {"x:y", BAD},      {"<", BAD},        {"a|b", BAD},      {"*", BAD},     {"a/b", BAD},
        {"a\\b", BAD},     {"\"q\"", BAD},    {"console", -1},   {"Tavik", -1}, {"Con 2", -1},
    };
    for (const auto& c : aCases) EXPECT_EQ(CSaveGameSlotList::GetSaveNameRefusal(c.szName), c.nRefusal) << c.szName;
    EXPECT_STREQ(CSaveGameSlotList::TrimSaveName("  Harbour \t"), "Harbour");
    EXPECT_STREQ(CSaveGameSlotList::TrimSaveName("   "), "");
}

// The decoy CHAPTERX with 5 stands between the two CHAPTER entries: a match on the beginning of
// the name alone would still end at 3, but one that stopped at the first entry would give 1.
TEST(SaveGameSlotRecord, TheHeaderGivesTicksAndTheLastChapterVariable) {
    const std::string s = GameRecord({{"time", 7200},
                                      {"variables",
                                       {{{"name", "CHAPTER"}, {"value", 1}},
                                        {{"name", "CHAPTERX"}, {"value", 5}},
                                        {{"name", "CHAPTER"}, {"value", 3}}}}});
    DWORD nTime = 1;
    LONG nChapter = 1;
    CString sWhy;
    ASSERT_TRUE(CSaveGameSlot::ReadGameRecordHeader(reinterpret_cast<const BYTE*>(s.data()),
                                                    static_cast<DWORD>(s.size()), nTime, nChapter, sWhy));
    // The record's time is turned into ticks at 15 to the unit: 7200 gives 108000.
    EXPECT_EQ(nTime, 7200u * 15);
    EXPECT_EQ(nChapter, 3);

    const std::string sNegative = GameRecord({{"variables", {{{"name", "CHAPTER"}, {"value", -4}}}}});
    ASSERT_TRUE(CSaveGameSlot::ReadGameRecordHeader(reinterpret_cast<const BYTE*>(sNegative.data()),
                                                    static_cast<DWORD>(sNegative.size()), nTime, nChapter, sWhy));
    // A negative chapter is raised to 0. The variable still held 3 from the read before, so 0 also
    // shows that it was written.
    EXPECT_EQ(nChapter, 0);
}

TEST(SaveGameSlotRecord, ARecordThatIsNotWholeIsRefusedWithNothingRead) {
    const std::string sGood = GameRecord({{"time", 60}, {"variables", {{{"name", "CHAPTER"}, {"value", 2}}}}});
    std::string sSignature = sGood;
    // Byte 4 is the "V" of "GAMEV1.1", so the first four letters still match and the version part
    // has to be compared too.
    sSignature[4] = 'X';
    std::string sPastEnd = sGood;
    Put32(sPastEnd, 60, 6);  // six variables where one and the familiar block lie
    std::string sHuge = sGood;
    // With a count this large, the size of the table no longer fits in 32 bits, so a bounds check
    // that multiplies in 32 bits could wrap.
    Put32(sHuge, 60, 0x7FFFFFFF);
    std::string sOffset = sGood;
    // Sixteen more than this offset wraps to 0 in 32 bits, so an end computed by plain addition
    // could seem to lie inside the record.
    Put32(sOffset, 56, 0xFFFFFFF0);
    for (const std::string& s : {sGood.substr(0, 100), sSignature, sPastEnd, sHuge, sOffset, std::string()}) {
        // Both results start at 1, so the zeros expected below prove that a refused read clears
        // them.
        DWORD nTime = 1;
        LONG nChapter = 1;
        CString sWhy;
        EXPECT_FALSE(CSaveGameSlot::ReadGameRecordHeader(reinterpret_cast<const BYTE*>(s.data()),
                                                         static_cast<DWORD>(s.size()), nTime, nChapter, sWhy));
        EXPECT_FALSE(sWhy.IsEmpty());
        EXPECT_EQ(nTime, 0u);
        EXPECT_EQ(nChapter, 0);
    }
}

// Each test starts with an empty "save" folder under the resource folder. MakeSave fills it, a
// list enumerates it, and Names gives the slot names in list order for comparing order and content
// in one step.
class SaveGameSlotListTest : public ResourceFolderTest {
protected:
    void SetUp() override {
        ResourceFolderTest::SetUp();
        std::filesystem::create_directories(PathOf("save"));
    }
    // Calling this again for an existing folder is allowed and rewrites its record. The time of
    // 100 is listed as 1500 ticks.
    void MakeSave(const std::string& sFolder, int nChapter = 0) {
        std::filesystem::create_directories(PathOf("save/" + sFolder));
        WriteFile("save/" + sFolder + "/QUORVEL.GAM",
                  GameRecord({{"time", 100}, {"variables", {{{"name", "CHAPTER"}, {"value", nChapter}}}}}));
    }
    std::vector<std::string> Names(const CSaveGameSlotList& cList) {
        std::vector<std::string> a;
        for (const auto& p : cList.m_aGameSlots) a.push_back(static_cast<LPCSTR>(p->m_sSlotName));
        return a;
    }
};

TEST_F(SaveGameSlotListTest, ANewSaveTakesTheNumberAfterTheHighestFolder) {
    MakeSave("000000000-Auto-Save");
    MakeSave("000000001-Quick-Save");
    CSaveGameSlotList cSave(TRUE);
    cSave.EnumerateGameSlots(Game());
    // Two folders and the empty slot that a save list adds at its end.
    ASSERT_EQ(cSave.m_nNumGameSlots, 3);
    // A save list leaves the built-in numbers 0 and 1 out of the highest number, so it stays -1
    // here; the first new save is nevertheless numbered 3.
    EXPECT_EQ(cSave.m_nMaxSaveNumber, -1);
    EXPECT_STREQ(cSave.MakeSaveFolderName(2, "Harbour"), "000000003-Harbour");

    MakeSave("000000005-Harbour", 2);
    // Enumerating again replaces the earlier entries: the same object now holds four, not seven.
    cSave.EnumerateGameSlots(Game());
    EXPECT_EQ(Names(cSave), (std::vector<std::string>{"Auto-Save", "Quick-Save", "Harbour", ""}));
    EXPECT_EQ(cSave.m_nMaxSaveNumber, 5);
    EXPECT_STREQ(cSave.MakeSaveFolderName(3, "Dock"), "000000006-Dock");
    // Over the numbered save: its number stays, the name is the new one.
    EXPECT_STREQ(cSave.MakeSaveFolderName(2, "Dock"), "000000005-Dock");
    EXPECT_EQ(cSave.GetGameSlot(2)->m_nChapter, 2);
    EXPECT_EQ(cSave.GetGameSlot(2)->m_nGameTime, 1500u);

    // The load screen counts the built-in numbers too and has no empty slot.
    CSaveGameSlotList cLoad(FALSE);
    MakeSave("000000000-Auto-Save");
    // With Harbour gone only numbers 0 and 1 remain, so a highest number of 1 can come only from
    // the built-in saves.
    std::filesystem::remove_all(PathOf("save/000000005-Harbour"));
    cLoad.EnumerateGameSlots(Game());
    EXPECT_EQ(cLoad.m_nNumGameSlots, 2);
    EXPECT_EQ(cLoad.m_nMaxSaveNumber, 1);
}

TEST_F(SaveGameSlotListTest, FoldersWithoutALeadingNumberAndTheWorkingFolder) {
    MakeSave("12-word");
    MakeSave("word");
    MakeSave("default");
    // A folder without a game record is not listed.
    std::filesystem::create_directories(PathOf("save/norecord"));
    CSaveGameSlotList cSave(TRUE);
    cSave.EnumerateGameSlots(Game());
    // Two folders may show the same slot name; m_sFileName tells them apart.
    EXPECT_EQ(Names(cSave), (std::vector<std::string>{"word", "word", ""}));
    EXPECT_STREQ(cSave.GetGameSlot(0)->m_sFileName, "12-word");
    EXPECT_EQ(cSave.m_nMaxSaveNumber, 12);
    // Saving over an entry keeps its digits as they were written, "12" and not "000000012". The
    // entry without a number gets the next one, 12 + 1, padded to nine digits.
    EXPECT_STREQ(cSave.MakeSaveFolderName(0, "New"), "12-New");
    EXPECT_STREQ(cSave.MakeSaveFolderName(1, "New"), "000000013-New");
    // The empty slot shows and can be saved to, never deleted.
    cSave.SetTopGameSlot(0);
    EXPECT_TRUE(cSave.IsGameSlotValid(2));
    EXPECT_FALSE(cSave.IsGameSlotDeletable(2));
    EXPECT_TRUE(cSave.IsGameSlotDeletable(1));
    EXPECT_FALSE(cSave.IsGameSlotValid(3));
    EXPECT_FALSE(cSave.IsGameSlotValid(-1));
}

TEST_F(SaveGameSlotListTest, AnEmptyRootAndTheTopSlotClampedToTheList) {
    CSaveGameSlotList cLoad(FALSE);
    // A top slot left over from a longer list must be pulled back by the enumeration, or it would
    // point past the end.
    cLoad.m_nTopGameSlot = 7;
    cLoad.EnumerateGameSlots(Game());
    EXPECT_EQ(cLoad.m_nNumGameSlots, 0);
    EXPECT_EQ(cLoad.m_nTopGameSlot, 0);
    for (int n = 0; n < GAME_SLOTS; n++) EXPECT_FALSE(cLoad.IsGameSlotValid(n));
    CSaveGameSlotList cSave(TRUE);
    cSave.EnumerateGameSlots(Game());
    EXPECT_EQ(cSave.m_nNumGameSlots, 1);
    EXPECT_TRUE(cSave.IsGameSlotValid(0));
    EXPECT_FALSE(cSave.IsGameSlotDeletable(0));

    // Makes numbers 3 to 9. The prefix has eight zeros, so the sum must stay a single digit to
    // give nine in all.
    for (int i = 0; i < 7; i++) MakeSave("00000000" + std::to_string(i + 3) + "-S");
    cLoad.EnumerateGameSlots(Game());
    cLoad.SetTopGameSlot(99);
    // The highest top slot for seven saves is 3, which leaves four entries from there to the end.
    EXPECT_EQ(cLoad.m_nTopGameSlot, 3);
    cLoad.SetTopGameSlot(-2);
    EXPECT_EQ(cLoad.m_nTopGameSlot, 0);
}

TEST_F(SaveGameSlotListTest, PicturesThatCannotBeShownLeaveTheirHoldersEmpty) {
    MakeSave("000000003-Pictures");
    SBitmapSource cBitmap;
    cBitmap.nWidth = 4;
    cBitmap.nHeight = 2;
    cBitmap.nBits = 24;
    cBitmap.aPixels.assign(8, 0x102030);
    const std::vector<uint8_t> aBitmap = CBitmapWriter::WriteBitmap(cBitmap);
    const std::string sBitmap(aBitmap.begin(), aBitmap.end());
    WriteFile("save/000000003-Pictures/QUORVEL.BMP", sBitmap);
    // The two headers of a standard bitmap take 54 bytes, so 40 end inside them.
    WriteFile("save/000000003-Pictures/PORTRT0.BMP", sBitmap.substr(0, 40));  // cut short
    // The "BM" mark is right here, so looking at the mark alone would accept this file.
    WriteFile("save/000000003-Pictures/PORTRT1.BMP", "BM not a bitmap at all");
    // A good picture after two bad ones shows that each portrait is judged by itself.
    WriteFile("save/000000003-Pictures/PORTRT2.BMP", sBitmap);
    CSaveGameSlotList cLoad(FALSE);
    cLoad.EnumerateGameSlots(Game());
    ASSERT_EQ(cLoad.m_nNumGameSlots, 1);
    const CSaveGameSlot* p = cLoad.GetGameSlot(0);
    EXPECT_TRUE(CSaveGameSlot::HasPicture(p->m_resScreenShot));
    const BOOL aExpected[CSAVEGAMESLOT_PORTRAITS] = {FALSE, FALSE, TRUE, FALSE, FALSE, FALSE};
    for (int i = 0; i < CSAVEGAMESLOT_PORTRAITS; i++) {
        EXPECT_EQ(CSaveGameSlot::HasPicture(p->m_resPortraits[i]), aExpected[i]) << i;
    }
    // A record cut short is listed without time or chapter.
    WriteFile("save/000000003-Pictures/QUORVEL.GAM", "GAMEV1.1");
    // The record now has its signature and nothing behind it. Unlike a folder with no record at
    // all, the save stays in the list.
    cLoad.EnumerateGameSlots(Game());
    ASSERT_EQ(cLoad.m_nNumGameSlots, 1);
    EXPECT_EQ(cLoad.GetGameSlot(0)->m_nGameTime, 0u);
    EXPECT_EQ(cLoad.GetGameSlot(0)->m_nChapter, 0);
    cLoad.FreeGameSlots();
    EXPECT_EQ(cLoad.m_nNumGameSlots, 0);
}

// The sample save folders, as the builder writes them from the manifest's
// entries under "seeds\\save\\", listed as the save screen lists them.
TEST_F(SaveGameSlotListTest, TheSampleSaveFoldersListInOrderWithTheirChapterAndPicture) {
    std::ifstream cManifest(std::filesystem::path(QV_SOURCE_DIR) / "data" / "manifest.json");
    const nlohmann::json j = nlohmann::json::parse(cManifest);
    const std::string sPrefix = "seeds\\save\\";
    int nWritten = 0;
    for (const nlohmann::json& cEntry : j["outputs"]) {
        std::string sTarget = cEntry.value("target", "");
        if (sTarget.compare(0, sPrefix.size(), sPrefix) != 0) continue;
        sTarget = "save/" + sTarget.substr(sPrefix.size());
        // The manifest writes targets with backslashes; they are turned so that the path splits
        // into folders on platforms where a backslash is an ordinary character.
        std::replace(sTarget.begin(), sTarget.end(), '\\', '/');
        std::filesystem::create_directories(std::filesystem::path(PathOf(sTarget)).parent_path());
        const nlohmann::json cSource = Source("saves/slots", std::filesystem::path(cEntry.value("source", "")).stem());
        std::vector<uint8_t> a;
        std::string sError;
        // Whatever is not marked as a bitmap is taken for a game record.
        if (cEntry.value("kind", "") == "bitmap") {
            SBitmapSource cBitmap;
            ASSERT_TRUE(CBitmapWriter::BitmapFromJson(cSource, cBitmap, sError)) << sError;
            a = CBitmapWriter::WriteBitmap(cBitmap);
        } else {
            ASSERT_TRUE(CGameRecordWriter::GameRecordFromJson(cSource, a, sError)) << sError;
        }
        WriteFile(sTarget, std::string(a.begin(), a.end()));
        nWritten++;
    }
    // Four records, one for each listed save, and Harbour's picture. The count also stops the test
    // if the prefix no longer matches any manifest entry.
    ASSERT_EQ(nWritten, 5);
    CSaveGameSlotList cSave(TRUE);
    cSave.EnumerateGameSlots(Game());
    EXPECT_EQ(Names(cSave), (std::vector<std::string>{"Auto-Save", "Quick-Save", "Harbour", "Lighthouse", ""}));
    EXPECT_EQ(cSave.m_nMaxSaveNumber, 12);
    // Slot 4 is the empty one and takes a new number, 12 + 1. Slot 3 is an existing save and keeps
    // its unpadded "12".
    EXPECT_STREQ(cSave.MakeSaveFolderName(4, "Next"), "000000013-Next");
    EXPECT_STREQ(cSave.MakeSaveFolderName(3, "Tower"), "12-Tower");
    const CSaveGameSlot* pHarbour = cSave.GetGameSlot(2);
    EXPECT_EQ(pHarbour->m_nChapter, 2);
    EXPECT_EQ(pHarbour->m_nGameTime, 7200u * 15);
    EXPECT_TRUE(CSaveGameSlot::HasPicture(pHarbour->m_resScreenShot));
    EXPECT_FALSE(CSaveGameSlot::HasPicture(cSave.GetGameSlot(0)->m_resScreenShot));
}

}  // namespace
