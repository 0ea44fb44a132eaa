// Creatures for the tests of the creature AI: a creature with a plain
// animation whose script passes and action bodies of other parts are
// counted, a game with the sample data's instant and undecoded action lists,
// and the messages the creatures post.
#pragma once

#include <string>
#include <vector>

#include "QueuedMessages.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "messages/Message.h"
#include "objects/ScriptedTestSupport.h"

class CAICreature : public CGameSprite {
public:
    CAICreature() { m_animation.SetAnimationType(new CGameAnimationType()); }
    void ProcessScriptsIfAllowed() override { m_nPasses++; }
    SHORT StartDialog(CGameSprite* pTarget) override {
        m_aTalkedTo.push_back(pTarget->GetId());
        return ACTION_DONE;
    }
    SHORT EquipMostDamagingMelee() override {
        m_aWeapons.push_back("melee");
        return ACTION_DONE;
    }
    SHORT EquipRangedWeapon() override {
        m_aWeapons.push_back("ranged");
        return ACTION_DONE;
    }

    void PlaySoundForAll(const CResRef& cSound) override {
        m_aSounds.push_back(static_cast<LPCSTR>(cSound.GetResRefString()));
        CGameSprite::PlaySoundForAll(cSound);
    }

    int m_nPasses = 0;
    std::vector<std::string> m_aSounds;
    std::vector<LONG> m_aTalkedTo;
    std::vector<std::string> m_aWeapons;
};

class CreatureAITest : public ScriptedTest {
protected:
    void TearDown() override {
        DropMessages();
        ScriptedTest::TearDown();
    }
    // A registered creature of an allegiance, in no area, present.
    CAICreature* Creature(BYTE nEA = 128) {
        CAICreature* p = Make<CAICreature>();
        p->SetAITypeAll(CAIObjectType(nEA, 0, 0, 0, 0, 0, 0, p->GetId()), TRUE, TRUE);
        p->m_bConHPBonusNew = FALSE;
        return p;
    }
    // A specifier that names exactly one object.
    static CAIObjectType Naming(CGameObject* p) { return CAIObjectType(0, 0, 0, 0, 0, 0, 0, p->GetId()); }
    void Run(BOOL bTime) { Game().m_worldTime.m_active = bTime; }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // The queued actions' ids, oldest first.
    static std::vector<SHORT> QueueOf(CGameAIBase* p) {
        std::vector<SHORT> a;
        for (POSITION pos = p->m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            a.push_back(p->m_actionQueue.GetNext(pos)->m_nId);
        }
        return a;
    }
    static DWORD BaseState(CGameSprite* p) { return p->GetBaseState(); }
};
