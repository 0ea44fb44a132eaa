/*
 * Turns a control record into a control object by way of tables registered at run time.
 * RegisterUIControlTable fills one shared list; CreateUIControl searches it by layout name, lets
 * FindRow pick the row, has Fits test the record against the row's kind and then calls the row's
 * maker. Label ids bypass the tables but not the test. A layout's table must be registered before
 * its first control is made, or that control is logged and left out.
 */
#include "ui/UIControlFactory.h"

#include <new>
#include <vector>

#include "WinDebug.h"
#include "base/TkAssert.h"
#include "ui/UIControlButtonIcon.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlButtonClickArea.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlInfo.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

struct SFactoryTable {
    CString m_sLayout;
    const SUIControlFactoryRow* m_pRows;
    size_t m_nRows;
};

// In the order the names are tried.
std::vector<SFactoryTable>& Tables() {
    // Built on the first call, so a table can be registered from another source file's static
    // initializer, whatever order those run in.
    static std::vector<SFactoryTable> s_aTables;
    return s_aTables;
}

const DWORD ANY = CUICONTROLFACTORY_ANY_ID;

// The row of a panel and control id: an explicit id first, then the panel's
// default for other ids.
const SUIControlFactoryRow* FindRow(const SFactoryTable& cTable, DWORD nPanel, DWORD nID) {
    const SUIControlFactoryRow* pDefault = nullptr;
    for (size_t i = 0; i < cTable.m_nRows; i++) {
        const SUIControlFactoryRow& r = cTable.m_pRows[i];
        if (nPanel < r.m_nPanelFirst || nPanel > r.m_nPanelLast) continue;
        if (r.m_nIdFirst == ANY) {
            // Only remembered, since a later row may list the id itself. With a row for panels 1
            // to 3 and any id, then one for panel 2 and ids 5 to 6, id 5 of panel 2 gets the
            // second row and id 7 the first. Among explicit rows the first match wins, among
            // defaults the last.
            pDefault = &r;
        } else if (nID >= r.m_nIdFirst && nID <= r.m_nIdLast) {
            return &r;
        }
    }
    return pDefault;
}

// Labels and text displays must name their font.
BOOL NamesItsFont(const UI_CONTROL_INFO* pInfo, EUIControlKind eKind) {
    if (eKind == UICONTROL_LABEL) {
        UI_LABEL_INFO cLabel;
        return pInfo->GetLabel(cLabel) && cLabel.m_refTextFont.IsValid();
    }
    if (eKind == UICONTROL_TEXTDISPLAY) {
        UI_TEXTDISPLAY_INFO cText;
        return pInfo->GetTextDisplay(cText) && cText.m_refTextFont.IsValid();
    }
    return TRUE;
}

// Whether the record carries what a class of that kind reads; logs why not.
BOOL Fits(const CString& sLayout, DWORD nPanel, const UI_CONTROL_INFO* pInfo, EUIControlKind eKind) {
    // Length is tested first: NamesItsFont also answers FALSE for a record too short to decode,
    // which would then be logged as lacking a font.
    if (!pInfo->HasExtension(eKind)) {
        PlatformLog("Panel layout %s: control %u of panel %u is shorter than its kind's %u bytes; left out",
                    static_cast<LPCSTR>(sLayout), static_cast<unsigned>(pInfo->m_nID), static_cast<unsigned>(nPanel),
                    static_cast<unsigned>(UI_CONTROL_INFO::GetRecordSize(eKind)));
        return FALSE;
    }
    if (!NamesItsFont(pInfo, eKind)) {
        PlatformLog("Panel layout %s: control %u of panel %u names no font; left out", static_cast<LPCSTR>(sLayout),
                    static_cast<unsigned>(pInfo->m_nID), static_cast<unsigned>(nPanel));
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void RegisterUIControlTable(const char* szLayout, const SUIControlFactoryRow* pRows, size_t nRows) {
    for (SFactoryTable& cTable : Tables()) {
        if (cTable.m_sLayout == szLayout) {
            cTable.m_pRows = pRows;
            cTable.m_nRows = nRows;
            return;
        }
    }
    Tables().push_back({CString(szLayout), pRows, nRows});
}

CUIControlBase* CreateUIControl(CUIPanel* pPanel, const UI_CONTROL_INFO* pControlInfo) {
    TK_ASSERT(pControlInfo != nullptr);
    TK_ASSERT(pPanel != nullptr);
    const CResRef& cLayout = pPanel->m_pManager->m_cResRef;
    CString sLayout = cLayout.GetResRefString();
    DWORD nPanel = pPanel->m_nID;
    // Taken before the tables, so no row can claim these ids, and FindRow is never asked for an id
    // equal to ANY.
    if (pControlInfo->m_nID >= CUICONTROLFACTORY_FIRST_LABEL_ID) {
        if (!Fits(sLayout, nPanel, pControlInfo, UICONTROL_LABEL)) return nullptr;
        return new (std::nothrow) CUIControlLabel(pPanel, pControlInfo);
    }
    for (const SFactoryTable& cTable : Tables()) {
        if (!cLayout.IsEqualText(cTable.m_sLayout)) continue;
        const SUIControlFactoryRow* pRow = FindRow(cTable, nPanel, pControlInfo->m_nID);
        // The first table whose name matches settles the matter; a later one is not tried when
        // this one has no row.
        if (pRow == nullptr) {
            PlatformLog("Panel layout %s: panel %u has no control of id %u; left out", static_cast<LPCSTR>(sLayout),
                        static_cast<unsigned>(nPanel), static_cast<unsigned>(pControlInfo->m_nID));
            return nullptr;
        }
        if (!Fits(sLayout, nPanel, pControlInfo, pRow->m_eKind)) return nullptr;
        // Reached only after Fits, so a maker can count on the whole extension of its row's kind.
        return pRow->m_pfnMake(pPanel, pControlInfo);
    }
    PlatformLog("Panel layout %s: the control factory knows no layout of that name; control %u left out",
                static_cast<LPCSTR>(sLayout), static_cast<unsigned>(pControlInfo->m_nID));
    return nullptr;
}
