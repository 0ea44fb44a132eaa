/*
 * Helps show a character as several cells laid over each other: it binds cells to names, orders
 * the layers by facing, merges the cells' frames and picks armour sounds. The caller owns the
 * cells, the order array and the last sound name, and passes them in. A combined frame is built in
 * sequence: the body in the constructor, the other cells through Add, then Result.
 */
#include "animations/CharacterLayers.h"

#include <algorithm>
#include <cstring>

#include "WinDebug.h"
#include "WinRandom.h"
#include "res/TkResRef.h"
#include "video/image/TkVidCell.h"

BOOL IsCellShown(const CVidCell* pCell) { return pCell != nullptr && !pCell->GetResRef().IsEmpty(); }

void BindCell(CVidCell& cCell, const CResRef& cName) { cCell.SetResRef(cName, FALSE, TRUE); }

void WithdrawCell(CVidCell& cCell) {
    cCell.m_resBam.CancelRequest();
    cCell.m_resBah.CancelRequest();
}

BOOL IsCharacterLayerCode(BYTE nLayer, const char* szWhat) {
    switch (nLayer) {
        case CHARACTER_LAYER_BODY:
        case CHARACTER_LAYER_WEAPON:
        case CHARACTER_LAYER_SHIELD:
        case CHARACTER_LAYER_HELMET:
            return TRUE;
        default:
            PlatformLogOnce("Animation: %s asked for layer code 0x%02X, which names no layer", szWhat, nLayer);
            return FALSE;
    }
}

void LogCharacterConflict(WORD nAnimationId, const char* szWhat) {
    PlatformLogOnce("Animation: 0x%04X cannot show %s; that layer is hidden", nAnimationId, szWhat);
}

// Each branch writes four entries, so the fifth slot stays unwritten. The weapon flag has no
// effect for orientations 0 to 2 and 8. Orientation 5 with the flag off gives weapon, body,
// helmet, shield.
int CharacterDrawOrder(int nOrientation, BOOL bWeaponInFront, ECharacterLayer aOrder[5]) {
    int n = 0;
    auto put = [&](ECharacterLayer e) { aOrder[n++] = e; };
    if (nOrientation <= 2) {
        put(CHARACTER_LAYER_BODY);
        put(CHARACTER_LAYER_HELMET);
        put(CHARACTER_LAYER_SHIELD);
        put(CHARACTER_LAYER_WEAPON);
    } else if (nOrientation <= 7) {
        // The weapon hand turns away from the viewer: the weapon passes
        // behind the body unless the item is drawn in front.
        if (!bWeaponInFront) put(CHARACTER_LAYER_WEAPON);
        put(CHARACTER_LAYER_BODY);
        put(CHARACTER_LAYER_HELMET);
        put(CHARACTER_LAYER_SHIELD);
        if (bWeaponInFront) put(CHARACTER_LAYER_WEAPON);
    } else if (nOrientation == 8) {
        put(CHARACTER_LAYER_SHIELD);
        put(CHARACTER_LAYER_WEAPON);
        put(CHARACTER_LAYER_BODY);
        put(CHARACTER_LAYER_HELMET);
    } else {
        // The east side the other way round: the shield arm is away.
        put(CHARACTER_LAYER_SHIELD);
        if (bWeaponInFront) put(CHARACTER_LAYER_WEAPON);
        put(CHARACTER_LAYER_BODY);
        put(CHARACTER_LAYER_HELMET);
        if (!bWeaponInFront) put(CHARACTER_LAYER_WEAPON);
    }
    return n;
}

// Copies the cell's current centre and size, so a later frame change in the cell does not alter a
// combined frame already being built.
CCharacterFrame::SCellFrame CCharacterFrame::Of(CVidCell* pCell) {
    SCellFrame c = {{0, 0}, {0, 0}};
    pCell->GetCurrentFrameCenter(&c.ptCenter, FALSE);
    pCell->GetCurrentFrameDimensions(&c.size, FALSE);
    return c;
}

CCharacterFrame::CCharacterFrame(CVidCell* pBody) : m_aCells{}, m_nCells(1) { m_aCells[0] = Of(pBody); }

// The body takes the first of six slots; a cell added once they are full is dropped and does not
// widen the frame.
void CCharacterFrame::Add(CVidCell* pCell) {
    if (m_nCells < static_cast<int>(sizeof(m_aCells) / sizeof(m_aCells[0]))) m_aCells[m_nCells++] = Of(pCell);
}

void CCharacterFrame::Result(RECT& rFrame, POINT& ptCenter) const {
    // Every cell stands on the common reference point, which lies as far
    // right and down as the furthest cell's own.
    ptCenter = m_aCells[0].ptCenter;
    for (int i = 1; i < m_nCells; i++) {
        ptCenter.x = std::max(ptCenter.x, m_aCells[i].ptCenter.x);
        ptCenter.y = std::max(ptCenter.y, m_aCells[i].ptCenter.y);
    }
    rFrame = {0, 0, 0, 0};
    for (int i = 0; i < m_nCells; i++) {
        const SCellFrame& c = m_aCells[i];
        // Each cell is shifted by the gap between the common point and its own. A 40x60 body
        // centred at (20, 50) and a 30x30 weapon at (25, 10) share (25, 50), and the frame is 45
        // wide and 70 high.
        const LONG nRight = c.size.cx + ptCenter.x - c.ptCenter.x;
        const LONG nBottom = c.size.cy + ptCenter.y - c.ptCenter.y;
        rFrame.right = i == 0 ? nRight : std::max(rFrame.right, nRight);
        rFrame.bottom = i == 0 ? nBottom : std::max(rFrame.bottom, nBottom);
    }
}

CString CharacterArmorSound(char nArmorLevel, char szLast[9]) {
    const char* szKind;
    int nVariants;
    switch (nArmorLevel) {
        case '2':
            szKind = "Lthr";
            nVariants = 6;
            break;
        case '3':
            szKind = "Chain";
            nVariants = 6;
            break;
        case '4':
            szKind = "Plate";
            nVariants = 8;
            break;
        default:
            // An unknown level leaves szLast as it was.
            return CString();
    }
    char szName[9] = {};
    // The longest names, such as A_Chain4, have eight characters and fill the buffer with their
    // terminator.
    snprintf(szName, sizeof(szName), "A_%s%c", szKind, static_cast<char>('1' + WinRand() % nVariants));
    // The same rustle never sounds twice in a row.
    if (strcmp(szName, szLast) == 0) {
        char& c = szName[strlen(szName) - 1];
        // A repeat moves on to the next variant and wraps after the last: A_Lthr3 becomes A_Lthr4,
        // A_Plate8 becomes A_Plate1. This relies on variant numbers of one digit.
        c = c == '0' + nVariants ? '1' : static_cast<char>(c + 1);
    }
    // Copies all nine bytes, so the caller's buffer must be that long, and it must hold a
    // terminated string before the first call because it is compared above.
    memcpy(szLast, szName, 9);
    return CString(szName);
}
