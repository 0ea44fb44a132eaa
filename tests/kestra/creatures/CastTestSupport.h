// What the casting tests share: an open room of an area, spells the sample
// data builder's writer makes from JSON written in the test, casters of a
// class and level placed in the room, and the messages a cast posts, read
// tick by tick.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "QueuedMessages.h"
#include "SpellWriter.h"
#include "WaveWriter.h"
#include "areas/AreasTestSupport.h"
#include "creatures/GameSprite.h"
#include "creatures/MemorizationLevel.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteState.h"
#include "script/AIAction.h"

// What one call of a cast posted.
struct SCastTick {
    SHORT nStatus = 0;
    std::vector<int> aSequences;
    std::vector<std::string> aSounds;
    std::vector<LONG> aTextRefs;
    struct SEffect {
        DWORD nOpcode;
        LONG nParam1, nParam2;
        DWORD nTiming, nDuration;
        LONG nTargetId;
    };
    std::vector<SEffect> aEffects;
    int nProjectiles = 0;
};

class CastTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        AddBitmap("UCASTSR", SearchRows(Room(40, 30)));
        m_pArea = LoadArea("UCAST", AREA_OUTDOORS);
        ASSERT_NE(m_pArea, nullptr);
        Game()->m_worldTime.m_active = TRUE;
        SWaveSource cWave;
        cWave.aSamples.assign(200, 1000);
        const std::vector<uint8_t> aWave = CWaveWriter::WriteRiff(cWave);
        std::filesystem::create_directories(PathOf("res"));
        for (const char* szName : {"CHA_FP03", "CHA_MM", "PRE_P02", "PRE_M02", "PRE_M01", "CAS_P02", "CAS_M02"}) {
            WriteFile(std::string("res/") + szName + ".WAV", std::string(aWave.begin(), aWave.end()));
        }
        JoinResources();
    }
    void JoinResources() { Relist("res"); }
    void TearDown() override {
        for (CFakeCreature* p : m_apCreatures) p->Leave();
        DropMessages();
        std::filesystem::remove_all(PathOf("res"));
        AreaTest::TearDown();
    }

    static constexpr WORD AREA_OUTDOORS = 0x1;

    void AddSpell(const std::string& sName, const nlohmann::json& cSource) {
        std::vector<uint8_t> aBytes;
        std::string sError;
        ASSERT_TRUE(CSpellWriter::SpellFromJson(cSource, aBytes, sError)) << sName << ": " << sError;
        std::filesystem::create_directories(PathOf("res"));
        WriteFile("res/" + sName + ".SPL", std::string(aBytes.begin(), aBytes.end()));
        JoinResources();
    }
    // A spell of one ability (and the ladder of minimum levels when given),
    // each with one feature of opcode 0 on the spell's target.
    static nlohmann::json OneAbility(int nType, int nCastingTime, int nGraphic = 12, int nLevel = 1) {
        return {{"name", 60},
                {"type", nType},
                {"level", nLevel},
                {"castingGraphic", nGraphic},
                {"abilities",
                 {{{"type", 1},
                   {"location", 2},
                   {"target", 1},
                   {"range", 30},
                   {"minLevel", 1},
                   {"castingTime", nCastingTime},
                   {"projectile", 1},
                   {"features", {{{"opcode", 0}, {"target", 2}, {"timing", 1}}}}}}}};
    }

    // A caster of a class and level in the room, of the players' side.
    CFakeCreature* AddCaster(const POINT& pt, BYTE nClass = 1, BYTE nLevel = 9, BOOL bViewer = FALSE) {
        CFakeCreature* p = new CFakeCreature(Objects());
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = 2;
        cType.m_nClass = nClass;
        cType.m_nRace = 1;
        p->SetAITypeAll(cType, TRUE, TRUE);
        p->m_derivedStats.m_nLevel1 = nLevel;
        p->m_derivedStats.m_nSpellDurationModMage = 100;
        p->m_derivedStats.m_nSpellDurationModPriest = 100;
        p->Enter(m_pArea, pt, bViewer);
        m_apCreatures.push_back(p);
        return p;
    }
    // A ready (or spent) memorised copy of a spell at a level index.
    static void Memorize(CGameSprite* p, WORD nKind, SHORT nLevel, const char* szName, BOOL bReady) {
        if (nKind == 0) {
            p->SetMemorizationLevelPriest(nLevel, 5);
        } else if (nKind == 1) {
            p->SetMemorizationLevelMage(nLevel, 5);
        } else {
            p->SetMemorizationLevelInnate(nLevel, 5);
        }
        CMemorizedSpell* pEntry = new CMemorizedSpell{};
        pEntry->m_spellId = CResRef(szName);
        pEntry->m_flags = bReady ? 1 : 0;
        CTypedPtrList<CPtrList, CMemorizedSpell*>* pList =
            nKind == 0 ? &p->m_memorizedSpellsPriest[nLevel]
                       : nKind == 1 ? &p->m_memorizedSpellsMage[nLevel] : &p->m_memorizedSpellsInnate;
        pList->AddTail(pEntry);
        p->GetMemorizationLevel(nKind, nLevel)->m_nSpellCount++;
    }
    // The current action: cast a named spell at an object, or at a point.
    static void Order(CGameSprite* p, SHORT nAction, const char* szSpell, const POINT& pt = {0, 0}) {
        CAIAction cAction(nAction, CAIObjectType(), 0, 0, 0);
        cAction.m_sParam1 = szSpell;
        cAction.m_ptParam = pt;
        p->SetCurrAction(cAction);
        p->m_nActionTicks = 0;
    }

    // One call of the cast, then the tick counting the driver does.
    SCastTick Step(CGameSprite* p, CGameObject* pTarget, BOOL bAtPoint) {
        SCastTick c;
        const SSounds cBefore = SoundsOf(p);
        c.nStatus = bAtPoint ? p->CastSpellAtPoint() : p->CastSpellAtObject(pTarget);
        Collect(c);
        NoteSounds(c, cBefore, SoundsOf(p));
        if (p->m_nCastingTicks >= 0) p->m_nCastingTicks++;
        p->m_nActionTicks++;
        p->m_bCastingDisturbed = FALSE;
        return c;
    }
    void Collect(SCastTick& c) {
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        while (!l.IsEmpty()) {
            CMessage* pMessage = static_cast<CMessage*>(l.RemoveHead());
            if (auto* pSequence = dynamic_cast<CMessageSetSequence*>(pMessage)) {
                c.aSequences.push_back(pSequence->m_nSequence);
            } else if (auto* pSound = dynamic_cast<CMessagePlaySound*>(pMessage)) {
                c.aSounds.push_back(static_cast<LPCSTR>(pSound->m_cSound.GetResRefString()));
            } else if (auto* pText = dynamic_cast<CMessageDisplayTextRef*>(pMessage)) {
                c.aTextRefs.push_back(pText->m_nTextRef);
            } else if (auto* pEffect = dynamic_cast<CMessageAddEffect*>(pMessage)) {
                if (const CGameEffect* e = pEffect->m_pEffect) {
                    c.aEffects.push_back({e->m_effectId, e->m_effectAmount, e->m_dwFlags, e->m_durationType,
                                          e->m_duration, pEffect->m_targetId});
                }
            } else if (dynamic_cast<CMessageAddEffectBatch*>(pMessage) != nullptr) {
                // What a projectile delivers when it arrives.
                c.nProjectiles++;
            }
            delete pMessage;
        }
    }
    // Calls until the cast ends (or a limit), every call's record kept.
    std::vector<SCastTick> Cast(CGameSprite* p, CGameObject* pTarget, BOOL bAtPoint = FALSE, int nLimit = 300) {
        std::vector<SCastTick> a;
        for (int i = 0; i < nLimit; i++) {
            a.push_back(Step(p, pTarget, bAtPoint));
            if (a.back().nStatus < 0) break;
        }
        return a;
    }
    // The first call whose record holds a sound, or -1.
    static int FirstSound(const std::vector<SCastTick>& a, const std::string& sName) {
        for (size_t i = 0; i < a.size(); i++) {
            for (const std::string& s : a[i].aSounds) {
                if (s == sName) return static_cast<int>(i);
            }
        }
        return -1;
    }
    static int FirstSequence(const std::vector<SCastTick>& a, int nSequence) {
        for (size_t i = 0; i < a.size(); i++) {
            for (int n : a[i].aSequences) {
                if (n == nSequence) return static_cast<int>(i);
            }
        }
        return -1;
    }
    static bool HasText(const std::vector<SCastTick>& a, LONG nRef) {
        for (const SCastTick& c : a) {
            for (LONG n : c.aTextRefs) {
                if (n == nRef) return true;
            }
        }
        return false;
    }
    static int Projectiles(const std::vector<SCastTick>& a) {
        int n = 0;
        for (const SCastTick& c : a) n += c.nProjectiles;
        return n;
    }
    // The names the chant and casting sounds are set to: a sound played
    // shows as a change of name.
    struct SSounds {
        std::string sChant, sCasting;
    };
    static SSounds SoundsOf(CGameSprite* p) {
        return {static_cast<LPCSTR>(p->m_sndChant.m_resWave.GetResRef().GetResRefString()),
                static_cast<LPCSTR>(p->m_sndCasting.m_resWave.GetResRef().GetResRefString())};
    }
    static void NoteSounds(SCastTick& c, const SSounds& cBefore, const SSounds& cAfter) {
        if (cAfter.sChant != cBefore.sChant) c.aSounds.push_back(cAfter.sChant);
        if (cAfter.sCasting != cBefore.sCasting) c.aSounds.push_back(cAfter.sCasting);
    }
    // The record of everything posted outside a cast's calls.
    SCastTick Posted() {
        SCastTick c;
        Collect(c);
        return c;
    }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }

    CGameArea* m_pArea = nullptr;
    std::vector<CFakeCreature*> m_apCreatures;
};
