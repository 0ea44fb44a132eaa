// The player's folders as the character screens list them, a party
// character's long text, the volume options on the mixer's channels and the
// pending party ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameStateTestSupport.h"
#include "KestraTalvik.h"
#include "sound/TkSoundMixer.h"

namespace {

// Builds real folders and files under the test's own paths, then compares what the game lists from
// them with the expected names; the later tests cover character text, channel volumes and pending
// party ids. Make fills a folder, and Names turns a returned list into a vector and deletes the
// list. TextRef and Override look at the two halves of a character's text: the string reference in
// the creature's base stats and the entry stored under it in the string table.
class GameFoldersTest : public GameStateTest {
protected:
    // The files hold one byte, since the listings tested here go by names and by whether an entry
    // is a file or a folder.
    void Make(const std::string& sFolder, std::initializer_list<const char*> aFiles,
              std::initializer_list<const char*> aFolders = {}) {
        std::filesystem::create_directories(PathOf(sFolder));
        for (const char* sz : aFiles) WriteFile(sFolder + "/" + sz, "x");
        for (const char* sz : aFolders) std::filesystem::create_directories(PathOf(sFolder + "/" + sz));
    }
    // Takes ownership: the list is deleted on return, so pass a freshly returned one and do not
    // keep the pointer. GetNext returns the current entry and moves pos on, which is why the loop
    // has no step of its own.
    static std::vector<std::string> Names(CStringList* pList) {
        std::unique_ptr<CStringList> p(pList);
        std::vector<std::string> a;
        for (POSITION pos = p->GetHeadPosition(); pos != nullptr;) a.push_back(static_cast<LPCSTR>(p->GetNext(pos)));
        return a;
    }
    // The reference lies in four bytes from offset 416 and is copied out because BaseStat
    // addresses single bytes.
    static DWORD TextRef(CGameSprite* p) {
        DWORD n = 0;
        memcpy(&n, &p->BaseStat(416), 4);
        return n;
    }
    std::string Override(DWORD nStrRef) {
        CString s;
        if (!m_pApp->m_cTlkTable.FetchOverride(nStrRef, s)) return "<none>";
        return static_cast<LPCSTR>(s);
    }
};

TEST_F(GameFoldersTest, EachListingKeepsItsKindOfEntryInByteOrder) {
    // A.BCS and a.bs both become A, and both are kept: the script list does not merge equal names,
    // while the sound set list below does.
    Make("scripts", {"A.BCS", "a.bs", "LONGNAME1.BCS", "b.x.y"}, {"SUB"});
    EXPECT_EQ(Names(Game().GetScriptList()), (std::vector<std::string>{"A", "A", "B"}))
        << "the part before the first dot, upper case; a 9-character name and a folder are dropped";
    Make("portraits", {"zed.bmp", "Abe.bmp"});
    EXPECT_EQ(Names(Game().GetPortraitList()), (std::vector<std::string>{"Abe", "zed"})) << "case kept";
    Make("characters", {"hero.chr", "notes.txt", "Ana.CHR"});
    EXPECT_EQ(Names(Game().GetCharacterFileList()), (std::vector<std::string>{"ANA", "HERO"}));
    // Where the file system ignores case, Male1 and MALE1 are one folder; elsewhere they are two
    // that end up as one name. The expected list holds either way.
    Make("sounds", {"file.wav"}, {"Male1", "MALE1", "female"});
    EXPECT_EQ(Names(Game().GetSoundSetList()), (std::vector<std::string>{"FEMALE", "MALE1"}))
        << "folders only, each name once";
}

TEST_F(GameFoldersTest, PlayersNamesAreListedOnlyAsPlainNamesOfTheirLength) {
    const std::string s255(255, 'n');
    struct SCase {
        std::string sFile;
        const char* szListed;  // nullptr: left out
    };
    // A file's name is cut at its first dot and may then have 1 to 8 characters: EIGHTCH8 stays,
    // NINECHAR9 goes, and .bmp has nothing left. A backslash, a colon or a control character also
    // drops the entry.
    const SCase aFiles[] = {
        {"Plain.bmp", "Plain"},
        {"noext", "noext"},
        {"many.dots.in.it.bmp", "many"},
        {"EIGHTCH8.bmp", "EIGHTCH8"},
        {"NINECHAR9.bmp", nullptr},
        {s255, nullptr},
        {s255.substr(0, 251) + ".bmp", nullptr},
        {".bmp", nullptr},
        {"a\\b.bmp", nullptr},
        {"c:d.bmp", nullptr},
        {"tab\tx.bmp", nullptr},
    };
    std::filesystem::create_directories(PathOf("portraits"));
    std::vector<std::string> aExpected;
    for (const SCase& c : aFiles) {
        WriteFile("portraits/" + c.sFile, "x");
        if (c.szListed != nullptr) aExpected.push_back(c.szListed);
    }
    // The table is ordered for reading, the listing by byte value, so the expected names are
    // sorted before the comparison.
    std::sort(aExpected.begin(), aExpected.end());
    EXPECT_EQ(Names(Game().GetPortraitList()), aExpected);

    // Folder names follow other rules: dots stay, letters are raised to upper case, and the limit
    // is 31 characters, so 32 are left out.
    const SCase aFolders[] = {
        {std::string(31, 'S'), "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"},
        {std::string(32, 'T'), nullptr},
        {s255, nullptr},
        {"with.dots", "WITH.DOTS"},
        {"x\\..", nullptr},
        {"e:f", nullptr},
    };
    aExpected.clear();
    for (const SCase& c : aFolders) {
        std::filesystem::create_directories(PathOf("sounds/" + c.sFile));
        if (c.szListed != nullptr) aExpected.push_back(c.szListed);
    }
    std::sort(aExpected.begin(), aExpected.end());
    EXPECT_EQ(Names(Game().GetSoundSetList()), aExpected);
}

TEST_F(GameFoldersTest, AFolderOfMoreNamesThanTheListHoldsListsTheFirstFoundInOrder) {
    std::filesystem::create_directories(PathOf("portraits"));
    const int nFiles = 32767 + 40;
    for (int i = 0; i < nFiles; i++) {
        char sz[16];
        // The prime 7919 does not divide 32807, the number of files, so the remainders run through
        // all numbers once in scattered order: i = 5 gives 39595 - 32807 = 6788. Sorted output can
        // then not come from the order of creation.
        snprintf(sz, sizeof(sz), "P%06d.bmp", (i * 7919) % nFiles);
        WriteFile(std::string("portraits/") + sz, "");
    }
    std::vector<std::string> a = Names(Game().GetPortraitList());
    ASSERT_EQ(a.size(), 32767u);
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
    // Equal names would stand side by side in a sorted list, so comparing neighbours is enough.
    EXPECT_EQ(std::adjacent_find(a.begin(), a.end()), a.end()) << "each file once";
}

TEST_F(GameFoldersTest, AMissingFolderGivesAnEmptyList) {
    EXPECT_TRUE(Names(Game().GetScriptList()).empty());
    EXPECT_TRUE(Names(Game().GetSoundSetList()).empty());
}

TEST_F(GameFoldersTest, ACharactersTextLivesUnderItsSlotsReference) {
    Member();
    Member();
    // The third member stands in slot 2, and the reference grows with the slot: slot 2 gives
    // 62018, slot 4 would give 62020.
    CGameSprite* p = Member();
    Game().SetCharacterText(2, "First words");
    EXPECT_EQ(TextRef(p), 62018u);
    EXPECT_EQ(Override(62018), "First words");
    Game().SetCharacterText(2, "Second words");
    EXPECT_EQ(Override(62018), "Second words") << "the entry is replaced";
    Game().SetCharacterText(4, "Nobody");
    EXPECT_EQ(Override(62020), "<none>") << "an empty slot has nobody to change";
    Game().SetCharacterText(9, "Outside");
    EXPECT_EQ(TextRef(p), 62018u);
}

TEST_F(GameFoldersTest, TheVolumeOptionsSetTheirChannelsOnly) {
    CSoundMixer& cMixer = m_pApp->cSoundMixer;
    cMixer.Init(nullptr, 16, 21);
    // A level none of the options below uses, so a stray write to channel 21 would show.
    cMixer.GetChannel(21)->SetVolume(77);
    Game().m_cOptions.m_nVolumeSFX = 50;
    Game().m_cOptions.m_nVolumeVoices = 20;
    Game().m_cOptions.m_nVolumeAmbients = 130;
    Game().ApplyVolumes(0);
    EXPECT_EQ(cMixer.GetChannel(2)->GetVolume(), 50);
    EXPECT_EQ(cMixer.GetChannel(20)->GetVolume(), 50);
    EXPECT_EQ(cMixer.GetChannel(0)->GetVolume(), 20);
    EXPECT_EQ(cMixer.GetChannel(12)->GetVolume(), 20);
    EXPECT_EQ(cMixer.GetChannel(16)->GetVolume(), 100) << "a value above 100 is ignored";
    EXPECT_EQ(cMixer.GetChannel(21)->GetVolume(), 77) << "no option names channel 21";
}

TEST_F(GameFoldersTest, APendingIdIsAppendedAndCounted) {
    EXPECT_TRUE(Game().AddPendingPartyId(7));
    // The same id again is accepted and counted again; there is no check for duplicates, and the
    // array and the counter grow together.
    EXPECT_TRUE(Game().AddPendingPartyId(7));
    EXPECT_EQ(Game().m_aPendingPartyIds.GetSize(), 2);
    EXPECT_EQ(Game().m_nPendingPartyCount, 2);
    EXPECT_EQ(Game().GetAreaLoadingHint("AR0100"), 9885);
}

}  // namespace
