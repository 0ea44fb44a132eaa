// The biographies both character screens write: a class's default text and
// a character's own text kept in the string table's override under the
// reference of its party slot.
#pragma once

#include "WinTypes.h"

class CGameSprite;
class CString;
class CUIControlEditMultiLine;

#define CCHARACTERBIOGRAPHY_FIRST_SLOT_TEXT 62016

class CCharacterBiography {
public:
    // The class's default biography; for a class outside 1 to 18 (a file's
    // stray byte) the common one, logged once.
    static LONG GetDefaultBiography(BYTE nClass);
    // The creature's biography reference (a creature file field).
    static DWORD GetReference(const CGameSprite& cSprite);
    static void SetReference(CGameSprite& cSprite, DWORD nStrRef);
    // Stores the text under the slot's reference and points the creature at
    // it, replacing an earlier text of the slot; nothing for a character
    // without a slot (one made only for a file), whose reference would name
    // another string.
    static BOOL StoreSlotText(CGameSprite& cSprite, int nSlot, const CString& sText);
    // Fills the editor with the creature's biography, so that the player
    // edits what it has; a creature without one is first given an empty
    // text of its own in the override. Answers the reference shown.
    static DWORD FillEditor(CGameSprite& cSprite, CUIControlEditMultiLine& cEdit);
};
