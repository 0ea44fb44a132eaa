// Where a creature shows itself besides its body: the selection and order
// markers on the ground, its dot on the area map and its portrait in the
// party bar with the damage shading, the frame, the state icons and the hit
// points.
#include <algorithm>
#include <cstdio>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/VisibilityMap.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "game/GameAccess.h"
#include "game/GameOptions.h"
#include "game/VntGame.h"
#include "screens/KestraScreenDoor.h"
#include "video/TkVidFont.h"
#include "video/TkVidMode.h"
#include "video/TkVidPal.h"
#include "video/TkVidVnt.h"

namespace {

// Allegiances above this value can have their marker hidden by invisibility; those up to it keep
// theirs.
constexpr BYTE EA_PARTY_LAST = 30;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr DWORD SECOND_FLAG_OUT_OF_CONTROL = 0x800;
constexpr DWORD EXPANSION_HIDDEN_HIT_POINTS = 0x1000;
// Radii of the order marker at its destination.
constexpr LONG ORDER_MARKER_RX = 12;
// Three quarters of the horizontal radius, the same flattening RenderOnMap applies to its
// ellipses.
constexpr LONG ORDER_MARKER_RY = 9;
// How far from the view's centre a speaker of a dialog may stand.
constexpr LONG SPEAKER_DX = 16;
constexpr LONG SPEAKER_DY = 12;

// The portrait's tints: a dead member, a hit member's flash, a plain one.
constexpr DWORD TINT_DEAD = 0xB4B4B4;
// The low byte is left at zero for the flash strength, which is ORed in when the portrait is
// drawn.
constexpr DWORD TINT_FLASH_BASE = 0x1E1E00;
constexpr DWORD TINT_SHADE = 0x1E1E78;
constexpr DWORD TINT_NONE = 0xFFFFFF;
constexpr DWORD RGB_HIGHLIGHT = 0xFFFF;
// Colours hold red in the lowest byte, then green, then blue: 0x80FF is full red with half green,
// hence orange.
constexpr DWORD RGB_HP_ORANGE = 0x80FF;
constexpr DWORD RGB_HP_RED = 0xFF;
constexpr DWORD RGB_HP_GREY = 0x808080;
constexpr DWORD RGB_HP_WHITE = 0xFFFFFF;
constexpr DWORD RGB_HP_GREEN = 0xFF00;
constexpr DWORD RGB_HP_YELLOW = 0xFFFF;
// Icon number n is drawn from sequence n + 65, so icon 0 uses sequence 65.
constexpr SHORT ICON_FIRST_SEQUENCE = 65;
constexpr SHORT ICON_LEVEL_UP_SEQUENCE = 254;

// Null when there is no application object or the active screen is of another class, so callers
// test the result before using it.
CKestraScreenDoor* ActiveScreen() {
    return g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
}

LONG UpdateCount() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_nUpdateTicks.load() : 0; }

// A one-pixel frame: the left and top lines always, the bottom and right
// ones only where the clip does not cut them off.
void DrawFrame(CVidMode* pVidMode, const RECT& rFrameIn, const RECT& rClipIn, DWORD rgb, BOOL bWiden) {
    RECT rFrame = rFrameIn;
    RECT rClip = rClipIn;
    // Moves the right edge of frame and clip alike by one pixel, so the comparison that decides on
    // the right line gives the same answer either way.
    if (bWiden) {
        rFrame.right++;
        rClip.right++;
    }
    RECT rBoth;
    if (!IntersectRect(&rBoth, &rFrame, &rClip)) return;
    // Right and bottom of a RECT are exclusive; the last pixel drawn is one before them.
    const LONG r = rFrame.right - 1;
    const LONG b = rFrame.bottom - 1;
    pVidMode->DrawLine(rFrame.left, rFrame.top, r, rFrame.top, 0, rBoth, rgb);
    pVidMode->DrawLine(rFrame.left, rFrame.top, rFrame.left, b, 0, rBoth, rgb);
    if (rClip.bottom != rFrame.bottom) pVidMode->DrawLine(rFrame.left, b, r, b, 0, rBoth, rgb);
    if (rClip.right != rFrame.right) pVidMode->DrawLine(r, rFrame.top, r, b, 0, rBoth, rgb);
}

}  // namespace

BOOL CGameSprite::IsHovered() {
    if (m_pArea == nullptr) return FALSE;
    return m_pArea->m_iPicked == m_id || m_pArea->m_iPickedTarget == m_id;
}

// Judged by place alone, not by who is talking: during a dialog, a creature less than 16 pixels
// across and 12 down from the view's centre counts. An offset of 15 across passes, 16 does not.
BOOL CGameSprite::IsDialogSpeaker() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pArea == nullptr) return FALSE;
    if (pGame->m_nInputMode != CGameDialog::INPUT_MODE_LOCAL && pGame->m_nInputMode != CGameDialog::INPUT_MODE_REMOTE) {
        return FALSE;
    }
    const CVantorel& cView = m_pArea->m_cVantorel;
    // The position of the last rendered view is used, so the test agrees with the picture on
    // screen.
    const LONG cx = cView.m_ptLastRendered.x + (cView.m_rViewport.right - cView.m_rViewport.left) / 2;
    const LONG cy = cView.m_ptLastRendered.y + (cView.m_rViewport.bottom - cView.m_rViewport.top) / 2;
    return labs(m_pos.x - cx) < SPEAKER_DX && labs(m_pos.y - cy) < SPEAKER_DY;
}

// First rules out creatures whose marker must not show, then lets the marker level choose between
// the ring at the feet and the one at the destination. The two use separate marker objects, so
// both can be drawn in one frame.
void CGameSprite::RenderMarker(CVidMode* pVidMode, INT nSurface) {
    if (m_pArea == nullptr || pVidMode == nullptr) return;
    if ((FogTileAt(m_pArea, m_pos) & CVisibilityMap::EXPLORED) == 0) return;
    // All three conditions must hold: the state flag alone, without m_bInvisible, does not hide
    // the marker.
    if (m_liveType.m_nEA > EA_PARTY_LAST && m_bInvisible && (m_derivedStats.m_generalState & STATE_INVISIBLE) != 0) {
        return;
    }
    if (GetDeactivated() == 1) return;

    const BOOL bHovered = IsHovered();
    const BOOL bSpeaking = m_nSpeechCountdown > 0;
    const BOOL bSpeaker = IsDialogSpeaker();
    const BOOL bOrders = CanAcceptOrders(FALSE);
    // An x of -1 stands for no destination.
    const BOOL bDestination = m_posOrderMarker.x != -1;
    const BOOL bActionFlash = m_marker.m_nDestinationFlash > 0;
    BOOL bSelection = FALSE;
    BOOL bOrder = FALSE;
    // Higher levels show more: level 1 needs speech, hovering or a flash, level 3 adds the
    // creatures that accept orders, and level 5 gives every creature that got this far its ring.
    switch (CObjectMarker::GetLevel()) {
        case 1:
            bSelection = bSpeaking || bSpeaker || bHovered || m_marker.m_nTargetFlash > 0;
            bOrder = bHovered || bActionFlash || m_bDestMarkerShown;
            break;
        case 2:
            // Set before bSelection, which builds on it: at this level whatever asks for the
            // destination marker also shows the ring.
            bOrder = m_bSelected || bHovered || bActionFlash;
            bSelection = bOrder || bSpeaking;
            break;
        case 3:
            bSelection = bOrders || bHovered || bActionFlash || bSpeaking;
            bOrder = m_bSelected || bHovered;
            break;
        case 4:
            bSelection = bOrders || m_marker.m_nMode == CObjectMarker::MODE_HELD || bHovered || bSpeaking;
            bOrder = m_bSelected || bHovered;
            break;
        case 5:
            bSelection = TRUE;
            bOrder = m_bSelected || bHovered;
            break;
        default:
            // Both flags keep their initial FALSE for an unknown level.
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    }
    if (bSelection) m_marker.Render(pVidMode, nSurface, this);
    // Wanting the marker is not enough: the creature must also accept orders and have a
    // destination, otherwise RenderAt would be given the -1 position.
    if (bOrder && bOrders && bDestination) {
        m_marker2.RenderAt(pVidMode, nSurface, &m_pArea->m_cVantorel, m_posOrderMarker, ORDER_MARKER_RX,
                           ORDER_MARKER_RY);
    }
}

// Allegiance picks the colour group; within the party group, control and the character viewed on
// screen refine it. RenderOnMap and the portrait frame on the map screen take their colour from
// here as well, so they match.
DWORD CGameSprite::GetMarkerColor() {
    CKestraScreenDoor* pScreen = ActiveScreen();
    CVntGame* pGame = Game();
    const int nPortrait = pGame != nullptr ? pGame->GetCharacterPortraitNum(m_id) : -1;
    const BOOL bViewed = pScreen != nullptr && nPortrait != -1 && nPortrait == pScreen->GetSelectedCharacter();
    DWORD rgb;
    switch (m_liveType.m_nEA) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
        case 30:
            // Tested ahead of control, so a member out of control shows it whichever player owns
            // it.
            if ((m_derivedStats.GetSecondFlagWord() & SECOND_FLAG_OUT_OF_CONTROL) != 0) {
                rgb = CObjectMarker::RGB_OUT_OF_CONTROL;
            } else if (IsControlledHere() && !m_bOverrideActive) {
                rgb = bViewed ? CObjectMarker::RGB_SELECTED : CObjectMarker::RGB_OWN;
            } else {
                rgb = bViewed ? CObjectMarker::RGB_OTHER_PLAYER_VIEWED : CObjectMarker::RGB_OTHER_PLAYER;
            }
            break;
        case 254:
        case 255:
            rgb = CObjectMarker::RGB_ENEMY;
            break;
        default:
            // Every other allegiance shows as neutral, as allegiance 128 does.
            rgb = CObjectMarker::RGB_NEUTRAL;
            break;
    }
    // Applied last, so the pulse works on whatever colour was chosen above; the update count
    // drives its phase.
    if (pScreen != nullptr && nPortrait != -1 && nPortrait == pScreen->GetPickedCharacter()) {
        rgb = CObjectMarker::Pulse(rgb, UpdateCount());
    }
    return rgb;
}

void CGameSprite::RenderOnMap(CVidVnt* pVidMode, const RECT& rMap, const POINT& ptCreature) {
    if (pVidMode == nullptr || m_animation.m_animation == nullptr) return;
    const LONG nScale = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize ? 2 : 1;
    // Area pixels shrink to an eighth, with the scale applied after the integer division: x 100
    // gives 400 / 32 = 12, or 24 when doubled. Subtracting the map's corner makes the centre
    // relative to the map.
    const POINT ptCentre = {ptCreature.x * 4 / 32 * nScale - rMap.left, ptCreature.y * 4 / 32 * nScale - rMap.top};
    const LONG nSpace = m_animation.GetPersonalSpace();
    LONG rx = nSpace;
    // At single size the dot is narrowed but never below 3: a space of 3 gives 3, 5 gives 3 and 7
    // gives 5. The vertical radius is not reduced.
    if (nScale == 1) rx = nSpace < 5 ? 3 : nSpace - 2;
    const SIZE axis = {rx, nSpace * 3 / 4};
    RECT rClip = rMap;
    // The centre is relative to the map's corner, so the clip must be moved to the same origin.
    OffsetRect(&rClip, -rMap.left, -rMap.top);
    pVidMode->DrawEllipseOnBack(ptCentre, axis, rClip, pVidMode->ApplyBrightnessCorrection(GetMarkerColor()));
}

// JumpToPoint calls this after setting the new position. It does something only in an open session
// and for a party member, and only if the active screen is of the expected class.
void CGameSprite::NoteMovedOnMap() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !SessionOpen()) return;
    const int nSlot = pGame->GetCharacterPortraitNum(m_id);
    if (nSlot == -1) return;
    if (CKestraScreenDoor* pScreen = ActiveScreen()) pScreen->OnPartyMemberMoved(nSlot);
}

void CGameSprite::RedrawPortrait() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_id == CGameObjectArray::INVALID_INDEX) return;
    const int nPortrait = pGame->GetCharacterPortraitNum(m_id);
    if (nPortrait != -1) pGame->RedrawPortrait(static_cast<SHORT>(nPortrait));
}

// Draws in layers, each over the last: shaded picture, lit part, frames, state icons, hit points,
// level-up icon. The order matters where they overlap.
void CGameSprite::RenderPortraitOverlay(CVidMode* pVidMode, const POINT& ptAt, BOOL bHighlighted, BOOL bSelectionFrame,
                                        const RECT& rClip, BOOL bLarge) {
    if (pVidMode == nullptr) return;
    // The small portrait drawn doubled is the large one; a picture that is
    // missing or of a depth that cannot be drawn shows the empty portrait.
    CResRef cName = m_portrait.m_resBitmap.GetResRef();
    // The picture is bound again only when the wanted size differs from the one it has, not on
    // every frame.
    if (m_portrait.m_bDoubleSize != bLarge) m_portrait.SetResRef(cName, bLarge);
    // Nothing of the portrait is held between frames: each read and draw
    // fetches what it needs.
    const WORD nBits = cName.IsEmpty() ? 0 : m_portrait.GetBitCount(FALSE);
    // An empty name counts as 0 bits and so takes the same way out as a picture of an unsupported
    // depth.
    if (nBits != 8 && nBits != 24) {
        cName = CResRef("noportsm");
        m_portrait.SetResRef(cName, bLarge);
    }

    const LONG nPictureHeight = bLarge ? 116 : 58;
    const RECT rFrame = bLarge ? RECT{ptAt.x + 4, ptAt.y + 4, ptAt.x + 80, ptAt.y + 124}
                               : RECT{ptAt.x + 2, ptAt.y + 2, ptAt.x + 40, ptAt.y + 62};
    // The picture is 36 by 58 pixels, or 72 by 116 when large, exactly double; the frame starts 2
    // or 4 pixels further up and left.
    const RECT rPicture = bLarge ? RECT{ptAt.x + 8, ptAt.y + 8, ptAt.x + 80, ptAt.y + 8 + nPictureHeight}
                                 : RECT{ptAt.x + 4, ptAt.y + 4, ptAt.x + 40, ptAt.y + 4 + nPictureHeight};
    RECT rShown;
    // Without any overlap the clip becomes an explicit empty rectangle, as the picture and icon
    // draws below use it without testing again.
    if (!IntersectRect(&rShown, &rPicture, &rClip)) rShown = RECT{0, 0, 0, 0};

    const SHORT nCurrent = GetBaseHitPoints();
    const SHORT nMax = m_derivedStats.m_nMaxHitPoints;
    const BOOL bHidden = (m_derivedStats.m_dwExpansionStateFlags & EXPANSION_HIDDEN_HIT_POINTS) != 0;
    // A maximum of 0 (a damaged file) leaves the picture unshaded.
    LONG nShade = 0;
    if (bHidden) {
        // Full shading for hidden hit points, so the height of the shade gives nothing away.
        nShade = nPictureHeight;
    } else if (nMax > 0) {
        // The shaded rows grow with the damage: 10 of 40 hit points on the small picture give 58 *
        // 30 / 40 = 43. The clamp covers hit points above the maximum, which would make the shade
        // negative.
        nShade = std::clamp<LONG>(nPictureHeight * (nMax - nCurrent) / nMax, 0, nPictureHeight);
    }

    if (nCurrent < 1) {
        m_portrait.SetTintColor(TINT_DEAD);
        m_portrait.Render(0, rPicture.left, rPicture.top, rShown, CVIDPAL_IMAGE_TINT | CVIDPAL_GREY, FALSE);
    } else {
        // With m_nDamageFlash at 0 the low byte is 120, or 0x78, which equals TINT_SHADE; at 100
        // it is 0xDC, a stronger red. The mask stops a larger sum from spilling into the green
        // byte.
        const DWORD rgbTint =
            m_bFlash ? TINT_FLASH_BASE | static_cast<DWORD>((m_nDamageFlash + 120) & 0xFF) : TINT_SHADE;
        m_portrait.SetTintColor(rgbTint);
        // The whole picture is drawn shaded first; the undamaged part is then drawn over it in
        // plain colours.
        m_portrait.Render(0, rPicture.left, rPicture.top, rShown, CVIDPAL_IMAGE_TINT, FALSE);
        RECT rLit = rPicture;
        // Decides which end the shade grows from. With 43 rows shaded, the lit 15 rows are at the
        // bottom when the flag is set and at the top otherwise.
        if (g_bGravityIsDown) {
            rLit.top += nShade;
        } else {
            rLit.bottom -= nShade;
        }
        RECT rLitShown;
        // A fully shaded picture leaves rLit empty; IntersectRect then returns FALSE and the lit
        // pass is skipped.
        if (IntersectRect(&rLitShown, &rLit, &rClip)) {
            m_portrait.SetTintColor(TINT_NONE);
            // Drawn from the same corner as the shaded pass, with only the clip cut down, so the
            // two line up pixel for pixel.
            m_portrait.Render(0, rPicture.left, rPicture.top, rLitShown, CVIDPAL_IMAGE_TINT, FALSE);
        }
    }

    // The frame.
    BOOL bFramed = FALSE;
    DWORD rgbFrame = 0;
    if (bSelectionFrame) {
        const BOOL bPicked = m_pArea != nullptr && m_pArea->m_iPicked == m_id;
        if (bPicked || m_nSpeechCountdown > 0) {
            // Picked or speaking comes before selected, and the frame borrows the ground marker's
            // current colour so that both look alike.
            rgbFrame = m_marker.m_rgbColor;
            bFramed = TRUE;
        } else if (m_bSelected) {
            rgbFrame = CObjectMarker::RGB_SELECTED;
            bFramed = TRUE;
        }
    } else if (g_pKestraTalvik != nullptr &&
               g_pKestraTalvik->GetActiveScreen() == g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MAP)) {
        // On the map screen every portrait gets a frame, in the colour of that creature's dot.
        rgbFrame = GetMarkerColor();
        bFramed = TRUE;
    } else {
        CKestraScreenDoor* pScreen = ActiveScreen();
        CVntGame* pGame = Game();
        const int nPortrait = pGame != nullptr ? pGame->GetCharacterPortraitNum(m_id) : -1;
        const BOOL bViewed = pScreen != nullptr && nPortrait != -1 && nPortrait == pScreen->GetSelectedCharacter();
        if (bViewed) {
            // Only the viewed character is framed here, and the colour tells whether this player
            // controls it.
            rgbFrame = IsControlledHere() && !m_bOverrideActive ? CObjectMarker::RGB_SELECTED
                                                                : CObjectMarker::RGB_OTHER_PLAYER_VIEWED;
            bFramed = TRUE;
        }
    }
    if (bFramed) DrawFrame(pVidMode, rFrame, rClip, rgbFrame, TRUE);
    // Drawn over the first frame; passing bFramed as the widening makes it cover the same pixels
    // when there is one.
    if (bHighlighted) DrawFrame(pVidMode, rFrame, rClip, RGB_HIGHLIGHT, bFramed);

    // The state icons, in rows from the picture's bottom-left corner up.
    const LONG nIcon = bLarge ? 24 : 12;
    if (!m_portraitIcons.IsEmpty()) {
        const BYTE nSequences = m_vcPortraitIcons.GetSequenceCount(FALSE);
        LONG x = rPicture.left;
        LONG y = rPicture.bottom - nIcon;
        for (POSITION pos = m_portraitIcons.GetHeadPosition(); pos != nullptr;) {
            const LONG n = static_cast<LONG>(reinterpret_cast<intptr_t>(m_portraitIcons.GetNext(pos)));
            // The icon's own sequence must be in the cell, not only its number.
            if (n < 0 || n + ICON_FIRST_SEQUENCE >= nSequences) continue;
            // Three icons fit in a row at either size (36 / 12 or 72 / 24); the fourth starts a
            // new row above. Skipped icons do not advance x, so they leave no gap.
            if (x + nIcon > rPicture.right) {
                x = rPicture.left;
                y -= nIcon;
            }
            m_vcPortraitIcons.SetSequence(static_cast<SHORT>(n + ICON_FIRST_SEQUENCE));
            m_vcPortraitIcons.SetFrame(0);
            m_vcPortraitIcons.RenderOnSurface(0, x, y, rShown, nullptr, 0, 0, -1);
            x += nIcon;
        }
    }

    // The hit points.
    if (g_bShowCharacterHP) {
        // One font serves the portraits of all creatures and stays bound between calls.
        static CVidFont s_cNumbers;
        // Starts at -1, which matches neither TRUE nor FALSE, so the first draw binds the font;
        // later ones do so only when the size changes.
        static BOOL s_bBoundLarge = -1;
        if (s_bBoundLarge != bLarge) {
            s_cNumbers.SetResRef(CResRef("NUMFONT"), bLarge, FALSE);
            s_bBoundLarge = bLarge;
        }
        const SHORT nLine = s_cNumbers.GetLineHeight(FALSE);
        // A line height of 0 means there is no usable font, and the text is left out.
        if (nLine > 0) {
            DWORD rgb = RGB_HP_GREY;
            // Also guards the division below: a maximum of 0 keeps the grey, as does a dead
            // creature.
            if (nCurrent > 0 && nMax > 0) {
                // Whole percent, rounded down: 10 of 40 is 25 and shows orange, 9 of 40 is 22 and
                // shows red.
                const LONG nPercent = nCurrent * 100 / nMax;
                rgb = nPercent >= 100  ? RGB_HP_WHITE
                      : nPercent >= 75 ? RGB_HP_GREEN
                      : nPercent >= 50 ? RGB_HP_YELLOW
                      : nPercent >= 25 ? RGB_HP_ORANGE
                                       : RGB_HP_RED;
            }
            char szText[32];
            if (bHidden) {
                snprintf(szText, sizeof(szText), "%c/%c", '-', '-');
            } else {
                snprintf(szText, sizeof(szText), "%d/%d", nCurrent, nMax);
            }
            s_cNumbers.SetColor(rgb, 0);
            s_cNumbers.RenderStringOnSurface(CString(szText), rPicture.left, ptAt.y + nLine, rClip, 0);
        }
    }

    // Sequence 254 exists only in a cell with at least 255 sequences; with fewer, the level-up
    // icon is not drawn.
    if (m_bLevelUpPending && ICON_LEVEL_UP_SEQUENCE < m_vcPortraitIcons.GetSequenceCount(FALSE)) {
        m_vcPortraitIcons.SetSequence(ICON_LEVEL_UP_SEQUENCE);
        m_vcPortraitIcons.SetFrame(0);
        // Against the right edge, one icon height below the picture's top, while the state icons
        // build up from the bottom left.
        m_vcPortraitIcons.RenderOnSurface(0, rPicture.right - nIcon, rPicture.top + nIcon, rShown, nullptr, 0, 0, -1);
    }
}
