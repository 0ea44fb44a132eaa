// What the area objects that spells and deaths leave behind share: chunks,
// puffs, spreading flames, explosions and their flames and clouds. Each is
// placed in its area's front list by its own constructor, belongs from then
// on to the registry and its area, and deletes itself once it is out of
// both; nobody keeps a pointer to one.
//
// Threads: the update thread updates them; the main thread draws them.
#pragma once

#include "WinTypes.h"
#include "objects/GameObject.h"

class CGameAnimation;
class CGameArea;
class CVidMode;

class CGameAreaEffectObject : public CGameObject {
public:
    // Terrain 0, 10 and 13 block; every other terrain costs 5.
    static const BYTE TERRAIN_TABLE[16];
    static constexpr BYTE COST_BLOCKED = 255;
    static constexpr int SOUND_CHANNEL = 14;

    CGameAreaEffectObject();

    // Out of the area and the registry, then deleted. Another thread's share
    // is waited out; should the registry still refuse, the object stays
    // registered rather than leaving a dangling id (and the program goes on).
    void RemoveFromArea() override;

    BYTE m_terrainTable[16];

protected:
    // Registers and places the object, or deletes it when the registry is
    // full: the caller must not touch it after a FALSE answer.
    BOOL Place(CGameArea* pArea, const POINT& pt, LONG nHeight);
    // While the game's freeze countdown runs for another object.
    BOOL IsFrozen() const;
    // The search-map cost of a map pixel's square.
    BYTE CostAt(const POINT& ptPixel) const;
    // One step of an object that drifts in fixed point (10 fraction bits).
    // Entering a blocked square, mode 0 bounces off it (turning the
    // animation), mode 1 takes the object out of its area (FALSE: the caller
    // must not touch it again), any other goes on hidden until it is out.
    BOOL DriftStep(CGameAnimation& cAnimation, POINT& ptExact, POINT& ptVelocity, BOOL& bVisible, BYTE nMode);
    // Counts a life down a tick, or with none set waits for the animation's
    // sequence to end; TRUE once it is over.
    template <class TCount, class TAnimation>
    static BOOL LifeOver(TCount& nLeft, TAnimation& cAnimation) {
        if (nLeft != 0) return --nLeft == 0;
        return cAnimation.IsEndOfSequence();
    }
    // Draws an animation at the position, clipped to the area view and
    // tinted by the area's light; translucent with bFading; bHighlighted
    // shows it through the walls in front of it, as a picked creature is.
    void RenderAnimation(CGameAnimation& cAnimation, CGameArea* pArea, CVidMode* pVidMode, INT nSurface, BOOL bFading,
                         DWORD dwFlags, BOOL bHighlighted = FALSE);
};
