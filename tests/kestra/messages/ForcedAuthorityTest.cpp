// A forced broadcast (communication types 4 and 5) runs on every machine
// whoever controls its object: from a player that does not control it, a
// status of a door, a container or a region is taken only where it changes
// what the sender's own creatures or scripts change (a trap or a secret door
// found within sight, a trap disarmed within reach, a region switched by a
// script that does it); a script variable only for an object of the
// sender's, a global or an area one only when a script or effect of the
// sender's writes it. A conversation that a player's script began shows on
// every machine though the player may not talk; one that no script of its
// began is refused. Each packet goes through the dispatcher as a peer's
// would.
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "CreatureWriter.h"
#include "DialogWriter.h"
#include "MessageBytesTestSupport.h"
#include "MessagesTestSupport.h"
#include "QueuedMessages.h"
#include "areas/AreaFileRecords.h"
#include "areas/GameArea.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageChapterDone.h"
#include "messages/MessageCutScene.h"
#include "messages/MessageDialog.h"
#include "messages/MessageDoor.h"
#include "messages/MessageParty.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSpriteLook.h"
#include "messages/MessageSpriteState.h"
#include "messages/MessageStore.h"
#include "net/TkPeerLog.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "objects/GameTrigger.h"
#include "screens/VntScreenWorld.h"
#include "script/AIScript.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

constexpr DWORD LOCKED = CGameDoor::FLAG_LOCKED;
constexpr DWORD SECRET = CGameDoor::FLAG_SECRET;
constexpr DWORD FOUND = CGameDoor::FLAG_SECRET_FOUND;
constexpr DWORD OPEN = CGameDoor::FLAG_OPEN;
constexpr DWORD OFF = CGameTrigger::FLAG_DEACTIVATED;
constexpr SHORT ACTION_SET_GLOBAL = 30;
constexpr SHORT ACTION_REGION_ACTIVE = 177;
constexpr SHORT ACTION_START_DIALOG = 198;
constexpr SHORT ACTION_REVEAL_DOOR = 201;
constexpr SHORT ACTION_CHANGE_REPUTATION = 163;
constexpr SHORT ACTION_BEGIN_CUT_SCENE = 121;
// The event of being talked to, whose slot names the last partner.
constexpr SHORT TRIGGER_TALKED_TO = 7;

class ForcedAuthorityTest : public AuthorityTest {
protected:
    void TearDown() override {
        if (m_pApp->GetScreenWorld() != nullptr) World().EndDialog(TRUE, FALSE);
        DropQueuedMessages(m_pApp);
        Net().m_bSessionOpen = FALSE;
        AuthorityTest::TearDown();
    }
    // A session of four players, this machine at nLocal, the host in slot 0,
    // and an area.
    void Open(int nLocal) {
        OpenSession(nLocal, 0, {0, 1, 2, 3});
        for (int i = 0; i < 4; i++) MakeReady(IdOf(i));
        m_pArea = TheArea("AR0100");
    }
    // The object as the player in the slot controls it, known by the remote
    // id, at the point of the area.
    template <class T>
    T* Place(T* p, int nSlot, LONG nRemote, const POINT& pt) {
        if (p->m_id == CGameObjectArray::INVALID_INDEX) Game()->m_cObjectArray.Add(&p->m_id, p);
        p->m_remotePlayerID = static_cast<LONG>(IdOf(nSlot));
        p->m_remoteObjectID = nRemote;
        Game()->m_cRemoteObjectArray.AddLocal(static_cast<LONG>(IdOf(nSlot)), nRemote, p->m_id);
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_BACK);
        return p;
    }
    // A creature of the player, with what cMore adds to its record (its
    // thief's skills).
    CGameSprite* Creature(int nSlot, LONG nRemote, const POINT& pt, const nlohmann::json& cMore = {}) {
        nlohmann::json cRecord{{"allegiance", 255}, {"hitPoints", 20}};
        if (cMore.is_object()) cRecord.update(cMore);
        return Place(NewCreature(CreatureFile(cRecord)), nSlot, nRemote, pt);
    }
    static CAIAction Action(SHORT nId, const char* szText, LONG nParam) {
        CAIAction c(nId, CAIObjectType(), nParam, 0, 0);
        c.m_sParam1 = szText;
        return c;
    }
    // The packet of a message built in place.
    template <class T>
    static std::vector<BYTE> Bytes(T&& cMessage) {
        return MessagePacket(cMessage);
    }
    // A dialog of one state in a folder of the resource manager's.
    void AddDialog(const char* szName) {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CDialogWriter::DialogFromJson(
            nlohmann::json{{"states", nlohmann::json::array({{{"text", 1}, {"replies", nlohmann::json::array()}}})}},
            szName, a, sError))
            << sError;
        AddResource(std::string(szName) + ".DLG", std::string(a.begin(), a.end()));
    }
    CScreenWorld& World() { return *static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    static LONG Variable(CVariableHash* pTable, const char* szName) {
        const CVariable* p = pTable->FindKey(szName);
        return p != nullptr ? p->m_nValue : -1;
    }

    CGameArea* m_pArea = nullptr;
};

// The status a message would leave an object in, and the one it starts
// from: the flags word, the trap's armed and found values, a door's open
// state.
struct SState {
    DWORD dwFlags;
    SHORT nTrapped;
    SHORT nDetected;
    BYTE bOpen;
    bool operator==(const SState& o) const {
        return dwFlags == o.dwFlags && nTrapped == o.nTrapped && nDetected == o.nDetected && bOpen == o.bOpen;
    }
};

// On the host: its door, box and region stand by the first guest's thief;
// the second guest's creature, whose script reveals secret doors, stands in
// the area far from them; the third guest's, no thief, stands by them too. Each forged status changes nothing; each honest one is
// taken whole.
TEST_F(ForcedAuthorityTest, AStatusIsTakenFromANonControllerOnlyWithItsHonestCause) {
    Open(0);
    CAreaFileDoorObject cRecord;
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    CGameDoor* pDoor = Place(new CGameDoor(nullptr, cRecord, nullptr, 0), 0, 600, {200, 200});
    CGameContainer* pBox = Place(new CGameContainer(), 0, 601, {230, 200});
    CGameTrigger* pRegion = Place(new CGameTrigger(), 0, 602, {200, 230});
    CGameSprite* pThief = Creature(1, 500, {210, 205}, {{"traps", 30}});
    // Far from them, with a script that reveals secret doors.
    GiveScript(Creature(2, 510, {1500, 1500}), Action(ACTION_REVEAL_DOOR, "", 0));
    // A region the guest's script switches off and on again.
    CGameSprite* pSwitcher = Creature(1, 501, {1600, 100});
    GiveScript(pSwitcher, Action(ACTION_REGION_ACTIVE, "", 0));
    ASSERT_GT(pThief->GetVisualRange(), 0);

    enum EKind { DOOR, BOX, REGION };
    struct SCase {
        const char* szWhat;
        int nSender;
        EKind eKind;
        SState cStart;
        SState cSent;
        bool bTaken;
    };
    const SState cShut{LOCKED | SECRET, 1, 0, 0};
    const SCase aCases[] = {
        {"a door opened past its lock", 1, DOOR, cShut, {LOCKED | SECRET | OPEN, 1, 0, 1}, false},
        {"a door opened by its flags word alone", 1, DOOR, cShut, {LOCKED | SECRET | OPEN, 1, 0, 0}, false},
        {"a door unlocked", 1, DOOR, cShut, {SECRET, 1, 0, 0}, false},
        {"a door's trap armed", 1, DOOR, {LOCKED, 0, 0, 0}, {LOCKED, 1, 0, 0}, false},
        {"a door's found trap hidden", 1, DOOR, {LOCKED, 1, 1, 0}, {LOCKED, 1, 0, 0}, false},
        {"a door's trap found by the thief", 1, DOOR, cShut, {LOCKED | SECRET, 1, 1, 0}, true},
        {"a trap found far beyond sight", 2, DOOR, cShut, {LOCKED | SECRET, 1, 1, 0}, false},
        {"a trap found where there is none", 1, DOOR, {LOCKED, 0, 0, 0}, {LOCKED, 0, 1, 0}, false},
        {"a door's trap disarmed by the thief", 1, DOOR, cShut, {LOCKED | SECRET, 0, 0, 0}, true},
        {"a trap disarmed out of reach", 2, DOOR, cShut, {LOCKED | SECRET, 0, 0, 0}, false},
        {"a trap disarmed by nobody", 3, DOOR, cShut, {LOCKED | SECRET, 0, 0, 0}, false},
        {"a secret door found", 1, DOOR, cShut, {LOCKED | SECRET | FOUND, 1, 0, 0}, true},
        {"a secret door a script of the sender's reveals", 2, DOOR, cShut, {LOCKED | SECRET | FOUND, 1, 0, 0}, true},
        {"a secret door found by nobody", 3, DOOR, cShut, {LOCKED | SECRET | FOUND, 1, 0, 0}, false},
        {"a door found that is no secret", 1, DOOR, {LOCKED, 1, 0, 0}, {LOCKED | FOUND, 1, 0, 0}, false},
        {"a secret door found and unlocked", 1, DOOR, cShut, {SECRET | FOUND, 1, 0, 0}, false},
        {"a door's state as it is", 3, DOOR, cShut, cShut, true},
        {"a box unlocked", 1, BOX, {CGameContainer::FLAG_LOCKED, 1, 1, 0}, {0, 1, 1, 0}, false},
        {"a box's trap armed", 1, BOX, {0, 0, 0, 0}, {0, 1, 0, 0}, false},
        {"a box's trap found", 1, BOX, {0, 1, 0, 0}, {0, 1, 1, 0}, true},
        {"a box disarmed, its trap forgotten", 1, BOX, {0, 1, 1, 0}, {0, 0, 0, 0}, true},
        {"a box disarmed by nobody", 3, BOX, {0, 1, 1, 0}, {0, 0, 0, 0}, false},
        {"a box's found trap forgotten alone", 1, BOX, {0, 1, 1, 0}, {0, 1, 0, 0}, false},
        {"a region switched off by the guest's script", 1, REGION, {0, 0, 0, 0}, {OFF, 0, 0, 0}, true},
        {"a region switched on, which no script does", 1, REGION, {OFF, 0, 0, 0}, {0, 0, 0, 0}, false},
        {"a region switched off by a player without the script", 2, REGION, {0, 0, 0, 0}, {OFF, 0, 0, 0}, false},
        {"a region's trap disarmed", 1, REGION, {0, 1, 1, 0}, {0, 0, 1, 0}, true},
        {"a region's trap armed", 1, REGION, {0, 0, 1, 0}, {0, 1, 1, 0}, false},
    };
    auto fnSet = [&](EKind e, const SState& s) {
        if (e == DOOR) {
            pDoor->SetDoorState(s.bOpen, s.dwFlags | (s.bOpen != 0 ? OPEN : 0), s.nTrapped, s.nDetected);
        } else if (e == BOX) {
            pBox->SetFlags(s.dwFlags);
            pBox->SetTrapActivated(static_cast<WORD>(s.nTrapped));
            pBox->SetTrapDetected(static_cast<WORD>(s.nDetected));
        } else {
            pRegion->m_dwFlags = s.dwFlags;
            pRegion->m_trapped = s.nTrapped;
            pRegion->m_trapDetected = s.nDetected;
        }
    };
    auto fnGet = [&](EKind e) {
        if (e == DOOR) {
            return SState{pDoor->m_dwFlags & ~OPEN, pDoor->m_trapped, pDoor->m_trapDetected,
                          static_cast<BYTE>(pDoor->IsOpen() ? 1 : 0)};
        }
        if (e == BOX) {
            return SState{pBox->m_dwFlags, static_cast<SHORT>(pBox->m_trapped),
                          static_cast<SHORT>(pBox->m_trapDetected), 0};
        }
        return SState{pRegion->m_dwFlags, pRegion->m_trapped, pRegion->m_trapDetected, 0};
    };
    auto fnPacket = [&](EKind e, const SState& s) {
        if (e == DOOR)
            return Bytes(CMessageDoorStatus(pDoor->m_id, s.dwFlags, s.nDetected, s.nTrapped, s.bOpen));
        if (e == BOX) {
            return Bytes(CMessageContainerStatus(pBox->m_id, s.dwFlags, static_cast<WORD>(s.nTrapped),
                                                         static_cast<WORD>(s.nDetected)));
        }
        return Bytes(CMessageTrapStatus(pRegion->m_id, pRegion->m_id, s.dwFlags, s.nDetected, s.nTrapped));
    };
    auto fnPlay = [&](const SCase& c) {
        SCOPED_TRACE(c.szWhat);
        fnSet(c.eKind, c.cStart);
        const std::vector<BYTE> a = fnPacket(c.eKind, c.cSent);
        EXPECT_EQ(Refused(c.nSender, a), !c.bTaken);
        const SState cNow = fnGet(c.eKind);
        EXPECT_TRUE(cNow == (c.bTaken ? c.cSent : c.cStart))
            << "flags " << cNow.dwFlags << " trapped " << cNow.nTrapped << " found " << cNow.nDetected << " open "
            << int(cNow.bOpen);
    };
    for (const SCase& c : aCases) fnPlay(c);
    // Now the third guest's creature stands by them too, no thief: a trap is
    // no more disarmed by it.
    Creature(3, 520, {215, 210});
    for (const SCase& c : {SCase{"a door's trap disarmed by a creature beside it that is no thief", 3, DOOR, cShut,
                                 {LOCKED | SECRET, 0, 0, 0}, false},
                           SCase{"a box disarmed by no thief", 3, BOX, {0, 1, 1, 0}, {0, 0, 0, 0}, false},
                           SCase{"a region's trap disarmed by no thief", 3, REGION, {0, 1, 1, 0}, {0, 0, 1, 0}, false}}) {
        fnPlay(c);
    }
    EXPECT_NE(m_sLog.find("it opens or closes a door the sender does not control"), std::string::npos);
    EXPECT_NE(m_sLog.find("no thief of the sender's is within reach to disarm the trap"), std::string::npos);
}

// The rest of what a guest forces on every machine, on the host: each is
// held to what the guest's own game can cause there.
// - The reputation changes by what a script of the sender's changes it by,
//   once a while.
// - The party gold grows by what the sender sold (no more than it was
//   worth), what a character of its brings (once), the few
//   coins a thief of its picks (once a pick); it shrinks by what its
//   customer in a store pays; only the host sets it.
// - A cut scene begins by a script of the sender's that begins one.
// - What an object records of itself comes from its controller; a count of
//   talks grows by one as the sender's creature talks with it.
// - The chapter screen ends by the host alone.
TEST_F(ForcedAuthorityTest, TheOtherForcedBroadcastsAreHeldToWhatTheirSenderCanCause) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 400, {100, 100});
    CGameSprite* pFirst = Creature(1, 500, {120, 100});
    CGameSprite* pScripted = Creature(2, 510, {1500, 1500});
    GiveScript(pScripted, CAIAction(ACTION_CHANGE_REPUTATION, CAIObjectType(), 1, 0, 0));
    CGameSprite* pCutter = Creature(2, 511, {1500, 1600});
    GiveScript(pCutter, CAIAction(ACTION_BEGIN_CUT_SCENE, CAIObjectType(), 0, 0, 0));
    CGameSprite* pThief = Creature(2, 512, {1600, 1500}, {{"pickPocket", 45}});
    CGameSprite* pCustomer = Creature(3, 520, {1600, 1600});
    pCustomer->m_bInStore = 1;
    DWORD nGold = 75;
    memcpy(&pFirst->BaseStat(CGAMESPRITE_BASESTATS_GOLD), &nGold, sizeof(nGold));
    ASSERT_TRUE(Game()->SetCharacterSlot(1, pFirst->m_id));
    (void)pThief;
    const auto Reputation = [](LONG nChange, LONG nId) {
        return Bytes(CMessageChangeReputation(static_cast<SHORT>(nChange), nId, nId));
    };
    const auto Gold = [](LONG nAmount, BOOL bAdd = TRUE) {
        return Bytes(CMessagePartyGold(bAdd, FALSE, nAmount, CGameObjectArray::INVALID_INDEX,
                                          CGameObjectArray::INVALID_INDEX));
    };
    const SSent aCases[] = {
        {"a reputation no script of the sender's changes", 1, [&] { return Reputation(10, pFirst->m_id); }, false},
        {"the reputation the sender's script adds", 2, [&] { return Reputation(10, pScripted->m_id); }, true},
        {"the same again at once", 2, [&] { return Reputation(10, pScripted->m_id); }, false},
        {"the party's gold set", 1, [&] { return Gold(5000, FALSE); }, false},
        {"gold from nothing", 1, [&] { return Gold(500); }, false},
        {"the gold of the sword the sender sold", 1,
         [&] {
             // The sample data's sword, worth 10.
             const std::unique_ptr<CItem> pSword(SampleItem("QSWORD"));
             Deliver(1, Bytes(CMessageStoreAddItem(CResRef("QSHOP"), *pSword)));
             return Gold(10);
         },
         true},
        {"more than it sold", 1, [&] { return Gold(1); }, false},
        {"the gold its character brings", 1, [&] { return Gold(75); }, true},
        {"that character's gold again", 1, [&] { return Gold(75); }, false},
        {"a picked pocket's coins", 2, [&] { return Gold(3); }, true},
        {"coins again at once", 2, [&] { return Gold(3); }, false},
        {"more coins than a pocket gives", 2, [&] { return Gold(50); }, false},
        {"what its customer in a store pays", 3, [&] { return Gold(-30); }, true},
        {"gold taken by a guest with no customer", 1, [&] { return Gold(-30); }, false},
        {"a cut scene no script of the sender's begins", 1,
         [&] { return Bytes(CMessageCutSceneMode(1, pFirst->m_id, pFirst->m_id)); }, false},
        {"the cut scene the sender's script begins", 2,
         [&] { return Bytes(CMessageCutSceneMode(1, pCutter->m_id, pCutter->m_id)); }, true},
        {"our creature's busy flag", 1, [&] { return Bytes(CMessageSetBusyFlag(pOurs->m_id, pOurs->m_id)); }, false},
        {"its own creature's busy flag", 1, [&] { return Bytes(CMessageSetBusyFlag(pFirst->m_id, pFirst->m_id)); },
         true},
        {"our creature's action flag", 1, [&] { return Bytes(CMessageSetActionFlag(pOurs->m_id, pOurs->m_id, 1)); },
         false},
        {"our creature talked to once more", 1,
         [&] { return Bytes(CMessageSetDialogCount(pOurs->m_id, pFirst->m_id, pOurs->m_nTimesTalkedTo + 1)); }, true},
        {"our creature talked to many times more", 1,
         [&] { return Bytes(CMessageSetDialogCount(pOurs->m_id, pFirst->m_id, pOurs->m_nTimesTalkedTo + 9)); },
         false},
        {"the chapter screen ended", 1,
         [&] { return Bytes(CMessageLeaveChapterScreen(pFirst->m_id, pFirst->m_id)); }, false},
    };
    PlaySent(aCases);
}

// A guest's door is its own to open: the host takes its status.
TEST_F(ForcedAuthorityTest, TheObjectsControllerSpeaksForItsWholeState) {
    Open(0);
    CAreaFileDoorObject cRecord;
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    cRecord.m_dwFlags = LOCKED;
    CGameDoor* pDoor = Place(new CGameDoor(nullptr, cRecord, nullptr, 0), 1, 600, {200, 200});
    EXPECT_FALSE(Refused(1, Bytes(CMessageDoorStatus(pDoor->m_id, OPEN, 0, 0, 1))));
    EXPECT_TRUE(pDoor->IsOpen());
    EXPECT_EQ(pDoor->m_dwFlags & LOCKED, 0u);
}

// A variable names the object whose script or effect writes it.
TEST_F(ForcedAuthorityTest, AVariableIsTakenOnlyAsTheSendersObjectWritesIt) {
    Open(0);
    CGameSprite* pOurs = Creature(0, 400, {100, 100});
    CGameSprite* pWriter = Creature(1, 500, {120, 100});
    CGameSprite* pOther = Creature(1, 501, {140, 100});
    GiveScript(pWriter, Action(ACTION_SET_GLOBAL, "GLOBALQUEST", 1));
    GiveScript(pOther, Action(ACTION_SET_GLOBAL, "MYAREAAREAV", 1));
    memcpy(pWriter->m_scriptName, "BOB", 4);
    CVariableHash* pGlobals = Game()->GetVariables();
    struct SCase {
        const char* szWhat;
        int nSender;
        CGameSprite* pTarget;
        const char* szScope;
        const char* szName;
        bool bTaken;
    };
    const SCase aCases[] = {
        {"a global its script sets", 1, pWriter, "GLOBAL", "QUEST", true},
        {"a global no script of the sender's sets", 1, pWriter, "GLOBAL", "ENDING", false},
        {"a global for another player's creature", 1, pOurs, "GLOBAL", "QUEST", false},
        {"a global for a creature of someone else's", 3, pWriter, "GLOBAL", "QUEST", false},
        {"the creature's own death count", 1, pWriter, "GLOBAL", "SPRITE_IS_DEADBOB", true},
        {"another creature's death count", 1, pWriter, "GLOBAL", "SPRITE_IS_DEADKEEPER", false},
        {"an area variable its script sets", 1, pOther, "AR0100", "AREAV", true},
        {"an area variable set by another of the sender's creatures", 1, pWriter, "AR0100", "AREAV", true},
        {"the same in another area", 1, pOther, "AR0200", "AREAV", false},
        {"its own local variable", 1, pWriter, "LOCALS", "MINE", true},
        {"a local variable of another player's creature", 1, pOurs, "LOCALS", "MINE", false},
    };
    int nValue = 10;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        nValue++;
        CMessageSetVariable cSet(c.pTarget->m_id, c.pTarget->m_id, c.szScope, c.szName, nValue, 0);
        EXPECT_EQ(Refused(c.nSender, MessagePacket(cSet)), !c.bTaken);
        CVariableHash* pTable = std::string(c.szScope) == "GLOBAL"   ? pGlobals
                                : std::string(c.szScope) == "LOCALS" ? c.pTarget->GetLocalVariables()
                                                                     : m_pArea->GetVariables();
        if (c.bTaken) {
            EXPECT_EQ(Variable(pTable, c.szName), nValue);
        } else {
            EXPECT_NE(Variable(pTable, c.szName), nValue);
        }
    }
    EXPECT_NE(m_sLog.find("no script, reply or effect of the sender's writes the variable"), std::string::npos);
}

// On a third machine: the first guest, whose player may not talk, has a
// creature whose script begins conversations; its conversation with the
// host's member shows here, and the fourth player, without the right and
// without such a script, neither begins one nor takes part in it. Once it
// is over, the first guest has no say in the host's next one.
TEST_F(ForcedAuthorityTest, AGuestsScriptConversationShowsOnAThirdMachine) {
    Open(2);
    for (int nSlot : {1, 3}) Settings().m_pPlayerPermissions[nSlot].SetPermission(CGamePermission::DIALOG, 0);
    CGameSprite* pMember = Creature(0, 400, {100, 100});
    CGameSprite* pTalker = Creature(1, 500, {130, 100});
    Creature(3, 510, {160, 100});
    const std::vector<BYTE> aStart = Bytes(CMessageStartDialog(pMember->m_id, pMember->m_id));
    AddDialog("QSCRIPT");
    const std::vector<BYTE> aLoad =
        Bytes(CMessageLoadDialog(CResRef("QSCRIPT"), pTalker->m_id, pMember->m_id, pMember->m_id));
    const std::vector<BYTE> aState = Bytes(CMessageDialogState(0, 1, pTalker->m_id, pTalker->m_id));
    const std::vector<BYTE> aEnd = Bytes(CMessageEndDialog(pMember->m_id, 0, 0));
    const int nTalked = CMessageSetTriggerObject::GetLastObjectIndex(TRIGGER_TALKED_TO);

    EXPECT_TRUE(Refused(1, aStart)) << "no script of its begins one";
    EXPECT_EQ(World().GetDialogSpeaker(), CGameObjectArray::INVALID_INDEX);
    GiveScript(pTalker, Action(ACTION_START_DIALOG, "QTALK", 0));
    EXPECT_TRUE(Refused(3, aStart)) << "the fourth player's creature has no such script";
    EXPECT_EQ(World().GetDialogSpeaker(), CGameObjectArray::INVALID_INDEX);
    EXPECT_FALSE(Refused(1, aStart));
    EXPECT_EQ(World().GetDialogSpeaker(), pMember->m_id);
    EXPECT_TRUE(Refused(1, aStart)) << "a conversation is shown already";

    EXPECT_TRUE(
        Refused(3, Bytes(CMessageLoadDialog(CResRef("QSCRIPT"), pMember->m_id, pMember->m_id, pMember->m_id))))
        << "the fourth player has no part in it";
    EXPECT_FALSE(Refused(1, aLoad));
    EXPECT_EQ(pMember->GetLastObject(nTalked)->m_nInstance, pTalker->m_id) << "the partners name each other";
    EXPECT_TRUE(Refused(3, aState));
    EXPECT_FALSE(Refused(1, aState));
    EXPECT_TRUE(Refused(3, aEnd));
    EXPECT_EQ(World().GetDialogSpeaker(), pMember->m_id);
    EXPECT_FALSE(Refused(1, aEnd)) << "the player whose start began it";
    EXPECT_EQ(World().GetDialogSpeaker(), CGameObjectArray::INVALID_INDEX);
    EXPECT_TRUE(Refused(1, aState)) << "no conversation is shown";

    EXPECT_FALSE(Refused(0, aStart)) << "the host's own conversation";
    EXPECT_EQ(World().GetDialogSpeaker(), pMember->m_id);
    EXPECT_TRUE(Refused(1, aEnd)) << "the first guest neither began nor leads it";
    EXPECT_EQ(World().GetDialogSpeaker(), pMember->m_id);
    EXPECT_NE(m_sLog.find("refused: the sender lacks the permission it needs"), std::string::npos);
}

// On the host: a guest that may not talk asks for the dialog lock for a
// script's conversation. While no script of its objects begins one, the
// lock is refused, with a line, and so is the start; once its creature's
// script does, the lock is granted, its start is taken whole though the
// host's member leads it, and the rest from it too. Asked for a talk
// order, the lock is refused, and so is the start.
TEST_F(ForcedAuthorityTest, TheHostTakesAGuestsScriptConversationOnlyUnderTheLockItGranted) {
    Open(0);
    Settings().m_pPlayerPermissions[1].SetPermission(CGamePermission::DIALOG, 0);
    CGameSprite* pMember = Creature(0, 400, {100, 100});
    CGameSprite* pTalker = Creature(1, 500, {130, 100});
    const std::vector<BYTE> aStart = Bytes(CMessageStartDialog(pMember->m_id, pMember->m_id));
    const BYTE nTalkOrder = 1;
    const BYTE nScript = 0;
    EXPECT_TRUE(Refused(1, aStart)) << "no lock granted";
    Deliver(1, Packet('D', 'R', {nTalkOrder}));
    EXPECT_FALSE(Settings().m_bDialogLocked) << "a talk order needs the right";
    EXPECT_TRUE(Refused(1, aStart));
    EXPECT_EQ(World().GetDialogSpeaker(), CGameObjectArray::INVALID_INDEX);
    EXPECT_TRUE(Refused(1, Packet('D', 'R', {nScript}))) << "no script of the guest's begins a conversation";
    EXPECT_FALSE(Settings().m_bDialogLocked);
    EXPECT_NE(m_sLog.find("Dialog start request from player slot 1 refused: the player may not talk and no script "
                          "of its objects begins a conversation"),
              std::string::npos)
        << m_sLog;
    EXPECT_TRUE(Refused(1, aStart));

    GiveScript(pTalker, CAIAction(ACTION_START_DIALOG, CAIObjectType(), 0, 0, 0));
    Deliver(1, Packet('D', 'R', {nScript}));
    ASSERT_TRUE(Settings().m_bDialogLocked);
    EXPECT_FALSE(Refused(1, aStart));
    EXPECT_EQ(World().GetDialogSpeaker(), pMember->m_id);
    EXPECT_EQ(Settings().m_nDialogOwner, IdOf(0)) << "the host's member leads it";
    EXPECT_FALSE(Refused(1, Bytes(CMessageLoadDialog(CResRef(), pTalker->m_id, pMember->m_id, pMember->m_id))));
    EXPECT_FALSE(Refused(1, Bytes(CMessageDialogState(0, 1, pTalker->m_id, pTalker->m_id))));
    EXPECT_FALSE(Refused(1, Bytes(CMessageEndDialog(pMember->m_id, 0, 0))));
    EXPECT_EQ(World().GetDialogSpeaker(), CGameObjectArray::INVALID_INDEX);
}

}  // namespace
