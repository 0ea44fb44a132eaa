// The record screen's sound set pop-up (20), with its sample player, and its
// script pop-up (11). A chosen script is set at once, here and on the other
// players' machines; the customise pop-up's Cancel puts the kept one back.
#include <algorithm>
#include <cstring>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteLists.h"
#include "rules/RuleTables.h"
#include "screens/CharacterLook.h"
#include "screens/VntScreenCharacter.h"
#include "script/AIScript.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr DWORD LIST_CHOSEN = 0x66FF;
constexpr DWORD LIST_HOVER = 0xB7FF;
constexpr LONG HELP_SOUNDS = 11315;
// The level of the script a player gives a party member.
constexpr SHORT PLAYER_SCRIPT_LEVEL = 3;

// Gives an empty string for a missing list, a negative index or one past the end, so callers can
// treat an empty name as nothing chosen.
CString ListEntry(CStringList* pList, int nIndex) {
    if (pList == nullptr || nIndex < 0) return CString();
    POSITION pos = pList->FindIndex(nIndex);
    return pos != nullptr ? pList->GetAt(pos) : CString();
}

void StoreSoundSetName(CGameSprite& cSprite, const CString& sName) {
    // Clearing the whole field first keeps the tail of a longer old name from showing behind a
    // shorter new one. A name longer than the field is cut to its size.
    memset(cSprite.m_soundSetValues, 0, sizeof(cSprite.m_soundSetValues));
    memcpy(cSprite.m_soundSetValues, static_cast<LPCSTR>(sName),
           std::min(static_cast<size_t>(sName.GetLength()), sizeof(cSprite.m_soundSetValues)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Sound sets

void CScreenCharacter::ResetSoundSetPanel(CGameSprite& /*cSprite*/) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_SOUNDS);
    TK_ASSERT(pPanel != nullptr);
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(5));
    TK_ASSERT(pText != nullptr);
    // The screen owns this list. It lives until the next reset, ApplySoundSet or a cancel, and
    // each of them has to leave a pointer that can be deleted again.
    delete m_pSounds;
    m_pSounds = pGame->GetSoundSetList();
    pText->RemoveAll();
    pText->m_rgbHighlightColor = LIST_HOVER;
    pText->m_nMaxStrings = 0x7FFF;
    int i = 0;
    for (POSITION pos = m_pSounds->GetHeadPosition(); pos != nullptr; i++) {
        // Each name is given its list index as it goes in, so line n of the area is entry n of
        // m_pSounds. OnSoundSetItemSelect relies on the two staying in step.
        pText->DisplayString(CString(), m_pSounds->GetNext(pos), pText->m_rgbLabelColor, pText->m_rgbTextColor, i,
                             FALSE);
    }
    pText->SetTopString(pText->GetStringPosition(0));
    // The lines have just been rebuilt, so an index kept from an earlier opening could point at
    // another set.
    m_nCustomSoundSetIndex = -1;
    ResetSoundSample();
    SetPopupText(CSCREENCHARACTER_PANEL_SOUNDS, 8, HELP_SOUNDS);
}

void CScreenCharacter::UpdateSoundSetPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_SOUNDS);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(6));
    if (CUIControlButton* pPlay = dynamic_cast<CUIControlButton*>(pPanel->GetControl(7))) {
        // Play needs a chosen set. Done goes through the shared test instead, which looks at the
        // pop-up on top, so this panel has to be on the stack by now.
        pPlay->SetEnabled(IsSoundSetSelected());
    }
    if (CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(10))) {
        pDone->SetEnabled(IsDoneButtonClickable(&cSprite));
    }
}

void CScreenCharacter::OnSoundSetItemSelect(int nLine) {
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        // Choosing the same line again does nothing, so the sample player is not reset by a second
        // click on it.
        if (m_pSounds == nullptr || nLine >= m_pSounds->GetCount() || nLine == m_nCustomSoundSetIndex) return;
        CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_SOUNDS);
        CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(5));
        TK_ASSERT(pText != nullptr);
        // The old line gets its normal colour back before the index moves on, because afterwards
        // nothing tells which line it was.
        if (POSITION pos = pText->GetStringPosition(m_nCustomSoundSetIndex)) {
            pText->SetItemTextColor(pos, pText->m_rgbTextColor);
        }
        m_nCustomSoundSetIndex = nLine;
        if (POSITION pos = pText->GetStringPosition(nLine)) pText->SetItemTextColor(pos, LIST_CHOSEN);
        // The sample position belonged to the set chosen before, so the new set starts afresh.
        ResetSoundSample();
        UpdatePopup(CSCREENCHARACTER_PANEL_SOUNDS, &cSprite);
    });
}

void CScreenCharacter::PlaySoundSample() {
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        const CString sName = ListEntry(m_pSounds, m_nCustomSoundSetIndex);
        // The name is empty when no set is chosen or the list has been freed.
        if (sName.IsEmpty()) return;
        StoreSoundSetName(cSprite, sName);
        CCharacterLook::PlaySoundSet(sName, m_nSoundSample);
    });
}

void CScreenCharacter::ApplySoundSet(CGameSprite& cSprite) {
    TK_ASSERT(GetCustomSoundSetIndex() >= 0);
    const CString sName = ListEntry(m_pSounds, m_nCustomSoundSetIndex);
    StoreSoundSetName(cSprite, sName);
    // A folder without a sample file leaves the character its old voice's
    // prefix.
    CResRef cPrefix;
    if (CCharacterLook::FindSoundSetPrefix(sName, cPrefix)) cSprite.m_soundSet = cPrefix;
    // The list is freed once the choice is stored. The null keeps the next reset or a cancel from
    // deleting it twice.
    delete m_pSounds;
    m_pSounds = nullptr;
}

// ---------------------------------------------------------------------------
// Scripts

CString CScreenCharacter::GetScriptEntryText(const CString& sName) {
    // The entry for no script has no table text. It is matched in any letter case, since the name
    // can come from the list or from the creature.
    if (sName.CompareNoCase("none") == 0) return "None";
    CVntGame* pGame = Game();
    CString sTitle, sDescription;
    if (pGame != nullptr) pGame->m_cRuleTables.GetScriptDescription(sName, sTitle, sDescription);
    // The title and the description share one string, so the list gives each script a single
    // entry.
    return sTitle + " " + sDescription;
}

// Fills m_pScripts in the order in which it is shown, so an entry's number is also its index in
// the list. For example B and A with descriptions, X without a row and NONE come out as None, A,
// B, X.
void CScreenCharacter::BuildScriptList() {
    m_nSelectedScript = -1;
    delete m_pScripts;
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    m_pScripts = pGame->GetScriptList();
    TK_ASSERT(m_pScripts != nullptr);
    // Scripts the table describes come first, by name; the others keep the
    // folder's order after them. A script without its own row is described
    // only by the table's row for players' own scripts, which says nothing
    // of it.
    std::vector<CString> aDescribed;
    std::vector<CString> aOthers;
    BOOL bNone = FALSE;
    for (POSITION pos = m_pScripts->GetHeadPosition(); pos != nullptr;) {
        CString sName = m_pScripts->GetNext(pos);
        // Upper case makes the NONE test and the byte-wise sort below independent of how the names
        // are written.
        sName.MakeUpper();
        // Held back here and added again at the head, so that it comes first wherever the folder
        // listed it.
        if (sName == "NONE") {
            bNone = TRUE;
            continue;
        }
        CString sTitle, sDescription;
        pGame->m_cRuleTables.GetScriptDescription(sName, sTitle, sDescription);
        // GetScriptDescription can answer with the shared row, so a description alone does not
        // prove that the script has one of its own.
        const BOOL bOwnRow = pGame->m_cRuleTables.m_tScrpDesc.FindRow(sName) >= 0;
        (bOwnRow && !sDescription.IsEmpty() ? aDescribed : aOthers).push_back(sName);
    }
    std::stable_sort(aDescribed.begin(), aDescribed.end(),
                     [](const CString& a, const CString& b) { return strcmp(a, b) < 0; });
    // The names now live in the two vectors, so the list can be emptied and refilled in the new
    // order.
    m_pScripts->RemoveAll();
    if (bNone) m_pScripts->AddTail(CString("None"));
    for (const CString& s : aDescribed) m_pScripts->AddTail(s);
    for (const CString& s : aOthers) m_pScripts->AddTail(s);

    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_SCRIPTS);
    CUIControlTextDisplay* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(2)) : nullptr;
    // The list itself is complete by now; without a text area only the display is left out.
    if (pText == nullptr) return;
    pText->m_rgbHighlightColor = LIST_HOVER;
    pText->m_nMaxStrings = 32766;
    pText->RemoveAll();
    int i = 0;
    for (POSITION pos = m_pScripts->GetHeadPosition(); pos != nullptr; i++) {
        const CString& sName = m_pScripts->GetNext(pos);
        pText->DisplayString(CString(), GetScriptEntryText(sName), pText->m_rgbLabelColor, pText->m_rgbTextColor, i,
                             FALSE);
        // A blank line marked -1 follows each script, so entry n stands at string 2n: entry 3 is
        // string 6. OnScriptItemSelect counts on this spacing.
        pText->DisplayString(CString(), CString(), pText->m_rgbLabelColor, pText->m_rgbTextColor, -1, FALSE);
    }
    pText->SetTopString(pText->GetStringPosition(0));
}

namespace {

void ShowDescription(CUIPanel* pPanel, const CString& sText) {
    CUIControlTextDisplay* pArea = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(4)) : nullptr;
    if (pArea == nullptr) return;
    pArea->RemoveAll();
    pArea->DisplayString(CString(), sText, pArea->m_rgbLabelColor, pArea->m_rgbTextColor, -1, FALSE);
    pArea->SetTopString(pArea->GetStringPosition(0));
}

}  // namespace

void CScreenCharacter::ResetScriptPanel(CGameSprite& cSprite) {
    BuildScriptList();
    // Shows what the creature has now, while m_nSelectedScript stays at -1 until a line is chosen.
    // No script, an empty name and "none" all show as None.
    CAIScript* pScript = cSprite.GetScript(PLAYER_SCRIPT_LEVEL);
    CString sName = pScript != nullptr ? pScript->m_resRef.GetResRefString() : CString("none");
    ShowDescription(m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_SCRIPTS),
                    sName.IsEmpty() || sName.CompareNoCase("none") == 0 ? CString("None") : GetScriptEntryText(sName));
}

void CScreenCharacter::UpdateScriptPanel(CGameSprite& /*cSprite*/) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_SCRIPTS);
    if (pPanel == nullptr) return;
    // A bar that is already set is kept, so an update after a choice does not take the wheel away
    // from it.
    if (m_pWheelScrollBar == nullptr) m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(3));
    if (CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(5))) {
        // Done waits for a choice from the list; the script the creature already has does not
        // count as one.
        pDone->SetEnabled(m_nSelectedScript >= 0);
    }
}

void CScreenCharacter::OnScriptItemSelect(int nEntry) {
    // The blank lines between the entries are marked -1, so a negative entry chooses nothing.
    if (nEntry < 0) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        if (m_pScripts == nullptr || nEntry >= m_pScripts->GetCount() || nEntry == m_nSelectedScript) return;
        CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_SCRIPTS);
        CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(2));
        TK_ASSERT(pText != nullptr);
        // Doubled because of the blank line after each entry. With nothing chosen this asks for
        // string -2, and the inner test keeps any line from being recoloured then.
        if (POSITION pos = pText->GetStringPosition(2 * m_nSelectedScript)) {
            if (m_nSelectedScript >= 0) pText->SetItemTextColor(pos, pText->m_rgbTextColor);
        }
        m_nSelectedScript = nEntry;
        PlatformLog("Character record screen: script %s chosen", static_cast<LPCSTR>(ListEntry(m_pScripts, nEntry)));
        if (POSITION pos = pText->GetStringPosition(2 * nEntry)) pText->SetItemTextColor(pos, LIST_CHOSEN);
        ShowDescription(pPanel, GetScriptEntryText(ListEntry(m_pScripts, nEntry)));
        // Run after the index has changed, since it enables Done by looking at it.
        UpdatePopup(CSCREENCHARACTER_PANEL_SCRIPTS, &cSprite);
    });
}

void CScreenCharacter::ApplyScript(CGameSprite& cSprite) {
    const CString sEntry = ListEntry(m_pScripts, m_nSelectedScript);
    TK_ASSERT(!sEntry.IsEmpty());
    // The list shows "None", but the resource name stored and sent to the others is NONE.
    const CResRef cName(sEntry == "None" ? CString("NONE") : sEntry);
    CAIScript* pScript = new CAIScript();
    // NONE has no script to read, so the new object stays empty and carries just the name.
    if (sEntry == "None") {
        pScript->m_resRef = cName;
    } else {
        pScript->Read(cName, TRUE);
    }
    // The pointer is handed over here and not deleted afterwards; what follows works with the name
    // alone.
    cSprite.SetScript(PLAYER_SCRIPT_LEVEL, pScript);
    // The message carries the script's name and level, not its contents.
    g_pKestraTalvik->m_cMessageHandler.AddMessage(
        new CMessageSetScript(cSprite.m_id, cSprite.m_id, PLAYER_SCRIPT_LEVEL, cName), FALSE);
    delete m_pScripts;
    m_pScripts = nullptr;
}
