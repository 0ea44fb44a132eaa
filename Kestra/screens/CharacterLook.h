// What the creation and record screens share about a character's looks: the
// built-in portraits by gender, the default colours of a portrait, the
// colours each palette button offers for a part of the body, and putting a
// colour on the body and the worn items' layers at once; and the voices of
// the sounds folder's sets.
#pragma once

#include <functional>

#include "AfxString.h"
#include "WinTypes.h"

class CStringList;
class CUIControlTextDisplay;

class CGameSprite;
class CResRef;

// The colour indexes the customising offers (the creature's colour bytes).
#define CCHARACTERLOOK_MINOR 1
#define CCHARACTERLOOK_MAJOR 2
#define CCHARACTERLOOK_SKIN 3
#define CCHARACTERLOOK_HAIR 6

class CCharacterLook {
public:
    // The number of built-in portraits of a gender (1 male, 2 female); 0 for
    // any other gender.
    static int GetPortraitCount(BYTE nGender);
    // The stem of built-in portrait nIndex of a gender; empty for a gender
    // other than 1 or 2 (logged once) or an index outside the table.
    static CString GetPortraitStem(BYTE nGender, int nIndex);
    // One step through a gender's portraits, wrapping at either end; 0 for a
    // gender without built-in portraits.
    static int StepPortrait(BYTE nGender, int nIndex, int nStep);
    // The small and large portrait names of a stem (its "S" and "L"
    // pictures); the default pictures for an empty stem.
    static CResRef SmallPortrait(const CString& sStem);
    static CResRef LargePortrait(const CString& sStem);

    // The seven colour bytes a character with this large portrait starts
    // with: the "portcolr" row of the portrait, else the defaults.
    static void GetDefaultColors(const CResRef& cLargePortrait, BYTE aColors[7]);
    // The colour palette button nButton (0 to 33) offers for a colour index;
    // FALSE when it offers none.
    static BOOL GetPaletteColor(BYTE nIndex, int nButton, BYTE& nColor);
    // Colour index nIndex of the creature becomes nColor: its colour byte and
    // its body's range; with bWorn also the ranges of the shield, helmet and
    // first weapon layers that hold an item.
    static void ApplyColor(CGameSprite& cSprite, BYTE nIndex, BYTE nColor, BOOL bWorn);

    // ---- Sound sets ----
    // The prefix of a sound set folder's sample files: the first ".wav"
    // file's name before its first dot, upper case, less its two-digit
    // number. The folder joins the resource search. FALSE (no prefix) for a
    // folder without one, a name that is no plain folder name, or a stem of
    // two characters or fewer.
    static BOOL FindSoundSetPrefix(const CString& sFolder, CResRef& cPrefix);
    // The prefix of a ".wav" file name by the same rule; FALSE when it has
    // none.
    static BOOL GetSoundPrefix(const CString& sFileName, CResRef& cPrefix);
    // The sample numbers run 0 to 40 without 30 to 33.
    static int NextSoundSample(int nSample);
    static CResRef GetSampleName(const CResRef& cPrefix, int nSample);
    // Tries the samples from nSample on, the counter advancing each time,
    // until fnExists accepts one or a whole round found none; the name found,
    // empty then.
    static CResRef FindSoundSample(const CResRef& cPrefix, int& nSample,
                                   const std::function<BOOL(const CResRef&)>& fnExists);
    // Plays the next sample of the set in the folder (nothing when a whole
    // round finds none).
    static void PlaySoundSet(const CString& sFolder, int& nSample);

    // The name lists of the portrait, sound set and character file pop-ups
    // on both screens: the names as lines, each carrying its index, the
    // chosen one (-1 none) in the chosen colour, the top line shown.
    static constexpr DWORD LIST_CHOSEN = 0x66FF;
    static constexpr DWORD LIST_HOVER = 0xB7FF;
    static void FillNameList(CUIControlTextDisplay& cText, const CStringList& lNames, int nChosen);
    // A click on line nLine: the chosen line back to the list's colour, the
    // new one chosen (-1 chooses none).
    static void ChooseListLine(CUIControlTextDisplay& cText, int& nChosen, int nLine);

    // The pictures drawn where a portrait cannot be.
    static const char* const SMALL_DEFAULT;
    static const char* const LARGE_DEFAULT;
};
