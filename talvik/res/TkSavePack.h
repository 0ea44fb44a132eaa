// The save pack: every file of a saved game's folder but a few kept loose,
// packed into one file ("QUORVEL.SAV") of the pack format of TkPackedFiles.h
// with the signature "SAV V1.0"; files are compressed at zlib level 1.
//
// Kept loose (names compared without regard to case): the pack itself, the
// game record ("QUORVEL.GA..."), bitmaps ("...BMP"), and the two world maps
// ("WORLDMAP.WMP...", "EXPMAP.WMP..."). Folders are never packed.
//
// Save packs come from other players (their saves, the game state sent to a
// joining player), so a pack is read whole and checked before anything is
// written: besides the pack format's own checks, it may not carry a file
// that is kept loose or the pack's own name.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkPackedFiles.h"

#define CSAVEPACK_NAME "QUORVEL.SAV"
#define CSAVEPACK_SIGNATURE "SAV V1.0"
// Packs and their files larger than these are refused.
#define CSAVEPACK_MAX_PACK_SIZE (256u * 1024u * 1024u)
#define CSAVEPACK_MAX_EXPANDED (1024ull * 1024ull * 1024ull)
// The least room an entry is expanded into, whatever size it states.
#define CSAVEPACK_MIN_ROOM 65535u

struct SSaveFile {
    CString sName;
    std::vector<BYTE> aData;
};

class CSavePack {
public:
    // Whether a file of the folder stays out of the pack; sPackName is the
    // pack's own name.
    static BOOL IsLooseFile(const CString& sFile, const CString& sPackName);
    // The pack name a save folder's name gives: the text after its last
    // backslash, without a leading "digits-" prefix, with ".SAV" appended.
    static CString PackNameFromSaveName(const CString& sSaveName);
    // Reads a whole pack: every entry checked and expanded. An entry whose
    // stated size is wrong gives the bytes its stream gives, as long as they
    // fit twice the room for the stated size (at least CSAVEPACK_MIN_ROOM).
    // FALSE with the reason for the first fault; then aFiles is empty.
    static BOOL Read(const BYTE* pData, DWORD nSize, const CString& sPackName, std::vector<SSaveFile>& aFiles,
                     CString& sReason);
    // Builds a pack of the files given, in order. FALSE when zlib fails.
    static BOOL Write(const std::vector<SSaveFile>& aFiles, std::vector<BYTE>& aPack);
};
