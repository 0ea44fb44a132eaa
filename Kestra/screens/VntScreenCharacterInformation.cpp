// The record's information pop-up (panel 4): the member's strongest kill,
// time in the party, favourite spell and weapon, and its kill tallies with
// their shares of the party's; and the biography it opens (panel 12).
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "res/TkRes.h"
#include "res/TkResTypes.h"
#include "rules/RuleTables.h"
#include "screens/CharacterBiography.h"
#include "screens/VntScreenCharacter.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Fills the information pop-up from one member's statistics and sets that member's kills against
// the party's. UpdateInformationPanel first has GetPartyKillTotals add up the counters of the
// whole party, then writes the labels, with Share turning each pair of numbers into a percentage.
// The favourite spell and weapon are stored as resource names, so two helpers load the resource to
// get a readable name. ResetBiographyDisplayPanel works apart from this and only needs the
// creature. Nothing here changes the creature.
constexpr LONG STRREF_PARTY_TIME = 16043;
// The favourite weapon's text by its item type: arrows, bullets and bolts
// name what shot them.
constexpr LONG STRREF_WEAPON_ARROWS = 10476;
constexpr LONG STRREF_WEAPON_BOLTS = 10477;
constexpr LONG STRREF_WEAPON_BULLETS = 10478;
constexpr LONG STRREF_WEAPON_OTHER = 10479;
constexpr WORD ITEM_TYPE_ARROWS = 5;
constexpr WORD ITEM_TYPE_BULLETS = 14;
constexpr WORD ITEM_TYPE_BOLTS = 31;
constexpr DWORD CONTROL_DONE = 24;
// Base statistics by creature file offset.
constexpr int AT_FLAGS = 0x10;

// The kit is stored as two bytes, low byte first: 0x34 followed by 0x12 gives 0x1234.
WORD Kit(const CGameSprite& cSprite) {
    return static_cast<WORD>(cSprite.BaseStat(CGAMESPRITE_BASESTATS_KIT) |
                             (cSprite.BaseStat(CGAMESPRITE_BASESTATS_KIT + 1) << 8));
}

DWORD Flags(const CGameSprite& cSprite) {
    DWORD n = 0;
    // Runs from the highest byte down, so the byte at AT_FLAGS ends up lowest. Bytes 01 02 00 00
    // give 0x00000201.
    for (int i = 3; i >= 0; i--) n = (n << 8) | cSprite.BaseStat(AT_FLAGS + i);
    return n;
}

// A counter's share of the party's, in whole per cent.
int Share(DWORD nOwn, DWORD nParty) {
    // The product is made in 64 bits because 50,000,000 experience times 100 is 5,000,000,000,
    // more than a DWORD holds. The division drops the fraction, so three members with one kill
    // each show 33 per cent and the column adds up to 99. A party total of zero gives 0 and avoids
    // the division.
    return nParty == 0 ? 0 : static_cast<int>(static_cast<unsigned long long>(nOwn) * 100 / nParty);
}

// No favourite gives an empty text, while a name whose spell cannot be loaded gives the fixed text
// below, so the two cases can be told apart on screen.
CString FavouriteSpellText(const CResRef& cName) {
    if (cName.IsEmpty()) return CString();
    CSpell cSpell;
    cSpell.SetResRef(cName, FALSE, TRUE);
    CString sText = "Bad spell resref";
    if (cSpell.Demand()) sText = FetchString(cSpell.GetName());
    cSpell.Release();
    return sText;
}

CString FavouriteWeaponText(const CResRef& cName) {
    // The item's resource is looked up before a CItem is built from the name, so a name without a
    // resource ends as an empty label.
    if (cName.IsEmpty() || g_pKestraTalvik == nullptr ||
        g_pKestraTalvik->cDimm.GetResID(cName, CRES_TYPE_ITM) == CRES_ID_NONE) {
        return CString();
    }
    const CItem cItem(cName, 0, 0, 0, 0, 0);
    // The token is set before any of the sentences below is fetched, so the weapon's name is
    // already in place when the text is read.
    g_pKestraTalvik->m_cTlkTable.SetToken("WEAPONNAME", FetchString(cItem.GetName()));
    switch (cItem.GetItemType()) {
        case ITEM_TYPE_ARROWS:
            return FetchString(STRREF_WEAPON_ARROWS);
        case ITEM_TYPE_BULLETS:
            return FetchString(STRREF_WEAPON_BULLETS);
        case ITEM_TYPE_BOLTS:
            return FetchString(STRREF_WEAPON_BOLTS);
        default:
            return FetchString(STRREF_WEAPON_OTHER);
    }
}

}  // namespace

// Adds up the counters of the members in the portrait slots. Each creature is held through a share
// only while its four numbers are read, and each successful Share is paired with a ReleaseShare on
// the same id. A slot whose creature cannot be had is left out of the totals.
CScreenCharacter::SKillTotals CScreenCharacter::GetPartyKillTotals() {
    SKillTotals cTotals;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return cTotals;
    for (int n = 0; n < pGame->m_nCharacters; n++) {
        const LONG nId = pGame->GetPortraitCharacterId(n);
        CGameSprite* pMember = static_cast<CGameSprite*>(
            pGame->m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        // Nothing was obtained here, so there is no share to release before going on.
        if (pMember == nullptr) continue;
        const CGameStatsSprite& cStats = pMember->m_stats;
        cTotals.nChapterXP += cStats.m_nChapterKillsXP;
        cTotals.nChapterCount += cStats.m_nChapterKillsCount;
        cTotals.nGameXP += cStats.m_nGameKillsXP;
        cTotals.nGameCount += cStats.m_nGameKillsCount;
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    }
    return cTotals;
}

// A null creature leaves the labels as they were. The party totals are taken once, before the
// labels, so all four percentages rest on the same reading.
void CScreenCharacter::UpdateInformationPanel(CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_INFORMATION);
    TK_ASSERT(pPanel != nullptr);
    if (pSprite == nullptr) return;
    const SKillTotals cParty = GetPartyKillTotals();
    const CGameStatsSprite& cStats = pSprite->m_stats;

    LabelPrintf(pPanel, 0x10000000, "%s", static_cast<LPCSTR>(pSprite->GetName()));
    CString sClass;
    const BYTE nClass = pSprite->GetAIType()->GetClass();
    // GetClassDescription is asked only for classes 1 to CRULETABLES_CLASS_COUNT. Any other class
    // byte leaves sClass empty, and the label is still written, which clears the text of the
    // member shown before.
    if (nClass >= 1 && nClass <= CRULETABLES_CLASS_COUNT) {
        CRuleTables::GetClassDescription(nClass, Kit(*pSprite), Flags(*pSprite), sClass);
    }
    LabelPrintf(pPanel, 0x10000018, "%s", static_cast<LPCSTR>(sClass));

    // A name reference of -1 means that no kill is recorded, so no string is fetched for it.
    const CString sBestKill = cStats.GetBestKillName() != -1 ? FetchString(cStats.GetBestKillName()) : CString();
    LabelPrintf(pPanel, 0x10000005, "%s", static_cast<LPCSTR>(sBestKill));
    CString sTime;
    CTimerWorld::GetTimeText(cStats.GetPartyTime(), STRREF_PARTY_TIME, sTime);
    LabelPrintf(pPanel, 0x10000006, "%s", static_cast<LPCSTR>(sTime));
    const CString sSpell = FavouriteSpellText(cStats.GetFavouriteSpell());
    LabelPrintf(pPanel, 0x10000007, "%s", static_cast<LPCSTR>(sSpell));
    const CString sWeapon = FavouriteWeaponText(cStats.GetFavouriteWeapon());
    LabelPrintf(pPanel, 0x10000008, "%s", static_cast<LPCSTR>(sWeapon));

    LabelPrintf(pPanel, 0x10000011, "%d", static_cast<int>(cStats.m_nChapterKillsXP));
    LabelPrintf(pPanel, 0x10000012, "%d", static_cast<int>(cStats.m_nChapterKillsCount));
    LabelPrintf(pPanel, 0x10000015, "%d", static_cast<int>(cStats.m_nGameKillsXP));
    LabelPrintf(pPanel, 0x10000016, "%d", static_cast<int>(cStats.m_nGameKillsCount));
    // The first pair of shares is measured against the chapter totals and the second against the
    // whole game, so own and party numbers must come from the same period. With 30 of the party's
    // 120 chapter kills, the label reads 25%.
    LabelPrintf(pPanel, 0x1000000F, "%d%%", Share(cStats.m_nChapterKillsXP, cParty.nChapterXP));
    LabelPrintf(pPanel, 0x10000010, "%d%%", Share(cStats.m_nChapterKillsCount, cParty.nChapterCount));
    LabelPrintf(pPanel, 0x10000013, "%d%%", Share(cStats.m_nGameKillsXP, cParty.nGameXP));
    LabelPrintf(pPanel, 0x10000014, "%d%%", Share(cStats.m_nGameKillsCount, cParty.nGameCount));

    CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CONTROL_DONE));
    TK_ASSERT(pDone != nullptr);
    pDone->SetEnabled(IsDoneButtonClickable(pSprite));

    // Logs the texts already fetched above, so the spell and item are not loaded a second time.
    PlatformLog("Character record: information of %s: %u kills (%u of the party's %u in the chapter), best kill "
                "\"%s\", favourite spell \"%s\", favourite weapon \"%s\"",
                static_cast<LPCSTR>(pSprite->GetName()), static_cast<unsigned>(cStats.m_nGameKillsCount),
                static_cast<unsigned>(cStats.m_nChapterKillsCount), static_cast<unsigned>(cParty.nChapterCount),
                static_cast<LPCSTR>(sBestKill), static_cast<LPCSTR>(sSpell), static_cast<LPCSTR>(sWeapon));
}

// Clears the control before adding the text, or the biography of the member shown earlier would
// stay above this one.
void CScreenCharacter::ResetBiographyDisplayPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_BIOGRAPHY_TEXT);
    TK_ASSERT(pPanel != nullptr);
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(0));
    TK_ASSERT(pText != nullptr);
    pText->RemoveAll();
    const CString sBiography = FetchString(static_cast<LONG>(CCharacterBiography::GetReference(cSprite)));
    pText->DisplayString(CString(), sBiography, pText->m_rgbLabelColor, pText->m_rgbTextColor, -1);
    // Returns to the first line, so a long biography opens at its beginning.
    pText->SetTopString(pText->GetStringPosition(0));
    PlatformLog("Character record: biography of %s shown in %d lines", static_cast<LPCSTR>(cSprite.GetName()),
                static_cast<int>(pText->GetLineCount()));
}
