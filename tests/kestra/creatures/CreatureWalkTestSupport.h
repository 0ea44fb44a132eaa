// What the tests of creatures in an area share: a walled room the game shows
// (with its marker list and fog of war explored), and creatures whose
// animation the test shapes (its step, size, flight, whether it lies down)
// and that record each body the drawing asks for.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "../areas/AreasTestSupport.h"
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameMarkerList.h"
#include "objects/GameObjectArray.h"

// One body drawn: where, with which flags and alpha.
struct SDrawn {
    POINT pt;
    DWORD dwFlags;
    BYTE nAlpha;
    DWORD rgbTint;
};

class CWalkAnimation : public CGameAnimationType {
public:
    CWalkAnimation(BYTE nStep, BYTE nSize, std::vector<SDrawn>* pDrawn) : m_pDrawn(pDrawn) {
        m_moveScale = m_moveScaleDefault = nStep;
        m_personalSpace = nSize;
        m_animationID = 0x7F00;
    }
    BYTE GetMovementType() override { return m_nMovement; }
    BOOL CanLieDown() override { return m_bLiesDown; }
    BOOL IsEndOfSequence() override { return m_bEnd; }
    BOOL IsBeginningOfSequence() override { return m_bBeginning; }
    SHORT SetSequence(SHORT n) override {
        m_aSequences.push_back(n);
        return n;
    }
    void SetDirection(SHORT n) override { m_nFacing = n; }
    // The name a test gives it, else the base's.
    CString GetAnimationResRef(BYTE nLayer) override {
        return m_sResRef.IsEmpty() ? CGameAnimationType::GetAnimationResRef(nLayer) : m_sResRef;
    }
    CString GetWalkSound() override { return m_sWalkSound; }
    void GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) override {
        rFrame = {0, 0, 40, 60};
        ptCenter = {20, 50};
    }
    void GetScreenRect(RECT& r, const POINT& pt, const POINT& c, LONG, LONG nWidth, LONG nHeight) override {
        r = {pt.x - c.x, pt.y - c.y, pt.x - c.x + nWidth, pt.y - c.y + nHeight};
    }
    void Render(CVantorel*, CVidMode*, INT, const RECT&, const POINT& pt, const POINT&, DWORD dwFlags, DWORD rgbTint,
                const RECT&, BOOL, BOOL, LONG, BYTE nAlpha) override {
        if (m_pDrawn != nullptr) m_pDrawn->push_back({pt, dwFlags, nAlpha, rgbTint});
    }

    std::vector<SDrawn>* m_pDrawn;
    std::vector<SHORT> m_aSequences;
    BYTE m_nMovement = 0;
    BOOL m_bLiesDown = TRUE;
    BOOL m_bEnd = FALSE;
    BOOL m_bBeginning = FALSE;
    SHORT m_nFacing = 0;
    CString m_sResRef;
    CString m_sWalkSound;
};

// A registered creature with that animation, of the party's side unless
// the test says otherwise; the test deletes it.
class CWalker : public CGameSprite {
public:
    CWalker(CGameObjectArray& cObjects, BYTE nStep = 8, BYTE nSize = 3, std::vector<SDrawn>* pDrawn = nullptr) {
        m_pAnimation = new CWalkAnimation(nStep, nSize, pDrawn);
        m_animation.SetAnimationType(m_pAnimation);
        BaseStat(CGAMESPRITE_BASESTATS_ANIMATION) = 0x01;
        m_typeAI.m_nEA = 2;
        m_bDeleteOnRemove = FALSE;
        m_nSequence = SEQ_TURN;
        cObjects.Add(&m_id, this);
    }
    CWalkAnimation* m_pAnimation;
};

// A session open on a service provider, closed again when the guard goes,
// however the test ends.
struct SOpenSession {
    explicit SOpenSession(CNetwork& cNetwork) : c(cNetwork) {
        c.m_bSessionOpen = TRUE;
        c.m_nServiceProvider = 1;
    }
    ~SOpenSession() {
        c.m_bSessionOpen = FALSE;
        c.m_nServiceProvider = 0;
    }
    SOpenSession(const SOpenSession&) = delete;
    SOpenSession& operator=(const SOpenSession&) = delete;
    CNetwork& c;
};

class CreatureAreaTest : public AreaTest {
public:
    void SetUp() override {
        AreaTest::SetUp();
        AddBitmap("WALKSR", SearchRows(Rows()));
        m_pArea = LoadArea("WALK");
        ASSERT_NE(m_pArea, nullptr);
        m_pArea->m_cVisibility.SetAreaExplored();
        m_pArea->m_cVantorel.m_rViewport = {0, 0, 640, 480};
        m_pArea->m_cVantorel.m_ptViewPos = {0, 0};
        m_pMarkers = new CGameMarkerList();
        m_pMarkers->AddToArea(m_pArea, {-1, -1}, 0, CGameObject::LIST_BACK);
        m_pArea->m_pObjectMarker = m_pMarkers;
        Game()->m_visibleArea = m_pArea->m_nAreaIndex;
        Game()->m_worldTime.m_active = TRUE;
    }
    void TearDown() override {
        for (CWalker* p : m_aWalkers) {
            p->RemoveFromArea();
            BYTE nResult;
            do {
                nResult = Objects().Delete(p->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
            } while (nResult == CGameObjectArray::SHARED);
            delete p;
        }
        m_aWalkers.clear();
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++)
            Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = -1;
        Game()->m_nCharacters = 0;
        AreaTest::TearDown();
    }
    // A room of 40 by 30 squares, a wall column at x 20 from row 5 to 24.
    virtual std::vector<std::string> Rows() {
        std::vector<std::string> a = Room(40, 30);
        for (int y = 5; y < 25; y++) a[y][20] = '#';
        return a;
    }
    CWalker* Walker(BYTE nStep = 8, BYTE nSize = 3) {
        CWalker* p = new CWalker(Objects(), nStep, nSize, &m_aDrawn);
        m_aWalkers.push_back(p);
        return p;
    }
    // A creature standing at a point of the room, in the front list.
    CWalker* Placed(const POINT& pt, BYTE nStep = 8) {
        CWalker* p = Walker(nStep);
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
        return p;
    }
    void JoinParty(CGameSprite* p) {
        CVntGame* pGame = Game();
        pGame->m_aCharacters[pGame->m_nCharacters] = pGame->m_aCharacterPortraits[pGame->m_nCharacters] = p->m_id;
        pGame->m_nCharacters++;
        p->m_bGlobal = TRUE;
    }
    // A second room of 30 by 20 squares, "ROOM2", loaded beside the first
    // with the one entrance "FromWalk" at the square, facing as given; the
    // loading display is served its frames. Null when it cannot be loaded.
    CGameArea* LoadSecondRoom(const POINT& ptEntranceSquare, SHORT nFacing) {
        ServeFrames();
        AddBitmap("ROOM2SR", SearchRows(Room(30, 20)));
        CGameArea* pRoom = LoadArea("ROOM2");
        if (pRoom == nullptr) return nullptr;
        CAreaEntrance* pEntrance = new CAreaEntrance();
        memset(pEntrance, 0, sizeof(*pEntrance));
        strcpy(pEntrance->m_name, "FromWalk");
        const POINT ptEntrance = Centre(ptEntranceSquare.x, ptEntranceSquare.y);
        pEntrance->m_x = static_cast<SHORT>(ptEntrance.x);
        pEntrance->m_y = static_cast<SHORT>(ptEntrance.y);
        pEntrance->m_facing = nFacing;
        pRoom->m_lEntrances.AddTail(pEntrance);
        return pRoom;
    }
    WORD Cell(const POINT& ptCell) const { return m_pArea->m_cSearchBitmap.GetCell(ptCell.x, ptCell.y); }
    // Whether the square's lying mark is set.
    BOOL LyingMark(const POINT& ptCell) const {
        const LONG nWidth = m_pArea->m_cSearchBitmap.GetGridSize().cx;
        return m_pArea->m_pMarks[(ptCell.y * nWidth + ptCell.x) / 2] > 15;
    }
    BOOL InMarkers(LONG nId) {
        CSingleLock lock(&m_pMarkers->m_critSect, TRUE);
        return m_pMarkers->m_lstIds.Find(nId) != nullptr;
    }
    // Runs the creature's tick n times as the area's pass would, holding it
    // exclusively against the search thread, the clock moving one tick each.
    void Tick(CGameSprite* p, int n = 1) {
        CGameObjectArray& cObjects = Game()->m_cObjectArray;
        for (int i = 0; i < n; i++) {
            CGameObject* pHeld = nullptr;
            BYTE nResult;
            do {
                nResult = cObjects.GetDeny(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pHeld);
            } while (nResult == CGameObjectArray::SHARED);
            const LONG nId = p->m_id;
            p->AIUpdate();
            if (nResult == CGameObjectArray::SUCCESS) cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
            Game()->m_worldTime.m_gameTime++;
        }
    }

    CGameArea* m_pArea = nullptr;
    CGameMarkerList* m_pMarkers = nullptr;
    std::vector<CWalker*> m_aWalkers;
    std::vector<SDrawn> m_aDrawn;
};
