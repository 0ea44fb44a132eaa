// The lines a hit shows, on the sample talk file and rule tables: which
// string a hit picks and what its tokens say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <memory>
#include <sstream>
#include <vector>

#include "QueuedMessages.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "messages/Message.h"
#include "messages/MessageDoor.h"
#include "objects/GameObjectArray.h"
#include "rules/RulesSampleFixture.h"

namespace {

constexpr LONG FIRE = 0x80000;

class DamageFeedbackTest : public RulesSampleTest {
protected:
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        for (CGameSprite* p : m_aMade) {
            Game().m_cObjectArray.Delete(p->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
            delete p;
        }
        RulesSampleTest::TearDown();
    }
    CGameSprite* Creature(const char* szName, SHORT nHitPoints) {
        CGameSprite* p = new CGameSprite();
        EXPECT_EQ(Game().m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        m_aMade.push_back(p);
        p->m_animation.SetAnimationType(new CGameAnimationType());
        p->m_sName = szName;
        const LONG nNoRef = -1;
        memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_LONG_NAME - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nNoRef, 4);
        p->SetBaseHitPoints(nHitPoints);
        p->m_lastDerivedStats.m_nMaxHitPoints = 100;
        return p;
    }
    // The text of the last line shown, and who said it.
    CMessageDisplayText* LastLine() {
        CMessageDisplayText* pLast = nullptr;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
            if (p->GetMsgSubType() == CMessageDisplayText::SUBTYPE) pLast = static_cast<CMessageDisplayText*>(p);
        }
        return pLast;
    }
    void Hit(CGameSprite* pTarget, LONG nAmount, LONG nSource) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 12);
        e.effectAmount = nAmount;
        e.dwFlags = FIRE;
        std::unique_ptr<CGameEffect> p(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, nSource, POINT{-1, -1}));
        p->ApplyEffect(pTarget);
    }

    std::vector<CGameSprite*> m_aMade;
};

TEST_F(DamageFeedbackTest, LinesByWhoDealtTheHit) {
    Game().m_cOptions.m_nEffectTextLevel = 2;
    CGameSprite* pTarget = Creature("Gnoll", 50);
    CGameSprite* pSource = Creature("Bandit", 50);
    pTarget->m_lastDerivedStats.m_nResistFire = 50;

    Hit(pTarget, 20, pSource->GetId());
    ASSERT_NE(LastLine(), nullptr);
    EXPECT_EQ(LastLine()->m_sText, "Hit by Bandit for 10 fire damage (10 resisted)");
    EXPECT_EQ(pTarget->GetBaseHitPoints(), 40);

    // Without a source the default text carries the amount.
    Hit(pTarget, 20, -1);
    EXPECT_EQ(LastLine()->m_sText, "Takes damage (10)");
    EXPECT_EQ(LastLine()->m_sName, "Gnoll");

    // Fully resisted: the source speaks, whatever the option says.
    Game().m_cOptions.m_nEffectTextLevel = 0;
    pTarget->m_lastDerivedStats.m_nResistFire = 100;
    Hit(pTarget, 20, pSource->GetId());
    EXPECT_EQ(LastLine()->m_sText, "Gnoll takes no fire damage");
    EXPECT_EQ(LastLine()->m_sName, "Bandit");
}

TEST_F(DamageFeedbackTest, NoLineWhenTheOptionIsOffOrTheEffectTextIsNone) {
    Game().m_cOptions.m_nEffectTextLevel = 0;
    CGameSprite* pTarget = Creature("Gnoll", 50);
    CGameSprite* pSource = Creature("Bandit", 50);
    Hit(pTarget, 5, -1);
    EXPECT_EQ(LastLine(), nullptr);

    // The effect text table's -1 for the damage opcode silences every hit
    // that did harm, whoever dealt it.
    Game().m_cOptions.m_nEffectTextLevel = 2;
    Rules().m_tEFFTEXT.ParseText("2DA V1.0\n-1\n   STRREF\n12 -1\n");
    Hit(pTarget, 5, -1);
    Hit(pTarget, 5, pSource->GetId());
    Hit(pTarget, 5, pTarget->GetId());
    EXPECT_EQ(LastLine(), nullptr);
    EXPECT_EQ(pTarget->GetBaseHitPoints(), 50 - 20);
    std::ifstream cIn(QV_SOURCE_DIR "/data/rules/EFFTEXT.2DA", std::ios::binary);
    std::stringstream ss;
    ss << cIn.rdbuf();
    Rules().m_tEFFTEXT.ParseText(CString(ss.str().c_str()));
}

// Every line the creature was shown, oldest first.
std::vector<CString> Lines(CMessageHandler& cHandler, const char* szName = nullptr) {
    std::vector<CString> a;
    for (POSITION pos = cHandler.m_lMessages.GetHeadPosition(); pos != nullptr;) {
        CMessage* p = static_cast<CMessage*>(cHandler.m_lMessages.GetNext(pos));
        if (p->GetMsgSubType() != CMessageDisplayText::SUBTYPE) continue;
        auto* pText = static_cast<CMessageDisplayText*>(p);
        if (szName == nullptr || pText->m_sName == szName) a.push_back(pText->m_sText);
    }
    return a;
}

// The amount a damage line tells: the number after "for " of a named
// source's line, else the one in the brackets at its end.
int Told(const CString& sLine) {
    const std::string s = static_cast<LPCSTR>(sLine);
    const size_t nFor = s.find(" for ");
    if (nFor != std::string::npos) return std::atoi(s.c_str() + nFor + 5);
    const size_t nOpen = s.rfind('(');
    return nOpen == std::string::npos ? 0 : std::atoi(s.c_str() + nOpen + 1);
}

// A poison given as a spell or a bite gives it (opcode 25, one point a
// second for ten seconds), on a creature whose effect pass runs every tick
// as the game's does: each point it deals is told, named or not, the last
// few too, whether it runs out or a cure ends it, and what the lines tell
// is what the hit points lost.
TEST_F(DamageFeedbackTest, EveryPointOfAPoisonIsToldAsItFalls) {
    Game().m_cOptions.m_nEffectTextLevel = 2;
    CGameSprite* pSpider = Creature("Spider", 20);
    struct SCase {
        const char* szWhat;
        BOOL bNamed;
        const char* szLine;
        int nCuredAtTick;  // -1: it runs out
        SHORT nFell;
    };
    // Taking hold from the tick after it is given, ten seconds deal nine
    // periods, as every effect over time does.
    const SCase aCases[] = {
        {"from a named spider", TRUE, "Hit by Spider for 1 poison damage", -1, 9},
        {"from nobody", FALSE, "Takes damage (1)", -1, 9},
        {"from a named spider, cured", TRUE, "Hit by Spider for 1 poison damage", 110, 7},
        {"from nobody, cured", FALSE, "Takes damage (1)", 110, 7},
    };
    const DWORD nStart = Game().m_worldTime.m_gameTime;
    DWORD nNow = nStart;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        DropQueuedMessages(m_pApp);
        CGameSprite* pSick = Creature("Brannoc", 90);
        const SHORT nMax = 100;
        memcpy(pSick->m_baseStats + (CGAMESPRITE_BASESTATS_MAX_HITPOINTS - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nMax, 2);
        pSick->m_startType = pSick->m_typeAI;
        pSick->m_liveType = pSick->m_typeAI;
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 25);
        e.effectAmount = 1;
        e.dwFlags = 2;
        e.duration = 10;
        Game().m_worldTime.m_active = TRUE;
        pSick->AddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, c.bNamed ? pSpider->GetId() : -1,
                                                           POINT{-1, -1}),
                         1, TRUE, TRUE);
        for (int nTick = 0; nTick < 12 * static_cast<int>(CGameEffect::TICKS_PER_SECOND); nTick++) {
            if (nTick == c.nCuredAtTick) {
                ITEM_EFFECT cCure;
                memset(static_cast<void*>(&cCure), 0, sizeof(cCure));
                CGameEffect::ClearItemEffect(&cCure, 11);
                pSick->AddEffect(CGameEffect::CreateFromItemEffect(&cCure, POINT{-1, -1}, -1, POINT{-1, -1}), 1, TRUE,
                                 TRUE);
            }
            Game().m_worldTime.m_gameTime = ++nNow;
            pSick->m_nTicks = nNow;
            pSick->ProcessEffectList();
        }
        Game().m_worldTime.m_active = FALSE;
        EXPECT_EQ(pSick->m_derivedStats.m_generalState & 0x4000, 0u) << "the poison has ended";
        const std::vector<CString> aShown = Lines(m_pApp->m_cMessageHandler);
        int nTold = 0;
        for (const CString& sLine : aShown) {
            EXPECT_EQ(sLine, c.szLine);
            nTold += Told(sLine);
        }
        EXPECT_EQ(nTold, 90 - pSick->GetBaseHitPoints()) << "what the lines tell is what fell";
        EXPECT_EQ(pSick->GetBaseHitPoints(), 90 - c.nFell);
        EXPECT_EQ(aShown.size(), static_cast<size_t>(c.nFell));
    }
    Game().m_worldTime.m_gameTime = nStart;
}

// Two unnamed fire hits two seconds apart are each told with their own
// amount, and a blow someone is named for names them.
TEST_F(DamageFeedbackTest, EveryUnnamedHitIsToldAtOnce) {
    Game().m_cOptions.m_nEffectTextLevel = 2;
    CGameSprite* pSick = Creature("Brannoc", 90);
    CGameSprite* pWolf = Creature("Wolf", 90);
    const DWORD nStart = Game().m_worldTime.m_gameTime;
    Hit(pSick, 5, -1);
    Game().m_worldTime.m_gameTime = nStart + 2 * CGameEffect::TICKS_PER_SECOND;
    Hit(pSick, 7, -1);
    const std::vector<CString> aHits = {"Takes damage (5)", "Takes damage (7)"};
    EXPECT_EQ(Lines(m_pApp->m_cMessageHandler, "Brannoc"), aHits);
    EXPECT_EQ(pSick->GetBaseHitPoints(), 90 - 12);
    Hit(pSick, 2, pWolf->GetId());
    EXPECT_EQ(LastLine()->m_sText, "Hit by Wolf for 2 fire damage");
    Game().m_worldTime.m_gameTime = nStart;
}

// The string of a hit by who dealt it and by what the resistance did:
// resisted, nothing resisted or more damage for a negative resistance; the
// target's own hit shows what was resisted as it is, another's unsigned.
TEST_F(DamageFeedbackTest, TheLineByTheSourceAndWhatTheResistanceDid) {
    Game().m_cOptions.m_nEffectTextLevel = 2;
    CGameSprite* pTarget = Creature("Gnoll", 100);
    CGameSprite* pSource = Creature("Bandit", 50);
    struct SCase {
        BOOL bSelf;
        SHORT nResistFire;
        const char* szLine;
        const char* szSpeaker;
    };
    const SCase aCases[] = {
        {TRUE, -50, "Takes 15 fire damage (-5 more)", "Gnoll"},
        {TRUE, 0, "Takes 10 fire damage", "Gnoll"},
        {TRUE, 50, "Takes 5 fire damage (5 resisted)", "Gnoll"},
        {FALSE, -50, "Hit by Bandit for 15 fire damage (5 more)", "Gnoll"},
        {FALSE, 0, "Hit by Bandit for 10 fire damage", "Gnoll"},
        {FALSE, 50, "Hit by Bandit for 5 fire damage (5 resisted)", "Gnoll"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szLine);
        DropQueuedMessages(m_pApp);
        pTarget->SetBaseHitPoints(100);
        pTarget->m_lastDerivedStats.m_nResistFire = c.nResistFire;
        Hit(pTarget, 10, c.bSelf ? pTarget->GetId() : pSource->GetId());
        ASSERT_NE(LastLine(), nullptr);
        EXPECT_EQ(LastLine()->m_sText, c.szLine);
        EXPECT_EQ(LastLine()->m_sName, c.szSpeaker);
    }
}

// A life drawn from one creature into another is told over both while the
// option shows effect texts: over the loser by the text's reference alone,
// over the gainer as the text with the amount after it. Other feedback
// bits do not bring either line.
TEST_F(DamageFeedbackTest, ALifeDrawnIsToldOverTheLoserAndOverTheGainerWithItsAmount) {
    constexpr LONG EFFECT_TEXTS = 0x8;
    for (LONG nOption : {EFFECT_TEXTS, ~EFFECT_TEXTS}) {
        SCOPED_TRACE(nOption);
        DropQueuedMessages(m_pApp);
        Game().m_cOptions.m_nEffectTextLevel = nOption;
        CGameSprite* pTarget = Creature("Gnoll", 50);
        CGameSprite* pSource = Creature("Bandit", 50);
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 241);
        e.effectAmount = 7;
        std::unique_ptr<CGameEffect> p(
            CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, pSource->GetId(), POINT{-1, -1}));
        p->ApplyEffect(pTarget);
        std::vector<CMessageDisplayTextRef*> aLost;
        for (CMessage* pMessage : QueuedMessages(m_pApp, CMessageDisplayTextRef::SUBTYPE_DISPLAY)) {
            auto* pRef = static_cast<CMessageDisplayTextRef*>(pMessage);
            if (pRef->m_nTextRef == 4392) aLost.push_back(pRef);
        }
        const std::vector<CString> aGained = Lines(m_pApp->m_cMessageHandler, "Bandit");
        const BOOL bGained = std::find(aGained.begin(), aGained.end(), CString("Life drawn in (7)")) != aGained.end();
        if (nOption != EFFECT_TEXTS) {
            EXPECT_TRUE(aLost.empty());
            EXPECT_FALSE(bGained);
            continue;
        }
        ASSERT_EQ(aLost.size(), 1u);
        EXPECT_EQ(aLost[0]->m_targetId, pTarget->GetId());
        EXPECT_EQ(aLost[0]->m_sourceId, pTarget->GetId());
        EXPECT_EQ(aLost[0]->m_nNameRef, pTarget->GetNameRef());
        EXPECT_EQ(aLost[0]->m_nTextColor, 0xBED7D7u);
        EXPECT_EQ(aLost[0]->m_nMarker, -1);
        EXPECT_TRUE(bGained) << "the gainer's line";
    }
    DropQueuedMessages(m_pApp);
}

}  // namespace
