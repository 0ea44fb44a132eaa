// A game with texts of its own and creatures to form a party from, for the
// tests of the game state: the clock, the roster, the group and the party's
// rewards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QueuedMessages.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"
#include "objects/ObjectsTestSupport.h"
#include "strings/TkTlkTable.h"

class GameStateTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
        Game().m_cOptions.m_nEffectTextLevel |= 0x10;
    }
    void TearDown() override {
        DropMessages();
        m_pApp->m_cTlkTable.CloseOverride();
        GameTest::TearDown();
    }
    void Text(DWORD nStrRef, const char* szText) {
        STR_RES cRes;
        cRes.szText = szText;
        m_pApp->m_cTlkTable.AddOverride(nStrRef, cRes);
    }
    // A registered creature, standing at a point in no area.
    CGameSprite* Creature(const POINT& pt = {100, 100}) {
        CGameSprite* p = new CGameSprite();
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_pos = pt;
        return p;
    }
    CGameSprite* Member(const POINT& pt = {100, 100}) {
        CGameSprite* p = Creature(pt);
        EXPECT_TRUE(Game().AddCharacterToParty(p->GetId(), -1));
        return p;
    }
    // The messages posted to run here, oldest first; they stay queued.
    std::vector<CMessage*> Posted() {
        std::vector<CMessage*> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        POSITION pos = l.GetHeadPosition();
        while (pos != nullptr) a.push_back(static_cast<CMessage*>(l.GetNext(pos)));
        return a;
    }
    std::vector<int> PostedSubtypes() {
        std::vector<int> a;
        for (CMessage* p : Posted()) a.push_back(p->GetMsgSubType());
        return a;
    }
    void RunMessages() { m_pApp->m_cMessageHandler.ProcessMessages(); }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // The queue's action ids, the next one first.
    static std::vector<SHORT> Queue(CGameAIBase* p) {
        std::vector<SHORT> a;
        POSITION pos = p->m_actionQueue.GetHeadPosition();
        while (pos != nullptr) a.push_back(p->m_actionQueue.GetNext(pos)->m_nId);
        return a;
    }
    std::vector<LONG> Portraits() {
        return std::vector<LONG>(Game().m_aCharacterPortraits, Game().m_aCharacterPortraits + CVNTGAME_MAX_CHARACTERS);
    }
    std::vector<LONG> Slots() {
        return std::vector<LONG>(Game().m_aCharacters, Game().m_aCharacters + CVNTGAME_MAX_CHARACTERS);
    }
};
