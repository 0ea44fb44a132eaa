// A chunk thrown into the air: a piece of a shattered creature or of a
// trap's burst that falls, bounces up to three times, lies still for its
// lifetime and goes; it sinks at once where it lands on terrain 12.
//
// Ownership: it places itself; its area and the registry hold it.
//
// Threads: the update thread moves it; the main thread draws it.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"
#include "animations/GameAnimationType.h"
#include "projectiles/GameAreaEffectObject.h"
#include "sound/TkSound.h"

class CGameArea;

class CGameChunk : public CGameAreaEffectObject {
public:
    static constexpr BYTE BOUNCES = 3;
    static constexpr BYTE TERRAIN_SINKING = 12;
    static constexpr LONG SAVE_STRREF = 16502;

    // Heights are negative above the ground; the vertical speed is taken
    // off the height every tick. The chunk places itself, or deletes itself
    // when the registry is full.
    CGameChunk(WORD nAnimationId, const BYTE* pColors, const CString& sSound, CGameArea* pArea, const POINT& pt,
               const POINT& ptVelocity, LONG nHeight, LONG nVerticalSpeed, BYTE nLifetime, BYTE nFadeThreshold);

    // The chunk of a shattered creature: every colour range of one colour,
    // silent, 128 ticks on the ground, fading for the last 32. Notes the
    // animation id in MadeLog.
    static void Make(WORD nAnimationId, BYTE nColor, CGameArea* pArea, const POINT& pt, const POINT& ptOffset,
                     LONG nHeight, LONG nSpeed);
    // The animation ids of the chunks made since the log was last cleared,
    // in order.
    static std::vector<WORD>& MadeLog();

    void AIUpdate() override;
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    // Drawn highlighted: the area's picked object, or the game shows every
    // object so (always dithered, or the world's clock stopped).
    BOOL IsHighlighted(const CGameArea* pArea) const;
    // A chunk never keeps the game from being saved.
    BOOL CanSaveGame(LONG& strRef) override;

    CGameAnimation m_animation;
    BOOL m_bFlying;
    POINT m_ptVelocity;
    LONG m_nVerticalSpeed;
    BYTE m_nBouncesLeft;
    BYTE m_nLifetime;
    BYTE m_nFadeThreshold;
    CSound m_sound;
};
