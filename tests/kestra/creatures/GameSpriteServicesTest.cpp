// A creature's small services: script slots and the names kept of them, the
// auto-pause notice, when its scripts may run, the light's effect on its
// stealth, the attack sequence a message asks for; and its debug dump.
#include <gtest/gtest.h>

#include "CreatureRulesTestSupport.h"
#include "script/AIScript.h"

namespace {

// Checks single calls on creatures built from sample files, mostly by running a table of cases
// through one call and comparing what it leaves behind. The first fixture reads script names out
// of the creature's base stats, so SetScript is checked against the stored bytes as well as
// through GetScript. The auto-pause and attack sequence tests set the state their call depends on
// anew for each case. The dump fixture cuts one dump's lines out of the growing display log, and
// its tests match them by index or as whole lines.
typedef CGameSpriteEquipment E;

class GameSpriteServicesTest : public CreatureRulesTest {
protected:
    // The names lie in a row, eight bytes each, so index 2 is read 16 bytes past
    // CGAMESPRITE_BASESTATS_SCRIPTS. The index is a place in that row, not a slot number.
    static CString ScriptName(CGameSprite* p, int nIndex) {
        return CResRef(&Base(p, CGAMESPRITE_BASESTATS_SCRIPTS + 8 * nIndex)).GetResRefString();
    }
};

TEST_F(GameSpriteServicesTest, AScriptSlotKeepsItsNameWhereTheCreatureFileDoes) {
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    struct SCase {
        SHORT nSlot;
        int nNameIndex;
    };
    // Slot 0 uses name 0, while slots 3 to 6 use names 1 to 4. Slots 1 and 2 have no place in this
    // row and are checked separately below.
    const SCase aCases[] = {{0, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}};
    for (const SCase& c : aCases) {
        p->SetScript(c.nSlot, new CAIScript(CResRef("SCRIPTX")));
        EXPECT_STREQ(static_cast<LPCSTR>(ScriptName(p, c.nNameIndex)), "SCRIPTX") << c.nSlot;
        p->SetScript(c.nSlot, nullptr);
        EXPECT_STREQ(static_cast<LPCSTR>(ScriptName(p, c.nNameIndex)), "") << "an emptied slot keeps no name";
        EXPECT_EQ(p->GetScript(c.nSlot), nullptr);
    }
    // The name of slot 2 goes to a member of its own instead of the base stats.
    p->SetScript(2, new CAIScript(CResRef("SPECIAL")));
    EXPECT_TRUE(p->m_specificScriptName.IsEqualText("SPECIAL"));

    p->SetScript(1, new CAIScript(CResRef("ONE")));
    p->SetScript(1, new CAIScript(CResRef("TWO")));
    EXPECT_TRUE(p->GetScript(1)->m_resRef.IsEqualText("TWO")) << "the old one is replaced";
    for (int i = 0; i < 5; i++) EXPECT_STREQ(static_cast<LPCSTR>(ScriptName(p, i)), "") << "slot 1 is named nowhere";

    // This script lives on the stack, so a slot that kept its address would be left dangling when
    // the test ends. Slots -1 and 7 lie just outside 0 to 6 and must be refused.
    CAIScript cKept;
    for (SHORT nSlot : {-1, 7}) {
        p->SetScript(nSlot, &cKept);
        for (SHORT i = 0; i < CGameAIBase::NUM_SCRIPT_SLOTS; i++) EXPECT_NE(p->GetScript(i), &cKept) << nSlot;
    }
    EXPECT_TRUE(p->GetScript(1)->m_resRef.IsEqualText("TWO"));
}

TEST_F(GameSpriteServicesTest, AnAutoPauseNoticeComesForTheReasonsTheOptionsAsk) {
    CGameSprite* pMember = Make(SampleFile("QRANGER"));
    CGameSprite* pStranger = Make(SampleFile("WOLF"));
    ASSERT_TRUE(pMember != nullptr && pStranger != nullptr);
    JoinParty(pMember);
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    CTalvikScreen* pActive = m_pApp->m_pActiveScreen;
    // The notice is only taken while the world screen is the active one, as the end of the test
    // shows; the former screen is kept to be put back.
    m_pApp->m_pActiveScreen = pWorld;
    struct SCase {
        LONG nReason;
        LONG nMask;
        BOOL bTrap;
        BOOL bMember;
        LONG nStrRef;
    };
    // Reason 0x100 comes through with an empty mask, and 0x80 follows the trap option alone, so
    // even mask 0xFFFF does not bring it. The others need their own bit: 0x4 against mask 0x3
    // gives 0 and no notice, against 0x4 it gives 17115. The last row repeats the first for a
    // creature outside the party.
    const SCase aCases[] = {
        {0x100, 0, FALSE, TRUE, 7666},  {0x80, 0, TRUE, TRUE, 18559},  {0x80, 0xFFFF, FALSE, TRUE, -1},
        {0x4, 0x3, TRUE, TRUE, -1},     {0x4, 0x4, FALSE, TRUE, 17115}, {0x2000, 0x2000, FALSE, TRUE, 17324},
        {0x100, 0, FALSE, FALSE, -1},
    };
    for (const SCase& c : aCases) {
        // A fresh notice holds -1, so a refused reason cannot pass or fail on what the previous
        // case left.
        pWorld->m_autoPauseInfo = CScreenWorld::SAutoPauseInfo();
        Game()->m_cOptions.m_nAutoPauseState = c.nMask;
        Game()->m_cOptions.m_bPauseOnTrap = c.bTrap;
        CGameSprite* p = c.bMember ? pMember : pStranger;
        p->SetAutoPauseInfo(c.nReason);
        EXPECT_EQ(pWorld->m_autoPauseInfo.nStrRef, c.nStrRef) << std::hex << c.nReason << " " << c.nMask;
        if (c.nStrRef != -1) {
            EXPECT_EQ(pWorld->m_autoPauseInfo.nId, p->m_id);
            EXPECT_EQ(pWorld->m_autoPauseInfo.nNameRef, 56);
            EXPECT_EQ(pWorld->m_autoPauseInfo.nColor, p->GetNameColor());
        }
    }
    // Away from the world screen, outside a session, nothing pauses.
    m_pApp->m_pActiveScreen = pActive;
    // The options still stand as in the first row, which gave this member a notice for 0x100, so
    // the screen is what makes the difference here.
    pWorld->m_autoPauseInfo = CScreenWorld::SAutoPauseInfo();
    pMember->SetAutoPauseInfo(0x100);
    EXPECT_EQ(pWorld->m_autoPauseInfo.nId, -1);
}

TEST_F(GameSpriteServicesTest, ScriptsWaitForTheCutSceneAndTheirOwnSuspension) {
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->CanProcessScripts());
    Game()->m_bCutScene = TRUE;
    EXPECT_FALSE(p->CanProcessScripts());
    // The cut scene is ended first, so that the next refusal can only come from the creature's own
    // flag.
    Game()->m_bCutScene = FALSE;
    p->m_bScriptsOff = TRUE;
    EXPECT_FALSE(p->CanProcessScripts());
}

TEST(GameSpriteStealthTest, LightTakesFromStealthAboveTheReferenceLight) {
    struct SCase {
        DWORD rgb;
        SHORT nModifier;
        const char* szWhat;
    };
    // A positive modifier is a loss of stealth. Grey 0x6E is 110 of 255, or 43 percent. The rows
    // fit (brightness - 43) * 50 / 57 rounded to the nearest: 72 gives 25.4 and so 25, darkness
    // gives -37.7 and so -38, where cutting off the fraction would give -37.
    const SCase aCases[] = {
        {0xFFFFFF, 50, "full light, brightness 100"},
        {0xC86464, 0, "the reference light, brightness 43"},
        {0x6E6E6E, 0, "grey of brightness 43"},
        {0xB8B8B8, 25, "grey of brightness 72"},
        {0x000000, -38, "darkness"},
    };
    for (const SCase& c : aCases) EXPECT_EQ(CGameSprite::LightStealthModifier(c.rgb), c.nModifier) << c.szWhat;
}

TEST_F(GameSpriteServicesTest, ACreatureInAnAreaWithoutLightMapIsInFullLight) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    // In no area at all the creature already counts as fully lit; entering an area without a light
    // map must not change that.
    EXPECT_EQ(p->GetLightStealthModifier(), 50);
    p->AddToArea(AddArea("AR0100"), {100, 100}, 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(p->GetLightStealthModifier(), 50);
}

TEST_F(GameSpriteServicesTest, AnAttackSequenceFromAMessageFollowsTheSelectedWeapon) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    struct SCase {
        SHORT nSelected;
        BYTE nSequence;
        BYTE nExpected;
    };
    // Slot 35 holds the bow, 36 the sword, 11 arrows; 20 is empty.
    const SCase aCases[] = {{36, 8, 0}, {36, 0, 0}, {11, 0, 8}, {11, 8, 8}, {20, 8, 7},
                            {20, 0, 7}, {36, 6, 6}, {20, 10, 10}, {35, 0, 0}};
    // Sequences 0 and 8 are replaced to suit the selected slot: the sword gives 0, arrows 8 and an
    // empty slot 7. Sequences 6 and 10 pass through unchanged, even with the empty slot.
    for (const SCase& c : aCases) {
        p->m_equipment.m_selectedWeapon = static_cast<BYTE>(c.nSelected);
        p->m_equipment.m_selectedWeaponAbility = 0;
        // The call writes its answer through the pointer, so it gets a copy and the table keeps
        // the sequence asked for.
        BYTE nSequence = c.nSequence;
        p->SetSequenceFromMessage(&nSequence);
        EXPECT_EQ(nSequence, c.nExpected) << "slot " << c.nSelected << ", sequence " << int(c.nSequence);
    }
}

class GameSpriteDebugDumpTest : public CreatureRulesTest {
protected:
    // Displayed lines pile up over a test, so the count taken beforehand marks where this dump
    // starts.
    std::vector<std::string> Dump(CGameSprite* p) {
        const size_t nBefore = DisplayedLines().size();
        p->DebugDump("under the pointer", TRUE);
        const std::vector<std::string> a = DisplayedLines();
        return std::vector<std::string>(a.begin() + static_cast<std::ptrdiff_t>(nBefore), a.end());
    }
    // Compares whole lines, including the newline that item and spell lines carry at their end.
    static BOOL Holds(const std::vector<std::string>& a, const std::string& s) {
        for (const std::string& sLine : a) {
            if (sLine == s) return TRUE;
        }
        return FALSE;
    }
};

TEST_F(GameSpriteDebugDumpTest, TheDumpNamesPlaceScheduleItemsAndSpells) {
    nlohmann::json j = Source("creatures", "QRANGER");
    // Four copies of one spell, one of them in lower case and one spent; the dump should merge
    // them into a single line with the count 3.
    j["memorization"] = {{{"type", 2},
                          {"level", 0},
                          {"max", 5},
                          {"spells",
                           {{{"spell", "INGLOW"}, {"ready", 1}},
                            {{"spell", "inglow"}, {"ready", 1}},
                            {{"spell", "INGLOW"}, {"ready", 0}},
                            {{"spell", "INGLOW"}, {"ready", 1}}}}}};
    j["scripts"] = {"FIRSTSCR", "", "", "", "LASTSCR"};
    CGameSprite* p = Make(File(j));
    ASSERT_NE(p, nullptr);
    p->AddToArea(AddArea("AR0100"), {120, 90}, 0, CGameObject::LIST_FRONT);
    // One bit stands for each hour: bits 0, 1 and 23 are set, which the dump prints as 0,1,23.
    p->m_schedule = 0x00800003;
    const size_t nBefore = DisplayedLines().size();
    p->DebugDump("ignored", FALSE);
    EXPECT_EQ(DisplayedLines().size(), nBefore) << "nothing unless asked to show it";

    const std::vector<std::string> a = Dump(p);
    // Stops the test before the fixed indices below, up to 11, could run past the end.
    ASSERT_GE(a.size(), 12u);
    EXPECT_EQ(a[0], "DEBUG DUMP: CGameSprite");
    EXPECT_EQ(a[1], "under the pointer");
    EXPECT_EQ(a[2], "Current Area: AR0100");
    EXPECT_EQ(a[3], "Current Position: x=120 y=90");
    EXPECT_EQ(a[5], "Hitpoints: 24");
    EXPECT_EQ(a[6], "Scripts: FIRSTSCR, , , , LASTSCR");
    EXPECT_EQ(a[8], "Dialog: ");
    EXPECT_EQ(a[9], "Morale: 10");
    EXPECT_EQ(a[10], "Morale Breaking Point: 3");
    EXPECT_EQ(a[11], "Time Of Day Active: 0,1,23 ");
    // The bow shoots the arrows of the fuller quiver: they are selected.
    for (const char* sz : {"    Weapon1: QBOW\n", "    Weapon2: QSWORD\n", "    Quiver1: QARROW Selected\n",
                           "    Quiver2: QARROW\n", "    Armor: QLEATHER\n", "    QuickSlot1: QPOTION\n",
                           "    QuickSlot4: QBAG\n", "    QuickSlot5: MISC07\n", "    INGLOW\n", "    INGLOW 3\n"}) {
        EXPECT_TRUE(Holds(a, sz)) << sz;
    }
    int nSpellLines = 0;
    // The space after the name picks out lines with a count; the bare name is followed by a
    // newline and is not counted.
    for (const std::string& s : a) nSpellLines += s.rfind("    INGLOW ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(nSpellLines, 1) << "ready copies counted once, the spent one not shown";
}

TEST_F(GameSpriteDebugDumpTest, NoHoursLeaveTheLabelAndTheFistIsNeverMarked) {
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    p->m_schedule = 0;
    const std::vector<std::string> a = Dump(p);
    // An exact match, so this also proves that no hour follows the label.
    EXPECT_TRUE(Holds(a, "Time Of Day Active: "));
    EXPECT_TRUE(Holds(a, "Current Area: ")) << "in no area";
    for (const std::string& s : a) EXPECT_EQ(s.find("Selected"), std::string::npos) << s;
    ASSERT_TRUE(Holds(a, "Items:"));
    // The heading being the last line shows that nothing is listed under it.
    EXPECT_EQ(a.back(), "Spells Memorized:") << "no items, no spells";
}

}  // namespace
