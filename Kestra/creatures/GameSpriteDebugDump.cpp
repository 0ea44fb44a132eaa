// The creature's lines of the world screen's debug dump.
#include <cstring>
#include <vector>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "screens/ScreenWorldDoor.h"

namespace {

// Gathers a creature's state as text and shows it on the world screen: place, name, hit points,
// scripts, morale, active hours, items and spells. DebugDump first collects the lines in a vector
// and hands them to the screen in one pass at the end. The Name helpers turn stored resource names
// into text, and small lambdas write the parts that repeat for slots and spell lists. They share
// one CString as a scratch buffer, which is copied into the vector before it is formatted again.
typedef CGameSpriteEquipment E;

// A resource name as the dump shows it: at most eight characters.
CString Name(const CResRef& cName) { return cName.GetResRefString(); }
CString Name(const BYTE* pName) { return CResRef(pName).GetResRefString(); }

// nSlot is an index into m_equipment.m_items; the order of the table is the order of the lines,
// and an empty slot gives no line.
struct SWorn {
    SHORT nSlot;
    const char* szLabel;
};
// The worn slots in the dump's order; gauntlets and cloak are left out.
const SWorn WORN_SLOTS[] = {{E::SLOT_ARMOR, "Armor"},         {E::SLOT_HELMET, "Helmet"},
                            {E::SLOT_AMULET, "Necklace"},     {E::SLOT_BELT, "Belt"},
                            {E::SLOT_SHIELD, "Shield"},       {E::SLOT_BOOTS, "Boots"},
                            {E::SLOT_RING_LEFT, "RingLeft"}, {E::SLOT_RING_RIGHT, "RingRight"}};

}  // namespace

void CGameSprite::DebugDump(const CString& sMessage, BOOL bEchoToScreen) {
    if (!bEchoToScreen || g_pKestraTalvik == nullptr) return;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr) return;
    std::vector<CString> aLines;
    CString s;
    // push_back stores a copy, so s can be reused right after the call.
    auto line = [&aLines](const CString& sLine) { aLines.push_back(sLine); };

    line("DEBUG DUMP: CGameSprite");
    line(sMessage);
    // A creature in no area shows an empty area name.
    s.Format("Current Area: %s", static_cast<LPCSTR>(m_pArea != nullptr ? Name(m_pArea->m_resRef) : CString()));
    line(s);
    s.Format("Current Position: x=%d y=%d", static_cast<int>(m_pos.x), static_cast<int>(m_pos.y));
    line(s);
    // The cast gives Format a plain character pointer, as %s needs; the temporary CString lives
    // until the statement ends, so the pointer holds during the call.
    s.Format("Name: %s", static_cast<LPCSTR>(GetName()));
    line(s);
    s.Format("Hitpoints: %d", static_cast<int>(GetBaseHitPoints()));
    line(s);
    // The script names lie back to back, eight bytes apiece, so the fifth begins at offset 32.
    const BYTE* pScripts = &BaseStat(CGAMESPRITE_BASESTATS_SCRIPTS);
    s.Format("Scripts: %s, %s, %s, %s, %s", static_cast<LPCSTR>(Name(pScripts)),
             static_cast<LPCSTR>(Name(pScripts + 8)), static_cast<LPCSTR>(Name(pScripts + 16)),
             static_cast<LPCSTR>(Name(pScripts + 24)), static_cast<LPCSTR>(Name(pScripts + 32)));
    line(s);
    line("Specific Script: " + Name(m_specificScriptName));
    s.Format("Dialog: %s", static_cast<LPCSTR>(Name(m_dialog)));
    line(s);
    s.Format("Morale: %d", static_cast<int>(GetMorale()));
    line(s);
    s.Format("Morale Breaking Point: %d",
             static_cast<int>(BaseStat(CGAMESPRITE_BASESTATS_MORALE_BREAK)));
    line(s);
    // The last comma gives way to a blank.
    CString sHours = "Time Of Day Active: ";
    // Bit n of m_schedule stands for hour n: with bits 9 and 10 set the text grows by "9,10,".
    for (int nHour = 0; nHour < 24; nHour++) {
        if (((m_schedule >> nHour) & 1) == 0) continue;
        s.Format("%d,", nHour);
        sHours += s;
    }
    // With no hour set, the last character is the label's own trailing blank, so the line stays as
    // it was.
    sHours.SetAt(sHours.GetLength() - 1, ' ');
    line(sHours);

    line("Items:");
    const SHORT nSelected = m_equipment.m_selectedWeapon;
    // Labels count from 1 while slots count from nFirst. The selected weapon is compared as an
    // absolute slot index, hence nFirst + i and not i.
    auto block = [&](SHORT nFirst, SHORT nCount, const char* szLabel) {
        for (SHORT i = 0; i < nCount; i++) {
            const CItem* pItem = m_equipment.m_items[nFirst + i];
            if (pItem == nullptr) continue;
            s.Format("    %s%d: %s%s\n", szLabel, static_cast<int>(i + 1), static_cast<LPCSTR>(Name(pItem->GetResRef())),
                     nSelected == nFirst + i ? " Selected" : "");
            line(s);
        }
    };
    block(E::SLOT_WEAPON, E::NUM_WEAPON_SLOTS, "Weapon");
    block(E::SLOT_AMMO, E::NUM_AMMO_SLOTS, "Quiver");
    for (const SWorn& c : WORN_SLOTS) {
        const CItem* pItem = m_equipment.m_items[c.nSlot];
        if (pItem == nullptr) continue;
        s.Format("    %s: %s\n", c.szLabel, static_cast<LPCSTR>(Name(pItem->GetResRef())));
        line(s);
    }
    for (SHORT i = 0; i < E::NUM_MISC_SLOTS; i++) {
        const CItem* pItem = m_equipment.m_items[E::SLOT_MISC + i];
        if (pItem == nullptr) continue;
        s.Format("    QuickSlot%d: %s\n", static_cast<int>(i + 1), static_cast<LPCSTR>(Name(pItem->GetResRef())));
        line(s);
    }

    line("Spells Known:");
    // GetNext returns the current entry and moves pos on, which is why the loop header has no
    // step.
    auto known = [&](CTypedPtrList<CPtrList, CKnownSpell*>& lSpells) {
        for (POSITION pos = lSpells.GetHeadPosition(); pos != nullptr;) {
            s.Format("    %s\n", static_cast<LPCSTR>(Name(lSpells.GetNext(pos)->m_resRef)));
            line(s);
        }
    };
    for (auto& lSpells : m_knownSpellsPriest) known(lSpells);
    for (auto& lSpells : m_knownSpellsMage) known(lSpells);
    known(m_knownSpellsInnate);

    line("Spells Memorized:");
    // Ready copies of one spell in one list are shown once with their count;
    // spent copies are not shown.
    auto memorized = [&](CTypedPtrList<CPtrList, CMemorizedSpell*>& lSpells) {
        std::vector<const CMemorizedSpell*> aReady;
        for (POSITION pos = lSpells.GetHeadPosition(); pos != nullptr;) {
            const CMemorizedSpell* p = lSpells.GetNext(pos);
            if ((p->m_flags & CMemorizedSpell::FLAG_MEMORIZED) != 0) aReady.push_back(p);
        }
        // Marks the ready copies already counted under an earlier line, so a name is printed once,
        // at its first place in the list.
        std::vector<bool> aCounted(aReady.size(), false);
        for (size_t i = 0; i < aReady.size(); i++) {
            if (aCounted[i]) continue;
            const CString sName = Name(aReady[i]->m_spellId);
            BYTE nCount = 0;
            // Starting at i counts the entry itself. Ready copies A, B, A give "A 2" and then "B
            // 1".
            for (size_t j = i; j < aReady.size(); j++) {
                if (aCounted[j] || !aReady[j]->m_spellId.IsEqualText(sName)) continue;
                aCounted[j] = true;
                nCount++;
            }
            s.Format("    %s %d\n", static_cast<LPCSTR>(sName), static_cast<int>(nCount));
            line(s);
        }
    };
    for (auto& lSpells : m_memorizedSpellsPriest) memorized(lSpells);
    for (auto& lSpells : m_memorizedSpellsMage) memorized(lSpells);
    memorized(m_memorizedSpellsInnate);

    // The lines appear in the order in which they were gathered.
    for (const CString& sLine : aLines) pWorld->DisplayText(CString(), sLine, -1, 0);
}
