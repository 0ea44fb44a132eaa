// Objects for the registry and game-object tests: a plain object that counts
// its lives, and an application whose game the objects, the map and the move
// lists reach as they do in the running program.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "areas/AreaFileRecords.h"
#include "areas/GameArea.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

// Counts constructions and destructions, so that a test sees every object
// destroyed once.
class CCountedObject : public CGameObject {
public:
    CCountedObject() {
        s_nLive++;
        m_nMagic = MAGIC;
    }
    ~CCountedObject() override {
        m_nMagic = 0;
        s_nLive--;
    }
    static constexpr LONG MAGIC = 0x51A7E;
    LONG m_nMagic;
    // Written only under the update thread's exclusive grant.
    LONG m_nPayload = 0;
    static inline std::atomic<int> s_nLive{0};
};

// A region's record as an area file holds it: its name and kind, over the
// box from 100,100 to 200,160, every other field zero.
inline CAreaFileTrigger RegionRecord(const char* szName, SHORT nKind) {
    CAreaFileTrigger r;
    memset(static_cast<void*>(&r), 0, sizeof(r));
    memcpy(r.m_name, szName, strnlen(szName, sizeof(r.m_name)));
    r.m_triggerType = nKind;
    const WORD aBox[4] = {100, 100, 200, 160};
    memcpy(r.m_bounds, aBox, sizeof(aBox));
    return r;
}

// Registers an object in a registry; the id, or INVALID_INDEX.
inline LONG Register(CGameObjectArray& cObjects, CGameObject* pObject) {
    return cObjects.Add(&pObject->m_id, pObject) == CGameObjectArray::SUCCESS ? pObject->m_id
                                                                              : CGameObjectArray::INVALID_INDEX;
}

inline LONG MakeId(SHORT nIndex, SHORT nInstance) { return (static_cast<LONG>(nIndex) << 16) | nInstance; }

// An application (not initialised) with a game; its registry, map and move
// lists are the ones the code under test reaches.
class GameTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        m_pApp = new CKestraTalvik();
        m_pApp->m_pObjectGame = new CVntGame();
    }
    void TearDown() override {
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    CVntGame& Game() { return *m_pApp->m_pObjectGame; }
    CGameObjectArray& Objects() { return Game().m_cObjectArray; }
    // An area in a free slot of the game, which owns it.
    CGameArea* AddArea(const char* szName) {
        for (BYTE i = 0; i < CVNTGAME_MAX_AREAS; i++) {
            if (Game().m_gameAreas[i] == nullptr) {
                Game().m_gameAreas[i] = new CGameArea(i);
                Game().m_gameAreas[i]->m_resRef = CResRef(szName);
                return Game().m_gameAreas[i];
            }
        }
        return nullptr;
    }
    // Opens a session on this machine as the player nLocal, hosting or not.
    void OpenSession(DWORD nLocal, BOOL bHost) {
        m_pApp->cNetwork.m_bSessionOpen = TRUE;
        m_pApp->cNetwork.m_bSessionHosting = bHost;
        m_pApp->cNetwork.m_idLocalPlayer = nLocal;
    }

    CKestraTalvik* m_pApp = nullptr;
};
