// A creature whose effect lists run as the running game runs them, for the
// tests of effects that change what a creature is, what it is immune to
// and what it carries.
#pragma once

#include "EffectsTestSupport.h"
#include "game/VntGame.h"
#include "rules/DerivedStats.h"

class EffectPassTest : public EffectsTest {
protected:
    static constexpr DWORD T0 = 1000;
    static constexpr DWORD TICKS = 15;

    void SetUp() override {
        EffectsTest::SetUp();
        SetTime(T0);
        Settle(m_pSprite);
    }
    void TearDown() override {
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) Game().m_aCharacters[i] = -1;
        Game().m_nCharacters = 0;
        EffectsTest::TearDown();
    }
    // The creature's type is the one each pass starts from.
    static void Settle(CGameSprite* p) {
        p->m_startType = p->m_typeAI;
        p->m_liveType = p->m_typeAI;
    }
    static ITEM_EFFECT Timed(WORD nOpcode, LONG nParam1, LONG nParam2, DWORD nSeconds, WORD nTiming = 0) {
        ITEM_EFFECT e = Entry(nOpcode);
        e.effectAmount = nParam1;
        e.dwFlags = nParam2;
        e.duration = nSeconds;
        e.durationType = nTiming;
        return e;
    }
    // Given as the running game gives it: it takes hold at once.
    void Give(ITEM_EFFECT e, CGameSprite* p = nullptr) {
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
        Game().m_worldTime.m_active = TRUE;
        (p != nullptr ? p : m_pSprite)->AddEffect(pEffect, 1, TRUE, TRUE);
        Game().m_worldTime.m_active = FALSE;
    }
    // One tick of the running game for the creature.
    void Tick(CGameSprite* p = nullptr) {
        CGameSprite* pTarget = p != nullptr ? p : m_pSprite;
        Game().m_worldTime.m_active = TRUE;
        SetTime(++m_nNow);
        pTarget->m_nTicks = m_nNow;
        pTarget->ProcessEffectList();
        Game().m_worldTime.m_active = FALSE;
    }
    void Seconds(int n, CGameSprite* p = nullptr) {
        for (int i = 0; i < n * static_cast<int>(TICKS); i++) Tick(p);
    }
    // An evaluation of the creature's lists, as its tick asks for one.
    static void Evaluate(CGameSprite* p) {
        p->m_bEvaluateEffects = TRUE;
        p->ProcessEffectList();
    }
    // An effect applied once to the creature as a pass does; the test owns it.
    CGameEffect* ApplyOnce(ITEM_EFFECT e, CGameSprite* p = nullptr) {
        CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
        pEffect->ApplyEffect(p != nullptr ? p : m_pSprite);
        return pEffect;
    }
    // The effects of the opcode in the list, of any second parameter unless
    // one is given.
    static int Count(CGameEffectList& l, DWORD nOpcode, LONG nParam2 = -1) {
        int n = 0;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* pEffect = l.GetNext(pos);
            if (pEffect->m_effectId == nOpcode && (nParam2 == -1 || pEffect->m_dwFlags == nParam2)) n++;
        }
        return n;
    }
    int Count(DWORD nOpcode, LONG nParam2 = -1) {
        return Count(m_pSprite->m_timedEffects, nOpcode, nParam2) +
               Count(m_pSprite->m_equippedEffects, nOpcode, nParam2);
    }

    DWORD m_nNow = T0;
};
