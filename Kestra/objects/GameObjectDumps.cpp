// The debug console's dumps of doors, regions and containers: their state,
// line by line, in the world screen's text display.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameTrigger.h"
#include "screens/ScreenWorldDoor.h"

namespace {

// Collects the lines and shows them all at once when the dump is to be
// shown; a dump asked for without the world screen shows nothing.
class CDumpLines {
public:
    // The screen pointer doubles as the shown flag. It stays null when bShow is false, and equally
    // when World() returns null.
    explicit CDumpLines(BOOL bShow)
        : m_pWorld(bShow ? World() : nullptr) {}
    BOOL IsShown() const { return m_pWorld != nullptr; }
    // Uses m_pWorld without a check, and every other helper ends here. A dump must therefore
    // return on a false IsShown() before it writes its first line.
    void Line(const CString& s) { m_pWorld->DisplayText(CString(), s, -1, FALSE); }
    // The arguments go straight into CString::Format, which cannot convert them to suit the
    // format. Callers therefore cast each value to the int or LPCSTR that its conversion expects.
    template <typename... Args>
    void Format(const char* szFormat, Args... args) {
        CString s;
        s.Format(szFormat, args...);
        Line(s);
    }
    void Truth(const char* szFormat, BOOL b) { Format(szFormat, b ? "TRUE" : "FALSE"); }
    // The first lines of every dump: the title, the caller's text, where.
    void Head(const char* szTitle, const CString& sText, CGameObject* pObject, const POINT& pt) {
        Line(szTitle);
        Line(sText);
        // An object that is in no area has a null m_pArea; its area line is still printed, with an
        // empty name.
        const CString sArea = pObject->m_pArea != nullptr ? pObject->m_pArea->m_resRef.GetResRefString() : CString();
        // The star in "%.*s" takes its precision from the int before the pointer, so at most 8
        // characters of the name are shown.
        Format("Current Area: %.*s", 8, static_cast<LPCSTR>(sArea));
        Format("Current Position: x=%d y=%d", static_cast<int>(pt.x), static_cast<int>(pt.y));
    }
    // szFormat must contain "%.*s", because the width 8 is passed ahead of the text.
    void Name(const char* szFormat, const CResRef& r) {
        const CString s = r.GetResRefString();
        Format(szFormat, 8, static_cast<LPCSTR>(s));
    }
    // Wraps a raw name in a CResRef so that both kinds of name are printed by the same code.
    void Name(const char* szFormat, const BYTE* pName) { Name(szFormat, CResRef(pName)); }
    // The trap's lines, the same for every kind of trapped object.
    template <typename TName>
    void Trap(BOOL bTrapped, BOOL bDetected, BOOL bResets, int nDetection, int nRemoval, const TName& script,
              const POINT& ptLaunch) {
        Truth("Trapped: %s", bTrapped);
        Truth("Trap Detected: %s", bDetected);
        Truth("Reset Trap: %s", bResets);
        Format("Trap Detection Difficulty: %d%%", nDetection);
        Format("Trap Removal Difficulty: %d%%", nRemoval);
        // TName lets the script be either a CResRef or raw bytes; the matching Name overload is
        // picked at compile time.
        Name("Trap Script: %.*s", script);
        Format("Trap Launching Point: x=%d y=%d", static_cast<int>(ptLaunch.x), static_cast<int>(ptLaunch.y));
    }

private:
    CScreenWorldDoor* m_pWorld;
};

// Indexed by container type minus one, since types count from 1. The order is fixed by those
// numbers, and the range check in CGameContainer::DebugDump must change along with the table's
// length.
const char* const s_aszContainerKinds[] = {"BAG",   "CHEST",      "DRAWER",    "PILE", "TABLE",  "SHELF",
                                           "ALTAR", "NONVISIBLE", "SPELLBOOK", "BODY", "BARREL", "CRATE"};

}  // namespace

void CGameDoor::DebugDump(const CString& sText, BOOL bShow) {
    CDumpLines d(bShow);
    if (!d.IsShown()) return;
    d.Head("DEBUG DUMP: CGameDoor", sText, this, m_pos);
    // Comparing the masked flag with zero turns whichever bit is set into a plain truth value for
    // Truth.
    d.Truth("Locked: %s\n", (m_dwFlags & FLAG_LOCKED) != 0);
    d.Format("Lock Difficulty: %d%%\n", static_cast<int>(m_lockDifficulty));
    d.Name("Key Type: %.*s", m_keyType);
    // The door keeps its launch point as two separate coordinates, so a POINT is built here for
    // the shared trap lines.
    d.Trap(m_trapped != 0, m_trapDetected != 0, (m_dwFlags & FLAG_RESET_TRAP) != 0,
           static_cast<int>(m_trapDetectionDifficulty), static_cast<int>(m_trapRemovalDifficulty), m_trapScriptName,
           POINT{m_ptTrapLaunchX, m_ptTrapLaunchY});
}

// The position shown is the region's own, even where clicks send the party
// to its alternative point.
void CGameTrigger::DebugDump(const CString& sText, BOOL bShow) {
    CDumpLines d(bShow);
    if (!d.IsShown()) return;
    // Each case writes its own heading, because the title names the kind of region.
    switch (m_triggerType) {
        case KIND_PROXIMITY:
            d.Head("DEBUG DUMP: CGameTrigger - Proximity", sText, this, m_pos);
            d.Name("Key Type: %.*s", m_keyType);
            // A region's trap script is taken from m_scriptName, where doors and containers pass
            // m_trapScriptName.
            d.Trap(m_trapped != 0, m_trapDetected != 0, (m_dwFlags & FLAG_RESET_TRAP) != 0,
                   static_cast<int>(m_trapDetectionDifficulty), static_cast<int>(m_trapRemovalDifficulty), m_scriptName,
                   m_ptTrapLaunch);
            break;
        case KIND_INFORMATION:
            d.Head("DEBUG DUMP: CGameTrigger - Info", sText, this, m_pos);
            d.Format("STRREF: %d", static_cast<int>(m_infoText));
            d.Format("Description: %s", "");
            break;
        case KIND_TRAVEL:
            d.Head("DEBUG DUMP: CGameTrigger - Travel", sText, this, m_pos);
            d.Name("Target Area: %.*s", m_destinationArea);
            // The entry point name may be longer than a resource name: up to 32 characters are
            // shown, fewer if a terminating zero comes first.
            d.Format("Entry Point Name: %.*s", 32, m_entranceName);
            d.Truth("Party Required: %s", (m_dwFlags & FLAG_PARTY_REQUIRED) != 0);
            break;
        // A region of another kind prints nothing at all, not even the heading.
        default:
            break;
    }
}

// The kind comes from the area file: a kind without a name is shown as a
// number rather than ending the program.
void CGameContainer::DebugDump(const CString& sText, BOOL bShow) {
    CDumpLines d(bShow);
    if (!d.IsShown()) return;
    d.Head("DEBUG DUMP: CGameContainer", sText, this, m_pos);
    // Guards the table index: type 4 reads entry 3, "PILE", while 0 or 13 would fall outside the
    // twelve names and is printed as a number.
    if (m_containerType >= 1 && m_containerType <= 12) {
        d.Format("Container Type: %s", s_aszContainerKinds[m_containerType - 1]);
    } else {
        d.Format("Container Type: %d", static_cast<int>(m_containerType));
    }
    d.Truth("Locked: %s\n", (m_dwFlags & FLAG_LOCKED) != 0);
    d.Format("Lock Difficulty: %d%%\n", static_cast<int>(m_lockDifficulty));
    d.Name("Key Type: %.*s", m_keyType);
    d.Trap(m_trapped != 0, m_trapDetected != 0, (m_dwFlags & FLAG_RESET_TRAP) != 0,
           static_cast<int>(m_trapDetectionDifficulty), static_cast<int>(m_trapRemovalDifficulty), m_trapScriptName,
           m_ptTrapLaunch);
    d.Line("Contents:");
    POSITION pos = m_lstItems.GetHeadPosition();
    while (pos != nullptr) {
        // GetNext moves pos on before the item is looked at, so skipping a null entry cannot stall
        // the loop.
        const CItem* pItem = m_lstItems.GetNext(pos);
        if (pItem == nullptr) continue;
        const CString sName = pItem->GetResRef().GetResRefString();
        // Both formats take the same arguments in the same order; only the closing word depends on
        // the identified flag.
        d.Format((pItem->m_flags & CItem::FLAG_IDENTIFIED) != 0 ? "    %.*s, %d, %d, %d, IDENTIFIED\n"
                                                                : "    %.*s, %d, %d, %d\n",
                 8, static_cast<LPCSTR>(sName), static_cast<int>(pItem->m_useCount1),
                 static_cast<int>(pItem->m_useCount2), static_cast<int>(pItem->m_useCount3));
    }
}
