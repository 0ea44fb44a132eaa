/*
 * Chooses the colour and shape of a creature's marker and draws it. Update counts down the flashes
 * and settles m_rgbColor and m_bPulse from speech, allegiance and loss of control; rendering then
 * reads both. Render takes the radii from the selection rectangle and hands them to RenderAt,
 * which draws a reticle while a hold is counted and an ellipse otherwise. The animation runs off
 * the application's update ticks, so markers drawn in the same tick move in step.
 */
#include "creatures/ObjectMarker.h"

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/ScreenWorldDoor.h"
#include "video/TkVidMode.h"

namespace {

constexpr DWORD STATE_BERSERK = 0x2;
constexpr DWORD STATE_PANIC = 0x4;
constexpr DWORD SECOND_FLAG_OUT_OF_CONTROL = 0x800;
// These bounds split m_nEA: up to 30, and 253 alone, is the party's side; the rest from 200 up is
// hostile; 31 to 199 is neutral. As 253 also lies above 200, Update must test the party's side
// first.
constexpr BYTE EA_PARTY_LAST = 30;
constexpr BYTE EA_FAMILIAR = 253;
constexpr BYTE EA_ENEMY_FIRST = 200;
// Ticks the portrait is redrawn after the creature stops speaking.
constexpr BYTE PORTRAIT_REFRESH_TICKS = 2;

LONG UpdateCount() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_nUpdateTicks.load() : 0; }

DWORD Channel(DWORD rgb, int n) { return (rgb >> (8 * n)) & 0xFF; }

}  // namespace

CObjectMarker::CObjectMarker()
    : m_nMode(MODE_PLAIN),
      m_nHolds(0),
      m_nDestinationFlash(0),
      m_nTargetFlash(0),
      m_rgbColor(0),
      m_ring{},
      m_bPulse(0) {}

// Counts nested holds, kind 0 adding one and kind 1 taking one away, and returns the resulting
// mode. After two holds the first release leaves MODE_HELD; the second brings MODE_PLAIN back.
BYTE CObjectMarker::Hold(BYTE nKind) {
    switch (nKind) {
        case 0:
            m_nHolds++;
            m_nMode = MODE_HELD;
            break;
        case 1:
            // A release with nothing held is a target given up twice; it
            // must not leave the marker held for ever after.
            if (m_nHolds > 0) m_nHolds--;
            if (m_nHolds == 0) m_nMode = MODE_PLAIN;
            break;
        default:
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    }
    return m_nMode;
}

// A cut scene gives 1 even while the world is paused, because it is tested first. A pause, a
// missing game or an option outside 1 to 5 gives 5.
BYTE CObjectMarker::GetLevel() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return 5;
    if (pGame->m_bCutScene) return 1;
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr && pWorld->m_bPaused) return 5;
    const LONG n = pGame->m_cOptions.m_nGuiFeedbackLevel;
    return n >= 1 && n <= 5 ? static_cast<BYTE>(n) : 5;
}

// Runs a 20-tick cycle per channel, five ticks a leg: black to the colour, on to white, back to
// the colour, back to black. A channel of 100 gives 40 at t=2, 162 at t=7, 193 at t=12 and 60 at
// t=17.
DWORD CObjectMarker::Pulse(DWORD rgb, LONG nUpdate) {
    // The second modulo keeps t within 0 to 19 for a negative count too: -3 gives 17.
    const LONG t = ((nUpdate % 20) + 20) % 20;
    DWORD nResult = 0;
    for (int n = 0; n < 3; n++) {
        const LONG c = static_cast<LONG>(Channel(rgb, n));
        LONG v;
        if (t < 5) {
            v = c * t / 5;
        } else if (t < 10) {
            v = c + (t - 5) * (255 - c) / 5;
        } else if (t < 15) {
            v = 255 - (t - 10) * (255 - c) / 5;
        } else {
            v = c - (t - 15) * c / 5;
        }
        nResult |= static_cast<DWORD>(v & 0xFF) << (8 * n);
    }
    return nResult;
}

// A triangle wave 0 1 2 3 4 3 2 1, two ticks a step: tick 12 is step 6, folded to 2.
LONG CObjectMarker::Wave(LONG nUpdate) {
    LONG w = ((nUpdate / 2) % 8 + 8) % 8;
    if (w > 4) w = 8 - w;
    return w;
}

void CObjectMarker::Update(CGameSprite* pSprite) {
    if (m_nDestinationFlash > 0) m_nDestinationFlash--;
    if (m_nTargetFlash > 0) m_nTargetFlash--;
    m_bPulse = 0;
    const BOOL bSpeaking = pSprite->m_nSpeechCountdown > 0;
    if (bSpeaking || pSprite->IsDialogSpeaker()) {
        m_rgbColor = RGB_SPEAKING;
        m_bPulse = 1;
        if (pSprite->CanAcceptOrders(FALSE)) {
            pSprite->RedrawPortrait();
            // Rearmed on each such update, so the branch below still redraws the portrait twice
            // once speech has ended.
            pSprite->m_nPortraitRefresh = PORTRAIT_REFRESH_TICKS;
        }
    } else {
        const BYTE nEA = pSprite->m_liveType.m_nEA;
        const DWORD nState = pSprite->m_derivedStats.m_generalState;
        // A broken morale, panic or a frenzied berserk rage take any creature
        // out of the player's hands; the statistics' own flag counts for the
        // party's side only.
        const BOOL bOutOfControl =
            pSprite->m_bMoraleBroken || (nState & STATE_PANIC) != 0 ||
            ((nState & STATE_BERSERK) != 0 && pSprite->m_bFrenzy) ||
            ((nEA <= EA_PARTY_LAST) && (pSprite->m_derivedStats.GetSecondFlagWord() & SECOND_FLAG_OUT_OF_CONTROL) != 0);
        if (nEA <= EA_PARTY_LAST || nEA == EA_FAMILIAR) {
            if (bOutOfControl) {
                m_rgbColor = RGB_OUT_OF_CONTROL;
            } else if (pSprite->m_bSelected) {
                m_rgbColor = RGB_SELECTED;
            } else if (pSprite->IsControlledHere() && !pSprite->m_bOverrideActive) {
                // A brighter video mode takes 7 off the green per step, so brightness 5 takes off
                // 35. The clamp stops a negative value from spilling into other bits after the
                // cast.
                CVidMode* pMode = g_pKestraTalvik->GetCurrentVideoMode();
                const LONG nLower = pMode != nullptr ? 7 * pMode->m_nBrightness : 0;
                const LONG nGreen = std::max<LONG>(0, static_cast<LONG>(Channel(RGB_OWN, 1)) - nLower);
                m_rgbColor = static_cast<DWORD>(nGreen) << 8;
            } else {
                m_rgbColor = RGB_OTHER_PLAYER;
            }
        } else if (nEA >= EA_ENEMY_FIRST) {
            m_rgbColor = bOutOfControl ? RGB_OUT_OF_CONTROL : RGB_ENEMY;
        } else {
            m_rgbColor = bOutOfControl ? RGB_OUT_OF_CONTROL : RGB_NEUTRAL;
        }
        if (pSprite->m_nPortraitRefresh > 0) {
            pSprite->m_nPortraitRefresh--;
            pSprite->RedrawPortrait();
        }
    }
    // Both branches above set the colour afresh, so the pulse never builds on its own last result.
    if (pSprite->IsHovered()) m_rgbColor = Pulse(m_rgbColor, UpdateCount());
}

void CObjectMarker::Render(CVidMode* pVidMode, INT nSurface, CGameSprite* pSprite) {
    if (pSprite->m_animation.m_animation == nullptr || pSprite->m_pArea == nullptr) return;
    const RECT rSelect = pSprite->m_animation.GetSelectionRect();
    if (rSelect.right == 0 || rSelect.bottom == 0) return;
    CGameArea* pArea = pSprite->m_pArea;
    const BOOL bTargeted = pArea->m_iPickedTarget == pSprite->GetId() && pArea->m_iPicked != pSprite->GetId();
    // The hold lasts for this one drawing; the release after RenderAt balances it, leaving holds
    // placed by others in force.
    if (bTargeted) Hold(0);
    RenderAt(pVidMode, nSurface, &pArea->m_cVantorel, *pSprite->GetPos(), rSelect.right, rSelect.bottom);
    if (bTargeted) Hold(1);
}

void CObjectMarker::RenderAt(CVidMode* pVidMode, INT /*nSurface*/, CVantorel* pView, const POINT& ptArea, LONG nRadiusX,
                             LONG nRadiusY) {
    if (pVidMode == nullptr || pView == nullptr) return;
    const LONG w = Wave(UpdateCount());
    switch (m_nMode) {
        case MODE_HELD: {
            CVidReticleDesc d{};
            d.x = ptArea.x;
            d.y = ptArea.y;
            d.xAxis = static_cast<SHORT>(nRadiusX);
            d.yAxis = static_cast<SHORT>(nRadiusY);
            d.xNotch = static_cast<SHORT>(nRadiusX - 2);
            // The vertical notch follows the horizontal radius at three quarters: a radius of 18
            // gives notches of 16 and 12.
            d.yNotch = static_cast<SHORT>((nRadiusX - 2) * 3 / 4);
            d.xGrow = static_cast<SHORT>(w);
            d.yGrow = static_cast<SHORT>(w * 3 / 4);
            d.xCut = 4;
            d.yCut = 2;
            pView->DrawReticle(d, m_rgbColor, &m_ring);
            break;
        }
        case MODE_PLAIN: {
            SIZE size = {nRadiusX, nRadiusY};
            if (m_bPulse) {
                size.cx += w;
                size.cy += w * 3 / 4;
            }
            pView->DrawEllipse(ptArea, size, m_rgbColor);
            break;
        }
        default:
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    }
}
