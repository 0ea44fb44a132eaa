// Weapon selection on the sample ranger (bow in slot 35, sword in 36,
// arrows in quivers 11 and 12): a bow finds its arrows, without arrows it
// falls back to the previous weapon or the fist, slots no item slot names
// are refused, a missing fist is survived, and the best melee weapon is the
// sword.
#include <gtest/gtest.h>

#include <algorithm>

#include "CreatureTestSupport.h"
#include "QueuedMessages.h"
#include "WaveWriter.h"
#include "creatures/Item.h"
#include "messages/MessageDoor.h"
#include "messages/MessageScriptState.h"
#include "screens/VntScreenInventory.h"

namespace {

typedef CGameSpriteEquipment E;

class GameSpriteWeaponsTest : public CreatureTest {
protected:
    // Tests start with the sword in hand, which also gives a later fallback a previous weapon to
    // return to. A failed load comes back as null, so every caller checks the pointer first.
    CGameSprite* Ranger() {
        CGameSprite* p = Make(SampleFile("QRANGER"));
        if (p != nullptr) p->SelectWeaponAbility(36, 0, FALSE, TRUE);
        return p;
    }
    // Only the item goes; the number of the selected weapon stays, even when it names this slot.
    // Tests therefore choose another weapon first or go on to select a new one.
    static void EmptySlot(CGameSprite* p, SHORT nSlot) {
        delete p->m_equipment.m_items[nSlot];
        p->m_equipment.m_items[nSlot] = nullptr;
    }
};

TEST_F(GameSpriteWeaponsTest, ABowTakesItsArrowsAndWithoutThemFallsBack) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_equipment.m_selectedWeapon, 36);
    // Asking for the bow's slot ends with the quiver's slot selected: with a bow, the arrows are
    // what counts as the weapon in hand.
    p->SelectWeaponAbility(35, 0, FALSE, FALSE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 11) << "the first quiver with matching arrows";
    EXPECT_EQ(p->m_equipment.m_selectedWeaponAbility, 0);

    // The sword is taken up again before the quivers are emptied, so the selection does not point
    // at a deleted item and the fallback has the sword as previous weapon.
    p->SelectWeaponAbility(36, 0, FALSE, TRUE);
    EmptySlot(p, 11);
    EmptySlot(p, 12);
    // The last argument decides the fallback: TRUE returns to the weapon held before, FALSE goes
    // to the fist. The two calls differ in nothing else.
    p->SelectWeaponAbility(35, 0, FALSE, TRUE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36) << "back to the previous weapon";
    p->SelectWeaponAbility(35, 0, FALSE, FALSE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, E::SLOT_FIST) << "or to the fist";
}

TEST_F(GameSpriteWeaponsTest, SlotsOutsideTheItemSlotsAreRefused) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    for (BYTE nSlot : {BYTE{39}, BYTE{200}, BYTE{255}}) {
        // The second call of each round leaves the fist in hand, so the sword is selected again;
        // otherwise the next round would fall back to the fist in both cases.
        p->SelectWeaponAbility(36, 0, FALSE, TRUE);
        p->SelectWeaponAbility(nSlot, 0, FALSE, TRUE);
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36) << int(nSlot);
        p->SelectWeaponAbility(nSlot, 0, FALSE, FALSE);
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, E::SLOT_FIST) << int(nSlot);
    }
}

TEST_F(GameSpriteWeaponsTest, ACreatureWithoutAFistItemKeepsItsBareHands) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    // The fist is selected while its item still exists and the item is removed afterwards. The
    // refused slot 200 then sends the creature to a fist slot holding nothing, and the selection
    // must still be valid.
    p->SelectWeaponAbility(E::SLOT_FIST, 0, FALSE, TRUE);
    EmptySlot(p, E::SLOT_FIST);
    p->SelectWeaponAbility(200, 0, FALSE, FALSE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, E::SLOT_FIST);
    EXPECT_EQ(p->m_equipment.m_selectedWeaponAbility, 0);
}

TEST_F(GameSpriteWeaponsTest, TheBestMeleeWeaponIsTheSwordAndACreatedWeaponStaysInHand) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    // Starting from the fist makes sure the sword is found by the search and was not simply in
    // hand already.
    p->SelectWeaponAbility(E::SLOT_FIST, 0, FALSE, TRUE);
    EXPECT_EQ(p->EquipMostDamagingMelee(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36) << "the bow is no melee weapon";
    EXPECT_EQ(p->EquipRangedWeapon(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 11);

    // The created weapon is only placed in its slot, not selected. Its presence is enough for both
    // actions to fail and leave the arrows in hand. The equipment owns the new item from here on.
    p->m_equipment.m_items[E::SLOT_CREATED_WEAPON] = new CItem(CResRef("QSWORD"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    EXPECT_EQ(p->EquipMostDamagingMelee(), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(p->EquipRangedWeapon(), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 11);
}

TEST_F(GameSpriteWeaponsTest, ABadSlotOrAbilityCountsAsUsedUp) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    // TRUE means there is nothing left to use. Slots below and above the range, an empty slot and
    // a missing ability all give that answer, so a caller handles them like an item that has run
    // out.
    EXPECT_TRUE(p->UseItemCharge(-1, 0));
    EXPECT_TRUE(p->UseItemCharge(39, 0));
    EXPECT_TRUE(p->UseItemCharge(20, 0)) << "an empty slot";
    EXPECT_TRUE(p->UseItemCharge(36, 5)) << "no such ability";
    EXPECT_FALSE(p->UseItemCharge(11, 0)) << "arrows without a charge limit";
    // An item without a limit is not taken from its slot by use.
    EXPECT_NE(p->m_equipment.m_items[11], nullptr);
}

// An inventory screen that notes which creatures it was told changed.
class CWatchedInventory : public CScreenInventory {
public:
    // The call is only noted; nothing is redrawn, so the screen can stand in as the active one
    // without being set up.
    void OnInventoryChanged(LONG nCharacterId) override { m_aChanged.push_back(nCharacterId); }
    std::vector<LONG> m_aChanged;
};

// A creature that notes the sounds it plays for every player.
class CListeningSprite : public CGameSprite {
public:
    using CGameSprite::CGameSprite;
    // The sound is noted and not passed on to the base class, so none is played and no player is
    // told.
    void PlaySoundForAll(const CResRef& cSound) override {
        m_aSounds.push_back(static_cast<LPCSTR>(cSound.GetResRefString()));
    }
    std::vector<std::string> m_aSounds;
};

// Spending the last charge on the sample ranger: items made for the cases
// (a stack of arrows, a single dart, a wand that leaves its spent shell,
// one of unlimited use), the sound and the event that tell of it.
class GameSpriteChargesTest : public GameSpriteWeaponsTest {
protected:
    // The ranger as Ranger() makes it, hearing its own sounds.
    CListeningSprite* ListeningRanger() {
        // The creature is built from a pointer into this buffer, so the buffer has to live until
        // the constructor is done.
        const std::vector<BYTE> a = SampleFile("QRANGER");
        auto* p = new CListeningSprite(a.data(), static_cast<DWORD>(a.size()), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                       CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
        // A creature without a valid id did not get into the object array. It is of no use to a
        // test, so it is deleted here and null is returned, as from a failed load.
        if (p->m_id == CGameObjectArray::INVALID_INDEX) {
            delete p;
            return nullptr;
        }
        // The fixture keeps the creature in m_aMade, so removing it from the game must not delete
        // it as well.
        p->m_bDeleteOnRemove = FALSE;
        m_aMade.push_back(p);
        p->SelectWeaponAbility(36, 0, FALSE, TRUE);
        return p;
    }
    void SetUp() override {
        GameSpriteWeaponsTest::SetUp();
        // The items differ in what their last charge does. QTSTACK and QTDART vanish, the first as
        // part of a stack of up to 40 and the second as a single item; QTWAND names QTSHELL as
        // what is left of it.
        Add("QTSTACK", R"({"category": 5, "maxStack": 40, "abilities": [{"type": 2, "location": 1, "target": 1,
            "range": 100, "launcher": 1, "charges": 1, "depletion": 1, "dice": [1, 6]}]})");
        Add("QTDART", R"({"category": 24, "maxStack": 1, "abilities": [{"type": 2, "location": 1, "target": 1,
            "range": 40, "charges": 1, "depletion": 1, "dice": [1, 3]}]})");
        Add("QTWAND", R"({"category": 35, "maxStack": 1, "usedUp": "QTSHELL", "abilities": [{"type": 3,
            "location": 3, "target": 1, "range": 10, "charges": 2, "depletion": 2}]})");
        Add("QTSHELL", R"({"category": 35, "maxStack": 1})");
        // The flag value 16 makes this weapon cursed.
        Add("QTCURSE", R"({"category": 20, "maxStack": 1, "flags": 16, "abilities": [{"type": 1, "location": 1,
            "target": 1, "range": 1, "dice": [1, 8]}]})");
        // A charge count of 0 in the ability means use without limit, not an item that is already
        // empty.
        Add("QTCHARM", R"({"category": 35, "maxStack": 1, "abilities": [{"type": 3, "location": 3, "target": 1,
            "range": 10, "charges": 0, "depletion": 1}]})");
    }
    void TearDown() override {
        // The messages a test leaves behind refer to its creatures, so they are dropped before the
        // base class clears those away.
        DropQueuedMessages(m_pApp);
        GameSpriteWeaponsTest::TearDown();
    }
    void Add(const char* szName, const char* szJson) {
        AddResource(std::string(szName) + ".ITM", NamedItemFile(nlohmann::json::parse(szJson)));
    }
    static void Put(CGameSprite* p, SHORT nSlot, const char* szItem, WORD nCount) {
        // Replaces whatever the slot held. The item is created as identified, and nCount becomes
        // the count of its first ability.
        delete p->m_equipment.m_items[nSlot];
        p->m_equipment.m_items[nSlot] = new CItem(CResRef(szItem), nCount, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    }
    // The name the last used-up event of the creature carries; "-" for none.
    CString UsedUpName(CGameSprite* p) {
        CString s = "-";
        // Asking for subtype 52 alone is what makes the cast to CMessageAddTrigger valid. The loop
        // runs to the end, so the last matching event wins, and "-" tells no event apart from one
        // with an empty name.
        for (CMessage* pMessage : QueuedMessages(m_pApp, 52)) {
            const CAITrigger& c = static_cast<CMessageAddTrigger*>(pMessage)->m_trigger;
            if (pMessage->m_targetId == p->m_id && c.m_nId == 9) s = c.m_sParam1;
        }
        return s;
    }
};

TEST_F(GameSpriteChargesTest, AnAbilityIsUsedUpByItsChargesAndGoesAsItsDepletionSays) {
    struct SCase {
        const char* szWhat;
        const char* szItem;
        WORD nCount;
        BOOL bUsedUp;
        const char* szLeft;  // the item in the slot afterwards, "" for none
        bool bSound;         // "EFF_M02" for every player
    };
    // The count is as the user left it, lowered already.
    const SCase aCases[] = {
        {"unlimited use never runs out", "QTCHARM", 0, FALSE, "QTCHARM", false},
        {"charges left", "QTDART", 3, FALSE, "QTDART", false},
        {"a single item vanishes with a sound", "QTDART", 0, TRUE, "", true},
        {"an unset count vanishes as none left", "QTDART", 0xFFFF, TRUE, "", true},
        {"a stack vanishes silently", "QTSTACK", 0, TRUE, "", false},
        {"a wand leaves its spent shell", "QTWAND", 0, TRUE, "QTSHELL", false},
        {"an unset count is set only for what vanishes", "QTWAND", 0xFFFF, FALSE, "QTWAND", false},
    };
    CListeningSprite* p = ListeningRanger();
    ASSERT_NE(p, nullptr);
    CWatchedInventory cScreen;
    CTalvikScreen* pActive = m_pApp->m_pActiveScreen;
    // The watched screen has to be the active one to be told of the change. It is a local object,
    // so the pointer is put back before the function ends.
    m_pApp->m_pActiveScreen = &cScreen;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        Put(p, 20, c.szItem, 1);
        // UseItemCharge does not lower the count itself but judges what it finds. Writing the
        // count directly puts the item in the state right after its use; 0xFFFF is a count not yet
        // set.
        p->m_equipment.m_items[20]->SetUsageCount(0, c.nCount);
        cScreen.m_aChanged.clear();
        p->m_aSounds.clear();
        EXPECT_EQ(p->UseItemCharge(20, 0), c.bUsedUp);
        EXPECT_EQ(p->m_aSounds, c.bSound ? std::vector<std::string>({"EFF_M02"}) : std::vector<std::string>());
        // Told exactly once in every row, even where nothing is used up, since the count shown on
        // the item may have changed.
        EXPECT_EQ(cScreen.m_aChanged, std::vector<LONG>({p->m_id})) << "the screen redraws the creature's items";
        CItem* pLeft = p->m_equipment.m_items[20];
        EXPECT_EQ(pLeft == nullptr ? CString() : pLeft->GetResRef().GetResRefString(), CString(c.szLeft));
        // The event names what is in the slot afterwards, and the vanished item if the slot is
        // empty: a spent wand is reported as QTSHELL, a spent dart as QTDART.
        EXPECT_EQ(UsedUpName(p), c.bUsedUp ? CString(c.szLeft[0] != 0 ? c.szLeft : c.szItem) : CString("-"));
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36) << "a slot not in hand leaves the weapon alone";
        // The events must go before the next row, or a row without one would find the event of the
        // row before.
        DropQueuedMessages(m_pApp);
    }
    m_pApp->m_pActiveScreen = pActive;
}

// The bow's last arrows spent: it takes the fullest quiver it fires, its
// quick-weapon button showing them, or the sword when no arrows are left.
TEST_F(GameSpriteChargesTest, SpentArrowsReArmTheBowFromTheFullestQuiverOrFallToTheSword) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    // The first quiver is the one about to run out. Of the others the nearest holds only 4 and two
    // tie at 9, so taking the next quiver, the fullest or the last of equals would each give a
    // different slot.
    Put(p, 11, "QTSTACK", 1);
    Put(p, 12, "QTSTACK", 4);
    Put(p, 13, "QTSTACK", 9);
    Put(p, 14, "QTSTACK", 9);
    // Choosing the bow by hand takes the first quiver that fits, though it holds the fewest
    // arrows. The search for the fullest comes only when arrows run out.
    p->SelectWeaponAbility(35, 0, FALSE, FALSE);
    ASSERT_EQ(p->m_equipment.m_selectedWeapon, 11);
    CButtonData cButton;
    // The button is made from the arrows in slot 11, so after they are spent it has to be moved
    // along with the selection or it would point at an empty slot.
    ASSERT_TRUE(p->GetFirstItemAbilityButton(11, CGameSprite::LOCATION_WEAPON, -1, cButton));
    p->SetQuickWeaponButton(0, cButton);
    p->m_equipment.m_items[11]->SetUsageCount(0, 0);
    EXPECT_TRUE(p->UseItemCharge(11, 0));
    EXPECT_EQ(p->m_equipment.m_items[11], nullptr);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 13) << "the fullest, the first of equals";
    EXPECT_EQ(p->m_quickWeapons[0].m_abilityRef.m_slot, 13) << "the bow's button fires them";

    // With the other quivers gone, slot 13 holds the last arrows, and spending them leaves the bow
    // nothing to fire.
    for (SHORT s : {12, 14}) EmptySlot(p, s);
    p->m_equipment.m_items[13]->SetUsageCount(0, 0);
    EXPECT_TRUE(p->UseItemCharge(13, 0));
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36) << "no arrows left: the sword";
}

// A cursed weapon in hand stays there; asked to change, the creature says
// why.
TEST_F(GameSpriteChargesTest, ACursedWeaponInHandRefusesTheChange) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    Put(p, 36, "QTCURSE", 0);
    // The weapon in slot 36 was just replaced, so it is selected anew to have the cursed one
    // properly in hand.
    p->SelectWeaponAbility(36, 0, FALSE, TRUE);
    ASSERT_EQ(p->m_equipment.m_selectedWeapon, 36);
    // Clears what selecting the weapon may have queued, so that the single line counted below
    // belongs to the refused change.
    DropQueuedMessages(m_pApp);
    // The third argument tells the two requests apart: with TRUE the curse is obeyed and a line is
    // shown, with FALSE the same change goes through.
    p->SelectWeaponAbility(35, 0, TRUE, TRUE);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36);
    std::vector<CMessage*> aLines = QueuedMessages(m_pApp, CMessageDisplayTextRef::SUBTYPE_DISPLAY);
    ASSERT_EQ(aLines.size(), 1u);
    EXPECT_EQ(static_cast<CMessageDisplayTextRef*>(aLines[0])->m_nTextRef, 16304);
    p->SelectWeaponAbility(35, 0, FALSE, TRUE);
    // Slot 11 and not 35, because the bow again turns to its first quiver.
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 11) << "the inventory's own moves may take it off";
}

// Action 174: arrows its bow fires, else a weapon thrown from the hand,
// else the best melee weapon; a member already at range keeps its choice.
TEST_F(GameSpriteChargesTest, ARangedWeaponIsTheArrowsOfABowHeldOrAThrowingWeapon) {
    struct SCase {
        const char* szWhat;
        bool bBow;
        bool bDart;
        bool bMember;
        BYTE nStart;
        BYTE nChosen;
    };
    // In the first row both arrows and a dart are at hand and the arrows win. The fourth row has
    // the same items, but a party member already holding the dart keeps it; the fifth shows that a
    // member with a sword still changes to the arrows.
    const SCase aCases[] = {
        {"arrows for the bow", true, true, false, 36, 11},
        {"arrows without a bow: the dart", false, true, false, 36, 37},
        {"neither: the sword", false, false, false, E::SLOT_FIST, 36},
        {"a member at range already", true, true, true, 37, 37},
        {"a member with a sword in hand", true, true, true, 36, 11},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // A new ranger for every row, since the rows take items away and add others.
        CGameSprite* p = Ranger();
        ASSERT_NE(p, nullptr);
        if (!c.bBow) EmptySlot(p, 35);
        if (c.bDart) Put(p, 37, "QTDART", 5);
        // The party is set up by hand: the first portrait names the creature and the count covers
        // it. Outside the party the entry is -1 and the count 0.
        Game()->m_aCharacterPortraits[0] = c.bMember ? p->m_id : -1;
        Game()->m_nCharacters = c.bMember ? 1 : 0;
        p->SelectWeaponAbility(c.nStart, 0, FALSE, TRUE);
        ASSERT_EQ(p->m_equipment.m_selectedWeapon, c.nStart);
        // The action is made the current one and then run, so the test goes through the same
        // dispatch as an action from a script.
        p->SetCurrAction(CAIAction(174, CAIObjectType(), 0, 0, 0));
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, c.nChosen);
        // The party is emptied after each row, so that it does not keep the id of this row's
        // ranger.
        Game()->m_aCharacterPortraits[0] = -1;
        Game()->m_nCharacters = 0;
    }
}

}  // namespace

namespace {

TEST_F(GameSpriteWeaponsTest, ArrowsSwingWithTheBowsSoundsAndNeverTheSameTwiceInARow) {
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    // With the flag at 0 the animation's own sound lists are out of play and the weapon decides
    // the sound.
    p->m_animationSoundFlags[0] = 0;
    p->m_nSequence = 8;
    CString sLast;
    // The sound is picked among several, so one try would prove little; twenty give nineteen pairs
    // in a row to compare. The first comparison is with an empty name and holds as soon as there
    // is a sound.
    for (int n = 0; n < 20; n++) {
        // The second argument is the weapon that fires the first. Arrows passed with their bow
        // take the bow's sounds; the sword below has no launcher and uses its own.
        p->ChooseAttackSound(p->m_equipment.m_items[11], p->m_equipment.m_items[35]);
        const CString sName = p->m_animationSoundFrames[0].m_sName;
        EXPECT_EQ(sName.Left(5), CString("Sw_Ms"));
        EXPECT_NE(sName, sLast);
        sLast = sName;
    }
    p->ChooseAttackSound(p->m_equipment.m_items[36], nullptr);
    EXPECT_EQ(p->m_animationSoundFrames[0].m_sName.Left(6), CString("Sw_Swd")) << "the sword's own type";

    // Silenced, the creature keeps the sound it had.
    const CString sKept = p->m_animationSoundFrames[0].m_sName;
    // The bit that silences a creature. The choice then ends without touching the pending sound,
    // so the old name is kept and not cleared.
    p->m_derivedStats.m_generalState |= 0x1000;
    p->ChooseAttackSound(p->m_equipment.m_items[11], p->m_equipment.m_items[35]);
    EXPECT_EQ(p->m_animationSoundFrames[0].m_sName, sKept);
}

// The swing's sound: the animation's list for the sequence, a few creature
// weapons' own, the weapon type's, and the creature's own sound-set line in
// place of a fist's; a type with no swing sounds swings in silence.
class GameSpriteSwingTest : public GameSpriteWeaponsTest {
protected:
    // Line 70 is voiced, line 71 is not.
    void WriteTalkFiles() override {
        std::string s = TalkFile({{70, "Hah"}, {71, "Hm"}});
        const size_t nAt = 18 + 70 * 26;
        s[nAt] = static_cast<char>(s[nAt] | 2);
        memcpy(&s[nAt + 2], "GRUNT1", 6);
        WriteFile("dialog.tlk", s);
    }
    static void SetSoundSetLine(CGameSprite* p, SHORT nEntry, DWORD nRef) {
        // Each entry of the sound set takes four bytes of the base statistics, so entry 40 lies
        // 160 bytes after the start. The number is copied as bytes because BaseStat gives access
        // to single bytes.
        memcpy(&p->BaseStat(CGAMESPRITE_BASESTATS_SPEECH + 4 * nEntry), &nRef, 4);
    }
};

TEST_F(GameSpriteSwingTest, TheSwingSoundComesFromTheAnimationTheWeaponOrTheCreature) {
    AddResource("QTWAND.ITM", NamedItemFile(nlohmann::json::parse(R"({"category": 35, "maxStack": 1})")));
    SWaveSource cWave;
    cWave.aSamples.assign(200, 1000);
    const std::vector<uint8_t> aWave = CWaveWriter::WriteRiff(cWave);
    AddResource("GRUNT1.WAV", std::string(aWave.begin(), aWave.end()));
    struct SCase {
        const char* szWhat;
        SHORT nSequence;
        const char* szWeapon;  // the item in hand, made for the case
        bool bAnimationLists;  // att1 defined, its own entry; att4 empty
        DWORD nOwnLine;        // the creature's sound-set line for the sequence
        const char* szSound;   // the start of the pending sound; "=" for unchanged
    };
    // The rows go down the order of choice. The animation's list comes first, then the sounds
    // fixed for a few creature weapons, then those of the weapon type; the creature's own line
    // takes the place of a fist's sound in sequences 11 to 13.
    const SCase aCases[] = {
        {"the animation's att1 for sequence 11", 11, "QSWORD", true, 0xFFFFFFFF, "ATT1SND"},
        {"an empty att4 falls through to the weapon", 8, "QSWORD", true, 0xFFFFFFFF, "Sw_Swd0"},
        {"a wyvern's first sting", 8, "WYVERN1", false, 0xFFFFFFFF, "WYVER05"},
        {"a wyvern's second", 8, "WYVERN2", false, 0xFFFFFFFF, "WYVER06"},
        {"a winter wolf's first bite", 8, "WOLFWI1", false, 0xFFFFFFFF, "WWOLF07"},
        {"a winter wolf's second", 8, "WOLFWI2", false, 0xFFFFFFFF, "WWOLF06"},
        {"a fist", 11, "FIST", false, 0xFFFFFFFF, "Sw_Fist"},
        {"a fist with the creature's own line", 11, "FIST", false, 70, "GRUNT1"},
        {"the own line only for sequences 11 to 13", 8, "FIST", false, 70, "Sw_Fist"},
        {"an own line without a sound keeps the last", 11, "FIST", false, 71, "="},
        {"a type without swing sounds is silent", 8, "QTWAND", false, 0xFFFFFFFF, ""},
    };
    CGameSprite* p = Ranger();
    ASSERT_NE(p, nullptr);
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        p->m_animationSoundFlags[0] = c.bAnimationLists ? 1 : 0;
        // The lists are cleared for every row, because the entry added for one would otherwise
        // still be there for the next.
        for (auto& a : p->m_animationSounds) a.clear();
        if (c.bAnimationLists) {
            CSpriteAnimationSound cEntry;
            cEntry.m_sName = "ATT1SND";
            cEntry.m_nFrame = 3;
            // Only the first list is filled. Sequence 11 reads that one and gets ATT1SND, while
            // sequence 8 reads another, finds it empty and goes on to the weapon.
            p->m_animationSounds[0].push_back(cEntry);
        }
        p->m_nSequence = c.nSequence;
        // Sequences 11 to 13 use entries 40 to 42. For sequence 8 the line goes into entry 40 all
        // the same, which shows that it is there and still not used.
        SetSoundSetLine(p, static_cast<SHORT>(40 + (c.nSequence >= 11 ? c.nSequence - 11 : 0)), c.nOwnLine);
        // Values that no choice would give, so a sound left alone can be told from one that was
        // chosen or cleared.
        p->m_animationSoundFrames[0].m_sName = "BEFORE";
        p->m_animationSoundFrames[0].m_nFrame = 9;
        const CItem cWeapon(CResRef(c.szWeapon));
        p->ChooseAttackSound(&cWeapon, nullptr);
        const CSpriteAnimationSound& cPending = p->m_animationSoundFrames[0];
        if (CString(c.szSound) == "=") {
            EXPECT_EQ(cPending.m_sName, CString("BEFORE"));
            EXPECT_EQ(cPending.m_nFrame, 9);
        } else if (*c.szSound == '\0') {
            // Silence is an empty name, which replaces the earlier sound; only the row marked "="
            // keeps what was there.
            EXPECT_TRUE(cPending.m_sName.IsEmpty()) << static_cast<LPCSTR>(cPending.m_sName);
        } else {
            const CString sWanted(c.szSound);
            // Only the start is compared, because a weapon type has several sounds that differ at
            // the end.
            EXPECT_EQ(cPending.m_sName.Left(sWanted.GetLength()), sWanted);
            // An entry of the animation brings its own frame, here 3. Any other sound starts at
            // frame 0, so the 9 set before must be gone.
            EXPECT_EQ(cPending.m_nFrame, c.bAnimationLists && c.nSequence == 11 ? 3 : 0);
        }
        // All the rows share one creature, so its own line is taken out again, with all bits set
        // standing for no line.
        SetSoundSetLine(p, static_cast<SHORT>(40 + (c.nSequence >= 11 ? c.nSequence - 11 : 0)), 0xFFFFFFFF);
    }
}

// A dual-classed character keeps the stars of the class it left beside the
// current ones: swapping exchanges them, restoring keeps the larger.
TEST_F(GameSpriteWeaponsTest, KeptProficienciesSwapAndComeBackAsTheLarger) {
    CGameSprite* p = Make(SampleFile("WOLF"));
    ASSERT_NE(p, nullptr);
    struct SCase {
        BYTE nStars;
        BYTE nKept;
        BYTE nRestored;
    };
    // Both directions are covered: with 2 and 3 the kept stars win, with 4 and 1 the current ones
    // do.
    const SCase aCases[] = {{2, 3, 3}, {4, 1, 4}, {0, 0, 0}, {7, 7, 7}};
    for (const SCase& c : aCases) {
        p->SetProficiency(3, c.nStars);
        p->SetKeptProficiency(3, c.nKept);
        p->SwapProficiency(3);
        EXPECT_EQ(p->GetProficiency(3), c.nKept);
        EXPECT_EQ(p->GetKeptProficiency(3), c.nStars);
        // The second swap puts both numbers back before the restore. For 2 and 3 the pair goes to
        // 3 and 2, back to 2 and 3, and the restore then leaves 3 current and 0 kept.
        p->SwapProficiency(3);
        p->RestoreProficiency(3);
        EXPECT_EQ(p->GetProficiency(3), c.nRestored) << int(c.nStars) << "/" << int(c.nKept);
        EXPECT_EQ(p->GetKeptProficiency(3), 0);
    }
    // Every category at once, and nothing outside them.
    for (SHORT n = 0; n < 15; n++) {
        // The two patterns disagree both ways. Category 3 has 3 current and 0 kept, category 8 has
        // 0 current and 2 kept, so a swap or a restore that missed a category would show.
        p->SetProficiency(n, static_cast<BYTE>(n % 4));
        p->SetKeptProficiency(n, static_cast<BYTE>(n % 3));
    }
    // The categories run from 0 to 14. These two calls lie just outside at either end and must
    // change nothing, which the loop after the full swap confirms.
    p->SwapProficiency(15);
    p->RestoreProficiency(-1);
    p->SwapAllProficiencies();
    for (SHORT n = 0; n < 15; n++) EXPECT_EQ(p->GetProficiency(n), n % 3) << n;
    // Brings the first pattern back, so the restore starts from the numbers set above.
    p->SwapAllProficiencies();
    p->RestoreAllProficiencies();
    for (SHORT n = 0; n < 15; n++) {
        // For category 8 this is the larger of 0 and 2, for category 3 the larger of 3 and 0.
        EXPECT_EQ(p->GetProficiency(n), std::max(n % 4, n % 3)) << n;
        EXPECT_EQ(p->GetKeptProficiency(n), 0) << n;
    }
}

}  // namespace
