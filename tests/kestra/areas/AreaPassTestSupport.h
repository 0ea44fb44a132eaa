// What the tests of the area's passes share: the visible area of a running
// game on the world screen, with its music followed through a recording
// area, objects that record what the passes ask of them, and creatures that
// the selection and the drawing of markers can ask.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AreasTestSupport.h"
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "objects/Spawn.h"
#include "res/types/TkMemINI.h"
#include "screens/VntScreenWorld.h"
#include "script/Variable.h"
#include "ui/VntCursor.h"

// Each song start the area asks of the mixer; the mixer's song follows.
struct SSongStart {
    int m_nSong;
    int m_nSection;
    int m_nPosition;
    int m_nTransition;
};

class CRecordingArea : public CGameArea {
public:
    explicit CRecordingArea(BYTE nIndex) : CGameArea(nIndex) {}
    void StartSong(int nSong, int nSection, int nPosition, int nTransition) override {
        m_aStarts.push_back({nSong, nSection, nPosition, nTransition});
        m_nMixerSong = nSong == 0 ? -1 : nSong;
    }
    int GetCurrentSong() override { return m_nMixerSong; }
    BOOL IsMusicPlaying() override { return m_nMixerSong != -1; }

    std::vector<SSongStart> m_aStarts;
    int m_nMixerSong = -1;
};

// An object whose answers the test sets and that records what it is asked.
class CPassObject : public CGameObject {
public:
    CPassObject(CGameObjectArray& cObjects, BYTE nType, std::vector<std::string>* pLog, const std::string& sName)
        : m_pLog(pLog), m_sName(sName) {
        m_objectType = nType;
        cObjects.Add(&m_id, this);
    }
    BOOL IsOver(const POINT& pt) override { return PtInRect(m_rOver, pt); }
    BOOL IsInRect(const RECT& r) override {
        return m_pos.x >= r.left && m_pos.x <= r.right && m_pos.y >= r.top && m_pos.y <= r.bottom;
    }
    BOOL IsProcessed(BOOL bTimerRunning, DWORD nTick) override {
        m_nAsked++;
        return m_bAlwaysDue ? TRUE : CGameObject::IsProcessed(bTimerRunning, nTick);
    }
    void AIUpdate() override {
        m_nUpdates++;
        if (m_pLog != nullptr) m_pLog->push_back("update " + m_sName);
        if (m_fnOnUpdate) m_fnOnUpdate();
    }
    void Render(CGameArea*, CVidMode*, INT) override {
        if (m_pLog != nullptr) m_pLog->push_back(m_sName);
    }
    BOOL CanSaveGame(LONG& strRef) override {
        strRef = m_nRefuseSave;
        return m_nRefuseSave < 0;
    }
    BOOL CompressTime(DWORD nTicks) override {
        m_nCompressed += nTicks;
        return TRUE;
    }
    void SetCursor(LONG nToolTip) override { m_nCursorAsked = nToolTip + 1; }
    void OnActionButton(const POINT& pt) override { m_ptClicked = pt; }
    void OnSecondaryButton(const POINT& pt) override { m_ptSecondary = pt; }
    static BOOL PtInRect(const RECT& r, const POINT& pt) {
        return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
    }

    std::vector<std::string>* m_pLog;
    std::string m_sName;
    // What the update does besides, when set.
    std::function<void()> m_fnOnUpdate;
    RECT m_rOver{0, 0, 0, 0};
    BOOL m_bAlwaysDue = FALSE;
    int m_nAsked = 0;
    int m_nUpdates = 0;
    LONG m_nRefuseSave = -1;
    DWORD m_nCompressed = 0;
    LONG m_nCursorAsked = 0;
    POINT m_ptClicked{-1, -1};
    POINT m_ptSecondary{-1, -1};
};

// A creature the selection rectangle and the marker list can ask.
class CPassCreature : public CFakeCreature {
public:
    explicit CPassCreature(CGameObjectArray& cObjects, std::vector<std::string>* pLog = nullptr,
                           const std::string& sName = "")
        : CFakeCreature(cObjects), m_pLog(pLog), m_sName(sName) {
        // One of the party's side, which takes the player's orders.
        m_typeAI.m_nEA = 2;
    }
    BOOL IsInRect(const RECT& r) override {
        return m_pos.x >= r.left && m_pos.x <= r.right && m_pos.y >= r.top && m_pos.y <= r.bottom;
    }
    BOOL HasMarker() override { return m_bMarker; }
    void RenderMarker(CVidMode*, INT) override {
        if (m_pLog != nullptr) m_pLog->push_back("marker " + m_sName);
    }
    void RenderAfterObjects(CGameArea*, CVidMode*, INT) override {
        if (m_pLog != nullptr) m_pLog->push_back("overlay " + m_sName);
    }
    void Render(CGameArea*, CVidMode*, INT) override {
        if (m_pLog != nullptr) m_pLog->push_back(m_sName);
    }
    void CheckLightningStrike() override {
        if (m_pLog != nullptr) m_pLog->push_back("glow " + m_sName);
    }

    std::vector<std::string>* m_pLog;
    std::string m_sName;
    BOOL m_bMarker = TRUE;
};

class AreaPassTest : public AreaTest {
public:
    void SetUp() override {
        AreaTest::SetUp();
        AddBitmap("PASSSR", SearchRows(PassRows()));
        m_pArea = LoadArea<CRecordingArea>("PASS");
        ASSERT_NE(m_pArea, nullptr);
        m_pArea->m_cVisibility.SetAreaExplored();
        // The world screen's main rectangle for 640 by 480, at (0, 0).
        m_pArea->m_cVantorel.m_rViewport = {64, 6, 576, 390};
        m_pArea->m_cVantorel.m_ptViewPos = {0, 0};
        Game()->m_visibleArea = m_pArea->m_nAreaIndex;
        m_pApp->m_pActiveScreen.store(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
        Game()->m_worldTime.m_active = TRUE;
        m_pArea->m_nActivationCountdown = 0;
    }
    // A room of 100 by 100 squares (1600 by 1200 pixels) with walls round
    // it, a wall block at squares 10..11 of row 10 and edge-travel ground
    // (code 14) along its left column.
    static std::vector<std::string> PassRows() {
        std::vector<std::string> a = Room(100, 100);
        a[10][10] = '#';
        a[10][11] = '#';
        for (int y = 1; y < 99; y++) a[y][1] = 'E';
        return a;
    }
    static nlohmann::json SearchRows(const std::vector<std::string>& aRows) {
        nlohmann::json j = AreaTest::SearchRows(aRows);
        j["legend"]["E"] = 14;
        return j;
    }
    CPassObject* Place(BYTE nType, const POINT& pt, BYTE nList = CGameObject::LIST_FRONT, const std::string& sName = "",
                       LONG nHeight = 0) {
        CPassObject* p = new CPassObject(Objects(), nType, &m_aLog, sName);
        p->AddToArea(m_pArea, pt, nHeight, nList);
        return p;
    }
    // A party member standing in the area, seen, in the next party slot.
    CPassCreature* Member(const POINT& pt, const std::string& sName = "") {
        CPassCreature* p = new CPassCreature(Objects(), &m_aLog, sName);
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
        p->m_nSightingCountdown = 10;
        CVntGame* pGame = Game();
        pGame->AddCharacterToParty(p->m_id, -1);
        return p;
    }
    // The view rectangle's screen point of an area point.
    POINT Screen(const POINT& ptArea) const { return m_pArea->m_cVantorel.WorldToScreen(ptArea); }
    CVntCursor* Cursor() { return m_pApp->m_pCursor; }
    CGameGroup& Group() { return Game()->m_group; }
    // Spawn settings read from the text, kept by the area as its file's
    // reader keeps them. Each critter entry only chooses its point and
    // writes it to GLOBAL::<entry name>, so a run shows as that variable.
    void UseSpawnSettings(const std::string& sText) {
        m_pArea->m_cSpawnFile.ParseBytes(reinterpret_cast<const BYTE*>(sText.data()), static_cast<DWORD>(sText.size()));
        delete m_pArea->m_pSpawnList;
        m_pArea->m_pSpawnList = new CSpawnList(&m_pArea->m_cSpawnFile);
    }
    static std::string SpawnCritter(const std::string& sName) {
        return "[" + sName + "]\nspec=[2]\ncre_file=NONE\nspawn_point=[50.50]\ndo_not_spawn=1\n" +
               "Save_selected_point=GLOBAL::" + sName + "\n";
    }
    static LONG& Global(const char* szName) { return GetScopedVariable("GLOBAL", szName)->m_nValue; }
    void Tick() {
        m_pArea->m_bPicked = FALSE;
        m_pArea->AIUpdate();
        m_pApp->m_nUpdateTicks++;
    }

    CRecordingArea* m_pArea = nullptr;
    std::vector<std::string> m_aLog;
};
