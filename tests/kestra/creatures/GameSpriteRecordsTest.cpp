// A creature's records outside its file: the area file's record written and
// read, the saved game's record (which other players send too) with the
// quick buttons it restores and the damaged values it refuses, and the body
// that announces a creature to the other players.
#include <gtest/gtest.h>

#include <cstring>

#include "CreatureRulesTestSupport.h"
#include "WinDebug.h"
#include "game/GameSaveCharacter.h"
#include "script/AIScript.h"

namespace {

typedef CGameSpriteEquipment E;
typedef CGameSaveCharacter S;

class GameSpriteRecordsTest : public CreatureRulesTest {
protected:
    void SetUp() override {
        CreatureRulesTest::SetUp();
        // The log goes into a file of the test's own folder, so the base class sets up first.
        // Log() reads it back when a test expects a complaint about a damaged record.
        PlatformSetLogFile(PathOf("records.log").c_str());
    }
    void TearDown() override {
        // Logging to the file is ended before the base class tears down what the path was made
        // from.
        PlatformSetLogFile(nullptr);
        CreatureRulesTest::TearDown();
    }
    std::string Log() { return ReadFile("records.log"); }
    // Record fields have a fixed width and need not end in a zero when full, so the text stops at
    // the first zero or after n bytes, whichever comes first.
    static CString Text(const BYTE* p, size_t n) {
        const void* pZero = memchr(p, 0, n);
        return CString(reinterpret_cast<const char*>(p),
                       static_cast<int>(pZero != nullptr ? static_cast<const BYTE*>(pZero) - p : n));
    }
    // A party member of the game, in the area when one is given.
    CGameSprite* Member(const char* szCreature, CGameArea* pArea, const POINT& pt) {
        CGameSprite* p = Make(SampleFile(szCreature));
        if (p == nullptr) return nullptr;
        // The creature joins the game before the party and enters the area last. Without an area
        // it stays a party member that stands nowhere, which the saved record has to express.
        p->JoinGame();
        JoinParty(p);
        if (pArea != nullptr) p->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
        return p;
    }
    // The creature a saved record's file builds, as the game record's reader
    // builds it.
    CGameSprite* FromFile(const std::vector<BYTE>& aFile) { return Make(aFile); }
    // The resource manager is asked for index after index until it refuses one. Tests compare the
    // number before and after a call, so folders registered earlier do not matter.
    int DirectoryCount() {
        int n = 0;
        CString s;
        while (m_pApp->cDimm.GetDirectoryByIndex(n, s)) n++;
        return n;
    }
};

// ---- The area file's record ----

TEST_F(GameSpriteRecordsTest, APlaceFarOutsideTheAreaIsWrittenAtItsMargin) {
    CGameArea* pArea = AddArea("AR0100", 640, 480);
    struct SCase {
        POINT pt;
        SHORT x;
        SHORT y;
    };
    // The margin is 100 on each side, so in an area of 640 by 480 x stays within -100 and 740 and
    // y within -100 and 580. For example x 800 is written as 740, while -100,580 lies exactly on
    // the limit and is kept.
    const SCase aCases[] = {{{-150, 100}, -100, 100}, {{800, 100}, 740, 100}, {{100, -300}, 100, -100},
                            {{100, 700}, 100, 580},   {{-100, 580}, -100, 580}, {{50, 60}, 50, 60}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Make(SampleFile("WOLF"));
        ASSERT_NE(p, nullptr);
        p->AddToArea(pArea, c.pt, 0, CGameObject::LIST_FRONT);
        // Values that differ from those of an ended walk (0.0 and 1.0) show whether writing the
        // record stopped it. A creature that was not moved to the margin must keep its walk.
        p->m_nLineTotal = 5.0;
        p->m_nLineDone = 2.0;
        CAreaFileCreature r;
        std::vector<BYTE> aFile;
        p->MarshalAreaCreature(r, aFile);
        EXPECT_EQ(r.m_posX, c.x) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(r.m_posY, c.y) << c.pt.x << "," << c.pt.y;
        const BOOL bClamped = c.x != c.pt.x || c.y != c.pt.y;
        EXPECT_EQ(p->m_nLineTotal, bClamped ? 0.0 : 5.0) << "a straight walk out there ends";
        EXPECT_EQ(p->m_nLineDone, bClamped ? 1.0 : 2.0);
    }
    // Outside every area: where an area would first put it.
    CGameSprite* pNowhere = Make(SampleFile("WOLF"));
    CAreaFileCreature r;
    std::vector<BYTE> aFile;
    pNowhere->MarshalAreaCreature(r, aFile);
    EXPECT_EQ(r.m_posX, 0);
    EXPECT_EQ(r.m_posY, 0);
}

TEST_F(GameSpriteRecordsTest, TheRecordCarriesThePlacementAndLeavesTheOverridesToTheFile) {
    CGameArea* pArea = AddArea("AR0100");
    struct SCase {
        DWORD nExpiry;
        LONG nWritten;
    };
    // The expiry is written in units of 15, rounded down: 4500 becomes 300 and 14 becomes 0.
    // EXPIRY_NEVER is written as -1 and is not divided.
    for (const SCase& c : {SCase{4500, 300}, SCase{CGameSprite::EXPIRY_NEVER, -1}, SCase{14, 0}}) {
        // The constructor is called directly because the origin, expiry, distances, schedule, home
        // point and facing it takes are the values looked for in the record. The two SampleFile
        // results both live until the constructor returns, so the data pointer stays valid through
        // the call.
        CGameSprite* p = new CGameSprite(SampleFile("WOLF").data(), static_cast<DWORD>(SampleFile("WOLF").size()),
                                         CGameSprite::ORIGIN_SPAWNED, c.nExpiry, 40, 60, 0x00F0000F, 510, 370, 6);
        ASSERT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
        // The creature is handed to m_aMade with the other creatures the test made, so leaving its
        // area must not delete it as well.
        p->m_bDeleteOnRemove = FALSE;
        m_aMade.push_back(p);
        // It stands at 520,380 but was created for 510,370, so the destination found in the record
        // must come from the constructor and not from the current place.
        p->AddToArea(pArea, {520, 380}, 0, CGameObject::LIST_FRONT);
        p->m_nTimesTalkedTo = 3;
        // Slot 2 is the one script written to the record itself, in its sixth name; the script of
        // slot 0 goes into the creature file.
        p->SetScript(2, new CAIScript(CResRef("WOLFSPEC")));
        p->SetScript(0, new CAIScript(CResRef("WOLFDEN")));
        // The pointer leads into the creature's own base values, so the later comparison shows
        // that the bit is cleared in the living creature, not just in the written copy.
        BYTE* pFlags = &Base(p, CGAMESPRITE_BASESTATS_FLAGS + 3);
        *pFlags |= 0x80;
        CAreaFileCreature r;
        std::vector<BYTE> aFile;
        p->MarshalAreaCreature(r, aFile);
        EXPECT_EQ(r.m_removalTime, c.nWritten) << c.nExpiry;
        EXPECT_EQ(*pFlags & 0x80, 0) << "scripts are never saved suspended";
        EXPECT_STREQ(static_cast<LPCSTR>(Text(reinterpret_cast<BYTE*>(r.m_scriptName), 32)), "Wolf");
        EXPECT_EQ(r.m_destX, 510);
        EXPECT_EQ(r.m_destY, 370);
        EXPECT_EQ(r.m_spawned, CGameSprite::ORIGIN_SPAWNED);
        EXPECT_EQ(r.m_orientation, 6);
        EXPECT_EQ(r.m_restrictionDistance, 40);
        EXPECT_EQ(r.m_restrictionToObject, 60);
        EXPECT_EQ(r.m_schedule, 0x00F0000Fu);
        EXPECT_EQ(r.m_nTimesTalkedTo, 3u);
        EXPECT_EQ(r.m_dialog[0], 0) << "the file keeps the dialog";
        for (int i = 0; i < 5; i++) EXPECT_EQ(r.m_scripts[i][0], 0) << "the file keeps script " << i;
        EXPECT_TRUE(CResRef(r.m_scripts[5]).IsEqualText("WOLFSPEC")) << "but not the specific script";
        EXPECT_EQ(r.m_creatureFile[0], 0);
        // The size is asserted first because the script name is read at offset 584 of the file.
        ASSERT_GE(aFile.size(), 828u);
        EXPECT_EQ(memcmp(aFile.data(), "CRE V9.0", 8), 0);
        EXPECT_TRUE(CResRef(aFile.data() + 584).IsEqualText("WOLFDEN")) << "the file's first script";
    }
}

TEST_F(GameSpriteRecordsTest, ARecordsDialogAndScriptsReplaceTheFilesAndItsNameNeedNotEnd) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    CAreaFileCreature r;
    // A zeroed record names no dialog and no scripts, and names shorter than 8 bytes copied into
    // it are ended by the zeros left behind. The cast to void keeps compilers from warning about
    // clearing a class type.
    memset(static_cast<void*>(&r), 0, sizeof(r));
    // All 32 bytes are filled, so there is no terminator and a reader looking for one would run
    // into the next field.
    memset(r.m_scriptName, 'T', sizeof(r.m_scriptName));
    r.m_nTimesTalkedTo = 7;
    memcpy(r.m_dialog, "  QTALK2", 8);
    // The record's order is not the slot order: its six names belong to slots 0, 5, 3, 4, 6 and 2.
    // The empty third name therefore concerns slot 3.
    const char* const aszScripts[6] = {"SCRZERO", "SCRFIVE", "", "SCRFOUR", "SCRSIX", "SCRTWO"};
    for (int i = 0; i < 6; i++) memcpy(r.m_scripts[i], aszScripts[i], strlen(aszScripts[i]));
    // The file's five names stand for slots 0, 3, 4, 5 and 6, 8 bytes each, so this writes the
    // name of slot 3. It must survive, as the record has no name for that slot.
    memcpy(&Base(p, CGAMESPRITE_BASESTATS_SCRIPTS + 8), "FILETHRE", 8);
    p->UnmarshalAreaCreature(r);
    EXPECT_EQ(p->m_nTimesTalkedTo, 7);
    EXPECT_TRUE(p->m_dialog.IsEqualText("QTALK2")) << "cut and stripped of leading blanks";
    struct SSlot {
        SHORT nSlot;
        const char* szName;
    };
    for (const SSlot& c : {SSlot{0, "SCRZERO"}, SSlot{5, "SCRFIVE"}, SSlot{4, "SCRFOUR"}, SSlot{6, "SCRSIX"},
                           SSlot{2, "SCRTWO"}}) {
        ASSERT_NE(p->GetScript(c.nSlot), nullptr) << c.nSlot;
        EXPECT_TRUE(p->GetScript(c.nSlot)->m_resRef.IsEqualText(c.szName)) << c.nSlot;
    }
    EXPECT_EQ(p->GetScript(3), nullptr) << "an empty name leaves the file's";
    // The names the file will keep: slots 0, 3, 4, 5, 6 in its five names.
    const char* const aszKept[5] = {"SCRZERO", "FILETHRE", "SCRFOUR", "SCRFIVE", "SCRSIX"};
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(CResRef(&Base(p, CGAMESPRITE_BASESTATS_SCRIPTS + 8 * i)).IsEqualText(aszKept[i])) << i;
    }
    EXPECT_TRUE(p->m_specificScriptName.IsEqualText("SCRTWO"));
    EXPECT_EQ(p->m_typeAI.m_sName, CString(std::string(32, 'T').c_str())) << "read within its 32 bytes";
    // The raw bytes are kept as they came, all 32 of them, beside the text made from them.
    EXPECT_EQ(memcmp(p->m_scriptName, r.m_scriptName, 32), 0);
}

// ---- The saved game's record ----

TEST_F(GameSpriteRecordsTest, APartyMemberWithoutAnAreaIsSavedAsNoAreaAndRestoredIntoNone) {
    CGameSprite* p = Member("QRANGER", nullptr, {0, 0});
    ASSERT_NE(p, nullptr);
    S r;
    std::vector<BYTE> aFile;
    // Saving gives two halves, the record and the creature file. They are restored in that order
    // of need: a creature is made from the file first, then the record is read into it.
    p->MarshalSaveCharacter(r, aFile, FALSE);
    EXPECT_STREQ(static_cast<LPCSTR>(Text(r.m_areaName, 8)), "NO_AREA");
    EXPECT_EQ(r.m_wFlags & S::FLAG_NO_AREA, S::FLAG_NO_AREA);
    EXPECT_EQ(r.m_nPartySlot, 0);
    EXPECT_EQ(r.m_viewX, 0);
    CGameSprite* pBack = FromFile(aFile);
    ASSERT_NE(pBack, nullptr);
    // Having no area is a valid state and not a failure, so restoring still returns TRUE.
    EXPECT_TRUE(pBack->UnmarshalSaveCharacter(r, TRUE, FALSE));
    EXPECT_EQ(pBack->m_pArea, nullptr);
    EXPECT_TRUE(pBack->m_bGlobal);
}

TEST_F(GameSpriteRecordsTest, ASavedCharacterKeepsItsButtonsStatisticsAndVoice) {
    CGameArea* pArea = AddArea("AR0100");
    CGameSprite* p = Member("QRANGER", pArea, {200, 150});
    ASSERT_NE(p, nullptr);
    p->SetDirectionNow(11);
    p->m_nModalState = 3;
    p->m_bSelected = TRUE;
    p->SetQuickSlotFromSave(E::SLOT_WEAPON + 1, 0, p->m_quickWeapons[1]);
    // Buttons, statistics and values are given contents unlike those of a freshly made creature,
    // so that finding them after the round trip shows the record carried them.
    p->SetQuickSlotFromSave(E::SLOT_MISC, 0, p->m_quickItems[0]);
    p->BuildQuickSpellButton(CResRef("INGLOW"), p->m_quickSpells[2]);
    p->m_nTimesTalkedTo = 4;
    p->m_nSaveCharacterWord = 9;
    p->m_saveCharacterValues[23] = -6;
    p->m_stats.RecordSpellCast("INGLOW");
    // Using the sword twice gives a favourite weapon count of 2, which is then found in the record
    // and makes the sword the favourite on reading.
    p->m_stats.RecordWeaponUse("QSWORD");
    p->m_stats.RecordWeaponUse("QSWORD");
    p->m_stats.m_nGameKillsCount = 12;
    p->m_soundSet = CResRef("QVOICE");
    strcpy(p->m_soundSetValues, "Tamsin");
    S r;
    std::vector<BYTE> aFile;
    p->MarshalSaveCharacter(r, aFile, FALSE);
    // The whole word is compared, so the selected flag must be the only one set and FLAG_NO_AREA
    // must be absent for a creature in an area.
    EXPECT_EQ(r.m_wFlags, S::FLAG_SELECTED);
    EXPECT_STREQ(static_cast<LPCSTR>(Text(r.m_areaName, 8)), "AR0100");
    EXPECT_EQ(r.m_posX, 200);
    EXPECT_EQ(r.m_nFacing, 11u);
    EXPECT_EQ(r.m_quickWeaponSlots[1], E::SLOT_WEAPON + 1);
    EXPECT_EQ(r.m_quickWeaponSlots[0], E::SLOT_AMMO) << "the bow's button, made from the file, shoots the first stack";
    EXPECT_EQ(r.m_quickWeaponSlots[2], -1) << "an empty button";
    EXPECT_EQ(r.m_stats[0], 0xFFFFFFFFu) << "no best kill";
    EXPECT_EQ(r.m_stats[8], 12u);
    EXPECT_EQ(r.m_name[0], 0) << "it has a name reference";
    EXPECT_EQ(r.m_favouriteWeaponCounts[0], 2);

    // The number is taken after saving and before reading, so the one folder added below comes
    // from reading the record's voice folder.
    const int nFolders = DirectoryCount();
    CGameSprite* pBack = FromFile(aFile);
    ASSERT_NE(pBack, nullptr);
    EXPECT_TRUE(pBack->UnmarshalSaveCharacter(r, FALSE, FALSE));
    EXPECT_EQ(pBack->m_nDirection, 11);
    EXPECT_EQ(pBack->m_nModalState, 3);
    EXPECT_EQ(pBack->m_pos.x, 200);
    // The second argument of UnmarshalSaveCharacter was FALSE: the position is still copied, but
    // the creature is put into no area.
    EXPECT_EQ(pBack->m_pArea, nullptr) << "without restoring, no area";
    EXPECT_EQ(pBack->m_quickWeapons[1].m_abilityRef.m_slot, E::SLOT_WEAPON + 1);
    EXPECT_EQ(pBack->m_quickWeapons[1].m_abilityRef.m_kind, CButtonAbility::KIND_ITEM);
    EXPECT_EQ(pBack->m_quickWeapons[0].m_abilityRef.m_slot, E::SLOT_AMMO);
    EXPECT_EQ(pBack->m_quickWeapons[2].m_abilityRef.m_kind, CButtonAbility::KIND_NONE);
    // A saved quick slot is rebuilt from its slot and ability alone, so the count of 2 is taken
    // from the stack the creature carries.
    EXPECT_EQ(pBack->m_quickItems[0].m_useCount, 2) << "the potions stack";
    EXPECT_TRUE(pBack->m_quickSpells[2].m_abilityRef.m_spellRes.IsEqualText("INGLOW"));
    EXPECT_EQ(pBack->m_quickSpells[2].m_useCount, 1);
    EXPECT_EQ(pBack->m_nTimesTalkedTo, 4);
    EXPECT_EQ(pBack->m_nSaveCharacterWord, 9);
    EXPECT_EQ(pBack->m_saveCharacterValues[23], -6);
    EXPECT_TRUE(pBack->m_stats.GetFavouriteWeapon().IsEqualText("QSWORD"));
    EXPECT_EQ(pBack->m_stats.m_nGameKillsCount, 12u);
    EXPECT_TRUE(pBack->m_soundSet.IsEqualText("QVOICE"));
    EXPECT_STREQ(pBack->m_soundSetValues, "Tamsin");
    EXPECT_EQ(DirectoryCount(), nFolders + 1) << "the voice folder is searched";
    // A second creature with the same voice must not register the folder again, or the search list
    // would grow with each record read.
    CGameSprite* pAgain = FromFile(aFile);
    pAgain->UnmarshalSaveCharacter(r, FALSE, FALSE);
    EXPECT_EQ(DirectoryCount(), nFolders + 1) << "once";

    // A best kill of string 0 stands for none.
    r.m_stats[0] = 0;
    // The same creature reads a record twice, and the second reading replaces the statistics.
    // String 0 then gives -1, the same answer as having no best kill.
    pAgain->UnmarshalSaveCharacter(r, FALSE, FALSE);
    EXPECT_EQ(pAgain->m_stats.GetBestKillName(), -1);
}

TEST_F(GameSpriteRecordsTest, SavedSlotsThatNameNothingUsableLeaveTheButtonEmpty) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    struct SCase {
        SHORT nSlot;
        SHORT nAbility;
        BOOL bFilled;
        const char* szWhat;
    };
    // Slot and ability both come from a saved record, so values on either side of the valid range
    // are tried, with -7 and 32000 far enough out to read outside the item array if they were used
    // as an index. Slot 35 holds the bow, yet its button must name the arrows in 11.
    const SCase aCases[] = {
        {36, 0, TRUE, "the sword"},         {11, 0, TRUE, "arrows for the bow it holds"},
        {-1, 0, FALSE, "no slot"},          {36, -1, FALSE, "no ability"},
        {39, 0, FALSE, "past the slots"},   {-7, 0, FALSE, "before them"},
        {32000, 0, FALSE, "far past them"}, {20, 0, FALSE, "an empty slot"},
        {36, 3, FALSE, "no such ability"},  {35, 0, FALSE, "the bow shoots nothing itself"},
    };
    for (const SCase& c : aCases) {
        // Each case starts with a new button, because a refused slot leaves the button as it was
        // and an earlier case's contents would look like success.
        CButtonData cButton;
        p->SetQuickSlotFromSave(c.nSlot, c.nAbility, cButton);
        EXPECT_EQ(cButton.m_abilityRef.m_kind == CButtonAbility::KIND_ITEM, c.bFilled) << c.szWhat;
    }
    CButtonData cArrows;
    p->SetQuickSlotFromSave(11, 0, cArrows);
    EXPECT_EQ(cArrows.m_useCount, 20);
    // The button keeps the launcher's name beside the ammunition's, which needs the bow to be
    // found among the carried items.
    EXPECT_NE(cArrows.m_launcherNameRef, -1) << "the bow is named on the button";

    // Without the bow the arrows are no quick weapon.
    delete p->m_equipment.m_items[E::SLOT_WEAPON];
    // The pointer is cleared after the item is deleted, since the creature still owns the slot and
    // would otherwise use or free the item again.
    p->m_equipment.m_items[E::SLOT_WEAPON] = nullptr;
    CButtonData cNoBow;
    p->SetQuickSlotFromSave(11, 0, cNoBow);
    EXPECT_EQ(cNoBow.m_abilityRef.m_kind, CButtonAbility::KIND_NONE);
}

TEST(GameSaveCharacterTest, APartySlotOutsideThePortraitsIsNone) {
    const struct {
        SHORT nStored;
        SHORT nSlot;
    } aCases[] = {{-1, -1}, {0, 0}, {5, 5}, {6, -1}, {-2, -1}, {32767, -1}, {-32768, -1}};
    // Slots 0 to 5 are returned as stored, and every other stored value here becomes -1, down to
    // the limits of a SHORT, so a caller need only compare with -1.
    for (const auto& c : aCases) {
        CGameSaveCharacter r = {};
        r.m_nPartySlot = c.nStored;
        EXPECT_EQ(r.GetPartySlot(), c.nSlot) << c.nStored;
    }
}

TEST_F(GameSpriteRecordsTest, AQuickSpellWithoutAReadyCopyShowsItsIconAndNoUses) {
    CGameSprite* p = Make(SampleFile("QCLERIC"));
    ASSERT_NE(p, nullptr);
    CButtonData cBless;
    p->BuildQuickSpellButton(CResRef("PRBLESS"), cBless);
    // The count comes from the memorized copies that are ready, not from how many are memorized:
    // two copies with one ready give 1.
    EXPECT_EQ(cBless.m_useCount, 1) << "one of its two copies is ready";
    EXPECT_TRUE(cBless.m_icon.IsEqualText("SPRBLESB"));
    EXPECT_EQ(cBless.m_abilityRef.m_kind, CButtonAbility::KIND_SPELL);
    EXPECT_EQ(cBless.m_nameRef, 50);
    // GetNext returns the spell and moves the position on, so the loop has no step of its own.
    // Clearing the flags makes each copy spent while it stays memorized.
    for (POSITION pos = p->m_memorizedSpellsPriest[0].GetHeadPosition(); pos != nullptr;) {
        p->m_memorizedSpellsPriest[0].GetNext(pos)->m_flags = 0;
    }
    CButtonData cSpent;
    p->BuildQuickSpellButton(CResRef("PRBLESS"), cSpent);
    EXPECT_EQ(cSpent.m_useCount, 0);
    EXPECT_TRUE(cSpent.m_icon.IsEqualText("SPRBLESB"));
    CButtonData cUntouched;
    // A count of 5 would be overwritten if an empty name built a button, so keeping it shows an
    // early return.
    cUntouched.m_useCount = 5;
    p->BuildQuickSpellButton(CResRef(), cUntouched);
    EXPECT_EQ(cUntouched.m_useCount, 5) << "an empty name changes nothing";
}

TEST_F(GameSpriteRecordsTest, AVoiceFolderThatIsNoPlainNameIsNeverSearched) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    S r;
    memset(static_cast<void*>(&r), 0, sizeof(r));
    // In the zeroed record a slot of 0 would name a real slot, so the quick slots are set to -1
    // for none and only the voice folder is left to matter.
    for (SHORT& n : r.m_quickWeaponSlots) n = -1;
    for (SHORT& n : r.m_quickItemSlots) n = -1;
    const int nFolders = DirectoryCount();
    // The names hold parent folders, both kinds of slash, a colon or a dot. Even the harmless
    // looking Tam.sin is refused, so a dot anywhere is enough and not just two in a row.
    for (const char* szFolder : {"..", "..\\..\\data", "voices/../x", "a\\b", "hd0:x", "c:", "Tam.sin"}) {
        // The field is cleared in each turn, because a short name copied over a longer one would
        // keep its tail: after voices/../x, the name a\b would still end in ces/../x.
        memset(r.m_soundFolder, 0, sizeof(r.m_soundFolder));
        memcpy(r.m_soundFolder, szFolder, strlen(szFolder));
        p->UnmarshalSaveCharacter(r, FALSE, FALSE);
        EXPECT_EQ(p->m_soundSetValues[0], 0) << szFolder;
        EXPECT_EQ(DirectoryCount(), nFolders) << szFolder;
    }
    EXPECT_NE(Log().find("no plain name"), std::string::npos) << Log();
    // A full field without a terminator is read within its 32 bytes.
    memset(r.m_soundFolder, 'v', sizeof(r.m_soundFolder));
    memset(r.m_name, 'N', sizeof(r.m_name));
    // The name reference is set to -1, as a creature with a reference saves no name text; only
    // then is the record's own name taken.
    memset(&Base(p, CGAMESPRITE_BASESTATS_LONG_NAME), 0xFF, 4);
    p->UnmarshalSaveCharacter(r, FALSE, FALSE);
    // The count rises by one over the start, which also shows that a valid name is still searched
    // after the refused ones.
    EXPECT_EQ(DirectoryCount(), nFolders + 1);
    EXPECT_EQ(memcmp(p->m_soundSetValues, std::string(32, 'v').data(), 32), 0);
    EXPECT_EQ(p->m_sName, CString(std::string(32, 'N').c_str()));
}

TEST_F(GameSpriteRecordsTest, ARecordWhoseAreaCannotBeLoadedSaysSoAndRestoresTheRest) {
    CGameSprite* p = Member("QRANGER", AddArea("AR0100"), {10, 10});
    ASSERT_NE(p, nullptr);
    p->m_nTimesTalkedTo = 8;
    S r;
    std::vector<BYTE> aFile;
    p->MarshalSaveCharacter(r, aFile, FALSE);
    // Eight bytes fill the whole field, so the two zeros wipe whatever followed the old name.
    memcpy(r.m_areaName, "AR9999\0\0", 8);
    CGameSprite* pBack = FromFile(aFile);
    ASSERT_NE(pBack, nullptr);
    // The result reports the area alone: FALSE is returned, yet the fields that do not depend on
    // the area are restored, as the talk count of 8 shows.
    EXPECT_FALSE(pBack->UnmarshalSaveCharacter(r, TRUE, FALSE));
    EXPECT_EQ(pBack->m_pArea, nullptr);
    EXPECT_EQ(pBack->m_nTimesTalkedTo, 8);
    EXPECT_NE(Log().find("AR9999"), std::string::npos) << Log();

    // The area it names is loaded: the creature stands there again.
    memcpy(r.m_areaName, "AR0100\0\0", 8);
    // The same creature is read again after the failure, so the failed attempt must have left it
    // able to enter an area.
    EXPECT_TRUE(pBack->UnmarshalSaveCharacter(r, TRUE, FALSE));
    ASSERT_NE(pBack->m_pArea, nullptr);
    EXPECT_TRUE(pBack->m_pArea->m_resRef.IsEqualText("AR0100"));
    EXPECT_EQ(pBack->m_pos.x, 10);
}

TEST_F(GameSpriteRecordsTest, RestoringRepairsADamagedToHitAndMagicResistance) {
    // The four columns hold different values, so the repaired value of 18 can only come from the
    // third column of the ranger's row.
    Rules().m_tTHAC0.ParseText("2DA V1.0\n0\n          1   2   3   4\nRANGER    20  19  18  17\n");
    struct SCase {
        signed char nTHAC0;
        signed char nResist;
        signed char nTHAC0After;
        signed char nResistAfter;
    };
    // A to-hit value of 40 or -10 is replaced from the table, while 29 and -9 are kept. Resistance
    // is kept at 50 and 100, but -5 and 101 both become 0, so a value too high is not cut down to
    // 100.
    const SCase aCases[] = {{40, 50, 18, 50}, {-10, -5, 18, 0}, {29, 100, 29, 100}, {-9, 101, -9, 0}};
    for (const SCase& c : aCases) {
        CGameSprite* p = Member("QRANGER", nullptr, {0, 0});
        ASSERT_NE(p, nullptr);
        S r;
        std::vector<BYTE> aFile;
        p->MarshalSaveCharacter(r, aFile, TRUE);
        CGameSprite* pBack = FromFile(aFile);
        ASSERT_NE(pBack, nullptr);
        // The damage is done after the creature is built and before the record is read, so it is
        // the reading that has to repair it. The values are stored as bytes and compared as signed
        // ones, or -9 would be read back as 247.
        Base(pBack, 82) = static_cast<BYTE>(c.nTHAC0);
        Base(pBack, 93) = static_cast<BYTE>(c.nResist);
        EXPECT_TRUE(pBack->UnmarshalSaveCharacter(r, TRUE, FALSE));
        EXPECT_EQ(static_cast<signed char>(Base(pBack, 82)), c.nTHAC0After) << int(c.nTHAC0);
        EXPECT_EQ(static_cast<signed char>(Base(pBack, 93)), c.nResistAfter) << int(c.nResist);
        // A count of exactly 1 means the ability is known and not added twice.
        EXPECT_EQ(pBack->CountKnownSpellInnate(CResRef("SPIN139")), 1) << "a ranger's ability put back";
    }
}

// ---- The object-add body ----

TEST_F(GameSpriteRecordsTest, TheObjectAddBodyCountsItsNamesAndReadsBack) {
    // Both names use the full 8 characters, giving the longest body: a length byte and 8 letters
    // for each name, two coordinates of 4 bytes and one byte of allegiance, 9 + 9 + 8 + 1 = 27.
    CGameArea* pArea = AddArea("AR0100XY");
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    p->SetResRef(CResRef("WOLFPACK"));
    BYTE aBody[CGameSprite::STATICBUFFERSIZE_CGAMESPRITE];
    // The size starts at 99 so that the failing call is seen to set it to 0, leaving a caller that
    // ignores the result nothing to send.
    DWORD nSize = 99;
    EXPECT_FALSE(p->MarshalPlacement(aBody, nSize)) << "in no area";
    EXPECT_EQ(nSize, 0u);
    p->AddToArea(pArea, {520, 380}, 0, CGameObject::LIST_FRONT);
    ASSERT_TRUE(p->MarshalPlacement(aBody, nSize));
    EXPECT_EQ(nSize, 27u);
    CResRef cName;
    CResRef cArea;
    POINT pt = {0, 0};
    BYTE nAllegiance = 0;
    ASSERT_TRUE(CGameSprite::UnmarshalPlacement(aBody, nSize, cName, cArea, pt, nAllegiance));
    EXPECT_TRUE(cName.IsEqualText("WOLFPACK"));
    EXPECT_TRUE(cArea.IsEqualText("AR0100XY"));
    EXPECT_EQ(pt.x, 520);
    EXPECT_EQ(pt.y, 380);
    EXPECT_EQ(nAllegiance, 255);

    // What another player could send instead.
    struct SBody {
        std::vector<BYTE> a;
        const char* szWhat;
    };
    // A valid body with one byte added: the size must match what the two lengths promise exactly,
    // so extra bytes are refused just as a cut body is.
    std::vector<BYTE> aLonger(aBody, aBody + nSize);
    aLonger.push_back(0);
    // The rows with a bad name still have the size their lengths call for, such as 1 + 9 + 1 + 1 +
    // 9 = 21 for the name of nine, so they are refused for the name and not for the size.
    const SBody aBad[] = {
        {{}, "empty"},
        {{9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 1, 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0}, "a name of nine"},
        {std::vector<BYTE>(aBody, aBody + nSize - 1), "cut short"},
        {aLonger, "a byte too many"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "no area name"},
        {{2, 'A', 'B'}, "cut in the names"},
        {{0, 9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 0, 0, 0, 0, 0, 0, 0, 0, 0}, "an area name of nine"},
        {{2, 'A', 0, 1, 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0}, "a zero inside a name"},
        {{0, 2, 0, 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0}, "an area name that starts with a zero"},
    };
    for (const SBody& c : aBad) {
        EXPECT_FALSE(CGameSprite::UnmarshalPlacement(c.a.data(), static_cast<DWORD>(c.a.size()), cName, cArea, pt,
                                                     nAllegiance))
            << c.szWhat;
    }
    // An empty name is allowed, unlike an empty area name. The 12 bytes are a length of 0, a
    // length of 1 with its letter, the place 1,2 with the low byte first, and allegiance 7.
    const BYTE aUnnamed[] = {0, 1, 'X', 1, 0, 0, 0, 2, 0, 0, 0, 7};
    EXPECT_TRUE(CGameSprite::UnmarshalPlacement(aUnnamed, sizeof(aUnnamed), cName, cArea, pt, nAllegiance))
        << "a creature made without a resource name";
    // The name held WOLFPACK after the first reading, so finding it empty shows that an unnamed
    // body overwrites what the caller passed in.
    EXPECT_TRUE(cName.IsEmpty());
}

}  // namespace
