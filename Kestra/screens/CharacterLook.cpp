// The built-in portraits, the default colours and the palettes of the
// character screens. Update thread (the palette lookup also main thread).
#include "screens/CharacterLook.h"

#include <cstring>
#include <iterator>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "ui/UIControlTextDisplay.h"
#include "sound/TkSound.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "res/TkResRef.h"
#include "res/types/Tk2DArray.h"

namespace {

// The position in the table is the portrait index that callers step through, 0 to 32 here and 0 to
// 19 for the female table. Each stem ends in "_" and lacks the size letter, which SmallPortrait
// and LargePortrait add: "DMC_" becomes "DMC_S" or "DMC_L".
const char* const s_aMale[] = {"DMC_",  "DMF_",  "DMF2_", "DMT_",  "EMC_",  "EMF_",  "EMF2_", "EMT_",  "EMW_",
                               "GMT_",  "GMW_",  "HaMF_", "HaMT_", "HeMF_", "HeMT_", "HeMW_", "HMC_",  "HMC2_",
                               "HMC3_", "HMC4_", "HMF_",  "HMF2_", "HMF3_", "HMF4_", "HMF5_", "HMF6_", "HMF7_",
                               "HMW_",  "HMW2_", "HMW3_", "HMW4_", "HMB_",  "HMB2_"};
const char* const s_aFemale[] = {"DFF_", "EFC_", "EFF_", "EFW_",  "EFW2_", "GFW_",  "HaFF_",
                                 "HeFC_", "HaFT_", "HeFB_", "HeFF_", "HeFW_", "HFD_",  "HFF_",
                                 "HFF2_", "HFT_", "HFT2_", "HFW_",  "HFW2_", "HFW3_"};

// Skin colours of palette buttons 0 to 17, hair colours of buttons 0 to 11.
const BYTE s_aSkin[] = {83, 107, 8, 114, 9, 10, 85, 84, 12, 16, 15, 17, 108, 106, 113, 14, 13, 105};
// The position is the palette button and the value its colour: button 1 gives 6. GetPaletteColor
// takes its limit from the table's size, so a new entry also enables one more button.
const BYTE s_aHair[] = {79, 6, 0, 2, 1, 4, 111, 80, 3, 81, 7, 82};

// Colour ranges 0, 4 and 5 are the same for every portrait.
const BYTE s_aDefaultColors[CGAMESPRITE_BASESTATS_COLOR_COUNT] = {30, 39, 41, 12, 23, 30, 0};

// The animation's layers above the body's colour ranges.
constexpr BYTE LAYER_WEAPON = 0x10;
// ApplyColor adds the colour index to the layer's base, so index 3 on the shield is range 0x23.
// The bases lie 0x10 apart, which keeps the ranges distinct for indexes below 16.
constexpr BYTE LAYER_SHIELD = 0x20;
constexpr BYTE LAYER_HELMET = 0x30;

}  // namespace

const char* const CCharacterLook::SMALL_DEFAULT = "noportsm";
const char* const CCharacterLook::LARGE_DEFAULT = "noportlg";

int CCharacterLook::GetPortraitCount(BYTE nGender) {
    switch (nGender) {
        case 1:
            return static_cast<int>(std::size(s_aMale));
        case 2:
            return static_cast<int>(std::size(s_aFemale));
        default:
            return 0;
    }
}

CString CCharacterLook::GetPortraitStem(BYTE nGender, int nIndex) {
    const int nCount = GetPortraitCount(nGender);
    if (nCount == 0) {
        // A creature file's gender byte: no built-in portrait is its, the
        // default pictures stand in.
        static BOOL s_bLogged = FALSE;
        // The flag is shared by all unknown genders, so only the first one met is logged.
        if (!s_bLogged) {
            s_bLogged = TRUE;
            PlatformLog("Character portraits: gender %u has no built-in portraits; the default picture is shown",
                        static_cast<unsigned>(nGender));
        }
        return CString();
    }
    // An index outside the table gives an empty stem without a log line, and the portrait
    // functions turn an empty stem into the default pictures.
    if (nIndex < 0 || nIndex >= nCount) return CString();
    return nGender == 1 ? s_aMale[nIndex] : s_aFemale[nIndex];
}

int CCharacterLook::StepPortrait(BYTE nGender, int nIndex, int nStep) {
    const int nCount = GetPortraitCount(nGender);
    if (nCount == 0) return 0;
    // The remainder takes the sign of the sum, so a step back from 0 has to be lifted by the
    // count: with 33 portraits, 0 - 1 gives -1 and then 32, while 32 + 1 gives 0.
    const int n = (nIndex + nStep) % nCount;
    return n < 0 ? n + nCount : n;
}

CResRef CCharacterLook::SmallPortrait(const CString& sStem) {
    return sStem.IsEmpty() ? CResRef(SMALL_DEFAULT) : CResRef(sStem + "S");
}

CResRef CCharacterLook::LargePortrait(const CString& sStem) {
    return sStem.IsEmpty() ? CResRef(LARGE_DEFAULT) : CResRef(sStem + "L");
}

void CCharacterLook::GetDefaultColors(const CResRef& cLargePortrait, BYTE aColors[7]) {
    // The defaults go in first, so the caller has all seven colours even if the table cannot be
    // loaded or has no row for the portrait. The caller's array must have room for all of them.
    memcpy(aColors, s_aDefaultColors, sizeof(s_aDefaultColors));
    C2DArray cTable;
    cTable.Load(CResRef("portcolr"));
    if (!cTable.Demand()) return;
    const int nRow = cTable.FindRow(cLargePortrait.GetResRefString());
    // The table's columns are not in colour index order: columns 0 to 3 go to indexes 3, 6, 2 and
    // 1. Indexes 0, 4 and 5 keep their defaults.
    if (nRow >= 0) {
        // Columns: skin, hair, major, minor.
        aColors[3] = static_cast<BYTE>(C2DArray::ParseLong(cTable.GetAt(0, nRow)));
        aColors[6] = static_cast<BYTE>(C2DArray::ParseLong(cTable.GetAt(1, nRow)));
        aColors[2] = static_cast<BYTE>(C2DArray::ParseLong(cTable.GetAt(2, nRow)));
        aColors[1] = static_cast<BYTE>(C2DArray::ParseLong(cTable.GetAt(3, nRow)));
    }
    // Balances the Demand that succeeded above; the cells must not be read after it.
    cTable.Release();
}

BOOL CCharacterLook::GetPaletteColor(BYTE nIndex, int nButton, BYTE& nColor) {
    // Refused for every colour index here, so the cases below need to check only the upper end.
    // Whenever the answer is FALSE, nColor is left as it was.
    if (nButton < 0) return FALSE;
    switch (nIndex) {
        case CCHARACTERLOOK_MINOR:
        case CCHARACTERLOOK_MAJOR:
            // Buttons 0 to 30 give colours 36 to 66.
            if (nButton <= 30) {
                nColor = static_cast<BYTE>(nButton + 36);
                return TRUE;
            }
            // Buttons 31 to 33 go back to a lower run of colours, 21 to 23.
            if (nButton <= 33) {
                nColor = static_cast<BYTE>(nButton - 10);
                return TRUE;
            }
            return FALSE;
        case CCHARACTERLOOK_SKIN:
            if (nButton >= static_cast<int>(std::size(s_aSkin))) return FALSE;
            nColor = s_aSkin[nButton];
            return TRUE;
        case CCHARACTERLOOK_HAIR:
            if (nButton >= static_cast<int>(std::size(s_aHair))) return FALSE;
            nColor = s_aHair[nButton];
            return TRUE;
        default:
            return FALSE;
    }
}

void CCharacterLook::ApplyColor(CGameSprite& cSprite, BYTE nIndex, BYTE nColor, BOOL bWorn) {
    if (nIndex >= CGAMESPRITE_BASESTATS_COLOR_COUNT) return;
    // The colour byte is written before the animation is checked, so a creature without an
    // animation still keeps the new colour.
    cSprite.BaseStat(CGAMESPRITE_BASESTATS_COLORS + nIndex) = nColor;
    if (cSprite.m_animation.m_animation == nullptr) return;
    cSprite.m_animation.SetColorRange(nIndex, nColor);
    if (!bWorn) return;
    CItem* const* pItems = cSprite.m_equipment.m_items;
    // A layer is coloured only when its slot holds an item; the body's own range has already been
    // set above.
    if (pItems[CGameSpriteEquipment::SLOT_SHIELD] != nullptr) {
        cSprite.m_animation.SetColorRange(static_cast<BYTE>(LAYER_SHIELD + nIndex), nColor);
    }
    if (pItems[CGameSpriteEquipment::SLOT_HELMET] != nullptr) {
        cSprite.m_animation.SetColorRange(static_cast<BYTE>(LAYER_HELMET + nIndex), nColor);
    }
    if (pItems[CGameSpriteEquipment::SLOT_WEAPON] != nullptr) {
        cSprite.m_animation.SetColorRange(static_cast<BYTE>(LAYER_WEAPON + nIndex), nColor);
    }
}

// ---------------------------------------------------------------------------
// Sound sets

BOOL CCharacterLook::GetSoundPrefix(const CString& sFileName, CResRef& cPrefix) {
    CString sStem = sFileName;
    // Cut at the first dot, not the last: "abc01.x.wav" leaves "abc01", which gives the prefix
    // "ABC".
    const int nDot = sStem.Find('.');
    if (nDot >= 0) sStem = sStem.Left(nDot);
    // The two digits of the sample number follow the prefix; a stem that
    // short has none to give.
    if (sStem.GetLength() <= 2) return FALSE;
    sStem.MakeUpper();
    cPrefix = CResRef(sStem.Left(sStem.GetLength() - 2));
    return TRUE;
}

BOOL CCharacterLook::FindSoundSetPrefix(const CString& sFolder, CResRef& cPrefix) {
    CVntGame* pGame = Game();
    // The name is checked before it becomes part of a path, so one that is not a plain file name
    // never reaches the directory list or the search.
    if (pGame == nullptr || !IsPlainFileName(sFolder, 32)) return FALSE;
    const CString sPath = pGame->GetSoundsFolder() + sFolder + "\\";
    // The folder joins the list before the search for a sample, so it stays there even when no
    // ".wav" file is found.
    g_pKestraTalvik->cDimm.AddToDirectoryList(sPath, TRUE);
    WIN32_FIND_DATAA cFound;
    HANDLE hFind = FindFirstFileA(sPath + "*.wav", &cFound);
    if (hFind == INVALID_HANDLE_VALUE) return FALSE;
    // Only the first match is wanted, and cFound already holds it, so the search handle can be
    // closed before the result is examined.
    FindClose(hFind);
    // A directory whose name ends in ".wav" also matches the pattern. If it comes first, the set
    // has no prefix, because no second match is tried.
    if ((cFound.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FALSE;
    return GetSoundPrefix(cFound.cFileName, cPrefix);
}

int CCharacterLook::NextSoundSample(int nSample) {
    // After 40 comes 0, and after 29 comes 34, so a whole round has 37 numbers.
    if (nSample >= 40) return 0;
    const int n = nSample + 1;
    return n == 30 ? 34 : n;
}

CResRef CCharacterLook::GetSampleName(const CResRef& cPrefix, int nSample) {
    CString sName;
    // Numbers below 10 get a leading zero, so that the number always takes the two digits that
    // GetSoundPrefix cuts off: prefix "ABC" and sample 7 give "ABC07".
    sName.Format(nSample < 10 ? "%s0%d" : "%s%d", static_cast<LPCSTR>(cPrefix.GetResRefString()), nSample);
    return CResRef(sName);
}

CResRef CCharacterLook::FindSoundSample(const CResRef& cPrefix, int& nSample,
                                        const std::function<BOOL(const CResRef&)>& fnExists) {
    // The loop ends when the counter returns to this number, so nSample must come in as one that
    // NextSoundSample's round visits.
    const int nStart = nSample;
    do {
        const CResRef cName = GetSampleName(cPrefix, nSample);
        // Advanced before the name is tried, so after a hit the counter already points past the
        // sample found and the next call goes on from there.
        nSample = NextSoundSample(nSample);
        if (fnExists(cName)) return cName;
    } while (nSample != nStart);
    return CResRef();
}

void CCharacterLook::PlaySoundSet(const CString& sFolder, int& nSample) {
    CResRef cPrefix;
    FindSoundSetPrefix(sFolder, cPrefix);
    FindSoundSample(cPrefix, nSample, [&sFolder](const CResRef& cName) {
        CSound cSound(cName, 0, 0, FALSE, CSOUND_DEFAULT_PRIORITY);
        // The sound object is local to this call and is destroyed when it returns; without this
        // the sample would not outlive it.
        cSound.SetKeepPlayingOnDestroy(TRUE);
        // A sample without a resource is turned down, which sends FindSoundSample on to the next
        // number.
        if (cSound.m_resWave.GetRes() == nullptr) return FALSE;
        const BOOL bPlayed = cSound.Play(FALSE);
        PlatformLog("Sound set %s: the sample %s %s", static_cast<LPCSTR>(sFolder),
                    static_cast<LPCSTR>(cName.GetResRefString()), bPlayed ? "plays" : "could not be played");
        // Accepted even if playing failed: a sample that exists ends the search, so one call tries
        // to play at most one sound.
        return TRUE;
    });
}

void CCharacterLook::FillNameList(CUIControlTextDisplay& cText, const CStringList& lNames, int nChosen) {
    cText.RemoveAll();
    cText.m_rgbHighlightColor = LIST_HOVER;
    // Raises the number of lines the control keeps, so that a long listing is not cut short.
    cText.m_nMaxStrings = 0x7FFF;
    int i = 0;
    for (POSITION pos = lNames.GetHeadPosition(); pos != nullptr; i++) {
        const CString& sName = lNames.GetNext(pos);
        // The line carries its index i, counted in step with the names; nChosen is compared with
        // the same count, so -1 colours no line.
        cText.DisplayString(CString(), sName, cText.m_rgbLabelColor, i == nChosen ? LIST_CHOSEN : cText.m_rgbTextColor,
                            i, FALSE);
    }
    cText.SetTopString(cText.GetStringPosition(0));
}

void CCharacterLook::ChooseListLine(CUIControlTextDisplay& cText, int& nChosen, int nLine) {
    // The old line is reset before the new one is coloured, so choosing the same line again leaves
    // it in the chosen colour. nChosen must still hold the line last coloured, or that one would
    // stay highlighted.
    if (nChosen >= 0) {
        if (POSITION pos = cText.GetStringPosition(nChosen)) cText.SetItemTextColor(pos, cText.m_rgbTextColor);
    }
    nChosen = nLine;
    if (nLine >= 0) {
        if (POSITION pos = cText.GetStringPosition(nLine)) cText.SetItemTextColor(pos, LIST_CHOSEN);
    }
}
