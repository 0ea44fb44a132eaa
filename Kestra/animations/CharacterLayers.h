// What the two layered character classes share: binding and withdrawing the
// cells of a layer, the layer codes they answer, the order in which the
// layers are drawn for a facing, the combined frame of the drawn layers, and
// the armour sounds. The colour, rectangle and drawing steps themselves are
// the monsters' (MonsterLook.h), so that every animation recolours and draws
// by the same rules.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CVidCell;

// The layers of a character, in the codes of the palette and colour
// operations (the high nibble of a range code).
enum ECharacterLayer {
    CHARACTER_LAYER_BODY = 0x00,
    CHARACTER_LAYER_WEAPON = 0x10,
    CHARACTER_LAYER_SHIELD = 0x20,
    CHARACTER_LAYER_HELMET = 0x30,
};

// Whether a layer's cell is there to be drawn: set and bound to a name.
BOOL IsCellShown(const CVidCell* pCell);
// Binds a cell to an animation file and its header of one name, each with a
// background-load request; the cell keeps its sequence and frame.
void BindCell(CVidCell& cCell, const CResRef& cName);
// Withdraws the cell's background-load requests; it keeps its name, so that
// it still draws when it is shown again.
void WithdrawCell(CVidCell& cCell);

// TRUE for the four layer codes 0x00, 0x10, 0x20 and 0x30 themselves; any
// other byte is logged once (szWhat says which operation asked) and names
// nothing.
BOOL IsCharacterLayerCode(BYTE nLayer, const char* szWhat);

// A combination of items that the layers cannot show together, logged once
// per animation id and kind; the caller hides the layer it names.
void LogCharacterConflict(WORD nAnimationId, const char* szWhat);

// The layers in drawing order (first underneath) for an orientation 0..15
// (the facing, or the facing it is mirrored from): which of them are shown
// is the caller's test. Answers the number of entries.
int CharacterDrawOrder(int nOrientation, BOOL bWeaponInFront, ECharacterLayer aOrder[5]);

// The frame rectangle (0, 0, width, height) and reference point of cells
// drawn over each other on their reference points: each cell added widens
// the rectangle to cover its frame.
class CCharacterFrame {
public:
    explicit CCharacterFrame(CVidCell* pBody);
    void Add(CVidCell* pCell);
    void Result(RECT& rFrame, POINT& ptCenter) const;

private:
    struct SCellFrame {
        POINT ptCenter;
        SIZE size;
    };
    static SCellFrame Of(CVidCell* pCell);

    SCellFrame m_aCells[6];
    int m_nCells;
};

// The armour's rustle for armour level '2' (leather), '3' (chain) or '4'
// (plate), never the name given last time (szLast, which it updates); the
// empty name for every other level.
CString CharacterArmorSound(char nArmorLevel, char szLast[9]);
