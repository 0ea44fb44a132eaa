// The layered character's colours, sequences, frames, drawing, names and
// sounds.
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationTypeCharacter.h"
#include "animations/MonsterLook.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"

#define CHARACTER_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

CGameAnimationTypeCharacter::ELayer LayerOfCode(BYTE nRangeCode) {
    switch (nRangeCode & 0xF0) {
        case CHARACTER_LAYER_WEAPON:
            return CGameAnimationTypeCharacter::LAYER_INDEX_WEAPON;
        case CHARACTER_LAYER_SHIELD:
            return CGameAnimationTypeCharacter::LAYER_INDEX_SHIELD;
        case CHARACTER_LAYER_HELMET:
            return CGameAnimationTypeCharacter::LAYER_INDEX_HELMET;
        default:
            return CGameAnimationTypeCharacter::LAYER_INDEX_BODY;
    }
}

const CGameAnimationTypeCharacter::ELayer OVERLAYS[3] = {CGameAnimationTypeCharacter::LAYER_INDEX_WEAPON,
                                                         CGameAnimationTypeCharacter::LAYER_INDEX_SHIELD,
                                                         CGameAnimationTypeCharacter::LAYER_INDEX_HELMET};

}  // namespace

// ---------------------------------------------------------------------------
// Palettes, colour ranges and colour effects

BOOL CGameAnimationTypeCharacter::ColorLayerPresent(ELayer eLayer, BOOL bForRanges) const {
    switch (eLayer) {
        case LAYER_INDEX_BODY:
            return !bForRanges || m_bUsesColorRanges;
        case LAYER_INDEX_WEAPON:
            return WeaponShown();
        case LAYER_INDEX_SHIELD:
            return m_currentVidCellShield != nullptr;
        case LAYER_INDEX_HELMET:
            return m_equipHelmet && m_currentVidCellHelmet != nullptr;
        default:
            return FALSE;
    }
}

CVidPalette* CGameAnimationTypeCharacter::GetPalette(BYTE nLayer) {
    if (!IsCharacterLayerCode(nLayer, "a palette")) return nullptr;
    const ELayer e = LayerOfCode(nLayer);
    if (e == LAYER_INDEX_BODY) CHARACTER_ASSERT(m_currentVidCell != NULL);
    return ColorLayerPresent(e, TRUE) ? LayerPalette(e) : nullptr;
}

void CGameAnimationTypeCharacter::ClearColorEffects(BYTE nRangeCode) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (!IsKnownLayerCode(nRangeCode, "a colour effect cleared")) return;
    const ELayer e = LayerOfCode(nRangeCode);
    // The weapon and the shield let go of their effects shown or not.
    if (e == LAYER_INDEX_HELMET && !m_equipHelmet) return;
    CVidCell* apCells[2 * SLOT_COUNT];
    const int nCells = ColorCells(e, apCells);
    const BOOL bRanges = e != LAYER_INDEX_BODY || m_bUsesColorRanges;
    MonsterClearColorEffects(apCells, nCells, bRanges, nRangeCode & 0x0F);
}

void CGameAnimationTypeCharacter::ClearColorEffectsAll() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (m_bUsesColorRanges) {
        for (BYTE r = 0; r < COLOR_RANGES; r++) ClearColorEffects(r);
    } else {
        ClearColorEffects(0);
    }
    for (BYTE r = 0; r < COLOR_RANGES; r++) {
        ClearColorEffects(static_cast<BYTE>(CHARACTER_LAYER_WEAPON + r));
        ClearColorEffects(static_cast<BYTE>(CHARACTER_LAYER_SHIELD + r));
        if (m_equipHelmet) ClearColorEffects(static_cast<BYTE>(CHARACTER_LAYER_HELMET + r));
    }
}

void CGameAnimationTypeCharacter::SetColorEffect(BYTE nKind, BYTE nRangeCode, DWORD rgbColor, BYTE nPeriod) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (!IsKnownLayerCode(nRangeCode, "a colour effect")) return;
    const ELayer e = LayerOfCode(nRangeCode);
    if (!ColorLayerPresent(e, FALSE)) return;
    CVidCell* apCells[2 * SLOT_COUNT];
    const int nCells = ColorCells(e, apCells);
    const BOOL bRanges = e != LAYER_INDEX_BODY || m_bUsesColorRanges;
    MonsterSetColorEffect(apCells, nCells, bRanges, nKind, nRangeCode & 0x0F, rgbColor, nPeriod);
}

void CGameAnimationTypeCharacter::SetColorEffectAll(BYTE nKind, DWORD rgbColor, BYTE nPeriod) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (m_bUsesColorRanges) {
        for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorEffect(nKind, r, rgbColor, nPeriod);
    } else {
        // The whole body takes the effect at once.
        SetColorEffect(nKind, 0, rgbColor, nPeriod);
    }
    for (ELayer e : OVERLAYS) {
        if (!ColorLayerPresent(e, FALSE)) continue;
        const BYTE nLayer = static_cast<BYTE>(e * 0x10);
        for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorEffect(nKind, static_cast<BYTE>(nLayer + r), rgbColor, nPeriod);
    }
}

void CGameAnimationTypeCharacter::SetColorRange(BYTE nRangeCode, BYTE nValue) {
    if (!IsKnownLayerCode(nRangeCode, "a colour range")) return;
    const ELayer e = LayerOfCode(nRangeCode);
    if (e == LAYER_INDEX_BODY) CHARACTER_ASSERT(m_currentVidCell != NULL);
    MonsterSetColorRange(*LayerPalette(e), ColorLayerPresent(e, TRUE), nRangeCode & 0x0F, nValue);
}

void CGameAnimationTypeCharacter::SetColorRangeAll(BYTE nValue) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    for (ELayer e : {LAYER_INDEX_BODY, LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET}) {
        if (!ColorLayerPresent(e, TRUE)) continue;
        for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorRange(static_cast<BYTE>(e * 0x10 + r), nValue);
    }
}

// ---------------------------------------------------------------------------
// Sequences and frames

SHORT CGameAnimationTypeCharacter::SetSequence(SHORT nSequence) {
    if (nSequence < SEQ_AWAKE || nSequence > SEQ_SLEEP || nSequence == SEQ_NONE) {
        PlatformLogOnce("Animation: 0x%04X has no sequence %d; it stays as it is", m_animationID, nSequence);
        return SEQ_READY;
    }
    SHORT nFacing = static_cast<SHORT>(m_currentFacing & ~1);
    m_renderWeapons = TRUE;
    m_renderHelmet = TRUE;
    SHORT nResult = nSequence;
    // Points the body and the shadow at a slot, and the overlays named that
    // are shown.
    auto point = [this](ESlot eSlot, std::initializer_list<ELayer> aOverlays) {
        PointAt(LAYER_INDEX_BODY, eSlot);
        PointAt(LAYER_INDEX_SHADOW, eSlot);
        for (ELayer e : aOverlays) {
            if (*Layer(e).ppCurrent != nullptr) PointAt(e, eSlot);
        }
    };
    switch (nSequence) {
        case SEQ_AWAKE:
        case SEQ_DIE:
        case SEQ_SLEEP:
            point(SLOT_G1, {});
            m_currentGroup = 6;
            m_renderWeapons = m_renderHelmet = FALSE;
            break;
        case SEQ_CAST:
        case SEQ_CONJURE: {
            point(SLOT_CA, {LAYER_INDEX_HELMET});
            const SHORT nPick = static_cast<SHORT>(WinRand() % 4);
            m_currentGroup = static_cast<SHORT>(2 * nPick + (nSequence == SEQ_CAST ? 1 : 0));
            m_renderWeapons = FALSE;
            break;
        }
        case SEQ_DAMAGE:
            point(SLOT_G1, {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET});
            m_currentGroup = 5;
            break;
        case SEQ_TURN:
            point(SLOT_G1, {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET});
            m_currentGroup = 2;
            break;
        case SEQ_READY:
        case SEQ_EMERGE:
        case SEQ_HIDE:
            point(SLOT_G1, {LAYER_INDEX_WEAPON, LAYER_INDEX_HELMET});
            if ((m_attackFileMask & ATTACK_TWO_HANDED) == 0) {
                m_currentGroup = 1;
                if (m_currentVidCellShield != nullptr) PointAt(LAYER_INDEX_SHIELD, SLOT_G1);
            } else {
                m_currentGroup = 3;
                // A two-handed weapon has no hand for a shield.
                if (m_currentVidCellShield != nullptr) {
                    LogCharacterConflict(m_animationID, "a shield beside a two-handed weapon");
                    HideLayer(LAYER_INDEX_SHIELD);
                }
            }
            nResult = SEQ_READY;
            break;
        case SEQ_SHOOT:
            point(SLOT_ATTACK1, {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET});
            m_currentGroup = m_attackFileMask == ATTACK_ONE_HANDED_LAUNCHER ? 1 : 0;
            break;
        case SEQ_TWITCH:
            point(SLOT_G1, {});
            m_currentGroup = 7;
            m_renderWeapons = m_renderHelmet = FALSE;
            break;
        case SEQ_WALK:
            // SetDirection chooses G1 or W2 in every layer by the facing.
            m_currentVidCellBase = SlotCell(LAYER_INDEX_BODY, SLOT_G1, FALSE);
            m_currentGroup = 0;
            nFacing = m_currentFacing;
            break;
        default:  // Slash, Backslash, Jab
            point(static_cast<ESlot>(SLOT_ATTACK1 + nSequence - SEQ_ATTACK_SLASH),
                  {LAYER_INDEX_WEAPON, LAYER_INDEX_SHIELD, LAYER_INDEX_HELMET});
            m_currentGroup = 0;
            nResult = SEQ_ATTACK;
            break;
    }
    SetDirection(nFacing);
    SHORT nFrame = 0;
    if (nResult == SEQ_TURN || nResult == SEQ_READY) {
        const BYTE nFrames = m_currentVidCell->GetFrameCount(m_currentVidCell->m_nCurrentSequence, FALSE);
        if (nFrames != 0) nFrame = static_cast<SHORT>(WinRand() % nFrames);
    }
    m_currentVidCell->SetFrame(nFrame);
    m_currentVidCellShadow->SetFrame(nFrame);
    if (m_renderWeapons) {
        if (WeaponShown()) m_currentVidCellWeapon->SetFrame(nFrame);
        if (m_currentVidCellShield != nullptr) m_currentVidCellShield->SetFrame(nFrame);
    }
    if (m_renderHelmet && m_currentVidCellHelmet != nullptr) m_currentVidCellHelmet->SetFrame(nFrame);
    // Awake stands one frame before its first, so the next step shows it.
    if (nResult == SEQ_AWAKE) DecrementFrame();
    return nResult;
}

void CGameAnimationTypeCharacter::IncrementFrame() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    m_currentVidCell->NextFrame();
    m_currentVidCellShadow->NextFrame();
    if (WeaponShown()) m_currentVidCellWeapon->NextFrame();
    if (m_currentVidCellShield != nullptr) m_currentVidCellShield->NextFrame();
    if (m_currentVidCellHelmet != nullptr) m_currentVidCellHelmet->NextFrame();
}

void CGameAnimationTypeCharacter::DecrementFrame() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    m_currentVidCell->m_nCurrentFrame--;
    m_currentVidCellShadow->m_nCurrentFrame--;
    if (WeaponShown()) m_currentVidCellWeapon->m_nCurrentFrame--;
    if (m_currentVidCellShield != nullptr) m_currentVidCellShield->m_nCurrentFrame--;
    if (m_currentVidCellHelmet != nullptr) m_currentVidCellHelmet->m_nCurrentFrame--;
}

BOOL CGameAnimationTypeCharacter::IsBeginningOfSequence() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->m_nCurrentFrame == 0;
}

BOOL CGameAnimationTypeCharacter::IsEndOfSequence() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->IsLastFrame();
}

SHORT CGameAnimationTypeCharacter::GetCurrentFrame() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->m_nCurrentFrame;
}

BOOL CGameAnimationTypeCharacter::GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) {
    nSequence = m_currentVidCell->m_nCurrentSequence;
    nFrame = m_currentVidCell->m_nCurrentFrame;
    return TRUE;
}

BOOL CGameAnimationTypeCharacter::GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield,
                                                    CString& sHelmet) {
    auto name = [](const CVidCell* p) { return p != nullptr ? p->GetResRef().GetResRefString() : CString(); };
    sBody = name(m_currentVidCell);
    sWeapon = name(m_currentVidCellWeapon);
    sShield = name(m_currentVidCellShield);
    sHelmet = name(m_currentVidCellHelmet);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Rectangles and drawing

void CGameAnimationTypeCharacter::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    CCharacterFrame cFrame(m_currentVidCell);
    cFrame.Add(m_currentVidCellShadow);
    if (m_renderWeapons && WeaponShown()) cFrame.Add(m_currentVidCellWeapon);
    if (m_renderWeapons && m_currentVidCellShield != nullptr) cFrame.Add(m_currentVidCellShield);
    if (m_renderHelmet && m_currentVidCellHelmet != nullptr) cFrame.Add(m_currentVidCellHelmet);
    cFrame.Result(rFrame, ptCenter);
}

void CGameAnimationTypeCharacter::GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter,
                                                LONG nHeightOffset, LONG nWidth, LONG nHeight) {
    MonsterScreenRect(rScreen, ptPos, ptCenter, nHeightOffset, nWidth, nHeight, DrawnMirrored());
}

DWORD CGameAnimationTypeCharacter::RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const {
    DWORD dwFlags = dwRenderFlags | CVIDCELL_FXPREP_COPYFROMBACK | CVIDCELL_SHADOW;
    if (DrawnMirrored()) dwFlags |= CVIDCELL_MIRROR_X;
    if (nTransparency != 0) dwFlags |= CVIDIMG_TRANSLUCENT;
    return dwFlags;
}

int CGameAnimationTypeCharacter::DrawnLayers(ECharacterLayer aOrder[5]) const {
    const int nOrientation = DrawnMirrored() ? (16 - m_currentFacing) % 16 : m_currentFacing;
    ECharacterLayer aAll[5];
    const int nAll = CharacterDrawOrder(nOrientation, m_weaponInFront, aAll);
    int n = 0;
    for (int i = 0; i < nAll; i++) {
        BOOL bShown = TRUE;
        switch (aAll[i]) {
            case CHARACTER_LAYER_WEAPON:
                bShown = m_renderWeapons && WeaponShown();
                break;
            case CHARACTER_LAYER_SHIELD:
                bShown = m_renderWeapons && m_currentVidCellShield != nullptr;
                break;
            case CHARACTER_LAYER_HELMET:
                bShown = m_renderHelmet && m_currentVidCellHelmet != nullptr;
                break;
            default:
                break;
        }
        if (bShown) aOrder[n++] = aAll[i];
    }
    return n;
}

void CGameAnimationTypeCharacter::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame,
                                         const POINT& ptPos, const POINT& ptCenter, DWORD dwRenderFlags, DWORD rgbTint,
                                         const RECT& rClip, BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight,
                                         BYTE nTransparency) {
    CHARACTER_ASSERT(pVantorel != NULL && pVidMode != NULL);
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    const CMonsterDraw cDraw = {
        pVantorel, nSurface, rFrame,      ptPos,         ptCenter, RenderFlags(dwRenderFlags, nTransparency),
        rgbTint,   rClip,    bClipSwitch, bUnlockSwitch, nHeight,  nTransparency};
    if (!BeginFxDraw(cDraw)) return;
    if (IsCellShown(m_currentVidCellShadow)) DrawCellOnFx(cDraw, m_currentVidCellShadow, 0);
    ECharacterLayer aOrder[5];
    const int nLayers = DrawnLayers(aOrder);
    for (int i = 0; i < nLayers; i++) {
        CVidCell* pCell = m_currentVidCell;
        switch (aOrder[i]) {
            case CHARACTER_LAYER_WEAPON:
                pCell = m_currentVidCellWeapon;
                break;
            case CHARACTER_LAYER_SHIELD:
                pCell = m_currentVidCellShield;
                break;
            case CHARACTER_LAYER_HELMET:
                pCell = m_currentVidCellHelmet;
                break;
            default:
                break;
        }
        DrawCellOnFx(cDraw, pCell, nTransparency);
    }
    EndFxDraw(cDraw);
}

// ---------------------------------------------------------------------------
// Names and sounds

CString CGameAnimationTypeCharacter::GetAnimationResRef(BYTE nLayer) {
    if (!IsCharacterLayerCode(nLayer, "a layer's name")) return CString();
    // Of these bodies only the one of body code 2 has pictures of its own
    // for the character screens.
    if ((m_animationID & 0xF) != 2) return CString();
    switch (nLayer) {
        case CHARACTER_LAYER_BODY:
            CHARACTER_ASSERT(m_currentVidCell != NULL);
            return m_resRef + m_armorLevel;
        case CHARACTER_LAYER_WEAPON:
            return WeaponShown() ? m_resRefWeapon + m_weaponAnimationCode : CString();
        case CHARACTER_LAYER_SHIELD:
            return m_currentVidCellShield != nullptr ? m_resRefWeapon + m_shieldAnimationCode : CString();
        default:
            return m_equipHelmet && m_currentVidCellHelmet != nullptr ? m_resRefWeapon + m_helmetAnimationCode
                                                                      : CString();
    }
}

CString CGameAnimationTypeCharacter::GetArmorSound() { return CharacterArmorSound(m_armorLevel, m_lastArmorSound); }

std::optional<CString> CGameAnimationTypeCharacter::GetFootstepSound(SHORT nTerrainCode) {
    return TerrainFootstepSound(nTerrainCode);
}
