// The slot list that the load and save screens share: one entry a saved-game
// folder of the save root, with its screen picture, party portraits, name,
// chapter and game time, read when the list is built. Folder names and
// game records come from disk, where a player or a peer (a host's saved game
// copied in) may have put anything, so every read is checked and a folder
// that cannot be read is shown with empty values rather than refused.
#pragma once

#include <memory>
#include <vector>

#include "AfxString.h"
#include "WinTypes.h"
#include "res/types/TkResBitmap.h"

class CVntGame;

#define CSAVEGAMESLOT_PORTRAITS 6
// The visible slots of the list.
#define GAME_SLOTS 4

class CSaveGameSlot {
public:
    CSaveGameSlot();
    ~CSaveGameSlot();
    CSaveGameSlot(const CSaveGameSlot&) = delete;
    CSaveGameSlot& operator=(const CSaveGameSlot&) = delete;

    // A folder name: the slot name after a leading run of digits and a "-",
    // with the run as the save number; otherwise the whole name and -1.
    // A run too long for a save number counts as the highest one.
    static void ParseFolderName(const CString& sName, CString& sSlotName, LONG& nSaveNumber);
    // The game time (ticks) and chapter of a game record. FALSE, with the
    // reason and both values 0, when the bytes are no game record whose
    // header and variable records lie inside them.
    static BOOL ReadGameRecordHeader(const BYTE* pData, DWORD nSize, DWORD& nGameTime, LONG& nChapter,
                                     CString& sWhy);
    // Reads a bitmap file of the folder into a holder; a file that is
    // missing or is no bitmap the video code draws leaves it without data.
    static BOOL ReadPicture(CResBitmap& cHolder, const CString& sPath);
    static void FreePicture(CResBitmap& cHolder);
    static BOOL HasPicture(const CResBitmap& cHolder) { return cHolder.GetBitCount() != -1; }

    // The folder name; "" only for the save screen's empty slot.
    CString m_sFileName;
    CString m_sSlotName;
    CResBitmap m_resScreenShot;
    CResBitmap m_resPortraits[CSAVEGAMESLOT_PORTRAITS];
    DWORD m_nGameTime;
    LONG m_nChapter;
    CString m_sChapterText;
};

// The list and what both screens do with it. The save screen's list ends in
// the empty slot, which stands for a new save.
class CSaveGameSlotList {
public:
    explicit CSaveGameSlotList(BOOL bEmptySlot);
    virtual ~CSaveGameSlotList();

    // ---- Names ----
    // String references of the refusals of a typed save name.
    static constexpr LONG STRREF_NAME_BAD_CHARACTER = 17133;
    static constexpr LONG STRREF_NAME_RESERVED = 17132;
    // The first number a save is given; 0 to 2 are the built-in saves'.
    static constexpr LONG FIRST_SAVE_NUMBER = 3;
    // The name trimmed of white space at both ends.
    static CString TrimSaveName(const CString& sName);
    // Why a trimmed name cannot name a save: -1 when it can (an empty name
    // is never offered), else one of the two refusals.
    static LONG GetSaveNameRefusal(const CString& sName);
    // The folder a save of this trimmed name goes into, for list entry
    // nEntry: an entry numbered by its folder keeps its run of digits, any
    // other (the empty slot among them) takes the next number.
    CString MakeSaveFolderName(int nEntry, const CString& sName) const;

    // ---- The list ----
    // Rebuilds the list from the game's save root: every saved game but
    // "default", with its pictures and the game record's time and chapter.
    void EnumerateGameSlots(CVntGame* pGame);
    void FreeGameSlots();
    // Visible slot n (0..3) shows an entry / an entry that can be deleted.
    BOOL IsGameSlotValid(int nSlot) const;
    BOOL IsGameSlotDeletable(int nSlot) const;
    // The entry of a list index; null outside the list.
    CSaveGameSlot* GetGameSlot(int nEntry) const;
    // The highest top entry, and the top entry set inside 0..that.
    int GetMaxTopGameSlot() const;
    void SetTopGameSlot(int nTop);

    // ---- Pictures ----
    // Into a picture button whose screen rectangle is rButton, clipped to
    // rClip, on the current video mode. The screen picture of an entry of
    // the list (not the empty slot) is its own, or "QUORVEL" without one;
    // a portrait is drawn only when the entry has it. FALSE when nothing
    // was drawn.
    BOOL RenderScreenShot(int nEntry, const RECT& rButton, const RECT& rClip) const;
    BOOL RenderPortrait(int nMember, int nEntry, const RECT& rButton, const RECT& rClip) const;

    std::vector<std::unique_ptr<CSaveGameSlot>> m_aGameSlots;
    int m_nNumGameSlots;
    int m_nTopGameSlot;
    LONG m_nMaxSaveNumber;
    const BOOL m_bEmptySlot;
};
