// A party character kept current between the players ('P' 'U' / 'P' 'u'):
// the copy is rebuilt in place from its controller's state, under the same
// id and where it stood; and a creature's timed effects fetched from its
// controller ('P' 'F' / 'P' 'f'). Each with the bodies a peer could lie in.
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "JsonLibrary.h"
#include "WinDebug.h"

#include "CreatureWriter.h"
#include "MessagesTestSupport.h"
#include "areas/GameArea.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/GameEffect.h"
#include "game/GameSaveCharacter.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "strings/TkTlkTable.h"

namespace {

const LONG NONE = CGameObjectArray::INVALID_INDEX;
// Where the body's fields lie (offsets in the packet).
constexpr size_t ICON_COUNT_AT = 3 + 2 + 1 + 310 + 2;
constexpr size_t ICONS_AT = ICON_COUNT_AT + 2;

class CharacterUpdateTest : public ReadySessionTest {
protected:
    // A party member in slot 2, controlled by the player in nController,
    // standing in an area of its own and mapped as that player's object 77.
    CGameSprite* Member(int nController, POINT pt) {
        CGameSprite* p = NewCreature(SampleCreatureFile("WOLF"));
        p->m_bGlobal = TRUE;
        m_pArea = TheArea("AR0100");
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
        p->m_remotePlayerID = static_cast<LONG>(IdOf(nController));
        p->m_remoteObjectID = 77;
        Game()->m_cRemoteObjectArray.AddLocal(p->m_remotePlayerID, 77, p->m_id);
        Game()->m_aCharacters[2] = Game()->m_aCharacterPortraits[2] = p->m_id;
        Game()->m_nCharacters = 3;
        Settings().m_pnCharacterControlledByPlayer[2] = IdOf(nController);
        return p;
    }
    // The sprite the slot's id names now.
    CGameSprite* InSlot(int nSlot) {
        CGameObject* p = nullptr;
        const LONG nId = Game()->GetCharacterSlot(nSlot);
        if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return static_cast<CGameSprite*>(p);
    }
    // The slot's 'P' 'u' packet as this machine would write it.
    std::vector<BYTE> Update(SHORT nSlot) {
        std::vector<BYTE> aBody;
        Layer().BuildCharacterUpdate(nSlot, TRUE, aBody);
        return Packet('P', 'u', aBody);
    }
    static CGameSaveCharacter& RecordOf(std::vector<BYTE>& a) {
        const WORD k = static_cast<WORD>(a[ICON_COUNT_AT] | (a[ICON_COUNT_AT + 1] << 8));
        return *reinterpret_cast<CGameSaveCharacter*>(a.data() + ICONS_AT + 4 * k);
    }
    void OpenOverride() {
        ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    }
    CGameArea* m_pArea = nullptr;
};

TEST_F(CharacterUpdateTest, TheBodyCountsItsCreatureDataFromTheBodyAndEndsWithTheName) {
    OpenOverride();
    Open(0, 0);
    CGameSprite* p = Member(0, {200, 150});
    p->m_portraitIcons.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(7)));
    p->m_portraitIcons.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(40)));
    STR_RES cName;
    cName.szText = "Greywind";
    m_pApp->m_cTlkTable.AddOverride(static_cast<DWORD>(p->GetNameRef()), cName);
    std::vector<BYTE> a = Update(2);
    ASSERT_GT(a.size(), ICONS_AT);
    EXPECT_EQ(a[3], 2);
    EXPECT_EQ(a[5], 1) << "present";
    EXPECT_EQ(a[ICON_COUNT_AT], 2);
    EXPECT_EQ(a[ICONS_AT], 7);
    EXPECT_EQ(a[ICONS_AT + 4], 40);
    const CGameSaveCharacter& r = RecordOf(a);
    EXPECT_EQ(r.m_creatureOffset, 701u + 4 * 2);
    EXPECT_EQ(a.size(), 3 + r.m_creatureOffset + r.m_creatureSize + 4 + 8);
    EXPECT_EQ(std::string(a.end() - 8, a.end()), "Greywind");
    // An empty slot sends three bytes of body.
    std::vector<BYTE> aEmpty;
    EXPECT_FALSE(Layer().BuildCharacterUpdate(4, TRUE, aEmpty));
    EXPECT_EQ(aEmpty, (std::vector<BYTE>{4, 0, 0}));
    m_pApp->m_cTlkTable.CloseOverride();
}

TEST_F(CharacterUpdateTest, TheCopyIsRebuiltInPlaceWithItsIdPointFacingAndSelection) {
    Open(1, 0);
    CGameSprite* pOld = Member(0, {200, 150});
    pOld->SetDirectionNow(5);
    pOld->Select();
    const LONG nId = pOld->m_id;
    const POSITION posList = pOld->m_posVertList;
    // The host's state: a new icon and a point within the same search cell.
    pOld->m_portraitIcons.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(12)));
    pOld->m_pos = {205, 155};
    std::vector<BYTE> a = Update(2);
    pOld->m_pos = {200, 150};
    pOld->m_portraitIcons.RemoveAll();

    Deliver(0, a);
    CGameSprite* pNew = InSlot(2);
    ASSERT_NE(pNew, nullptr);
    EXPECT_NE(pNew, pOld) << "rebuilt";
    EXPECT_EQ(pNew->m_id, nId);
    EXPECT_EQ(Game()->GetCharacterSlot(2), nId);
    EXPECT_EQ(pNew->m_liveType.m_nInstance, nId);
    EXPECT_EQ(pNew->m_pArea, m_pArea);
    EXPECT_EQ(pNew->m_posVertList, posList) << "its place in the area's list";
    EXPECT_EQ(pNew->m_pos.x, 200) << "within one cell it does not jump";
    EXPECT_EQ(pNew->m_pos.y, 150);
    EXPECT_EQ(pNew->m_nDirection, 5);
    EXPECT_TRUE(pNew->m_bSelected);
    EXPECT_EQ(pNew->m_remotePlayerID, static_cast<LONG>(IdOf(0)));
    EXPECT_EQ(pNew->m_remoteObjectID, 77);
    LONG nMapped = NONE;
    EXPECT_TRUE(Game()->m_cRemoteObjectArray.Find(static_cast<LONG>(IdOf(0)), 77, &nMapped));
    EXPECT_EQ(nMapped, nId) << "the other players' messages still find it";
    ASSERT_EQ(pNew->m_portraitIcons.GetCount(), 1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(pNew->m_portraitIcons.GetHead()), 12);

    // Farther off than a cell it goes where the controller has it.
    pNew->m_pos = {300, 150};
    a = Update(2);
    pNew->m_pos = {200, 150};
    Deliver(0, a);
    EXPECT_EQ(InSlot(2)->m_pos.x, 300);
    EXPECT_EQ(InSlot(2)->m_id, nId);
}

TEST_F(CharacterUpdateTest, OnlyTheControllerOrTheHostReplacesTheCharacter) {
    Open(1, 0);
    CGameSprite* pOld = Member(2, {200, 150});
    const std::vector<BYTE> a = Update(2);
    Deliver(3, a);
    EXPECT_EQ(InSlot(2), pOld) << "a third player's word changes nothing";
    Deliver(2, a);
    EXPECT_NE(InSlot(2), pOld) << "its controller's";
    CGameSprite* pSecond = InSlot(2);
    Deliver(0, Update(2));
    EXPECT_NE(InSlot(2), pSecond) << "the host's";
}

// A character this player controls, rebuilt from the host's word, stands
// where the old one stood without telling its state back: the others have
// it from the host. What a creature last told the others is what its
// creature-state update wrote.
TEST_F(CharacterUpdateTest, AnOwnCharacterRebuiltFromTheHostsWordIsNotToldBack) {
    Open(1, 0);
    CGameSprite* pOld = Member(1, {200, 150});
    EXPECT_EQ(pOld->m_syncState.m_sArea, CString("AR0100")) << "placed outside a message, it is told";
    const std::vector<BYTE> a = Update(2);
    Deliver(0, a);
    CGameSprite* pNew = InSlot(2);
    ASSERT_NE(pNew, pOld);
    EXPECT_EQ(pNew->m_pArea, m_pArea);
    EXPECT_TRUE(pNew->m_syncState.m_sArea.IsEmpty()) << "no creature-state update of the rebuilt character";
}

// The slot, the creature-data offset, the icon count and the sizes of a
// 'P' 'u' used to be trusted; an update that lies in any of them is refused
// whole and the character stays as it was.
TEST_F(CharacterUpdateTest, AnUpdateThatLiesInItsSlotOffsetCountOrSizesIsRefused) {
    Open(1, 0);
    CGameSprite* pOld = Member(0, {200, 150});
    const std::vector<BYTE> aGood = Update(2);
    auto Edited = [&](const std::function<void(std::vector<BYTE>&)>& fn) {
        std::vector<BYTE> a = aGood;
        fn(a);
        return a;
    };
    const std::vector<BYTE> aCases[] = {
        Edited([](std::vector<BYTE>& a) { a[3] = 6; }),
        Edited([](std::vector<BYTE>& a) { a[3] = 0xFF, a[4] = 0xFF; }),
        Edited([](std::vector<BYTE>& a) { RecordOf(a).m_creatureOffset += 1; }),
        Edited([](std::vector<BYTE>& a) { RecordOf(a).m_creatureSize += 1; }),
        Edited([](std::vector<BYTE>& a) { RecordOf(a).m_creatureSize -= 1; }),
        Edited([](std::vector<BYTE>& a) { RecordOf(a).m_creatureSize = 0xFFFFFFF0u; }),
        Edited([](std::vector<BYTE>& a) { a[ICON_COUNT_AT] = 1; }),
        Edited([](std::vector<BYTE>& a) { a[ICON_COUNT_AT + 1] = 0xFF; }),
        Edited([](std::vector<BYTE>& a) { a.back() = 1; }),
        Edited([](std::vector<BYTE>& a) { a.pop_back(); }),
        Edited([](std::vector<BYTE>& a) { a.push_back(0); }),
        Edited([](std::vector<BYTE>& a) { a.resize(ICON_COUNT_AT); }),
        Packet('P', 'u', {2, 0}),
        Packet('P', 'u', {2, 0, 0, 0}),
        Packet('P', 'u', {2, 0, 1}),
    };
    for (const std::vector<BYTE>& a : aCases) {
        Deliver(0, a);
        EXPECT_EQ(InSlot(2), pOld);
    }
    // Not present changes nothing.
    Deliver(0, Packet('P', 'u', {2, 0, 0}));
    EXPECT_EQ(InSlot(2), pOld);
    EXPECT_EQ(pOld->m_pArea, m_pArea);
    // A slot empty here has no id to rebuild under.
    Deliver(0, Edited([](std::vector<BYTE>& a) { a[3] = 4; }));
    EXPECT_EQ(Game()->GetCharacterSlot(4), NONE);
}

// A body whose sizes hold may still carry a damaged creature file: it is
// refused before the old copy leaves its place, in a line naming the
// sender, and the character stays in its area as it was.
TEST_F(CharacterUpdateTest, AnUpdateWhoseCreatureFileIsDamagedLeavesTheCharacterWhereItStood) {
    Open(1, 0);
    CGameSprite* pOld = Member(0, {200, 150});
    pOld->Select();
    std::vector<BYTE> aGood = Update(2);
    const size_t nCreatureAt = 3 + RecordOf(aGood).m_creatureOffset;
    struct SCase {
        size_t nAt;
        BYTE nValue;
        const char* szWhy;
    };
    const SCase aCases[] = {
        {0, 'X', "has no creature file signature"},
        {780, 0xFF, "has 255 known spells at 0, past its end"},
    };
    PlatformSetLogFile(PathOf("update.log").c_str());
    for (const SCase& c : aCases) {
        std::vector<BYTE> a = aGood;
        a[nCreatureAt + c.nAt] = c.nValue;
        Deliver(0, a);
        EXPECT_EQ(InSlot(2), pOld) << c.szWhy;
        EXPECT_EQ(pOld->m_pArea, m_pArea) << c.szWhy;
        EXPECT_TRUE(pOld->m_bSelected) << c.szWhy;
    }
    PlatformSetLogFile(nullptr);
    // The peer's later refusals of the same kind are counted, not written.
    std::ifstream cLog(PathOf("update.log"));
    std::stringstream ss;
    ss << cLog.rdbuf();
    EXPECT_NE(ss.str().find("Character update of slot 2 from player slot 0 refused: its creature file " +
                            std::string(aCases[0].szWhy)),
              std::string::npos)
        << ss.str();
}

// The belt that changes its wearer's gender does so on the wearer's own
// machine: another machine's character that wears it is written with the
// other gender, one of this machine's with its own.
TEST_F(CharacterUpdateTest, AnotherMachinesWearerOfTheGenderBeltIsWrittenWithTheOtherGender) {
    Open(1, 0);
    CGameSprite* p = Member(0, {200, 150});
    std::vector<BYTE> a = Update(2);
    const size_t nGenderAt = 3 + RecordOf(a).m_creatureOffset + 733;
    struct SCase {
        int nController;
        const char* szBelt;
        BYTE nGender;
        BYTE nWritten;
    };
    const SCase aCases[] = {{0, "BELT05", 1, 2}, {0, "BELT05", 2, 1}, {0, "BELT05", 3, 3}, {0, "BELT04", 1, 1},
                            {1, "BELT05", 1, 1}, {1, "BELT05", 2, 2}};
    for (const SCase& c : aCases) {
        delete p->m_equipment.m_items[CGameSpriteEquipment::SLOT_BELT];
        p->m_equipment.m_items[CGameSpriteEquipment::SLOT_BELT] = new CItem(CResRef(c.szBelt), 0, 0, 0, 0, 0);
        p->m_remotePlayerID = static_cast<LONG>(IdOf(c.nController));
        p->m_startType.m_nGender = c.nGender;
        a = Update(2);
        ASSERT_GT(a.size(), nGenderAt);
        EXPECT_EQ(a[nGenderAt], c.nWritten) << c.nController << " " << c.szBelt << " " << int(c.nGender);
    }
}

TEST_F(CharacterUpdateTest, AClientAsksTheControllerAndNoOneForItsOwnCharacter) {
    Open(1, 0);
    Member(1, {200, 150});
    EXPECT_FALSE(Layer().RequestCharacterUpdates(TRUE, 0, FALSE)) << "the only member is its own";
    EXPECT_FALSE(Layer().RequestCharacterUpdates(FALSE, 6, FALSE));
}

// ---- Timed effects of a creature ('P' 'F' / 'P' 'f') ----

class CharacterEffectsTest : public CharacterUpdateTest {
protected:
    static std::vector<BYTE> Effects(DWORD nController, DWORD nRemote, size_t nBytes) {
        std::vector<BYTE> a;
        Put32(a, nController);
        Put32(a, nRemote);
        a.resize(a.size() + nBytes, 0);
        return Packet('P', 'f', a);
    }
};

TEST_F(CharacterEffectsTest, EffectsAreTakenOnlyWhenAskedAndFromTheController) {
    Open(1, 0);
    CGameSprite* p = Member(2, {200, 150});
    const std::vector<BYTE> aTwo = Effects(IdOf(2), 77, 0);
    EXPECT_FALSE(Layer().Dispatch(2, aTwo.data(), static_cast<DWORD>(aTwo.size()))) << "not asked";
    Layer().m_nEffectsAskedFor = p->m_id;
    const std::vector<BYTE> aCases[] = {
        Effects(IdOf(0), 77, 0),  // another controller than the sender
        Effects(IdOf(2), 78, 0),  // no such object
        Effects(IdOf(2), 77, 263),  // a partial record
        Packet('P', 'f', {1, 2, 3}),
    };
    for (const std::vector<BYTE>& a : aCases) {
        EXPECT_FALSE(Layer().OnCharacterEffects(2, a.data(), static_cast<DWORD>(a.size())));
    }
    EXPECT_FALSE(Layer().OnCharacterEffects(0, aTwo.data(), static_cast<DWORD>(aTwo.size()))) << "the host";
    EXPECT_TRUE(Layer().OnCharacterEffects(2, aTwo.data(), static_cast<DWORD>(aTwo.size())));
    Layer().m_nEffectsAskedFor = NONE;
    // A creature controlled here is not asked about.
    p->m_remotePlayerID = static_cast<LONG>(IdOf(1));
    EXPECT_FALSE(Layer().RequestCharacterEffects(p->m_id));
}

TEST_F(CharacterEffectsTest, ARequestOfBadSizeOrForAnUnknownCreatureIsNotAnswered) {
    Open(2, 0);
    CGameSprite* p = Member(2, {200, 150});
    (void)p;
    std::vector<BYTE> aBody;
    Put32(aBody, IdOf(2));
    Put32(aBody, 77);
    const std::vector<BYTE> aGood = Packet('P', 'F', aBody);
    std::vector<BYTE> aLong = aGood;
    aLong.push_back(0);
    std::vector<BYTE> aUnknown = aGood;
    aUnknown[7] = 78;
    for (const std::vector<BYTE>& a : {std::vector<BYTE>(aGood.begin(), aGood.end() - 1), aLong, aUnknown}) {
        EXPECT_FALSE(Layer().OnCharacterEffectsRequest(1, a.data(), static_cast<DWORD>(a.size())));
    }
}

}  // namespace
