// An action-bar button record: what a button shows (icons, name, count) and
// what it uses (a spell by name, or an item ability by slot and number). The
// creature, the action bar and the inventory screen copy it by value; the
// action bar fills its buttons with them and uses what they name.
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"

class CButtonAbility {
public:
    static constexpr SHORT KIND_NONE = -1;
    static constexpr SHORT KIND_SPELL = 1;
    static constexpr SHORT KIND_ITEM = 2;

    // Uses nothing: kind, slot and ability -1, no spell, no tooltip; the
    // target word is left for whoever fills the record.
    CButtonAbility() : m_kind(KIND_NONE), m_slot(-1), m_abilityIndex(-1), m_targetType(0), m_tooltipRef(-1) {}

    SHORT m_kind;
    // The item slot and the ability number within the item.
    SHORT m_slot;
    SHORT m_abilityIndex;
    CResRef m_spellRes;
    // 1 to 6, what the ability is aimed at.
    SHORT m_targetType;
    LONG m_tooltipRef;
};

class CButtonData {
public:
    // Empty icons, names -1, count 0, using nothing, not greyed, count shown.
    CButtonData() : m_nameRef(-1), m_launcherNameRef(-1), m_useCount(0), m_bGreyed(0), m_bShowCount(1) {}

    CResRef m_icon;
    LONG m_nameRef;
    CResRef m_launcherIconRes;
    LONG m_launcherNameRef;
    SHORT m_useCount;
    CButtonAbility m_abilityRef;
    BYTE m_bGreyed;
    BYTE m_bShowCount;
};
