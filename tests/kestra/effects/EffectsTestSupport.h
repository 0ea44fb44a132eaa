// What the effect tests share: an application with a game whose rule table
// "EFFTEXT" is the sample data's, a creature registered in it, effects made
// from entries through the factory, a probe effect that records what is
// done with it, and the messages the effects post.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EffectEntry.h"
#include "QueuedMessages.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "messages/Message.h"
#include "objects/ObjectsTestSupport.h"

// An effect whose apply answers what the test says, and counts its calls
// and its start hook.
class CProbeEffect : public CGameEffect {
public:
    explicit CProbeEffect(DWORD nOpcode = 214) { m_effectId = nOpcode; }
    // From an entry, as an opcode's class is built (levels, not dice).
    explicit CProbeEffect(const ITEM_EFFECT& cEntry) : CGameEffect(&cEntry, POINT{-1, -1}, -1, -1, -1, FALSE) {}
    BOOL ApplyEffect(CGameSprite* /*pSprite*/) override {
        m_nApplied++;
        if (m_bEndOnApply) m_done = TRUE;
        if (m_bRepassOnApply) m_repass = TRUE;
        if (m_pfnOnApply != nullptr) m_pfnOnApply(this);
        return m_bAnswer;
    }
    void OnStart(CGameSprite* /*pSprite*/) override { m_nStarted++; }
    CGameEffect* Copy() const override { return new CProbeEffect(*this); }

    int m_nApplied = 0;
    int m_nStarted = 0;
    BOOL m_bAnswer = TRUE;
    BOOL m_bEndOnApply = FALSE;
    BOOL m_bRepassOnApply = FALSE;
    void (*m_pfnOnApply)(CProbeEffect*) = nullptr;
    void* m_pContext = nullptr;
};

// An effect of the opcode's class from an entry; the test owns it.
inline CGameEffect* Make(ITEM_EFFECT c) {
    return CGameEffect::CreateFromItemEffect(&c, POINT{-1, -1}, -1, POINT{-1, -1});
}
inline CGameEffect* Make(WORD nOpcode) { return Make(Entry(nOpcode)); }

// A creature that keeps every effect it is given as it was given, for the
// tests that watch what other code hands a creature rather than what the
// creature makes of it.
class CGivenCreature : public CGameSprite {
public:
    void AddEffect(CGameEffect* pEffect, BYTE /*nList*/, BOOL /*bForce*/, LONG /*bApplyNow*/) override {
        if (pEffect != nullptr) m_timedEffects.AddTail(pEffect);
    }
};

class EffectsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::ifstream cIn(QV_SOURCE_DIR "/data/rules/EFFTEXT.2DA", std::ios::binary);
        std::stringstream ss;
        ss << cIn.rdbuf();
        Game().m_cRuleTables.m_tEFFTEXT.ParseText(CString(ss.str().c_str()));
        m_pSprite = Creature();
    }
    void TearDown() override {
        DropMessages();
        GameTest::TearDown();
    }

    // A registered creature of allegiance 128 with every save at 20.
    CGameSprite* Creature() {
        CGameSprite* p = new CGameSprite();
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_typeAI.m_nEA = 128;
        CDerivedStats& c = p->m_derivedStats;
        c.m_nSaveVSDeath = c.m_nSaveVSWands = c.m_nSaveVSPoly = c.m_nSaveVSBreath = c.m_nSaveVSSpell = 20;
        return p;
    }
    void SetTime(DWORD nTick) { Game().m_worldTime.m_gameTime = nTick; }
    void SetFeedback(LONG nBits) { Game().m_cOptions.m_nEffectTextLevel = nBits; }

    // The messages waiting in the handler's queue of one subtype, oldest
    // first; they stay queued.
    std::vector<CMessage*> Posted(BYTE nSubType) { return QueuedMessages(m_pApp, nSubType); }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // The effects the creature was given, oldest first; they stay its own.
    std::vector<CGameEffect*> Given(CGameSprite* p) {
        std::vector<CGameEffect*> a;
        for (POSITION pos = p->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
            a.push_back(static_cast<CGameEffect*>(p->m_timedEffects.GetNext(pos)));
        }
        return a;
    }

    CGameSprite* m_pSprite = nullptr;
};
