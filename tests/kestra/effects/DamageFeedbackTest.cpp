// The lines a hit shows, on the sample talk file and rule tables: which
// string a hit picks and what its tokens say.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "QueuedMessages.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/PersistentEffects.h"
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

TEST_F(DamageFeedbackTest, NoLineWhenTheOptionIsOff) {
    Game().m_cOptions.m_nEffectTextLevel = 0;
    CGameSprite* pTarget = Creature("Gnoll", 50);
    Hit(pTarget, 5, -1);
    EXPECT_EQ(LastLine(), nullptr);
}

// Lasting harm nobody is named for (a poison's point a second) shows one
// line in five seconds with what fell meanwhile; a hit that is not lasting
// is told at once, each with its own amount, whatever lasting lines run.
TEST_F(DamageFeedbackTest, LastingDamageShowsOneLineInFiveSecondsWithWhatFellMeanwhile) {
    Game().m_cOptions.m_nEffectTextLevel = 2;
    CGameSprite* pSick = Creature("Brannoc", 90);
    CGameSprite* pWolf = Creature("Wolf", 90);
    auto lines = [this](const char* szName) {
        std::vector<CString> a;
        for (POSITION pos = m_pApp->m_cMessageHandler.m_lMessages.GetHeadPosition(); pos != nullptr;) {
            CMessage* p = static_cast<CMessage*>(m_pApp->m_cMessageHandler.m_lMessages.GetNext(pos));
            if (p->GetMsgSubType() != CMessageDisplayText::SUBTYPE) continue;
            auto* pText = static_cast<CMessageDisplayText*>(p);
            if (pText->m_sName == szName) a.push_back(pText->m_sText);
        }
        return a;
    };
    auto poison = [] {
        auto p = std::make_unique<CPersistentEffectPoison>();
        p->m_nKind = 2;
        p->m_nPeriod = 1;
        p->m_nAmount = 1;
        p->m_bUnlimited = TRUE;
        p->m_sourceId = -1;
        return p;
    };
    std::unique_ptr<CPersistentEffectPoison> pOnSick = poison();
    std::unique_ptr<CPersistentEffectPoison> pOnWolf = poison();
    const DWORD nStart = Game().m_worldTime.m_gameTime;
    // A point a second for eleven seconds, on two creatures.
    for (DWORD nSecond = 0; nSecond <= 10; nSecond++) {
        Game().m_worldTime.m_gameTime = nStart + nSecond * CGameEffect::TICKS_PER_SECOND;
        pOnSick->Update(pSick, CGameEffect::TICKS_PER_SECOND);
        pOnWolf->Update(pWolf, CGameEffect::TICKS_PER_SECOND);
    }
    const std::vector<CString> aExpected = {"Takes damage (1)", "Takes damage (5)", "Takes damage (5)"};
    EXPECT_EQ(lines("Brannoc"), aExpected);
    EXPECT_EQ(lines("Wolf"), aExpected) << "each creature has its own lines";
    EXPECT_EQ(pSick->GetBaseHitPoints(), 90 - 11) << "every point still falls";

    // Two unnamed fire hits two seconds apart, inside the poison's window:
    // both are told.
    DropQueuedMessages(m_pApp);
    Game().m_worldTime.m_gameTime = nStart + 11 * CGameEffect::TICKS_PER_SECOND;
    Hit(pSick, 5, -1);
    Game().m_worldTime.m_gameTime = nStart + 13 * CGameEffect::TICKS_PER_SECOND;
    Hit(pSick, 7, -1);
    const std::vector<CString> aHits = {"Takes damage (5)", "Takes damage (7)"};
    EXPECT_EQ(lines("Brannoc"), aHits);
    EXPECT_EQ(pSick->GetBaseHitPoints(), 90 - 11 - 12);
    // A blow someone is named for always shows.
    Hit(pSick, 2, pWolf->GetId());
    EXPECT_EQ(LastLine()->m_sText, "Hit by Wolf for 2 fire damage");
    Game().m_worldTime.m_gameTime = nStart;
}

// A poison a named creature gave deals its point a second through the lasting
// entry; its lines name the poisoner once in five seconds, with the harm
// done meanwhile, and a second poisoner has lines of its own.
TEST_F(DamageFeedbackTest, APoisonersLinesComeOnceInFiveSecondsForEachPoisoner) {
    Game().m_cOptions.m_nEffectTextLevel = 2;
    CGameSprite* pSick = Creature("Brannoc", 90);
    CGameSprite* pSpider = Creature("Spider", 20);
    CGameSprite* pWasp = Creature("Wasp", 20);
    auto poison = [](CGameSprite* pSource) {
        auto p = std::make_unique<CPersistentEffectPoison>();
        p->m_nKind = 2;
        p->m_nPeriod = 1;
        p->m_nAmount = 1;
        p->m_bUnlimited = TRUE;
        p->m_sourceId = pSource->GetId();
        return p;
    };
    std::unique_ptr<CPersistentEffectPoison> pBite = poison(pSpider);
    std::unique_ptr<CPersistentEffectPoison> pSting = poison(pWasp);
    const DWORD nStart = Game().m_worldTime.m_gameTime;
    for (DWORD nSecond = 0; nSecond <= 10; nSecond++) {
        Game().m_worldTime.m_gameTime = nStart + nSecond * CGameEffect::TICKS_PER_SECOND;
        pBite->Update(pSick, CGameEffect::TICKS_PER_SECOND);
        if (nSecond >= 3) pSting->Update(pSick, CGameEffect::TICKS_PER_SECOND);
    }
    std::vector<CString> aShown;
    for (POSITION pos = m_pApp->m_cMessageHandler.m_lMessages.GetHeadPosition(); pos != nullptr;) {
        CMessage* p = static_cast<CMessage*>(m_pApp->m_cMessageHandler.m_lMessages.GetNext(pos));
        if (p->GetMsgSubType() != CMessageDisplayText::SUBTYPE) continue;
        aShown.push_back(static_cast<CMessageDisplayText*>(p)->m_sText);
    }
    const std::vector<CString> aExpected = {
        "Hit by Spider for 1 poison damage", "Hit by Wasp for 1 poison damage", "Hit by Spider for 5 poison damage",
        "Hit by Wasp for 5 poison damage", "Hit by Spider for 5 poison damage"};
    EXPECT_EQ(aShown, aExpected);
    EXPECT_EQ(pSick->GetBaseHitPoints(), 90 - 11 - 8) << "every point still falls";
    Game().m_worldTime.m_gameTime = nStart;
}

// A poison of seven points ends inside a window: the points held back since
// the last line are told as it leaves the creature, whether it runs out or a
// cure ends it.
TEST_F(DamageFeedbackTest, TheHarmHeldBackIsToldWhenThePoisonEnds) {
    Game().m_cOptions.m_nEffectTextLevel = 2;
    CGameSprite* pSpider = Creature("Spider", 20);
    struct SCase {
        const char* szWhat;
        BOOL bCured;
        std::vector<CString> aExpected;
    };
    const SCase aCases[] = {
        {"run out", FALSE,
         {"Hit by Spider for 1 poison damage", "Hit by Spider for 5 poison damage",
          "Hit by Spider for 1 poison damage"}},
        {"cured", TRUE,
         {"Hit by Spider for 1 poison damage", "Hit by Spider for 5 poison damage",
          "Hit by Spider for 1 poison damage"}},
    };
    const DWORD nStart = Game().m_worldTime.m_gameTime;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        DropQueuedMessages(m_pApp);
        CGameSprite* pSick = Creature("Brannoc", 90);
        auto* pBite = new CPersistentEffectPoison();
        pBite->m_nKind = 2;
        pBite->m_nPeriod = 1;
        pBite->m_nAmount = 1;
        pBite->m_nRemaining = 7 * CGameEffect::TICKS_PER_SECOND;
        pBite->m_bUnlimited = FALSE;
        pBite->m_sourceId = pSpider->GetId();
        pSick->m_persistentEffects.AddEntry(pBite);
        for (DWORD nSecond = 0; nSecond < 9 && !pSick->m_persistentEffects.IsEmpty(); nSecond++) {
            Game().m_worldTime.m_gameTime = nStart + nSecond * CGameEffect::TICKS_PER_SECOND;
            if (c.bCured && nSecond == 7) pSick->m_persistentEffects.MarkDoneByType(CPersistentEffectPoison::TYPE);
            pSick->m_persistentEffects.AIUpdate(pSick, CGameEffect::TICKS_PER_SECOND);
        }
        EXPECT_TRUE(pSick->m_persistentEffects.IsEmpty());
        std::vector<CString> aShown;
        for (POSITION pos = m_pApp->m_cMessageHandler.m_lMessages.GetHeadPosition(); pos != nullptr;) {
            CMessage* p = static_cast<CMessage*>(m_pApp->m_cMessageHandler.m_lMessages.GetNext(pos));
            if (p->GetMsgSubType() != CMessageDisplayText::SUBTYPE) continue;
            aShown.push_back(static_cast<CMessageDisplayText*>(p)->m_sText);
        }
        EXPECT_EQ(aShown, c.aExpected);
        EXPECT_EQ(pSick->GetBaseHitPoints(), 90 - 7);
    }
    Game().m_worldTime.m_gameTime = nStart;
}

}  // namespace
