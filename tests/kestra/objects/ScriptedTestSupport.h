// Scripted objects for the driver, dispatch and message tests: a scripted
// object whose action bodies and status triggers answer what the test says,
// a game whose instant and undecoded action lists and trigger-cause list are
// the sample data's, scripts compiled from source over the sample data's
// identifier lists, and the message queue that the objects post to.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectsTestSupport.h"
#include "QueuedMessages.h"
#include "ScriptTestSupport.h"
#include "creatures/GameSprite.h"
#include "messages/Message.h"
#include "objects/GameAIBase.h"
#include "script/AIScript.h"
#include "script/AIScriptFile.h"

// Status triggers answer from a table (0 for the rest); actions whose id has
// a status in the table answer it, every other id goes to the real dispatch.
// Every action run and every status trigger asked is recorded in order.
class CFakeScripted : public CGameAIBase {
public:
    explicit CFakeScripted(BYTE nType = TYPE_AIBASE) { m_objectType = nType; }

    SHORT ExecuteAction() override {
        m_aExecuted.push_back(m_currAction.m_nId);
        auto it = m_mStatus.find(m_currAction.m_nId);
        if (it == m_mStatus.end()) return CGameAIBase::ExecuteAction();
        m_nLastActionStatus = it->second;
        return it->second;
    }
    LONG EvaluateStatusTrigger(const CAITrigger& cTrigger) override {
        m_aAsked.push_back(cTrigger.m_nId);
        auto it = m_mAnswers.find(cTrigger.m_nId);
        return it == m_mAnswers.end() ? 0 : it->second;
    }
    void SetAutoPauseInfo(LONG nReason) override { m_aPauseReasons.push_back(nReason); }

    std::map<SHORT, SHORT> m_mStatus;
    std::map<SHORT, LONG> m_mAnswers;
    std::vector<SHORT> m_aExecuted;
    std::vector<SHORT> m_aAsked;
    std::vector<LONG> m_aPauseReasons;
};

// Reads an identifier list of the sample data (a path under data/) into a list.
inline void LoadSampleList(CAIIdList& cList, const char* szSource, BOOL bIndex) {
    std::ifstream cIn(std::string(QV_SOURCE_DIR "/data/") + szSource, std::ios::binary);
    std::stringstream ss;
    ss << cIn.rdbuf();
    const std::string s = ss.str();
    cList.LoadFromText(s.data(), static_cast<int>(s.size()), bIndex);
}

// The game's lists of instant and undecoded actions and of recorded trigger
// causes, as the sample data gives them.
inline void LoadSampleActionLists(CVntGame& cGame) {
    LoadSampleList(cGame.m_cRuleTables.m_lInstant, "rules/INSTANT.IDS", TRUE);
    LoadSampleList(cGame.m_cRuleTables.m_lNoDecode, "rules/NODECODE.IDS", FALSE);
    LoadSampleList(cGame.m_cTriggerObjectIds, "ids/SVTRIOBJ.IDS", FALSE);
}

// A script compiled from source over the sample data's identifier lists.
inline CAIScript* CompileScript(const std::string& sSource) {
    CAIScriptFile cFile;
    EXPECT_TRUE(cFile.ParseScriptString(sSource.c_str())) << static_cast<LPCSTR>(cFile.GetErrors());
    CString sText;
    cFile.m_pScript->WriteToString(sText);
    CAIScript* pScript = new CAIScript();
    EXPECT_TRUE(pScript->ReadFromBuffer(sText));
    return pScript;
}

class ScriptedTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        UseProjectIdLists();
        LoadSampleActionLists(Game());
    }
    void TearDown() override {
        CAIIdList::SetSourceFolder(CString());
        GameTest::TearDown();
    }

    // A registered object of the class, in no area.
    template <class T, class... A>
    T* Make(A... args) {
        T* p = new T(args...);
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        return p;
    }
    CFakeScripted* Scripted(BYTE nType = CGameObject::TYPE_AIBASE) { return Make<CFakeScripted>(nType); }

    static CAIScript* Compile(const std::string& sSource) { return CompileScript(sSource); }
    // One action from a line of source.
    static CAIAction Action(const char* szLine) {
        CAIScriptFile cFile;
        return cFile.ParseAction(szLine);
    }

    // The messages waiting in the handler's queue, oldest first.
    std::vector<CMessage*> Queued() {
        std::vector<CMessage*> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) a.push_back(static_cast<CMessage*>(l.GetNext(pos)));
        return a;
    }
    std::vector<CMessage*> Queued(BYTE nSubType) {
        std::vector<CMessage*> a;
        for (CMessage* p : Queued()) {
            if (p->GetMsgSubType() == nSubType) a.push_back(p);
        }
        return a;
    }
    void RunMessages() { m_pApp->m_cMessageHandler.ProcessMessages(); }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // Runs the driver n times.
    static void Tick(CGameAIBase* p, int n = 1) {
        for (int i = 0; i < n; i++) p->ProcessAI();
    }
    void SetTimeRunning(BOOL bRunning) { Game().m_worldTime.m_active = bRunning; }
    // An object of player 4, known on that player's machine under nRemote
    // (its own id unless given).
    template <class T>
    T* Mapped(T* p, LONG nRemote = CGameObjectArray::INVALID_INDEX) {
        if (nRemote == CGameObjectArray::INVALID_INDEX) nRemote = p->GetId();
        p->m_remotePlayerID = 4;
        p->m_remoteObjectID = nRemote;
        Game().m_cRemoteObjectArray.Add(4, nRemote, p->GetId(), 0);
        return p;
    }
    // An action of that id for the object's own queue.
    static CAIAction Own(SHORT nId, LONG nParam1 = 0) {
        CAIAction c;
        c.m_nId = nId;
        c.m_nParam1 = nParam1;
        return c;
    }
    static std::vector<SHORT> QueueIds(const CGameAIBase* p) {
        std::vector<SHORT> a;
        for (POSITION pos = p->m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            a.push_back(p->m_actionQueue.GetNext(pos)->m_nId);
        }
        return a;
    }
};
