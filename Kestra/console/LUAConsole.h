// The debug console's commands: routines that act on the running game and
// report every outcome as one line in the world screen's message area. The
// console parser reaches some of them by command id, Lua all of them.
//
// Commands that change what every player of a session shares (items,
// experience, gold, creatures, variables, area moves) run only in single
// play and on a session's host; elsewhere they print CONSOLE_REFUSAL_TEXT.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CGameSprite;
class CResRef;

// The alpha of water tiles in the 3D area drawing.
extern LONG g_nWaterAlpha;

class CLUAConsole {
public:
    // One line in the message area with no speaker, in the usual colour.
    void DisplayText(const CString& sText);
    void MoveToArea(const CString& sArea);
    // The world screen's debug keys work while the value is non-zero.
    void EnableCheatKeys(int nValue);
    // The experience of every selected character.
    void SetCurrentXP(LONG nXP);
    // 0: the party screen in its mode 2; 1: the first chapter text; else
    // nothing.
    void CreateEngine(int nScreen);
    void StartStore(const char* szStore);
    void CreateCreature(const CString& sName);
    // A new item in the first free backpack slot of the party, in party
    // order; nothing when every backpack is full.
    void CreateItem(const CString& sName, SHORT nUsage1, SHORT nUsage2, SHORT nUsage3);
    void SetWeather(char nType);
    void ExploreArea();
    void StrrefOn();
    void StrrefOff();
    // Plays a sound once at a volume (percent) and a frequency rounded down
    // to 500 Hz steps (below 500: the wave's own rate).
    void PlaySound(const char* szSound, SHORT nVolume, LONG nFrequency);
    // 0..255 as given, anything else 255.
    void SetWaterAlpha(LONG nAlpha);
    void AddGold(LONG nAmount);
    void SetGlobal(const CString& sName, const CString& sScope, LONG nValue);
    void AddSpell(const CString& sName, int nCount);
    void CreateVEFVidCell(const CString& sName);
    void ShowVariable(const CString& sName, const CString& sScope);
    // The chapter, -1 for the next one.
    void ChangeChapter(int nChapter);
    void AddAllSpells(int nCount);
    void AddAllPriestSpells(int nCount);
    void AddAllMageSpells(int nCount);
    void CreateValyk();
    void CreateValyk2();

    // The frequency that PlaySound sets for a requested one.
    static LONG PlaybackFrequency(LONG nFrequency) {
        return static_cast<LONG>(static_cast<DWORD>(nFrequency) / 500u * 500u);
    }
    // Whether this machine may change the shared game: no session, single
    // play or the session's host. Otherwise the refusal is printed: FALSE.
    static BOOL MayChangeGame();
    // The resource exists in the key table; otherwise the missing-resource
    // line is printed: FALSE. Only the key table is asked, never a path.
    static BOOL ResourceExists(const CString& sName, WORD nType);
    // Exclusive access to a creature of the registry, asked again while it
    // is busy for at most ACCESS_TRIES tries; null when refused.
    static CGameSprite* DenySprite(LONG nId);
    static void ReleaseSprite(LONG nId);
    static constexpr int ACCESS_TRIES = 200;
    static constexpr const char* CONSOLE_REFUSAL_TEXT =
        "This command changes the shared game: only single play or the session's host may use it";
};
