// Effects that conjure items and take them away: the magical weapon slot,
// the first free pack slot, a given slot, and the destroying effect a
// creation that is not permanent leaves behind.
#include <gtest/gtest.h>

#include <cstring>

#include "EffectEntry.h"
#include "ItemWriter.h"
#include "QueuedMessages.h"
#include "areas/AreaFileTestSupport.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "objects/GameObjectArray.h"

namespace {

using E = CGameSpriteEquipment;

// Conjures items onto a creature standing in a small loaded area and checks where they land and
// when they go. Apply runs one creating or destroying effect by hand, while Seconds moves the
// clock and runs the creature's own effect list, which is where the destroyers left by timed
// creations act. The tests read and write the equipment slots directly through Slot. The clock is
// kept both in m_nNow and in the game's world time and must move in both.
class ConjuredItemEffectsTest : public AreaFileTest {
protected:
    static constexpr DWORD T0 = 1000;

    // The item files and the search bitmap, named for the area plus "SR", are added before
    // LoadArea so that they exist when asked for. The creature comes last because Placed needs the
    // area.
    void SetUp() override {
        AreaFileTest::SetUp();
        AddItem("QBLADE", {{"category", 20}, {"abilities", {{{"type", 1}, {"dice", {1, 8}}}}}});
        AddItem("QCLUB", {{"category", 17}, {"abilities", {{{"type", 1}, {"dice", {1, 4}}}}}});
        AddItem("QSHIELD", {{"category", 12}});
        AddItem("QROCK", {{"category", 10}});
        AddItem("DECASTA", {{"category", 26}, {"abilities", {{{"type", 1}, {"dice", {1, 6}}}}}});
        AddBitmap("CONJSR", SearchRows(Room(20, 20)));
        m_pArea = LoadArea("CONJ");
        ASSERT_NE(m_pArea, nullptr);
        Game()->m_worldTime.m_gameTime = m_nNow = T0;
        m_pSprite = Placed();
    }
    // The party seat is emptied (-1 is no one) and the creatures leave the area before the base
    // class takes its world down.
    void TearDown() override {
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = -1;
        Game()->m_nCharacters = 0;
        for (CGameSprite* p : m_apPlaced) p->RemoveFromArea();
        AreaFileTest::TearDown();
    }
    void AddItem(const char* szName, const nlohmann::json& j) {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CItemWriter::ItemFromJson(j, a, sError)) << sError;
        AddResource(std::string(szName) + ".ITM", a);
    }
    // Every creature placed here is also noted in m_apPlaced, from which TearDown removes it.
    CGameSprite* Placed() {
        CGameSprite* p = new CGameSprite();
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_bGlobal = TRUE;
        p->EnterAreaAt(m_pArea, {100, 100}, 0);
        m_apPlaced.push_back(p);
        return p;
    }
    // Puts the creature in the first party seat, which changes the slots a created item may go to.
    void JoinParty() {
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = m_pSprite->m_id;
        Game()->m_nCharacters = 1;
    }
    // The name field holds 8 bytes, so strnlen stops there and a full-length name is copied
    // without a terminator. Timing 1, the default, makes a permanent creation.
    CGameEffect* Effect(WORD nOpcode, LONG nParam1, const char* szRes, WORD nTiming = 1) {
        ITEM_EFFECT e = Entry(nOpcode, nParam1, 0);
        e.durationType = nTiming;
        memcpy(e.res, szRes, strnlen(szRes, 8));
        return CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
    }
    // Applied as a pass applies it, with nEnd the tick at which it ends.
    BOOL Apply(WORD nOpcode, LONG nParam1, const char* szRes, WORD nTiming = 1, DWORD nEnd = 0) {
        CGameEffect* p = Effect(nOpcode, nParam1, szRes, nTiming);
        // m_duration is the tick of the end, not a length: 20 seconds from tick 1000 is 1000 + 20
        // * 15 = 1300.
        p->m_duration = nEnd;
        const BOOL bResult = p->ApplyEffect(m_pSprite);
        // Refused and failed creations are held to this too. The result returned is separate:
        // FALSE ends the pass.
        EXPECT_TRUE(p->m_done) << nOpcode;
        delete p;
        return bResult;
    }
    // Runs 15 ticks to the second with one effect pass per tick, so Seconds(2) makes 30 passes.
    // The time is active just for the run, and m_nNow keeps its value, so successive calls add up.
    void Seconds(int n) {
        Game()->m_worldTime.m_active = TRUE;
        for (int i = 0; i < n * 15; i++) {
            Game()->m_worldTime.m_gameTime = ++m_nNow;
            m_pSprite->m_nTicks = m_nNow;
            m_pSprite->ProcessEffectList();
        }
        Game()->m_worldTime.m_active = FALSE;
    }
    // A reference to the slot's own pointer, so tests can fill or empty it. Assigning does not
    // delete the item that was there.
    CItem*& Slot(SHORT n) { return m_pSprite->m_equipment.m_items[n]; }
    // An empty slot reads as an empty name.
    std::string NameIn(SHORT n) {
        return Slot(n) != nullptr ? std::string(Slot(n)->GetResRef().GetResRefString()) : std::string();
    }
    // Counts effects of one opcode waiting in the timed list. GetNext returns the current entry
    // and moves pos on.
    int Destroyers(DWORD nOpcode) {
        int n = 0;
        for (POSITION pos = m_pSprite->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            if (m_pSprite->m_timedEffects.GetNext(pos)->m_effectId == nOpcode) n++;
        }
        return n;
    }
    size_t Queued(BYTE nSubType) {
        return QueuedMessages(m_pApp, nSubType).size();
    }

    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pSprite = nullptr;
    std::vector<CGameSprite*> m_apPlaced;
    DWORD m_nNow = T0;
};

TEST_F(ConjuredItemEffectsTest, ACreatedWeaponTakesTheMagicalSlotAndIsWielded) {
    struct SCase {
        LONG nParam1;
        WORD nUses;
    };
    // Parameter 1 is the number of uses: 0 and -5 become 1, and 0x10002 keeps its low 16 bits, 2.
    // The slot is not emptied between cases, so from the second on the new blade replaces the one
    // before.
    for (const SCase& c : {SCase{0, 1}, SCase{-5, 1}, SCase{3, 3}, SCase{0x10002, 2}}) {
        EXPECT_TRUE(Apply(111, c.nParam1, "QBLADE"));
        ASSERT_EQ(NameIn(E::SLOT_CREATED_WEAPON), "QBLADE") << c.nParam1;
        EXPECT_EQ(Slot(E::SLOT_CREATED_WEAPON)->GetUsageCount(0), c.nUses) << c.nParam1;
        EXPECT_EQ(m_pSprite->m_equipment.m_selectedWeapon, E::SLOT_CREATED_WEAPON);
    }
    // A second weapon puts the first out of the slot.
    EXPECT_TRUE(Apply(111, 1, "QCLUB"));
    EXPECT_EQ(NameIn(E::SLOT_CREATED_WEAPON), "QCLUB");
    EXPECT_EQ(Destroyers(112), 0) << "permanent creations leave no destroyer";
}

TEST_F(ConjuredItemEffectsTest, TheTwoHandedConjurationIsRefusedWhileAShieldIsWorn) {
    // The shield is put straight into its slot, with no equipping step.
    Slot(E::SLOT_SHIELD) = new CItem(CResRef("QSHIELD"));
    // Counted beforehand so that the check below sees just the text added by the refusal.
    const size_t nTexts = Queued(16);
    EXPECT_FALSE(Apply(111, 1, "DECASTA")) << "the refusal ends the pass";
    EXPECT_EQ(Slot(E::SLOT_CREATED_WEAPON), nullptr);
    EXPECT_EQ(Queued(16), nTexts + 1) << "the creature says why";
    delete Slot(E::SLOT_SHIELD);
    // The slot keeps a raw pointer, so it must be cleared after the delete or the next creation
    // would find freed memory there.
    Slot(E::SLOT_SHIELD) = nullptr;
    EXPECT_TRUE(Apply(111, 1, "DECASTA"));
    EXPECT_EQ(NameIn(E::SLOT_CREATED_WEAPON), "DECASTA");
}

TEST_F(ConjuredItemEffectsTest, ATimedCreationGoesWhenItsTimeIsUp) {
    struct SCase {
        WORD nOpcode;
        WORD nDestroyer;
        LONG nSecondsLeft;  // of the creating effect when it applies; < 0 already past
        WORD nTiming;
        SHORT nSlot;
    };
    // Opcode 111 leaves destroyer 112, and both 122 and 143 leave 123. The fourth row is permanent
    // (timing 1), so its zero seconds play no part. The last row follows it in the same slot.
    const SCase aCases[] = {
        {111, 112, 20, 0, E::SLOT_CREATED_WEAPON},
        {122, 123, 20, 0, E::SLOT_MISC},
        {143, 123, 20, 0, 2},
        {111, 112, 0, 1, E::SLOT_CREATED_WEAPON},
        {111, 112, -3, 0, E::SLOT_CREATED_WEAPON},
    };
    for (const SCase& c : aCases) {
        // Signed arithmetic lets -3 seconds give an end 45 ticks before now.
        const DWORD nEnd = static_cast<DWORD>(static_cast<LONG>(m_nNow) + c.nSecondsLeft * 15);
        // Opcode 143 takes the target slot in parameter 1, where the other two take the uses.
        EXPECT_TRUE(Apply(c.nOpcode, c.nOpcode == 143 ? c.nSlot : 1, "QBLADE", c.nTiming, nEnd));
        if (c.nSecondsLeft < 0) {
            // No time left: the item goes at once, not after a wrapped
            // count of seconds.
            EXPECT_EQ(NameIn(c.nSlot), "") << c.nOpcode;
            EXPECT_EQ(Destroyers(c.nDestroyer), 0);
            continue;
        }
        ASSERT_EQ(NameIn(c.nSlot), "QBLADE") << c.nOpcode;
        if (c.nTiming == 1) {
            EXPECT_EQ(Destroyers(c.nDestroyer), 0);
            // 450 ticks, longer than the 300 given to the timed rows.
            Seconds(30);
            EXPECT_EQ(NameIn(c.nSlot), "QBLADE") << "a permanent creation stays";
            // The next row uses this slot and expects it empty.
            delete Slot(c.nSlot);
            Slot(c.nSlot) = nullptr;
            continue;
        }
        EXPECT_EQ(Destroyers(c.nDestroyer), 1) << c.nOpcode;
        // For 20 seconds this runs 19, or 285 ticks, with the item still there. The two seconds
        // that follow cross the end at tick 300.
        Seconds(c.nSecondsLeft - 1);
        EXPECT_EQ(NameIn(c.nSlot), "QBLADE") << c.nOpcode << " a second before its end";
        Seconds(2);
        EXPECT_EQ(NameIn(c.nSlot), "") << c.nOpcode << " " << c.nSecondsLeft;
        // The destroyer leaves the list once it has done its work.
        EXPECT_EQ(Destroyers(c.nDestroyer), 0) << c.nOpcode;
    }
}

TEST_F(ConjuredItemEffectsTest, DestroyingTakesTheFirstItemOfTheNameAndTheFistTakesOver) {
    Slot(E::SLOT_WEAPON) = new CItem(CResRef("QBLADE"));
    Slot(E::SLOT_WEAPON + 1) = new CItem(CResRef("QCLUB"));
    // The blade must be the selected weapon, or its loss would not show whether the selection
    // moves.
    m_pSprite->SelectWeaponAbility(static_cast<BYTE>(E::SLOT_WEAPON), 0, FALSE, FALSE);
    ASSERT_EQ(m_pSprite->m_equipment.m_selectedWeapon, E::SLOT_WEAPON);
    EXPECT_TRUE(Apply(112, 0, "QBLADE"));
    EXPECT_EQ(Slot(E::SLOT_WEAPON), nullptr);
    EXPECT_NE(m_pSprite->m_equipment.m_selectedWeapon, E::SLOT_WEAPON) << "no empty slot stays selected";
    EXPECT_EQ(m_pSprite->m_rebuildAnimationRequested, 1) << "the animation is rebuilt";

    // Two of the same name, so that the order of the search shows: the lower slot loses its item.
    Slot(E::SLOT_MISC) = new CItem(CResRef("QROCK"));
    Slot(E::SLOT_MISC + 4) = new CItem(CResRef("QROCK"));
    EXPECT_TRUE(Apply(123, 0, "QROCK"));
    EXPECT_EQ(Slot(E::SLOT_MISC), nullptr);
    EXPECT_EQ(NameIn(E::SLOT_MISC + 4), "QROCK") << "only the first goes";
    // A name nobody carries changes nothing and still ends.
    EXPECT_TRUE(Apply(123, 0, "NOSUCH"));
    EXPECT_TRUE(Apply(112, 0, "NOSUCH"));
    EXPECT_EQ(NameIn(E::SLOT_MISC + 4), "QROCK");
}

TEST_F(ConjuredItemEffectsTest, ACreatedItemGoesToTheFirstFreeSlotOfItsOwnersKind) {
    struct SCase {
        bool bMember;
        bool bFull;
        const char* szName;
        SHORT nSlot;  // -1 none
    };
    // A creature outside the party gets the item in SLOT_MISC, a member in its backpack. A full
    // backpack or a name with no item gives nothing, and the effect still ends.
    const SCase aCases[] = {
        {false, false, "QBLADE", E::SLOT_MISC},
        {true, false, "QBLADE", E::SLOT_BACKPACK},
        {true, true, "QBLADE", -1},
        {false, false, "NOSUCH", -1},
        {false, false, "", -1},
    };
    for (const SCase& c : aCases) {
        // Items left by the row before would be found by the scan below.
        m_pSprite->m_equipment.ClearAll();
        if (c.bMember) JoinParty();
        if (c.bFull) {
            // The backpack is filled with clubs, a name the scan skips, so whatever else it finds
            // is the created item.
            for (SHORT i = 0; i < E::NUM_BACKPACK_SLOTS; i++) Slot(E::SLOT_BACKPACK + i) = new CItem(CResRef("QCLUB"));
        }
        EXPECT_TRUE(Apply(122, 4, c.szName));
        int nFound = -1;
        // Searches all slots rather than the expected one, so an item put in a wrong place is
        // reported by its slot.
        for (SHORT i = 0; i < E::NUM_SLOTS; i++) {
            if (Slot(i) != nullptr && NameIn(i) != "QCLUB" && nFound == -1) nFound = i;
        }
        EXPECT_EQ(nFound, c.nSlot) << c.szName << " member " << c.bMember << " full " << c.bFull;
        if (c.nSlot >= 0) {
            EXPECT_EQ(Slot(c.nSlot)->GetUsageCount(0), 4);
        }
        // The creature leaves the party, as a later row expects it not to be a member.
        Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = -1;
        Game()->m_nCharacters = 0;
    }
}

TEST_F(ConjuredItemEffectsTest, ReplacingPutsTheItemIntoItsSlotAndRefusesSlotsNoCreatureHas) {
    // An item already in the slot makes this a replacement and not a plain creation.
    Slot(2) = new CItem(CResRef("QROCK"));
    EXPECT_TRUE(Apply(143, 2, "QCLUB"));
    EXPECT_EQ(NameIn(2), "QCLUB");
    // Values below and above the slots. All slots are searched each time, so a number cut down to
    // a valid slot would show as a blade somewhere.
    for (LONG nSlot : {-1, 39, 1000, 0x7FFFFFFF}) {
        EXPECT_TRUE(Apply(143, nSlot, "QBLADE")) << nSlot;
        for (SHORT i = 0; i < E::NUM_SLOTS; i++) EXPECT_NE(NameIn(i), "QBLADE") << nSlot;
    }
    EXPECT_EQ(Destroyers(123), 0);
}

}  // namespace
