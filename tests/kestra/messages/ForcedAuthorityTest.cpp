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
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDialog.h"
#include "messages/MessageDoor.h"
#include "messages/MessageScriptState.h"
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
// The event of being talked to, whose slot names the last partner.
constexpr SHORT TRIGGER_TALKED_TO = 7;

class ForcedAuthorityTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        CPeerLog::SetClock(Clock);
    }
    void TearDown() override {
        if (m_pApp->GetScreenWorld() != nullptr) World().EndDialog(TRUE, FALSE);
        DropQueuedMessages(m_pApp);
        Net().m_bSessionOpen = FALSE;
        CPeerLog::SetClock(nullptr);
        MessagesTest::TearDown();
    }
    // The peer log's clock: a minute passes before each delivery, so that
    // every refusal writes a line, the whole one or the count of its cause.
    static ULONGLONG Clock() { return s_nNow; }
    static inline ULONGLONG s_nNow = 0;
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
    CGameSprite* Creature(int nSlot, LONG nRemote, const POINT& pt) {
        return Place(NewCreature(CreatureFile({{"allegiance", 255}, {"hitPoints", 20}})), nSlot, nRemote, pt);
    }
    // A script holding one block whose response is the action.
    static void GiveScript(CGameSprite* p, const CAIAction& cAction) {
        auto* pScript = new CAIScript();
        CAIResponse cResponse;
        cResponse.AddAction(cAction);
        CAIResponseSet cSet;
        cSet.AddResponse(cResponse);
        pScript->AddConditionResponse(CAICondition(), cSet);
        p->SetScript(0, pScript);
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
    // Delivers the packet as the slot's and says whether a refusal line came.
    bool Refused(int nSlot, const std::vector<BYTE>& aPacket) {
        s_nNow += CPeerLog::COUNT_INTERVAL_MS + 1000;
        testing::internal::CaptureStderr();
        Deliver(nSlot, aPacket);
        Handler().ProcessMessages();
        const std::string sLog = testing::internal::GetCapturedStderr();
        m_sLog += sLog;
        return sLog.find("refused") != std::string::npos;
    }
    // A dialog of one state in a folder of the resource manager's.
    void AddDialog(const char* szName) {
        std::vector<uint8_t> a;
        std::string sError;
        ASSERT_TRUE(CDialogWriter::DialogFromJson(
            nlohmann::json{{"states", nlohmann::json::array({{{"text", 1}, {"replies", nlohmann::json::array()}}})}},
            szName, a, sError))
            << sError;
        std::filesystem::create_directories(PathOf("res"));
        WriteFile(std::string("res/") + szName + ".DLG", std::string(a.begin(), a.end()));
        Relist("res");
    }
    CScreenWorld& World() { return *static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    static LONG Variable(CVariableHash* pTable, const char* szName) {
        const CVariable* p = pTable->FindKey(szName);
        return p != nullptr ? p->m_nValue : -1;
    }

    CGameArea* m_pArea = nullptr;
    std::string m_sLog;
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
// the area far from them; the third guest has none. Each forged status changes nothing; each honest one is
// taken whole.
TEST_F(ForcedAuthorityTest, AStatusIsTakenFromANonControllerOnlyWithItsHonestCause) {
    Open(0);
    CAreaFileDoorObject cRecord;
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    CGameDoor* pDoor = Place(new CGameDoor(nullptr, cRecord, nullptr, 0), 0, 600, {200, 200});
    CGameContainer* pBox = Place(new CGameContainer(), 0, 601, {230, 200});
    CGameTrigger* pRegion = Place(new CGameTrigger(), 0, 602, {200, 230});
    CGameSprite* pThief = Creature(1, 500, {210, 205});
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
        return Bytes(CMessageSetRegionFlags(pRegion->m_id, pRegion->m_id, s.dwFlags, s.nDetected, s.nTrapped));
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        fnSet(c.eKind, c.cStart);
        const std::vector<BYTE> a = fnPacket(c.eKind, c.cSent);
        EXPECT_EQ(Refused(c.nSender, a), !c.bTaken);
        const SState cNow = fnGet(c.eKind);
        EXPECT_TRUE(cNow == (c.bTaken ? c.cSent : c.cStart))
            << "flags " << cNow.dwFlags << " trapped " << cNow.nTrapped << " found " << cNow.nDetected << " open "
            << int(cNow.bOpen);
    }
    EXPECT_NE(m_sLog.find("it opens or closes a door the sender does not control"), std::string::npos);
    EXPECT_NE(m_sLog.find("no creature of the sender's is within reach to disarm the trap"), std::string::npos);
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
    const std::vector<BYTE> aState = Bytes(CMessageEnterDialogState(0, 1, pTalker->m_id, pTalker->m_id));
    const std::vector<BYTE> aEnd = Bytes(CMessageEndDialog(pMember->m_id, 0, 0));
    const int nTalked = CMessageSetLastObject::GetLastObjectIndex(TRIGGER_TALKED_TO);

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

// On the host: a guest that may not talk asks for the dialog lock for its
// script and is granted it; its start is taken whole though the host's
// member leads it, and the rest from it too. Asked for a talk order, the
// lock is refused, and so is the start.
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

    Deliver(1, Packet('D', 'R', {nScript}));
    ASSERT_TRUE(Settings().m_bDialogLocked);
    EXPECT_FALSE(Refused(1, aStart));
    EXPECT_EQ(World().GetDialogSpeaker(), pMember->m_id);
    EXPECT_EQ(Settings().m_nDialogOwner, IdOf(0)) << "the host's member leads it";
    EXPECT_FALSE(Refused(1, Bytes(CMessageLoadDialog(CResRef(), pTalker->m_id, pMember->m_id, pMember->m_id))));
    EXPECT_FALSE(Refused(1, Bytes(CMessageEnterDialogState(0, 1, pTalker->m_id, pTalker->m_id))));
    EXPECT_FALSE(Refused(1, Bytes(CMessageEndDialog(pMember->m_id, 0, 0))));
    EXPECT_EQ(World().GetDialogSpeaker(), CGameObjectArray::INVALID_INDEX);
}

}  // namespace
