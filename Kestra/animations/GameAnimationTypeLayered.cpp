/*
 * Draws and recolours a character built from a body and up to three overlays: weapon, shield and
 * helmet. Colour calls take a code whose high digit names the layer and whose low digit names the
 * colour range; they are turned into a palette or a list of cells and handed to the shared monster
 * helpers. The body's cell is the clock for sequence and frame queries, and the overlays are
 * stepped along with it. Rectangles, figure cells and drawing share one test for which layers are
 * drawn, so they agree on what is visible. The current cells start out null, and a derived class
 * has to set the body's before most of the methods are called.
 */
#include "animations/GameAnimationTypeLayered.h"

#include "WinDebug.h"
#include "animations/MonsterLook.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"

#define CHARACTER_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

namespace {

// The overlays in the order in which they are measured, listed and recoloured; the order of
// painting comes from DrawnLayers instead.
const ECharacterLayer OVERLAYS[3] = {CHARACTER_LAYER_WEAPON, CHARACTER_LAYER_SHIELD, CHARACTER_LAYER_HELMET};
const ECharacterLayer LAYERS[4] = {CHARACTER_LAYER_BODY, CHARACTER_LAYER_WEAPON, CHARACTER_LAYER_SHIELD,
                                   CHARACTER_LAYER_HELMET};

// The layer of a range code below 0x40.
ECharacterLayer LayerOfCode(BYTE nRangeCode) { return static_cast<ECharacterLayer>(nRangeCode & 0xF0); }

}  // namespace

// Level and maximum both start at '1', so EquipArmor turns down anything higher until the maximum
// has been raised.
CGameAnimationTypeLayered::CGameAnimationTypeLayered(WORD nAnimationId, BYTE nMirrorThreshold)
    : m_armorLevel('1'),
      m_armorMaxLevel('1'),
      m_currentVidCell(nullptr),
      m_currentVidCellBase(nullptr),
      m_bodyPalette(CVidPalette::TYPE_RANGE),
      m_currentVidCellWeapon(nullptr),
      m_currentVidCellWeaponBase(nullptr),
      m_weaponPalette(CVidPalette::TYPE_RANGE),
      m_currentVidCellShield(nullptr),
      m_currentVidCellShieldBase(nullptr),
      m_shieldPalette(CVidPalette::TYPE_RANGE),
      m_currentVidCellHelmet(nullptr),
      m_currentVidCellHelmetBase(nullptr),
      m_helmetPalette(CVidPalette::TYPE_RANGE),
      m_currentGroup(1),
      m_currentFacing(0),
      m_renderWeapons(TRUE),
      m_renderHelmet(TRUE),
      m_equipHelmet(TRUE),
      m_weaponInFront(FALSE),
      m_bUsesColorRanges(TRUE),
      m_mirrorThreshold(nMirrorThreshold),
      m_bDetectedByInfravision(1),
      m_deathFlag(0),
      m_canLieDown(1) {
    m_animationID = nAnimationId;
}

CGameAnimationTypeLayered::~CGameAnimationTypeLayered() {}

// ---------------------------------------------------------------------------
// Layers

CVidPalette* CGameAnimationTypeLayered::LayerPalette(ECharacterLayer eLayer) {
    // The body is the default case here and in the tests below, so an unexpected layer value is
    // treated as the body.
    switch (eLayer) {
        case CHARACTER_LAYER_WEAPON:
            return &m_weaponPalette;
        case CHARACTER_LAYER_SHIELD:
            return &m_shieldPalette;
        case CHARACTER_LAYER_HELMET:
            return &m_helmetPalette;
        default:
            return &m_bodyPalette;
    }
}

// An overlay that is not worn yields null, so callers first ask LayerDrawn or test the pointer.
CVidCell* CGameAnimationTypeLayered::LayerCell(ECharacterLayer eLayer) const {
    switch (eLayer) {
        case CHARACTER_LAYER_WEAPON:
            return m_currentVidCellWeapon;
        case CHARACTER_LAYER_SHIELD:
            return m_currentVidCellShield;
        case CHARACTER_LAYER_HELMET:
            return m_currentVidCellHelmet;
        default:
            return m_currentVidCell;
    }
}

BOOL CGameAnimationTypeLayered::ColorLayerPresent(ECharacterLayer eLayer, BOOL bForRanges) const {
    switch (eLayer) {
        case CHARACTER_LAYER_WEAPON:
            return WeaponPresent();
        case CHARACTER_LAYER_SHIELD:
            return m_currentVidCellShield != nullptr;
        case CHARACTER_LAYER_HELMET:
            return m_equipHelmet && m_currentVidCellHelmet != nullptr;
        default:
            // Only the body depends on bForRanges: without colour ranges it has no palette to
            // recolour, but it can still take a colour effect as a whole.
            return !bForRanges || m_bUsesColorRanges;
    }
}

BOOL CGameAnimationTypeLayered::LayerDrawn(ECharacterLayer eLayer) const {
    switch (eLayer) {
        case CHARACTER_LAYER_WEAPON:
        case CHARACTER_LAYER_SHIELD:
            // Two conditions meet here: the flag a sequence sets and the state of the overlay
            // itself. The shield shares the weapon's flag, so a sequence that hides the weapon
            // hides the shield too.
            return m_renderWeapons && OverlayShown(eLayer);
        case CHARACTER_LAYER_HELMET:
            return m_renderHelmet && OverlayShown(eLayer);
        default:
            return TRUE;
    }
}

// ---------------------------------------------------------------------------
// Armour

void CGameAnimationTypeLayered::ClearWornEffects(ECharacterLayer eLayer) {
    // These are the ranges that EquipArmor refills for the body, so an effect on the old armour
    // does not carry over to the new.
    for (BYTE r : {5, 4, 0}) ClearColorEffects(static_cast<BYTE>(eLayer + r));
}

void CGameAnimationTypeLayered::EquipArmor(char nArmorLevel, const BYTE* pColorRangeValues) {
    CHARACTER_ASSERT(pColorRangeValues != NULL);
    // Levels are characters, not numbers: '1' is the lowest, and a plain 1 would be refused here.
    if (nArmorLevel < '1') {
        // The first character of an item's appearance code.
        PlatformLogOnce("Animation: 0x%04X refused armour level %d", m_animationID, nArmorLevel);
        return;
    }
    // A level above the maximum is ignored without a log entry, and the armour worn stays on.
    if (nArmorLevel > m_armorMaxLevel) return;
    // The effects are cleared before the level changes and other files are bound; the colours are
    // filled in last.
    ClearWornEffects(CHARACTER_LAYER_BODY);
    m_armorLevel = nArmorLevel;
    BindBodyFiles();
    CVidBitmap* pGradient = GetPaletteBitmap();
    // Without a gradient bitmap the new level and files remain in force and only the palette keeps
    // its former colours.
    if (pGradient == nullptr) return;
    // The values are indexed by range number, so the caller's array must reach at least index 5.
    for (BYTE r : {4, 5, 0}) m_bodyPalette.FillRangeFromBitmap(r, pColorRangeValues[r], *pGradient);
}

// ---------------------------------------------------------------------------
// Palettes, colour ranges and colour effects

CVidPalette* CGameAnimationTypeLayered::GetPalette(BYTE nLayer) {
    if (!IsCharacterLayerCode(nLayer, "a palette")) return nullptr;
    const ECharacterLayer e = LayerOfCode(nLayer);
    if (e == CHARACTER_LAYER_BODY) CHARACTER_ASSERT(m_currentVidCell != NULL);
    // Null has three causes: a refused code, an overlay that is not there, or a body without
    // colour ranges.
    return ColorLayerPresent(e, TRUE) ? LayerPalette(e) : nullptr;
}

void CGameAnimationTypeLayered::ClearColorEffects(BYTE nRangeCode) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (!IsKnownLayerCode(nRangeCode, "a colour effect cleared")) return;
    // The code splits by hex digit: 0x25 means layer 0x20 and range 5.
    const ECharacterLayer e = LayerOfCode(nRangeCode);
    // The weapon and the shield let go of their effects shown or not.
    if (e == CHARACTER_LAYER_HELMET && !m_equipHelmet) return;
    CVidCell* apCells[MAX_LAYER_CELLS];
    // The effect is cleared on the layer's whole list of cells, not only on the current one, or it
    // could show again after a change of sequence.
    const int nCells = LayerCells(e, apCells);
    // Overlays are always treated as having ranges; only the body can lack them.
    const BOOL bRanges = e != CHARACTER_LAYER_BODY || m_bUsesColorRanges;
    MonsterClearColorEffects(apCells, nCells, bRanges, nRangeCode & 0x0F);
}

void CGameAnimationTypeLayered::ClearColorEffectsAll() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (m_bUsesColorRanges) {
        for (BYTE r = 0; r < COLOR_RANGES; r++) ClearColorEffects(r);
    } else {
        // A body without ranges carries its effect as a whole, so one call for range 0 does the
        // work of the loop.
        ClearColorEffects(0);
    }
    // Weapon and shield are cleared without asking whether they are present, unlike in
    // SetColorEffectAll, so an effect cannot linger on a hidden one.
    for (BYTE r = 0; r < COLOR_RANGES; r++) {
        ClearColorEffects(static_cast<BYTE>(CHARACTER_LAYER_WEAPON + r));
        ClearColorEffects(static_cast<BYTE>(CHARACTER_LAYER_SHIELD + r));
        if (m_equipHelmet) ClearColorEffects(static_cast<BYTE>(CHARACTER_LAYER_HELMET + r));
    }
}

void CGameAnimationTypeLayered::SetColorEffect(BYTE nKind, BYTE nRangeCode, DWORD rgbColor, BYTE nPeriod) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (!IsKnownLayerCode(nRangeCode, "a colour effect")) return;
    const ECharacterLayer e = LayerOfCode(nRangeCode);
    // Setting is stricter than clearing: an absent layer takes no effect. FALSE lets a body
    // without ranges through.
    if (!ColorLayerPresent(e, FALSE)) return;
    CVidCell* apCells[MAX_LAYER_CELLS];
    const int nCells = LayerCells(e, apCells);
    const BOOL bRanges = e != CHARACTER_LAYER_BODY || m_bUsesColorRanges;
    MonsterSetColorEffect(apCells, nCells, bRanges, nKind, nRangeCode & 0x0F, rgbColor, nPeriod);
}

void CGameAnimationTypeLayered::SetColorEffectAll(BYTE nKind, DWORD rgbColor, BYTE nPeriod) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (m_bUsesColorRanges) {
        for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorEffect(nKind, r, rgbColor, nPeriod);
    } else {
        // The whole body takes the effect at once.
        SetColorEffect(nKind, 0, rgbColor, nPeriod);
    }
    // The sum e + r is the layer code that SetColorEffect splits again, so range numbers must stay
    // below 0x10.
    for (ECharacterLayer e : OVERLAYS) {
        if (!ColorLayerPresent(e, FALSE)) continue;
        for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorEffect(nKind, static_cast<BYTE>(e + r), rgbColor, nPeriod);
    }
}

void CGameAnimationTypeLayered::SetColorRange(BYTE nRangeCode, BYTE nValue) {
    if (!IsKnownLayerCode(nRangeCode, "a colour range")) return;
    const ECharacterLayer e = LayerOfCode(nRangeCode);
    if (e == CHARACTER_LAYER_BODY) CHARACTER_ASSERT(m_currentVidCell != NULL);
    // An absent layer is not turned away here; its absence is passed on as a flag and the helper
    // deals with it.
    MonsterSetColorRange(*LayerPalette(e), ColorLayerPresent(e, TRUE), nRangeCode & 0x0F, nValue);
}

void CGameAnimationTypeLayered::SetColorRangeAll(BYTE nValue) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    for (ECharacterLayer e : LAYERS) {
        // TRUE leaves out a body without ranges, whereas SetColorEffectAll still reaches such a
        // body through range 0.
        if (!ColorLayerPresent(e, TRUE)) continue;
        for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorRange(static_cast<BYTE>(e + r), nValue);
    }
}

// ---------------------------------------------------------------------------
// Sequences and frames

BOOL CGameAnimationTypeLayered::IsBeginningOfSequence() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    // The body alone decides. After DecrementFrame has stepped back from frame 0 the number is -1,
    // which does not count as the beginning.
    return m_currentVidCell->m_nCurrentFrame == 0;
}

BOOL CGameAnimationTypeLayered::IsEndOfSequence() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->IsLastFrame();
}

void CGameAnimationTypeLayered::IncrementFrame() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    m_currentVidCell->NextFrame();
    if (ShadowCell() != nullptr) ShadowCell()->NextFrame();
    // Overlays advance even while a sequence hides them, so the render flags play no part here.
    if (WeaponPresent()) m_currentVidCellWeapon->NextFrame();
    if (m_currentVidCellShield != nullptr) m_currentVidCellShield->NextFrame();
    if (m_currentVidCellHelmet != nullptr) m_currentVidCellHelmet->NextFrame();
}

void CGameAnimationTypeLayered::DecrementFrame() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    // A plain subtraction with no lower limit or wrap: frame 0 becomes -1. The old character class
    // relies on this for Awake, where the following step brings up the first frame.
    m_currentVidCell->m_nCurrentFrame--;
    if (ShadowCell() != nullptr) ShadowCell()->m_nCurrentFrame--;
    if (WeaponPresent()) m_currentVidCellWeapon->m_nCurrentFrame--;
    if (m_currentVidCellShield != nullptr) m_currentVidCellShield->m_nCurrentFrame--;
    if (m_currentVidCellHelmet != nullptr) m_currentVidCellHelmet->m_nCurrentFrame--;
}

SHORT CGameAnimationTypeLayered::GetCurrentFrame() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->m_nCurrentFrame;
}

BOOL CGameAnimationTypeLayered::GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) {
    nSequence = m_currentVidCell->m_nCurrentSequence;
    nFrame = m_currentVidCell->m_nCurrentFrame;
    return TRUE;
}

BOOL CGameAnimationTypeLayered::GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield,
                                                  CString& sHelmet) {
    // A layer without a cell gives an empty name, so the caller can tell it apart while the method
    // still returns TRUE.
    auto name = [](const CVidCell* p) { return p != nullptr ? p->GetResRef().GetResRefString() : CString(); };
    sBody = name(m_currentVidCell);
    sWeapon = name(m_currentVidCellWeapon);
    sShield = name(m_currentVidCellShield);
    sHelmet = name(m_currentVidCellHelmet);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Rectangles and drawing

void CGameAnimationTypeLayered::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    // The frame starts with the body and takes in the shadow and the drawn overlays. An overlay
    // added to Render but not here could reach outside the rectangle prepared for drawing.
    CCharacterFrame cFrame(m_currentVidCell);
    if (ShadowCell() != nullptr) cFrame.Add(ShadowCell());
    for (ECharacterLayer e : OVERLAYS) {
        if (LayerDrawn(e)) cFrame.Add(LayerCell(e));
    }
    cFrame.Result(rFrame, ptCenter);
}

// The shadow is left out: it lies on the ground beside the figure.
int CGameAnimationTypeLayered::FigureCells(CVidCell** apCells, int nMax) {
    // The body comes first and nMax cuts off the rest: with room for two, the result is the body
    // and the first drawn overlay. Zero means there is no body cell or no room.
    if (m_currentVidCell == nullptr || nMax < 1) return 0;
    int n = 0;
    apCells[n++] = m_currentVidCell;
    for (ECharacterLayer e : OVERLAYS) {
        if (LayerDrawn(e) && n < nMax) apCells[n++] = LayerCell(e);
    }
    return n;
}

void CGameAnimationTypeLayered::GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter,
                                              LONG nHeightOffset, LONG nWidth, LONG nHeight) {
    MonsterScreenRect(rScreen, ptPos, ptCenter, nHeightOffset, nWidth, nHeight, DrawnMirrored());
}

DWORD CGameAnimationTypeLayered::RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const {
    // The background is always copied in, since the shadow and translucent layers mix with it.
    // Mirroring and translucency are added only when they apply.
    DWORD dwFlags = dwRenderFlags | CVIDCELL_FXPREP_COPYFROMBACK | CVIDCELL_SHADOW;
    if (DrawnMirrored()) dwFlags |= CVIDCELL_MIRROR_X;
    if (nTransparency != 0) dwFlags |= CVIDIMG_TRANSLUCENT;
    return dwFlags;
}

int CGameAnimationTypeLayered::DrawnLayers(ECharacterLayer aOrder[5]) const {
    // A flipped facing is drawn in the order of the west facing it mirrors.
    const int nOrientation = DrawnMirrored() ? 16 - m_currentFacing : m_currentFacing;
    ECharacterLayer aAll[5];
    const int nAll = CharacterDrawOrder(nOrientation, m_weaponInFront, aAll);
    int n = 0;
    for (int i = 0; i < nAll; i++) {
        // Hidden layers drop out while the painting order is kept. Render uses the resulting cells
        // without a null test, so LayerDrawn must refuse an overlay that has no cell.
        if (LayerDrawn(aAll[i])) aOrder[n++] = aAll[i];
    }
    return n;
}

void CGameAnimationTypeLayered::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame,
                                       const POINT& ptPos, const POINT& ptCenter, DWORD dwRenderFlags, DWORD rgbTint,
                                       const RECT& rClip, BOOL bClipSwitch, BOOL bUnlockSwitch, LONG nHeight,
                                       BYTE nTransparency) {
    CHARACTER_ASSERT(pVantorel != NULL && pVidMode != NULL);
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    const CMonsterDraw cDraw = {
        pVantorel, nSurface, rFrame,      ptPos,         ptCenter, RenderFlags(dwRenderFlags, nTransparency),
        rgbTint,   rClip,    bClipSwitch, bUnlockSwitch, nHeight,  nTransparency};
    // If the surface cannot be prepared the frame is skipped, and EndFxDraw is not called.
    if (!BeginFxDraw(cDraw)) return;
    // The shadow goes first so that it lies under every layer, and it is passed 0 instead of the
    // figure's transparency.
    if (IsCellShown(ShadowCell())) DrawCellOnFx(cDraw, ShadowCell(), 0);
    ECharacterLayer aOrder[5];
    const int nLayers = DrawnLayers(aOrder);
    for (int i = 0; i < nLayers; i++) DrawCellOnFx(cDraw, LayerCell(aOrder[i]), nTransparency);
    EndFxDraw(cDraw);
}

// ---------------------------------------------------------------------------
// Sounds

CString CGameAnimationTypeLayered::GetArmorSound() { return CharacterArmorSound(m_armorLevel, m_lastArmorSound); }

// The terrain code alone decides the sound; armour and sequence have no part in it.
std::optional<CString> CGameAnimationTypeLayered::GetFootstepSound(SHORT nTerrainCode) {
    return TerrainFootstepSound(nTerrainCode);
}
