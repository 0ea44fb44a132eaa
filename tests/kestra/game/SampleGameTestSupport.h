// The game on the sample data folder as the sample data builder writes it,
// with the program's main thread standing by to draw the frames that loads
// ask for.
#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include "SampleAppFixture.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "areas/SearchRequest.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "script/AIObjectType.h"
#include "script/Variable.h"
#include "script/VariableHash.h"
#include "screens/VntScreenWorld.h"

// The creature of the area's named list, or null.
inline CGameSprite* NamedCreature(CVntGame* pGame, CGameArea* pArea, const char* szName) {
    CVariable* pEntry = pArea->GetNamedCreatures()->FindKey(CString(szName));
    if (pEntry == nullptr) return nullptr;
    CGameObject* p = nullptr;
    if (pGame->m_cObjectArray.GetShare(pEntry->m_nValue, CGameObjectArray::THREAD_ASYNCH, &p) !=
        CGameObjectArray::SUCCESS) {
        return nullptr;
    }
    pGame->m_cObjectArray.ReleaseShare(pEntry->m_nValue, CGameObjectArray::THREAD_ASYNCH);
    return dynamic_cast<CGameSprite*>(p);
}

// A sample fighter who belongs to the game, standing in the area at the
// point, in no party; null when it cannot be had.
inline CGameSprite* PlaceSampleFighter(CGameArea* pArea, POINT pt) {
    CGameSprite* p = CGameSprite::CreateFromResource(CResRef("QFIGHTER"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                     CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
    if (p == nullptr) return nullptr;
    p->JoinGame();
    p->AddToArea(pArea, pt, 0, CGameObject::LIST_FRONT);
    return p;
}
// The same fighter joined to the game's party; null when it is not.
inline CGameSprite* AddSampleMember(CVntGame* pGame, CGameArea* pArea, POINT pt) {
    CGameSprite* p = PlaceSampleFighter(pArea, pt);
    if (p == nullptr) return nullptr;
    return pGame->AddCharacterToParty(p->GetId(), -1) ? p : nullptr;
}

class SampleGameTest : public SampleAppTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleAppTest::SetUp());
        Game()->m_pfnFreeDiskBytes = Plenty;
        ServeFrames();
        Game()->InitGame();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    // The creature of the area's named list, or null.
    CGameSprite* Named(CGameArea* pArea, const char* szName) { return NamedCreature(Game(), pArea, szName); }
    // The global set to the value, made where the game has none.
    void SetGlobal(const char* szName, LONG nValue) {
        if (CVariable* p = Game()->GetVariables()->FindKey(szName)) {
            p->m_nValue = nValue;
            return;
        }
        CVariable c;
        c.SetName(szName);
        c.m_nValue = nValue;
        Game()->GetVariables()->AddKey(c);
    }
    // Each object of the list, in its order, handed to bStop under its share
    // until bStop answers true; whether it did.
    template <class Stop>
    BOOL AnyObjectOf(CPtrList& lList, Stop bStop) {
        for (POSITION pos = lList.GetHeadPosition(); pos != nullptr;) {
            const LONG nId = SlotToId(lList.GetNext(pos));
            CGameObject* p = nullptr;
            if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) !=
                CGameObjectArray::SUCCESS) {
                continue;
            }
            const bool bStopped = bStop(p);
            Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
            if (bStopped) return TRUE;
        }
        return FALSE;
    }
    // The same over each of the area's lists in turn.
    template <class Stop>
    BOOL AnyObject(CGameArea* pArea, Stop bStop) {
        for (CPtrList& lList : pArea->m_lVertSort) {
            if (AnyObjectOf(lList, bStop)) return TRUE;
        }
        return FALSE;
    }
    // The creatures of the area's lists made from that creature file.
    std::vector<CGameSprite*> MadeFrom(CGameArea* pArea, const char* szResource) {
        std::vector<CGameSprite*> a;
        AnyObject(pArea, [&](CGameObject* p) {
            CGameSprite* pSprite = dynamic_cast<CGameSprite*>(p);
            if (pSprite != nullptr && pSprite->GetResRef().IsEqualText(szResource)) a.push_back(pSprite);
            return false;
        });
        return a;
    }
    // The area runs as in play, not being the area on screen, so that it
    // runs without waiting for a first frame; each tick delivers the
    // messages the last one posted.
    void StartPlay(CGameArea* pArea) {
        pArea->m_cVisibility.SetAreaExplored();
        Game()->m_worldTime.m_active = TRUE;
        Game()->m_visibleArea = static_cast<BYTE>((pArea->m_nAreaIndex + 1) % CVNTGAME_MAX_AREAS);
    }
    // In play a tick lasts a fifteenth of a second, time enough for the
    // path-search thread to answer what the tick asked; here ticks follow at
    // once, so each waits for the searches it asked for, or a loaded machine
    // would leave the creatures standing for want of their paths.
    // As the world screen's tick, a dead member in no area (his twitching
    // over, he has left it) is run before the area.
    void Tick(CGameArea* pArea) {
        Game()->m_worldTime.m_gameTime++;
        static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->UpdateMembersWithoutArea(Game());
        pArea->AIUpdate();
        m_pApp->m_cMessageHandler.ProcessMessages();
        WaitForSearches(pArea);
    }
    // The same with the application's update count going on as in play:
    // objects updated on every second count (projectiles among them) need it.
    void PlayTick(CGameArea* pArea) {
        m_pApp->m_nUpdateTicks++;
        Tick(pArea);
    }
    void WaitForSearches(CGameArea* pArea) {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (SearchHeld(pArea) && std::chrono::steady_clock::now() < tEnd) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Whether the thread holds a search of one of the area's creatures:
    // queued with no delay left, or being searched.
    BOOL SearchHeld(CGameArea* pArea) {
        return AnyObject(pArea, [](CGameObject* p) {
            const CGameSprite* pSprite = dynamic_cast<CGameSprite*>(p);
            const CSearchRequest* pRequest = pSprite != nullptr ? pSprite->m_currentSearchRequest : nullptr;
            const BYTE nState = pRequest != nullptr ? pRequest->m_serviceState.load() : CSearchRequest::STATE_DONE;
            return nState == CSearchRequest::STATE_SERVICING ||
                   (nState == CSearchRequest::STATE_WAITING && pRequest->m_nDelay == 0);
        });
    }
    CGameSprite* PlaceFighter(CGameArea* pArea, POINT pt) { return PlaceSampleFighter(pArea, pt); }
    // An id the registry gave a creature that has gone since: it holds
    // nothing under it now.
    LONG GoneId() {
        CGameSprite* p = new CGameSprite();
        EXPECT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        const LONG nGone = p->GetId();
        EXPECT_EQ(Game()->m_cObjectArray.Delete(nGone, CGameObjectArray::THREAD_ASYNCH, nullptr),
                  CGameObjectArray::SUCCESS);
        delete p;
        return nGone;
    }
    // The member stands for the party, as the area demo makes it: of the
    // party's side, one of the area's eyes, in the roster.
    void JoinParty(CGameArea* pArea, CGameSprite* p) {
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = 2;
        p->SetAITypeAll(cType, TRUE, TRUE);
        pArea->m_cVisibility.AddCharacter(*p->GetPos(), p->GetId(), p->GetVisibleTerrainTable());
        pArea->m_nCharacters = static_cast<BYTE>(Game()->m_nCharacters + 1);
        ASSERT_TRUE(Game()->AddCharacterToParty(p->GetId(), -1));
    }
    CGameSprite* AddMember(CGameArea* pArea, POINT pt) { return AddSampleMember(Game(), pArea, pt); }
    int LoadedAreas() {
        int n = 0;
        for (CGameArea* p : Game()->m_gameAreas) n += p != nullptr ? 1 : 0;
        return n;
    }
    CGameSprite* Member(int nPortrait) {
        CGameObject* p = nullptr;
        const LONG nId = Game()->GetPortraitCharacterId(nPortrait);
        if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) != CGameObjectArray::SUCCESS) {
            return nullptr;
        }
        Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return static_cast<CGameSprite*>(p);
    }
};
