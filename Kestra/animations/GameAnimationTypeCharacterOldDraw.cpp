// The party character's sequences, frames, colours, drawing, names and
// sounds.
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationTypeCharacterOld.h"
#include "animations/MonsterLook.h"
#include "areas/Vantorel.h"
#include "base/TkAssert.h"

#define CHARACTER_ASSERT(expr) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, #expr, nullptr))

// ---------------------------------------------------------------------------
// Sequences and frames

SHORT CGameAnimationTypeCharacterOld::SetSequence(SHORT nSequence) {
    if (nSequence < SEQ_AWAKE || nSequence > SEQ_SLEEP || nSequence == SEQ_NONE) {
        PlatformLogOnce("Animation: 0x%04X has no sequence %d; it stays as it is", m_animationID, nSequence);
        return SEQ_READY;
    }
    m_renderWeapons = TRUE;
    m_renderHelmet = TRUE;
    SHORT nResult = nSequence;
    // The digit of the split G1 file the sequence's group lives in; -1 binds
    // nothing (the attacks and Cast keep the file they have).
    int nDigit = -1;
    // Points the body and the overlays that are shown at a set of cells; the
    // weapon and the shield have no CA cells and keep theirs.
    auto cells = [this](ECellSet e) {
        m_currentVidCellBase = &m_bodyCells[e];
        const int nOverlay = e == CELLS_G1 ? 0 : e - 1;
        if (e != CELLS_CA) {
            if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeaponBase = &m_weaponCells[nOverlay];
            if (m_currentVidCellShield != nullptr) m_currentVidCellShieldBase = &m_shieldCells[nOverlay];
        }
        if (m_currentVidCellHelmet != nullptr) m_currentVidCellHelmetBase = &m_helmetCells[e];
    };
    switch (nSequence) {
        case SEQ_AWAKE:
            cells(CELLS_G1);
            m_currentGroup = 9;
            nDigit = '9';
            break;
        case SEQ_CAST:
        case SEQ_CONJURE: {
            cells(CELLS_CA);
            const SHORT nPick = static_cast<SHORT>(WinRand() % 4);
            m_currentGroup = static_cast<SHORT>(2 * nPick + (nSequence == SEQ_CAST ? 1 : 0));
            m_renderWeapons = FALSE;
            if (m_bSplitG1Files) {
                m_g1SubFileDigit = 0;
                BindCell(m_bodyCells[CELLS_CA], BodyStem() + "CA");
            }
            break;
        }
        case SEQ_DAMAGE:
            cells(CELLS_G1);
            m_currentGroup = 4;
            nDigit = '4';
            break;
        case SEQ_DIE:
        case SEQ_TWITCH:
            // The body alone: the overlays keep their cells, hidden.
            m_currentVidCellBase = &m_bodyCells[CELLS_G1];
            m_currentGroup = nSequence == SEQ_DIE ? 5 : 6;
            nDigit = nSequence == SEQ_DIE ? '5' : '6';
            m_renderWeapons = m_renderHelmet = FALSE;
            break;
        case SEQ_TURN: {
            cells(CELLS_G1);
            if (WinRand() % 100 < 60) {
                m_currentGroup = 2;
            } else {
                m_currentGroup = WinRand() % 40 < 37 ? 7 : 8;
            }
            nDigit = '0' + m_currentGroup;
            break;
        }
        case SEQ_READY:
        case SEQ_EMERGE:
        case SEQ_HIDE:
            cells(CELLS_G1);
            if (m_weaponCode == WEAPON_TWO_HANDED) {
                m_currentGroup = 3;
                nDigit = '3';
                if (m_currentVidCellShield != nullptr) HideShield("a shield beside a two-handed weapon");
            } else {
                m_currentGroup = 1;
                nDigit = 0;
            }
            nResult = SEQ_READY;
            break;
        case SEQ_WALK:
            cells(CELLS_G1);
            m_currentGroup = 0;
            nDigit = '1';
            break;
        case SEQ_SLEEP:
            cells(CELLS_G1);
            m_currentGroup = 10;
            nDigit = '9';
            break;
        default:  // Shoot, Slash, Backslash, Jab
            cells(nSequence == SEQ_SHOOT ? CELLS_ATTACK1
                                         : static_cast<ECellSet>(CELLS_ATTACK1 + nSequence - SEQ_ATTACK_SLASH));
            m_currentGroup = 0;
            if (m_bSplitG1Files) m_g1SubFileDigit = 0;
            if (nSequence != SEQ_SHOOT) nResult = SEQ_ATTACK;
            break;
    }
    if (m_bSplitG1Files && nDigit >= 0) {
        m_g1SubFileDigit = static_cast<char>(nDigit);
        BindBodyG1();
    }
    SetDirection(m_currentFacing);
    SHORT nFrame = 0;
    if (nResult == SEQ_TURN || nResult == SEQ_READY) {
        const BYTE nFrames = m_currentVidCell->GetFrameCount(m_currentVidCell->m_nCurrentSequence, FALSE);
        if (nFrames != 0) nFrame = static_cast<SHORT>(WinRand() % nFrames);
    }
    m_currentVidCell->SetFrame(nFrame);
    if (m_renderWeapons) {
        if (m_currentVidCellWeapon != nullptr) m_currentVidCellWeapon->SetFrame(nFrame);
        if (m_currentVidCellShield != nullptr) m_currentVidCellShield->SetFrame(nFrame);
    }
    if (m_renderHelmet && m_currentVidCellHelmet != nullptr) m_currentVidCellHelmet->SetFrame(nFrame);
    // Awake stands one frame before its first, so the next step shows it.
    if (nResult == SEQ_AWAKE) DecrementFrame();
    return nResult;
}

void CGameAnimationTypeCharacterOld::IncrementFrame() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    m_currentVidCell->NextFrame();
    for (CVidCell* p : {m_currentVidCellWeapon, m_currentVidCellShield, m_currentVidCellHelmet}) {
        if (p != nullptr) p->NextFrame();
    }
}

void CGameAnimationTypeCharacterOld::DecrementFrame() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    m_currentVidCell->m_nCurrentFrame--;
    for (CVidCell* p : {m_currentVidCellWeapon, m_currentVidCellShield, m_currentVidCellHelmet}) {
        if (p != nullptr) p->m_nCurrentFrame--;
    }
}

BOOL CGameAnimationTypeCharacterOld::IsBeginningOfSequence() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->m_nCurrentFrame == 0;
}

BOOL CGameAnimationTypeCharacterOld::IsEndOfSequence() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->IsLastFrame();
}

SHORT CGameAnimationTypeCharacterOld::GetCurrentFrame() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    return m_currentVidCell->m_nCurrentFrame;
}

BOOL CGameAnimationTypeCharacterOld::GetCurrentSequenceAndFrame(SHORT& nSequence, SHORT& nFrame) {
    nSequence = m_currentVidCell->m_nCurrentSequence;
    nFrame = m_currentVidCell->m_nCurrentFrame;
    return TRUE;
}

BOOL CGameAnimationTypeCharacterOld::GetCurrentResRefs(CString& sBody, CString& sWeapon, CString& sShield,
                                                       CString& sHelmet) {
    auto name = [](const CVidCell* p) { return p != nullptr ? p->GetResRef().GetResRefString() : CString(); };
    sBody = name(m_currentVidCell);
    sWeapon = name(m_currentVidCellWeapon);
    sShield = name(m_currentVidCellShield);
    sHelmet = name(m_currentVidCellHelmet);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Palettes, colour ranges and colour effects

int CGameAnimationTypeCharacterOld::LayerCells(BYTE nLayer, CVidCell** ppCells) {
    CVidCell* pCells = m_bodyCells;
    int n = 5;
    switch (nLayer) {
        case CHARACTER_LAYER_WEAPON:
            pCells = m_weaponCells;
            n = 4;
            break;
        case CHARACTER_LAYER_SHIELD:
            pCells = m_shieldCells;
            n = 4;
            break;
        case CHARACTER_LAYER_HELMET:
            pCells = m_helmetCells;
            break;
        default:
            break;
    }
    for (int i = 0; i < n; i++) ppCells[i] = &pCells[i];
    return n;
}

BOOL CGameAnimationTypeCharacterOld::ColorLayerPresent(BYTE nLayer) const {
    switch (nLayer) {
        case CHARACTER_LAYER_WEAPON:
            return m_currentVidCellWeapon != nullptr;
        case CHARACTER_LAYER_SHIELD:
            return m_currentVidCellShield != nullptr;
        case CHARACTER_LAYER_HELMET:
            return m_equipHelmet && m_currentVidCellHelmet != nullptr;
        default:
            return TRUE;
    }
}

CVidPalette* CGameAnimationTypeCharacterOld::LayerPalette(BYTE nLayer) {
    switch (nLayer) {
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

CVidPalette* CGameAnimationTypeCharacterOld::GetPalette(BYTE nLayer) {
    if (!IsCharacterLayerCode(nLayer, "a palette")) return nullptr;
    if (nLayer == CHARACTER_LAYER_BODY) CHARACTER_ASSERT(m_currentVidCell != NULL);
    return ColorLayerPresent(nLayer) ? LayerPalette(nLayer) : nullptr;
}

void CGameAnimationTypeCharacterOld::ClearColorEffects(BYTE nRangeCode) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (!IsKnownLayerCode(nRangeCode, "a colour effect cleared")) return;
    const BYTE nLayer = nRangeCode & 0xF0;
    if (nLayer == CHARACTER_LAYER_HELMET && !m_equipHelmet) return;
    CVidCell* apCells[5];
    const int nCells = LayerCells(nLayer, apCells);
    MonsterClearColorEffects(apCells, nCells, TRUE, nRangeCode & 0x0F);
}

void CGameAnimationTypeCharacterOld::ClearColorEffectsAll() {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    for (BYTE r = 0; r < COLOR_RANGES; r++) ClearColorEffects(r);
    for (BYTE r = 0; r < COLOR_RANGES; r++) {
        ClearColorEffects(static_cast<BYTE>(CHARACTER_LAYER_WEAPON + r));
        ClearColorEffects(static_cast<BYTE>(CHARACTER_LAYER_SHIELD + r));
        if (m_equipHelmet) ClearColorEffects(static_cast<BYTE>(CHARACTER_LAYER_HELMET + r));
    }
}

void CGameAnimationTypeCharacterOld::SetColorEffect(BYTE nKind, BYTE nRangeCode, DWORD rgbColor, BYTE nPeriod) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (!IsKnownLayerCode(nRangeCode, "a colour effect")) return;
    const BYTE nLayer = nRangeCode & 0xF0;
    if (!ColorLayerPresent(nLayer)) return;
    CVidCell* apCells[5];
    const int nCells = LayerCells(nLayer, apCells);
    MonsterSetColorEffect(apCells, nCells, TRUE, nKind, nRangeCode & 0x0F, rgbColor, nPeriod);
}

void CGameAnimationTypeCharacterOld::SetColorEffectAll(BYTE nKind, DWORD rgbColor, BYTE nPeriod) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    for (BYTE nLayer : {CHARACTER_LAYER_BODY, CHARACTER_LAYER_WEAPON, CHARACTER_LAYER_SHIELD, CHARACTER_LAYER_HELMET}) {
        if (!ColorLayerPresent(nLayer)) continue;
        for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorEffect(nKind, static_cast<BYTE>(nLayer + r), rgbColor, nPeriod);
    }
}

void CGameAnimationTypeCharacterOld::SetColorRange(BYTE nRangeCode, BYTE nValue) {
    if (!IsKnownLayerCode(nRangeCode, "a colour range")) return;
    const BYTE nLayer = nRangeCode & 0xF0;
    if (nLayer == CHARACTER_LAYER_BODY) CHARACTER_ASSERT(m_currentVidCell != NULL);
    MonsterSetColorRange(*LayerPalette(nLayer), ColorLayerPresent(nLayer), nRangeCode & 0x0F, nValue);
}

void CGameAnimationTypeCharacterOld::SetColorRangeAll(BYTE nValue) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    for (BYTE nLayer : {CHARACTER_LAYER_BODY, CHARACTER_LAYER_WEAPON, CHARACTER_LAYER_SHIELD, CHARACTER_LAYER_HELMET}) {
        if (!ColorLayerPresent(nLayer)) continue;
        for (BYTE r = 0; r < COLOR_RANGES; r++) SetColorRange(static_cast<BYTE>(nLayer + r), nValue);
    }
}

// ---------------------------------------------------------------------------
// Rectangles and drawing

void CGameAnimationTypeCharacterOld::GetCurrentFrameRect(RECT& rFrame, POINT& ptCenter, LONG) {
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    CCharacterFrame cFrame(m_currentVidCell);
    if (m_renderWeapons && IsCellShown(m_currentVidCellWeapon)) cFrame.Add(m_currentVidCellWeapon);
    if (m_renderWeapons && IsCellShown(m_currentVidCellShield)) cFrame.Add(m_currentVidCellShield);
    if (m_renderHelmet && IsCellShown(m_currentVidCellHelmet)) cFrame.Add(m_currentVidCellHelmet);
    cFrame.Result(rFrame, ptCenter);
}

void CGameAnimationTypeCharacterOld::GetScreenRect(RECT& rScreen, const POINT& ptPos, const POINT& ptCenter,
                                                   LONG nHeightOffset, LONG nWidth, LONG nHeight) {
    MonsterScreenRect(rScreen, ptPos, ptCenter, nHeightOffset, nWidth, nHeight, IsMirrored());
}

DWORD CGameAnimationTypeCharacterOld::RenderFlags(DWORD dwRenderFlags, BYTE nTransparency) const {
    DWORD dwFlags = dwRenderFlags | CVIDCELL_FXPREP_COPYFROMBACK | CVIDCELL_SHADOW;
    if (m_currentFacing > m_mirrorThreshold) dwFlags |= CVIDCELL_MIRROR_X;
    if (nTransparency != 0) dwFlags |= CVIDIMG_TRANSLUCENT;
    return dwFlags;
}

int CGameAnimationTypeCharacterOld::DrawnLayers(ECharacterLayer aOrder[5]) const {
    const int nOrientation = m_currentFacing > m_mirrorThreshold ? 16 - m_currentFacing : m_currentFacing;
    ECharacterLayer aAll[5];
    const int nAll = CharacterDrawOrder(nOrientation, m_weaponInFront, aAll);
    int n = 0;
    for (int i = 0; i < nAll; i++) {
        BOOL bShown = TRUE;
        switch (aAll[i]) {
            case CHARACTER_LAYER_WEAPON:
                bShown = m_renderWeapons && IsCellShown(m_currentVidCellWeapon);
                break;
            case CHARACTER_LAYER_SHIELD:
                bShown = m_renderWeapons && IsCellShown(m_currentVidCellShield);
                break;
            case CHARACTER_LAYER_HELMET:
                bShown = m_renderHelmet && IsCellShown(m_currentVidCellHelmet);
                break;
            default:
                break;
        }
        if (bShown) aOrder[n++] = aAll[i];
    }
    return n;
}

void CGameAnimationTypeCharacterOld::Render(CVantorel* pVantorel, CVidMode* pVidMode, INT nSurface, const RECT& rFrame,
                                            const POINT& ptPos, const POINT& ptCenter, DWORD dwRenderFlags,
                                            DWORD rgbTint, const RECT& rClip, BOOL bClipSwitch, BOOL bUnlockSwitch,
                                            LONG nHeight, BYTE nTransparency) {
    CHARACTER_ASSERT(pVantorel != NULL && pVidMode != NULL);
    CHARACTER_ASSERT(m_currentVidCell != NULL);
    const CMonsterDraw cDraw = {
        pVantorel, nSurface, rFrame,      ptPos,         ptCenter, RenderFlags(dwRenderFlags, nTransparency),
        rgbTint,   rClip,    bClipSwitch, bUnlockSwitch, nHeight,  nTransparency};
    if (!BeginFxDraw(cDraw)) return;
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

CString CGameAnimationTypeCharacterOld::GetAnimationResRef(BYTE nLayer) {
    if (!IsCharacterLayerCode(nLayer, "a layer's name")) return CString();
    if (nLayer == CHARACTER_LAYER_BODY) CHARACTER_ASSERT(m_currentVidCell != NULL);
    if (IsSpecialBody()) return CString();
    // The names the character screens show: the body's top armour letter,
    // the overlays' "P" in place of their race letter.
    CString sName;
    switch (nLayer) {
        case CHARACTER_LAYER_BODY:
            sName = m_resRefBodyOut + m_armorLevel;
            sName.SetAt(3, m_topArmorClassLetter);
            return sName;
        case CHARACTER_LAYER_WEAPON:
            if (m_currentVidCellWeapon == nullptr) return CString();
            sName = m_resRefWeapon + m_weaponAnimationCode;
            break;
        case CHARACTER_LAYER_SHIELD:
            if (m_currentVidCellShield == nullptr) return CString();
            sName = (m_shieldPrefixOut.IsEmpty() ? m_resRefWeapon : m_shieldPrefixOut) + m_shieldAnimationCode;
            break;
        default:
            if (!m_equipHelmet || m_currentVidCellHelmet == nullptr) return CString();
            sName = (m_helmetPrefixOut.IsEmpty() ? m_resRefWeapon : m_helmetPrefixOut) + m_helmetAnimationCode;
            break;
    }
    sName.SetAt(1, 'P');
    return sName;
}

CString CGameAnimationTypeCharacterOld::GetArmorSound() { return CharacterArmorSound(m_armorLevel, m_lastArmorSound); }

std::optional<CString> CGameAnimationTypeCharacterOld::GetFootstepSound(SHORT nTerrainCode) {
    return TerrainFootstepSound(nTerrainCode);
}
