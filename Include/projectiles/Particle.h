// Sparkles: small clouds of point particles that sink, change colour by
// height and vanish. Projectiles leave them behind as trails; effects and
// deaths puff them or spray them in three jets from an explosion point.
//
// Ownership: a placed sparkle belongs to the registry and its area and
// deletes itself when its last particle reaches the ground.
//
// Threads: the update thread moves it; the main thread draws it.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "objects/GameObject.h"

class C2DArray;
class CGameArea;
class CPointParticle;
class CVidMode;

// A blood fountain: a burst of falling drops that splash where they land.
// The creature that bleeds owns it, updates it every tick until it answers
// FALSE and draws it with itself.
class CParticle {
public:
    static constexpr WORD BURST_FOUNTAIN = 7;
    static constexpr LONG FULL_VELOCITY = 6000;
    static constexpr LONG VELOCITY_INC = 50;

    CParticle(CGameArea* pArea, LONG x, LONG y, LONG nHeight, WORD nHitDirection, WORD nBurstType, LONG nFrameHeight);
    ~CParticle();
    CParticle(const CParticle&) = delete;
    CParticle& operator=(const CParticle&) = delete;

    // One tick; whether any drop or splash remains.
    BOOL Update();
    void Render(CVidMode* pVidMode, INT nSurface);
    // The drops of one fountain; their count.
    int CreateFountain();

    CGameArea* m_pArea;
    CTypedPtrList<CPtrList, CPointParticle*> m_particleList;
    CTypedPtrList<CPtrList, CPointParticle*> m_splashList;
    POINT m_ptOrigin;
    LONG m_nX;
    LONG m_nY;
    LONG m_nHeight;
    SHORT m_nTick;
    DWORD m_aColours[3];
    RECT m_rBounds;
    WORD m_nHitDirection;
    WORD m_nDrawStyle;
    WORD m_nBurstType;
    LONG m_nFrameHeight;
    BYTE m_bFlag;
};

class CGameSparkle : public CGameObject {
public:
    static constexpr WORD TYPE_PUFF = 1;
    static constexpr WORD TYPE_REPEAT = 2;
    static constexpr WORD TYPE_EXPLOSION = 4;
    static constexpr int COLOR_COUNT = 5;
    static constexpr LONG BASE_GRAVITY = 50;
    static constexpr int PUFF_PARTICLES = 14;

    // Colours from the sparkle colour table's row for the index; an index
    // outside 1 to 12 takes index 1's row.
    CGameSparkle(WORD nColour, WORD nType, WORD nRepeatCount);
    ~CGameSparkle() override;

    // For TYPE_EXPLOSION, before AddToArea: the point the jets turn from.
    void SetExplosionPoint(const POINT& pt);
    // Registers and places the sparkle and makes its particles; deletes it
    // when it cannot be registered.
    void AddToArea(CGameArea* pArea, const POINT& pt, LONG nHeight, BYTE nListType) override;
    // Ends the sparkle (deleting it) once its particles are down.
    void AIUpdate() override;
    // Through the area view's effect surface, where a party member sees.
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;

    // The table row of a colour index.
    static int GetColourRow(WORD nColour);
    // A cell "RGB(r,g,b)" as 0x00BBGGRR, each channel modulo 256; FALSE
    // (and black) for any other text.
    static BOOL ParseColour(const CString& sCell, DWORD& nRgb);
    // The even direction 0..14 of the jets from a position away from the
    // explosion point.
    static SHORT GetJetDirection(const POINT& ptPos, const POINT& ptExplosion);

    CTypedPtrList<CPtrList, CPointParticle*> m_particleList;
    DWORD m_aColours[COLOR_COUNT];
    BYTE m_aBands[4];
    RECT m_rBounds;
    WORD m_wType;
    LONG m_nRepeatCounter;
    WORD m_nRepeatCount;
    POINT m_ptExplosion;
    LONG m_nBaseGravity;

private:
    void AddPuff(const POINT& ptBase, LONG nHeight, BOOL bFirstColourOnly);
    void AddJets(LONG nHeight);
    void Particle(LONG x, LONG y, LONG nHeight, LONG dx, LONG dy, LONG dz, DWORD nRgb, LONG nGravity);
};
