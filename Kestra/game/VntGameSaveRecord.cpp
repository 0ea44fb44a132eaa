// The game record ("QUORVEL.GAM"): the game object's own state in a saved
// game, written for the save sequence and read back by the load and
// new-game sequences. The record comes from a file the player may have
// changed, so the reader checks every section, count and size before it
// changes anything, and refuses the whole record when one does not hold.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "areas/Weather.h"
#include "base/TkAssert.h"
#include "base/TkReader.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/GameSaveCharacter.h"
#include "game/SessionAreaMove.h"
#include "game/VntGame.h"
#include "TkProgressBar.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/Variable.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlButton.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

typedef CGameSaveCharacter S;

// Only the 8 characters are written and compared; the terminating zero of the array is not part of
// the record.
constexpr char GAMERECORD_SIGNATURE[] = "GAMEV1.1";
// Records are copied byte for byte between this struct and the file, so the struct's layout is the
// file format: a member added, removed or reordered makes existing records unreadable.
constexpr DWORD RECORD_SIZE = sizeof(CGameSaveCharacter);
constexpr DWORD VARIABLE_SIZE = sizeof(CVariable);
constexpr DWORD JOURNAL_SIZE = sizeof(CSavedGameJournalEntry);
// Marshal writes no such entries and the reader uses none, but CheckRecord still counts 20 bytes
// for each one the header declares, or a record that has them would fail the sum.
constexpr DWORD RESERVED_SIZE = 20;
// The counts start at byte 76 and take 4 bytes a pool, so the block has room for (400 - 76) / 4 =
// 81 pools. More alignments or levels than that would run into the names that follow.
constexpr DWORD FAMILIAR_BLOCK_SIZE = 400;
constexpr DWORD FAMILIAR_NAME_SIZE = 8;
constexpr DWORD FAMILIAR_POOLS = CVNTGAME_FAMILIAR_ALIGNMENTS * CVNTGAME_FAMILIAR_LEVELS;
// Holds the position of the first name, measured from the start of the whole record and not from
// the block.
constexpr DWORD FAMILIAR_ENTRIES_AT = 72;
constexpr DWORD FAMILIAR_COUNTS_AT = 76;

// Header fields.
constexpr DWORD H_TIME = 8;
// An index into the quick formations below, not the formation itself.
constexpr DWORD H_FORMATION = 12;
constexpr DWORD H_QUICK_FORMATIONS = 14;
constexpr DWORD H_GOLD = 24;
// The position of a record in the party section. Empty party slots get no record, so this can be
// lower than the member's slot.
constexpr DWORD H_VISIBLE_MEMBER = 28;
constexpr DWORD H_WEATHER = 30;
// Applied both when writing and when reading, so bits outside the mask neither reach the file nor
// come from it. Bits 4 and 5 are outside: a word of 0x0030 becomes 0.
constexpr WORD WEATHER_BITS = 0x01CF;
// Section offsets are counted from the first byte of the record.
constexpr DWORD H_PARTY_OFFSET = 32;
constexpr DWORD H_PARTY_COUNT = 36;
constexpr DWORD H_RESERVED_OFFSET = 40;
constexpr DWORD H_RESERVED_COUNT = 44;
constexpr DWORD H_GLOBAL_OFFSET = 48;
constexpr DWORD H_GLOBAL_COUNT = 52;
constexpr DWORD H_VARIABLE_OFFSET = 56;
constexpr DWORD H_VARIABLE_COUNT = 60;
constexpr DWORD H_WORLDMAP_AREA = 64;
constexpr DWORD H_WORLDMAP_ENTRANCE = 72;
// The count comes before the offset here, the reverse of the sections above.
constexpr DWORD H_JOURNAL_COUNT = 76;
constexpr DWORD H_JOURNAL_OFFSET = 80;
constexpr DWORD H_REPUTATION = 84;
constexpr DWORD H_MASTER_AREA = 88;
constexpr DWORD H_FLAGS = 96;
// Versions 0 and 1 get their experience capped on load, and any version but the one Marshal writes
// also gets the reputation call in Unmarshal.
constexpr DWORD H_VERSION = 100;
constexpr DWORD H_FAMILIAR_OFFSET = 104;

// The flags name the departure from the usual state, so a word of 0 means scripts on, notes shown,
// both side panels open and the interface visible.
constexpr DWORD FLAG_SCRIPTS_OFF = 0x01;
constexpr DWORD FLAG_MESSAGES_LARGER = 0x02;
// Written together with FLAG_MESSAGES_LARGER, as the restore presses one button for each of the
// two bits.
constexpr DWORD FLAG_MESSAGES_LARGEST = 0x04;
constexpr DWORD FLAG_INTERFACE_HIDDEN = 0x10;
constexpr DWORD FLAG_LEFT_PANEL_CLOSED = 0x20;
constexpr DWORD FLAG_RIGHT_PANEL_CLOSED = 0x40;
constexpr DWORD FLAG_NOTES_HIDDEN = 0x80;

// The familiar allegiance of a creature's object type.
constexpr BYTE EA_FAMILIAR = 3;
// Creature-file offset of the experience points, and the caps of the
// records of the first two versions.
constexpr int CREATURE_EXPERIENCE = 24;
// A higher value is brought down to the cap and a lower one is kept: 120000 becomes 89000 in a
// version 0 record but stays 120000 in a version 1 record.
constexpr DWORD EXPERIENCE_CAP_V0 = 89000;
constexpr DWORD EXPERIENCE_CAP_V1 = 161000;

// Progress units of a whole save or load.
constexpr DWORD SAVE_CREATURE_UNITS = 2187500;
// A save steps twice for each creature, at capture and at writing, and makes two closing steps: 2
// * 2187500 + 2 * 312500 = 5000000. With no creatures the two closing steps are 2500000 each, for
// the same total. A closing step added to Marshal changes this sum.
constexpr DWORD SAVE_CLOSING_STEP = 312500;
constexpr DWORD LOAD_CREATURE_UNITS = 4375000;
// A load steps once for each creature and makes four closing steps: 4375000 + 4 * 156250 =
// 5000000. With no creatures the four steps are 1250000 each, again 5000000.
constexpr DWORD LOAD_CLOSING_STEP = 156250;
// Added to the bar's target on top of that total, once for the master area and once for each party
// record after the first.
constexpr DWORD PROGRESS_AREA = 3000000;

// The Put and Get helpers copy bytes because a field may lie at any alignment. They check no
// bounds: the writer sizes its buffer beforehand, and the reader calls them after the length
// checks.
void Put16(std::vector<BYTE>& a, DWORD nAt, WORD n) { memcpy(&a[nAt], &n, 2); }
void Put32(std::vector<BYTE>& a, DWORD nAt, DWORD n) { memcpy(&a[nAt], &n, 4); }
void PutBytes(std::vector<BYTE>& a, DWORD nAt, const void* p, size_t n) {
    // The data pointer of an empty vector may be null, which memcpy does not accept even for 0
    // bytes.
    if (n != 0) memcpy(&a[nAt], p, n);
}
DWORD Get32(const BYTE* p, DWORD nAt) {
    DWORD n = 0;
    memcpy(&n, p + nAt, 4);
    return n;
}
WORD Get16(const BYTE* p, DWORD nAt) {
    WORD n = 0;
    memcpy(&n, p + nAt, 2);
    return n;
}

// One creature as the writer captured it.
struct SCaptured {
    // The file name, offset and size in here are settled only when Marshal lays out the section,
    // since the offset is not known at capture.
    CGameSaveCharacter m_cRecord;
    // May be empty; the record then gets offset 0 and size 0.
    std::vector<BYTE> m_aFile;
};

// The sections of a read record after its checks: where each lies.
struct SLayout {
    DWORD m_nPartyOffset = 0;
    DWORD m_nParty = 0;
    DWORD m_nGlobalOffset = 0;
    DWORD m_nGlobals = 0;
    DWORD m_nVariableOffset = 0;
    DWORD m_nVariables = 0;
    DWORD m_nJournalOffset = 0;
    DWORD m_nJournal = 0;
    // 0 means the record has no familiar block.
    DWORD m_nFamiliarOffset = 0;
    DWORD m_nFamiliarEntries = 0;
    DWORD m_nVersion = 0;
    // Not checked by CheckRecord: a value out of range does not refuse the record, and Unmarshal
    // takes the first quick formation instead.
    WORD m_nFormation = 0;
};

void Refuse(const CString& sWhy) { PlatformLog("Game record: %s; the record is refused", static_cast<LPCSTR>(sWhy)); }

// The record of a creature as stored: whether it embeds its file or names
// one, and that its bytes lie inside. Adds what it costs to nCount.
BOOL CheckCreatureRecord(const CReader& cReader, const CGameSaveCharacter& cRecord, ULONGLONG& nCount, CString& sWhy,
                         LPCSTR szWhich, DWORD nIndex) {
    // The first byte of the file name decides the kind of record. A named file adds nothing to the
    // sum, so embedded bytes beside a name are a contradiction and are refused.
    if (cRecord.m_creatureResRef[0] != 0) {
        if (cRecord.m_creatureSize != 0) {
            sWhy.Format("%s %u names a creature file and embeds %u bytes", szWhich, nIndex, cRecord.m_creatureSize);
            return FALSE;
        }
        return TRUE;
    }
    // Counted before the offset is looked at, so a record with offset 0 but a size still has to
    // account for those bytes in the total.
    nCount += cRecord.m_creatureSize;
    // An empty place is valid here; BuildCreature later returns null for it by the same test.
    if (cRecord.m_creatureOffset == 0 || cRecord.m_creatureSize == 0) return TRUE;
    if (!cReader.HasRoom(cRecord.m_creatureOffset, cRecord.m_creatureSize)) {
        sWhy.Format("the creature of %s %u (%u bytes at %u) lies past the end", szWhich, nIndex, cRecord.m_creatureSize,
                    cRecord.m_creatureOffset);
        return FALSE;
    }
    return TRUE;
}

// Every section of the record in place and the sizes adding up to its
// length; the reason otherwise.
BOOL CheckRecord(const BYTE* pGame, DWORD nGame, SLayout& cLayout, CString& sWhy) {
    CReader cReader(pGame, nGame);
    // Besides refusing a bare header, this makes the fixed-offset header reads below stay inside
    // the buffer.
    if (nGame <= CVntGame::GAMERECORD_HEADER_SIZE) {
        sWhy.Format("%u bytes leave no room past the header", nGame);
        return FALSE;
    }
    if (!cReader.Matches(0, GAMERECORD_SIGNATURE, 8)) {
        sWhy = "no \"GAMEV1.1\" signature";
        return FALSE;
    }
    // These are raw values from the file. None may be used as a position or loop bound before its
    // own check further down.
    cLayout.m_nPartyOffset = Get32(pGame, H_PARTY_OFFSET);
    cLayout.m_nParty = Get32(pGame, H_PARTY_COUNT);
    cLayout.m_nGlobalOffset = Get32(pGame, H_GLOBAL_OFFSET);
    cLayout.m_nGlobals = Get32(pGame, H_GLOBAL_COUNT);
    cLayout.m_nVariableOffset = Get32(pGame, H_VARIABLE_OFFSET);
    cLayout.m_nVariables = Get32(pGame, H_VARIABLE_COUNT);
    cLayout.m_nJournal = Get32(pGame, H_JOURNAL_COUNT);
    cLayout.m_nJournalOffset = Get32(pGame, H_JOURNAL_OFFSET);
    cLayout.m_nFamiliarOffset = Get32(pGame, H_FAMILIAR_OFFSET);
    cLayout.m_nVersion = Get32(pGame, H_VERSION);
    cLayout.m_nFormation = Get16(pGame, H_FORMATION);
    const DWORD nReserved = Get32(pGame, H_RESERVED_COUNT);

    // Kept in 64 bits because counts and sizes from the file are 32-bit, and their products could
    // wrap round to a sum that happens to match.
    ULONGLONG nCount = CVntGame::GAMERECORD_HEADER_SIZE;
    // Checked first, so that the party count is small before it is added to the other count in the
    // loop below.
    if (cLayout.m_nParty > CVNTGAME_MAX_CHARACTERS) {
        sWhy.Format("%u party members", cLayout.m_nParty);
        return FALSE;
    }
    if (!cReader.HasRoomFor(cLayout.m_nPartyOffset, cLayout.m_nParty, RECORD_SIZE)) {
        sWhy.Format("%u party records at %u lie past the end", cLayout.m_nParty, cLayout.m_nPartyOffset);
        return FALSE;
    }
    if (!cReader.HasRoomFor(cLayout.m_nGlobalOffset, cLayout.m_nGlobals, RECORD_SIZE)) {
        sWhy.Format("%u creature records at %u lie past the end", cLayout.m_nGlobals, cLayout.m_nGlobalOffset);
        return FALSE;
    }
    // One loop covers both sections, party first. With 2 party records and 3 others, i = 3 is
    // creature record 1, read from the global offset.
    for (DWORD i = 0; i < cLayout.m_nParty + cLayout.m_nGlobals; i++) {
        const BOOL bParty = i < cLayout.m_nParty;
        const DWORD nIndex = bParty ? i : i - cLayout.m_nParty;
        const DWORD nAt = bParty ? cLayout.m_nPartyOffset : cLayout.m_nGlobalOffset;
        CGameSaveCharacter cRecord;
        // Copied out because a record can start at any byte, where reading it in place as a struct
        // could be misaligned.
        memcpy(static_cast<void*>(&cRecord), pGame + nAt + nIndex * RECORD_SIZE, RECORD_SIZE);
        nCount += RECORD_SIZE;
        if (!CheckCreatureRecord(cReader, cRecord, nCount, sWhy, bParty ? "party record" : "creature record", nIndex)) {
            return FALSE;
        }
    }
    // Only the size is taken into account; the entries are not read.
    nCount += static_cast<ULONGLONG>(nReserved) * RESERVED_SIZE;
    // Marshal leaves both variable fields 0 when there are no variables, so the offset means
    // something only with a count.
    if (cLayout.m_nVariables != 0 &&
        !cReader.HasRoomFor(cLayout.m_nVariableOffset, cLayout.m_nVariables, VARIABLE_SIZE)) {
        sWhy.Format("%u variables at %u lie past the end", cLayout.m_nVariables, cLayout.m_nVariableOffset);
        return FALSE;
    }
    nCount += static_cast<ULONGLONG>(cLayout.m_nVariables) * VARIABLE_SIZE;
    if (cLayout.m_nJournal != 0) {
        // The journal takes its count as a WORD when it is read back. Without the upper limit,
        // 65537 entries would be cut to 1.
        if (cLayout.m_nJournal > 0xFFFF ||
            !cReader.HasRoomFor(cLayout.m_nJournalOffset, cLayout.m_nJournal, JOURNAL_SIZE)) {
            sWhy.Format("%u journal entries at %u lie past the end", cLayout.m_nJournal, cLayout.m_nJournalOffset);
            return FALSE;
        }
        for (DWORD i = 0; i < cLayout.m_nJournal; i++) {
            // The chapter lies 8 bytes into a journal entry. It is checked here so that the
            // journal is never handed a chapter it has no place for.
            const WORD nChapter = Get16(pGame, cLayout.m_nJournalOffset + i * JOURNAL_SIZE + 8);
            if (nChapter >= CGAMEJOURNAL_NUM_CHAPTERS) {
                sWhy.Format("journal entry %u is in chapter %u", i, nChapter);
                return FALSE;
            }
        }
    }
    nCount += static_cast<ULONGLONG>(cLayout.m_nJournal) * JOURNAL_SIZE;
    if (cLayout.m_nFamiliarOffset != 0) {
        // The block itself has to fit before the counts and the name position are read from it.
        if (!cReader.HasRoom(cLayout.m_nFamiliarOffset, FAMILIAR_BLOCK_SIZE)) {
            sWhy.Format("the familiar block at %u lies past the end", cLayout.m_nFamiliarOffset);
            return FALSE;
        }
        // Added up in 64 bits and compared with the record's length before it is narrowed: counts
        // adding up to 4294967297 would otherwise become 1 and pass.
        ULONGLONG nEntries = 0;
        for (DWORD i = 0; i < FAMILIAR_POOLS; i++) nEntries += Get32(pGame, cLayout.m_nFamiliarOffset + FAMILIAR_COUNTS_AT + 4 * i);
        const DWORD nEntriesAt = Get32(pGame, cLayout.m_nFamiliarOffset + FAMILIAR_ENTRIES_AT);
        if (nEntries > nGame || !cReader.HasRoomFor(nEntriesAt, static_cast<DWORD>(nEntries), FAMILIAR_NAME_SIZE)) {
            sWhy.Format("%llu familiar names at %u lie past the end", static_cast<unsigned long long>(nEntries), nEntriesAt);
            return FALSE;
        }
        cLayout.m_nFamiliarEntries = static_cast<DWORD>(nEntries);
        nCount += FAMILIAR_BLOCK_SIZE + nEntries * FAMILIAR_NAME_SIZE;
    }
    // An exact match is required, so a file cut short or with bytes added at its end is refused. A
    // section added to Marshal has to be added to this sum too, or the game refuses its own saves.
    if (nCount != nGame) {
        sWhy.Format("its sections add up to %llu bytes of %u", static_cast<unsigned long long>(nCount), nGame);
        return FALSE;
    }
    return TRUE;
}

// Which save a record belongs to, for its lines.
CString RecordSource(const CString& sSave) {
    CString s;
    // Without a save name the lines simply say "Game record".
    if (sSave.IsEmpty()) return CString("Game record");
    s.Format("Game record of save \"%s\"", static_cast<LPCSTR>(sSave));
    return s;
}

// How a record names its creature for the player: its stored name, else
// the creature file it names, else its place among the records.
CString RecordName(const CGameSaveCharacter& cRecord, DWORD nIndex) {
    // One byte longer than the field and zero-filled, since a stored name may fill the whole field
    // with no terminator.
    char szName[CGameSaveCharacter::TEXT_SIZE + 1] = {};
    memcpy(szName, cRecord.m_name, CGameSaveCharacter::TEXT_SIZE);
    CString s(szName);
    for (int i = 0; i < s.GetLength(); i++) {
        // A control character, such as a line break, would spoil the log line and the player's
        // message, so the place is used instead, counted from 1: index 0 gives "member 1". The
        // cast keeps bytes from 0x80 up from counting as negative and so as control characters.
        if (static_cast<unsigned char>(s[i]) < 0x20) return CString("member ") + CString(std::to_string(nIndex + 1).c_str());
    }
    if (!s.IsEmpty()) return s;
    // Reached only when the stored name is empty.
    if (cRecord.m_creatureResRef[0] != 0) return CResRef(cRecord.m_creatureResRef).GetResRefString();
    s.Format("member %u", nIndex + 1);
    return s;
}

// A voice folder that is no plain name is left out of the record, with a
// line naming the save and the creature, before the creature reads it.
void DropVoiceFolderOutside(CGameSaveCharacter& cRecord, const CString& sCreature) {
    // Works on the caller's copy of the record, as the game bytes are const, so it has to run
    // between copying the record and UnmarshalSaveCharacter.
    char szFolder[CGameSaveCharacter::TEXT_SIZE + 1] = {};
    memcpy(szFolder, cRecord.m_soundFolder, CGameSaveCharacter::TEXT_SIZE);
    // An empty field names no folder and needs no line in the log.
    if (szFolder[0] == 0 || IsPlainFileName(szFolder, CGameSaveCharacter::TEXT_SIZE)) return;
    PlatformLog("%s names the voice folder \"%s\", which is no plain name; left out", static_cast<LPCSTR>(sCreature),
                szFolder);
    // The whole field is cleared, not just its first byte, so nothing of the refused name stays in
    // the record.
    memset(cRecord.m_soundFolder, 0, sizeof(cRecord.m_soundFolder));
}

// The creature of a record: from the embedded file or the named resource.
// null with the reason when it cannot be had, bMissing set when a named
// file is not to be had.
CGameSprite* BuildCreature(const BYTE* pGame, const CGameSaveCharacter& cRecord, BOOL& bMissing, CString& sWhy) {
    // Both results are reset first, as a caller tells a missing file from an unusable embedded one
    // by bMissing alone. Unmarshal refuses the whole record for a missing file among the global
    // creatures, but in the party leaves out only that member.
    bMissing = FALSE;
    sWhy.Empty();
    if (cRecord.m_creatureResRef[0] != 0) {
        const CResRef cName(cRecord.m_creatureResRef);
        CGameSprite* pSprite =
            CGameSprite::CreateFromResource(cName, 0, CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF, -1, -1, 0);
        if (pSprite == nullptr) {
            sWhy.Format("names creature file %s, which is not found or cannot be read",
                        static_cast<LPCSTR>(cName.GetResRefString()));
            bMissing = TRUE;
        }
        return pSprite;
    }
    // The same test as in CheckCreatureRecord. Past it, CheckRecord has already shown that the
    // offset and size lie inside the record, so the bytes can be read with no further check.
    if (cRecord.m_creatureOffset == 0 || cRecord.m_creatureSize == 0) {
        sWhy = "holds no creature: it names no creature file and stores none";
        return nullptr;
    }
    // Checked here, so that the refusal names the save and the record.
    CCreatureFileLayout cLayout;
    CString sFault;
    if (!cLayout.Read(pGame + cRecord.m_creatureOffset, cRecord.m_creatureSize, sFault)) {
        sWhy = "stores a creature file that " + sFault;
        return nullptr;
    }
    CGameSprite* pSprite = new CGameSprite(pGame + cRecord.m_creatureOffset, cRecord.m_creatureSize, 0,
                                           CGameSprite::EXPIRY_NEVER, 0, 0, 0x7FFFFFFF, -1, -1, 0);
    // A constructor returns nothing, so a refused creature shows only by its invalid id. It must
    // be deleted here, as the caller gets null and could not free it.
    if (pSprite->m_id == CGameObjectArray::INVALID_INDEX) {
        sWhy = "stores a creature that is refused";
        delete pSprite;
        return nullptr;
    }
    return pSprite;
}

// Experience caps of the first record versions.
void ApplyVersionFixes(CGameSprite* pSprite, DWORD nVersion) {
    DWORD nCap = 0;
    if (nVersion == 0) nCap = EXPERIENCE_CAP_V0;
    if (nVersion == 1) nCap = EXPERIENCE_CAP_V1;
    // A cap of 0 stands for the versions that have none; their creatures are left as they are.
    if (nCap == 0) return;
    DWORD nXP = 0;
    // The experience is four raw bytes inside the creature's base stats, so it is copied out and
    // back rather than read through a cast pointer.
    memcpy(&nXP, &pSprite->BaseStat(CREATURE_EXPERIENCE), 4);
    if (nXP > nCap) memcpy(&pSprite->BaseStat(CREATURE_EXPERIENCE), &nCap, 4);
}

void AddNamed(CVariableHash& cNamed, CGameSprite* pSprite) {
    CVariable cVariable;
    cVariable.SetName(pSprite->GetScriptName());
    // The table keeps the object id and not a pointer, so the creature has to be looked up again
    // when the name is used.
    cVariable.m_nValue = pSprite->GetId();
    cNamed.AddKey(cVariable);
}

// A plot variable with a value, made when it is missing.
void SetPlotVariable(CVariableHash& cVariables, LPCSTR szName, LONG nValue) {
    CVariable* pVariable = cVariables.FindKey(szName);
    // Changed in place, so the table does not get a second variable of the same name.
    if (pVariable != nullptr) {
        pVariable->m_nValue = nValue;
        return;
    }
    CVariable cVariable;
    cVariable.SetName(szName);
    cVariable.m_nValue = nValue;
    cVariables.AddKey(cVariable);
}

// Of the world screen's panels (each with the control that counts), only the
// first that is active is looked at: its control when that is active, else
// null.
CUIControlBase* ActiveControlOfFirstPanel(CKestraScreenDoor* pWorld,
                                          std::initializer_list<std::pair<DWORD, DWORD>> lPanels) {
    for (const std::pair<DWORD, DWORD>& c : lPanels) {
        CUIPanel* pPanel = pWorld->GetManager()->GetPanel(c.first);
        if (pPanel == nullptr || !pPanel->m_bActive) continue;
        CUIControlBase* pControl = pPanel->GetControl(c.second);
        // Returns even when this gives null. For the list {12, 3}, {22, 3}, an active panel 12
        // whose control 3 is inactive means panel 22 is not asked.
        return pControl != nullptr && pControl->m_bActive ? pControl : nullptr;
    }
    return nullptr;
}

// How the player left the world screen's panels, as the record keeps it.
DWORD InterfaceFlags() {
    CScreenWorldDoor* pWorld = World();
    // Without the loaded layout there is nothing to read, and 0 records everything as shown and
    // open.
    if (pWorld == nullptr || !WorldScreen()->GetManager()->m_bLoaded) return 0;
    DWORD dwFlags = 0;
    CKestraScreenDoor* pWorldScreen = WorldScreen();
    if (ActiveControlOfFirstPanel(pWorldScreen, {{12, 3}, {22, 3}}) != nullptr) dwFlags |= FLAG_MESSAGES_LARGER;
    if (ActiveControlOfFirstPanel(pWorldScreen, {{7, 0}, {18, 0}, {13, 0}, {19, 0}}) != nullptr) {
        // Both bits are set because RestoreMessagePanels gets to the largest window by way of the
        // larger one.
        dwFlags |= FLAG_MESSAGES_LARGER | FLAG_MESSAGES_LARGEST;
    }
    // A pause shows a hidden interface only until play goes on, and a
    // session's save pauses the game before the record is written: the
    // interface the player hid is kept hidden.
    if (pWorld->IsInterfaceHidden() || pWorld->m_nPauseUnhides > 0) dwFlags |= FLAG_INTERFACE_HIDDEN;
    if (!pWorld->m_bLeftPanelShown) dwFlags |= FLAG_LEFT_PANEL_CLOSED;
    if (!pWorld->m_bRightPanelShown) dwFlags |= FLAG_RIGHT_PANEL_CLOSED;
    return dwFlags;
}

// The message windows grown as they were: their buttons are pressed as the
// player pressed them.
void RestoreMessagePanels(DWORD dwFlags) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr || !WorldScreen()->GetManager()->m_bLoaded) return;
    auto Press = [](CUIControlBase* pControl) {
        // The control's own position is passed, so the release counts as being over the button. A
        // null control is skipped, as the lookup may find none.
        if (pControl != nullptr) pControl->OnLButtonUp(pControl->m_nX, pControl->m_nY);
    };
    CKestraScreenDoor* pWorldScreen = WorldScreen();
    // The order of these two presses matters. The second looks in panels 12 and 22, the ones
    // InterfaceFlags takes as the sign of the larger window, and they are not looked for until the
    // first press has had its effect.
    if ((dwFlags & FLAG_MESSAGES_LARGER) != 0) Press(ActiveControlOfFirstPanel(pWorldScreen, {{4, 2}, {14, 0}, {21, 0}}));
    if ((dwFlags & FLAG_MESSAGES_LARGEST) != 0) Press(ActiveControlOfFirstPanel(pWorldScreen, {{12, 0}, {22, 0}}));
}

// The area map's notes shown or hidden as the save has them, through the
// map's own toggle as the player clicks it: its button and the map keep in
// step with the flag. Without the map's layout only the flag is set.
void RestoreNotesShown(CVntGame& cGame, BOOL bShown) {
    // Compared as truth values, since the flag may hold any nonzero number for on.
    auto Agrees = [&]() { return (cGame.m_bGameFlag2 != 0) == (bShown != 0); };
    // The click below flips the flag, so clicking when it already agrees would undo the right
    // state.
    if (Agrees()) return;
    CKestraScreenDoor* pMap = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetScreen(KESTRA_SCREEN_MAP) : nullptr;
    CUIPanel* pPanel = pMap != nullptr && pMap->GetManager()->m_bLoaded ? pMap->GetManager()->GetPanel(2) : nullptr;
    CUIControlButton* pToggle = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(3)) : nullptr;
    if (pToggle != nullptr) pToggle->OnLButtonClick(0, 0);
    // Also covers a click that did not change the flag, so the saved state holds in every case.
    if (!Agrees()) cGame.m_bGameFlag2 = bShown ? 1 : 0;
}

// The party's scripts switched as the save has them, through the world
// screen's party-AI toggle as the player clicks it, so its button says what
// the game does. Without the world screen's layout only the flag is set.
void RestoreScriptsEnabled(CVntGame& cGame, BOOL bEnabled) {
    auto Agrees = [&]() { return (cGame.m_bScriptsEnabled != 0) == (bEnabled != 0); };
    // Needed for the same reason as in RestoreNotesShown: the toggle flips whatever state it
    // finds.
    if (Agrees()) return;
    CKestraScreenDoor* pWorld = g_pKestraTalvik != nullptr ? WorldScreen() : nullptr;
    CUIPanel* pPanel = pWorld != nullptr && pWorld->GetManager()->m_bLoaded
                           ? pWorld->GetManager()->GetPanel(KESTRASCREEN_PANEL_WORLD_PARTY_BUTTONS)
                           : nullptr;
    CUIControlButton* pToggle = pPanel != nullptr
                                    ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(KESTRASCREEN_CONTROL_PARTY_AI))
                                    : nullptr;
    if (pToggle != nullptr) pToggle->OnLButtonClick(0, 0);
    // Sets the flag directly when there was no button, or when its click left the flag as it was.
    if (!Agrees()) cGame.m_bScriptsEnabled = bEnabled ? 1 : 0;
}

// The side panels and the hidden interface, only where the player may
// hide it and only as the host: a guest takes the host's world as it comes.
void RestoreInterfaceLayout(DWORD dwFlags) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr || !g_pKestraTalvik->m_bHideInterfaceEnabled || !Hosting()) {
        return;
    }
    // ToggleSidePanel flips the panel, so it is called only for one still shown; otherwise a
    // closed panel would open. A cleared flag does nothing: this function closes panels but does
    // not open them.
    if ((dwFlags & FLAG_LEFT_PANEL_CLOSED) != 0 && pWorld->m_bLeftPanelShown) pWorld->ToggleSidePanel(TRUE);
    if ((dwFlags & FLAG_RIGHT_PANEL_CLOSED) != 0 && pWorld->m_bRightPanelShown) pWorld->ToggleSidePanel(FALSE);
    if ((dwFlags & FLAG_INTERFACE_HIDDEN) != 0) pWorld->HideInterface();
}

}  // namespace

// Builds the record in two passes. The creatures, variables and journal are captured first and
// their sizes added up, then everything is written into one zeroed buffer of exactly that size. On
// success the caller owns the array in *pGame and frees it with delete[]; on FALSE it is null and
// *nGame is 0, so a failed save leaves no half-written record.
BOOL CVntGame::Marshal(BYTE** pGame, LONG* nGame, BOOL bProgress) {
    TK_ASSERT_MSG(pGame != nullptr && nGame != nullptr, "pGame != NULL && nGame != NULL");
    *pGame = nullptr;
    *nGame = 0;
    const DWORD nCreatures = static_cast<DWORD>(m_lstGlobalCreatures.GetCount()) + static_cast<DWORD>(m_nCharacters);
    // The zero test guards the division. The remainder is dropped: 3 creatures give steps of
    // 729166, so the bar can end a few units short of its total.
    const DWORD nStep = nCreatures != 0 ? SAVE_CREATURE_UNITS / nCreatures : 0;
    const DWORD nClosing = nCreatures != 0 ? SAVE_CLOSING_STEP : 2500000;
    auto Step = [&](DWORD n) {
        if (bProgress) AdvanceProgressBar(n);
    };
    // The record's first step draws and tells the others at once.
    if (bProgress) AdvanceProgressBar(0, TRUE);
    CGameArea* pVisible = m_visibleArea < CVNTGAME_MAX_AREAS ? m_gameAreas[m_visibleArea] : nullptr;

    // A creature another thread holds is waited for; one that cannot be had
    // at all fails the save rather than leave a hole in the party.
    auto Capture = [&](LONG nId, std::vector<SCaptured>& aOut, BOOL& bInVisible) -> BOOL {
        Step(nStep);
        CGameSprite* pSprite = static_cast<CGameSprite*>(
            m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
        if (pSprite == nullptr) {
            PlatformLog("Saving the game: creature %d cannot be read; nothing is saved", nId);
            return FALSE;
        }
        // The entry is added first and filled in place, which spares copying the creature file.
        aOut.emplace_back();
        pSprite->MarshalSaveCharacter(aOut.back().m_cRecord, aOut.back().m_aFile, FALSE);
        // Compared while the share is still held; the sprite must not be touched after the release
        // below.
        bInVisible = pVisible != nullptr && pSprite->m_pArea == pVisible;
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        return TRUE;
    };
    std::vector<SCaptured> aParty;
    std::vector<SCaptured> aGlobals;
    // Stays 0, the first party record, when no member is in the visible area.
    WORD nVisibleMember = 0;
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        // Empty slots leave no gap in the records. With slots 0 and 3 filled and the member in
        // slot 3 visible, the value stored is 1. When several members are in the visible area, the
        // last one is kept.
        if (m_aCharacters[nSlot] == CGameObjectArray::INVALID_INDEX) continue;
        BOOL bInVisible = FALSE;
        if (!Capture(m_aCharacters[nSlot], aParty, bInVisible)) return FALSE;
        // The reader matches this against the record's position.
        if (bInVisible) nVisibleMember = static_cast<WORD>(aParty.size() - 1);
    }
    for (POSITION pos = m_lstGlobalCreatures.GetHeadPosition(); pos != nullptr;) {
        // The list stores object ids in its pointers. Unmarshal adds them with the reverse cast,
        // and the two have to stay alike.
        const LONG nId = static_cast<LONG>(reinterpret_cast<intptr_t>(m_lstGlobalCreatures.GetNext(pos)));
        BOOL bInVisible = FALSE;
        if (!Capture(nId, aGlobals, bInVisible)) return FALSE;
    }

    CVariable* pVariables = nullptr;
    WORD nVariables = 0;
    if (!m_variables.Marshal(pVariables, nVariables)) return FALSE;
    // The array is copied and freed at once, so that the size refusal below can return without
    // leaking it.
    std::vector<CVariable> aVariables(pVariables, pVariables + nVariables);
    delete[] pVariables;
    std::vector<CSavedGameJournalEntry> aJournal(m_cJournal.GetCount());
    if (!aJournal.empty()) m_cJournal.MarshalEntries(aJournal.data());
    ULONGLONG nFamiliars = 0;
    // Counted before anything is written, because the buffer is not grown later.
    for (const CPtrList& lPool : m_aAlignmentLevelLists) nFamiliars += static_cast<ULONGLONG>(lPool.GetCount());

    ULONGLONG nSize = GAMERECORD_HEADER_SIZE + static_cast<ULONGLONG>(aParty.size() + aGlobals.size()) * RECORD_SIZE;
    for (const std::vector<SCaptured>* pList : {&aParty, &aGlobals}) {
        for (const SCaptured& c : *pList) nSize += c.m_aFile.size();
    }
    nSize += static_cast<ULONGLONG>(aVariables.size()) * VARIABLE_SIZE + aJournal.size() * JOURNAL_SIZE +
             FAMILIAR_BLOCK_SIZE + nFamiliars * FAMILIAR_NAME_SIZE;
    // The length is handed out as a signed LONG, which could not hold a larger one.
    if (nSize > 0x7FFFFFFF) {
        PlatformLog("Saving the game: a record of %llu bytes is too large; nothing is saved",
                    static_cast<unsigned long long>(nSize));
        return FALSE;
    }
    Step(nClosing);

    // Zero-filled, so a field that is not written below, such as the variable offset of a game
    // without variables, reads as 0.
    std::vector<BYTE> a(static_cast<size_t>(nSize), 0);
    memcpy(a.data(), GAMERECORD_SIGNATURE, 8);
    // Stored in units of 15 and multiplied back on load, so up to 14 are lost: 1000 is stored as
    // 66 and comes back as 990.
    Put32(a, H_TIME, m_worldTime.m_gameTime / 15);
    WORD nFormation = 0;
    // Runs from last to first so that the lowest match wins: a formation found at 1 and 3 is
    // stored as 1. With no match, 0 is stored.
    for (int i = NUM_QUICK_FORMATIONS - 1; i >= 0; i--) {
        if (m_aQuickFormations[i] == m_nCurrentFormation) nFormation = static_cast<WORD>(i);
    }
    Put16(a, H_FORMATION, nFormation);
    for (int i = 0; i < NUM_QUICK_FORMATIONS; i++) {
        Put16(a, H_QUICK_FORMATIONS + 2 * i, static_cast<WORD>(m_aQuickFormations[i]));
    }
    Put32(a, H_GOLD, m_nPartyGold);
    Put16(a, H_VISIBLE_MEMBER, nVisibleMember);
    // Only the weather's own settings go into the word: type, phase,
    // lightning and whether it is rising.
    if (CVantorel::s_pWeather != nullptr) Put16(a, H_WEATHER, CVantorel::s_pWeather->GetWeatherBits() & WEATHER_BITS);
    Put32(a, H_RESERVED_OFFSET, 0);
    Put32(a, H_RESERVED_COUNT, 0);
    CString sWorldMapArea;
    m_worldMapArea.CopyToString(sWorldMapArea);
    sWorldMapArea.MakeUpper();
    CResRef(sWorldMapArea).CopyToBytes(&a[H_WORLDMAP_AREA]);
    Put32(a, H_WORLDMAP_ENTRANCE, static_cast<DWORD>(m_nWorldMapEntrance));
    Put32(a, H_REPUTATION, static_cast<DWORD>(static_cast<LONG>(m_nReputation)));
    // With no master area the field stays zero, and Unmarshal loads an area only when the name
    // there is valid.
    if (m_pMasterArea != nullptr) m_pMasterArea->m_resRef.CopyToBytes(&a[H_MASTER_AREA]);
    DWORD dwFlags = 0;
    if (m_bScriptsEnabled == 0) dwFlags |= FLAG_SCRIPTS_OFF;
    if (m_bGameFlag2 == 0) dwFlags |= FLAG_NOTES_HIDDEN;
    dwFlags |= InterfaceFlags();
    Put32(a, H_FLAGS, dwFlags);
    Put32(a, H_VERSION, GAMERECORD_VERSION);

    DWORD nAt = GAMERECORD_HEADER_SIZE;
    // Records first, then the creature files they point at.
    auto Section = [&](std::vector<SCaptured>& aList, DWORD nOffsetField, DWORD nCountField) {
        Put32(a, nOffsetField, nAt);
        Put32(a, nCountField, static_cast<DWORD>(aList.size()));
        // The start of the records is kept while nAt moves on past all of them. With 2 records,
        // the first creature file begins at nRecords + 2 * RECORD_SIZE.
        const DWORD nRecords = nAt;
        nAt += static_cast<DWORD>(aList.size()) * RECORD_SIZE;
        for (size_t i = 0; i < aList.size(); i++) {
            Step(nStep);
            CGameSaveCharacter& cRecord = aList[i].m_cRecord;
            // Every saved creature is embedded. A name left here next to the embedded bytes would
            // make CheckCreatureRecord refuse the save.
            memset(cRecord.m_creatureResRef, 0, sizeof(cRecord.m_creatureResRef));
            cRecord.m_creatureOffset = aList[i].m_aFile.empty() ? 0 : nAt;
            cRecord.m_creatureSize = static_cast<DWORD>(aList[i].m_aFile.size());
            PutBytes(a, nAt, aList[i].m_aFile.data(), aList[i].m_aFile.size());
            nAt += cRecord.m_creatureSize;
            // The record is written after its creature file, as its offset and size are known only
            // by then.
            PutBytes(a, nRecords + static_cast<DWORD>(i) * RECORD_SIZE, &cRecord, RECORD_SIZE);
        }
    };
    Section(aParty, H_PARTY_OFFSET, H_PARTY_COUNT);
    Section(aGlobals, H_GLOBAL_OFFSET, H_GLOBAL_COUNT);
    // With no variables both header fields stay 0, the case CheckRecord skips.
    if (!aVariables.empty()) {
        Put32(a, H_VARIABLE_OFFSET, nAt);
        Put32(a, H_VARIABLE_COUNT, static_cast<DWORD>(aVariables.size()));
        PutBytes(a, nAt, aVariables.data(), aVariables.size() * VARIABLE_SIZE);
        nAt += static_cast<DWORD>(aVariables.size()) * VARIABLE_SIZE;
    }
    Put32(a, H_JOURNAL_OFFSET, nAt);
    Put32(a, H_JOURNAL_COUNT, static_cast<DWORD>(aJournal.size()));
    PutBytes(a, nAt, aJournal.data(), aJournal.size() * JOURNAL_SIZE);
    nAt += static_cast<DWORD>(aJournal.size()) * JOURNAL_SIZE;

    const DWORD nBlock = nAt;
    Put32(a, H_FAMILIAR_OFFSET, nBlock);
    PutBytes(a, nBlock, m_aGameData, sizeof(m_aGameData));
    // The names follow the block directly, so with a block at 1000 this field holds 1400.
    Put32(a, nBlock + FAMILIAR_ENTRIES_AT, nBlock + FAMILIAR_BLOCK_SIZE);
    nAt += FAMILIAR_BLOCK_SIZE;
    for (DWORD i = 0; i < FAMILIAR_POOLS; i++) {
        const CPtrList& lPool = m_aAlignmentLevelLists[i];
        // The names themselves do not say which pool they belong to. Only these counts, in the
        // same pool order as the reader's loop, divide them up.
        Put32(a, nBlock + FAMILIAR_COUNTS_AT + 4 * i, static_cast<DWORD>(lPool.GetCount()));
        for (POSITION pos = lPool.GetHeadPosition(); pos != nullptr;) {
            static_cast<const CResRef*>(lPool.GetNext(pos))->CopyToBytes(&a[nAt]);
            nAt += FAMILIAR_NAME_SIZE;
        }
    }
    // Holds only while the sections written match the sizes added up before the buffer was made; a
    // new section has to go into both.
    TK_ASSERT_MSG(nAt == a.size(), "cnt == (DWORD)*nGame");
    Step(nClosing);

    *pGame = new BYTE[a.size()];
    memcpy(*pGame, a.data(), a.size());
    *nGame = static_cast<LONG>(a.size());
    return TRUE;
}

// Judges a record without touching the game, so a save can be checked before it is loaded. It
// covers sections, counts and sizes but not the contents of the creature files, so Unmarshal can
// still fail on a record that passes.
BOOL CVntGame::CheckGameRecord(const BYTE* pData, DWORD nSize, CString& sWhy) {
    if (pData == nullptr || nSize == 0) {
        sWhy = "no bytes";
        return FALSE;
    }
    SLayout cLayout;
    return CheckRecord(pData, nSize, cLayout, sWhy);
}

// Restores the game in a fixed order: header state, global creatures, master area, party,
// portraits, variables, journal, familiars. CheckRecord runs before anything changes, and the
// later reads rely on it for their bounds. FALSE can still come after that, for a global
// creature's missing file or a party of which nobody can be brought back, and by then part of the
// state has been replaced.
BOOL CVntGame::Unmarshal(const BYTE* pGame, LONG nGameIn, BOOL bProgress) {
    // A negative length has to be caught before the cast, which would turn -1 into 4294967295.
    if (pGame == nullptr || nGameIn <= 0) {
        PlatformLog("Game record: no bytes; the record is refused");
        return FALSE;
    }
    const DWORD nGame = static_cast<DWORD>(nGameIn);
    SLayout cLayout;
    CString sWhy;
    if (!CheckRecord(pGame, nGame, cLayout, sWhy)) {
        Refuse(sWhy);
        return FALSE;
    }
    const BOOL bLeads = DecidesHere();

    m_worldTime.m_gameTime = Get32(pGame, H_TIME) * 15;
    // Has to follow the new time, from which the day or night state is worked out.
    m_worldTime.UpdateDayNightState();
    WORD nFormation = cLayout.m_nFormation;
    if (nFormation >= NUM_QUICK_FORMATIONS) {
        PlatformLog("Game record: quick formation %u of %d; the first is taken", nFormation, NUM_QUICK_FORMATIONS);
        nFormation = 0;
    }
    // A machine that does not decide keeps the quick formations and current formation it has.
    if (bLeads) {
        for (int i = 0; i < NUM_QUICK_FORMATIONS; i++) {
            m_aQuickFormations[i] = static_cast<SHORT>(Get16(pGame, H_QUICK_FORMATIONS + 2 * i));
        }
        m_nCurrentFormation = m_aQuickFormations[nFormation];
    }
    m_worldMapArea = CResRef(pGame + H_WORLDMAP_AREA);
    m_nWorldMapEntrance = static_cast<LONG>(Get32(pGame, H_WORLDMAP_ENTRANCE));
    m_nPartyGold = Get32(pGame, H_GOLD);
    const DWORD dwFlags = Get32(pGame, H_FLAGS);
    RestoreScriptsEnabled(*this, (dwFlags & FLAG_SCRIPTS_OFF) == 0);
    RestoreNotesShown(*this, (dwFlags & FLAG_NOTES_HIDDEN) == 0);
    RestoreMessagePanels(dwFlags);
    // Marshal widened the signed value to 32 bits, so the low 16 are enough: -5 is stored as
    // 0xFFFFFFFB, and 0xFFFB gives -5 again.
    m_nReputation = static_cast<SHORT>(Get32(pGame, H_REPUTATION) & 0xFFFF);
    // The areas read below apply the word to the visible area as it loads.
    if (CVantorel::s_pWeather != nullptr) {
        CVantorel::s_pWeather->SetWeatherBits(static_cast<WORD>(Get16(pGame, H_WEATHER) & WEATHER_BITS));
    }

    const DWORD nCreatures = cLayout.m_nParty + cLayout.m_nGlobals;
    const DWORD nStep = nCreatures != 0 ? LOAD_CREATURE_UNITS / nCreatures : 0;
    const DWORD nClosing = nCreatures != 0 ? LOAD_CLOSING_STEP : 1250000;
    auto Step = [&](DWORD n) {
        if (bProgress) AdvanceProgressBar(n);
    };
    // Each creature's step on the host lets the others' area loads go on.
    auto CreatureStep = [&] {
        // Without progress the area requests are not answered here either.
        if (!bProgress) return;
        AdvanceProgressBar(nStep);
        CSessionAreaMove::AnswerAreaRequestsMeanwhile();
    };
    if (bProgress) AdvanceProgressBar(0, TRUE);
    CProgressBar* pBar = g_pKestraTalvik != nullptr && bProgress ? &g_pKestraTalvik->m_cProgressBar : nullptr;
    // The first member adds nothing to the target: 4 party records add 3 * 3000000.
    if (pBar != nullptr && cLayout.m_nParty > 1) pBar->AddActionTarget((cLayout.m_nParty - 1) * PROGRESS_AREA);
    Step(nClosing);
    const CResRef cMasterArea(pGame + H_MASTER_AREA);
    if (pBar != nullptr && cMasterArea.IsValid()) pBar->AddActionTarget(PROGRESS_AREA);

    const CString sSource = RecordSource(m_sSaveGame);
    // Done before the master area is loaded, so that the creatures are in the list with their area
    // name set when that area comes to take them in.
    for (DWORD i = 0; i < cLayout.m_nGlobals; i++) {
        CreatureStep();
        CGameSaveCharacter cRecord;
        memcpy(static_cast<void*>(&cRecord), pGame + cLayout.m_nGlobalOffset + i * RECORD_SIZE, RECORD_SIZE);
        BOOL bMissing = FALSE;
        CString sWhy;
        CString sCreature;
        sCreature.Format("%s: creature record %u", static_cast<LPCSTR>(sSource), i);
        CGameSprite* pSprite = BuildCreature(pGame, cRecord, bMissing, sWhy);
        // A record with no creature at all is an empty place, as before.
        const BOOL bHasCreature =
            cRecord.m_creatureResRef[0] != 0 || (cRecord.m_creatureOffset != 0 && cRecord.m_creatureSize != 0);
        if (pSprite == nullptr && bHasCreature) {
            PlatformLog("%s %s; %s", static_cast<LPCSTR>(sCreature), static_cast<LPCSTR>(sWhy),
                        bMissing ? "the record is refused" : "left out");
        }
        // Only a named file that cannot be had ends the load. An embedded creature that is
        // refused, or an empty place, just falls through to the skip below.
        if (bMissing) return FALSE;
        if (pSprite == nullptr) continue;
        DropVoiceFolderOutside(cRecord, sCreature);
        pSprite->UnmarshalSaveCharacter(cRecord, FALSE, FALSE);
        // It joins its area when that area is loaded.
        pSprite->m_currentArea = CResRef(cRecord.m_areaName);
        if (cRecord.m_creatureResRef[0] != 0) pSprite->SetResRef(CResRef(cRecord.m_creatureResRef));
        m_lstGlobalCreatures.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(pSprite->GetId())));
        if (pSprite->GetAIType()->m_nEA == EA_FAMILIAR) AddCharacterToFamiliars(pSprite->GetId());
        ApplyVersionFixes(pSprite, cLayout.m_nVersion);
        AddNamed(m_namedCreatures, pSprite);
    }

    // Comes after the global creatures and before the party, as creatures join their area when it
    // loads.
    if (cMasterArea.IsValid()) LoadArea(cMasterArea, 255, 0, static_cast<BYTE>(bProgress));

    // Members join in record order; the stored portrait places then give
    // the portrait order back.
    std::vector<std::pair<SHORT, LONG>> aPortraits;
    // Compared with the record's position in the file and not with a count of members who joined,
    // so a member left out does not shift it.
    const WORD nVisibleMember = Get16(pGame, H_VISIBLE_MEMBER);
    // A member who cannot be brought back is left out, named in the log
    // and to the player; the game goes on with the others.
    auto LeaveOut = [&](DWORD i, const CGameSaveCharacter& cRecord, const CString& sWhy) {
        const CString sName = RecordName(cRecord, i);
        PlatformLog("%s: party member %u (%s) %s; left out", static_cast<LPCSTR>(sSource), i,
                    static_cast<LPCSTR>(sName), static_cast<LPCSTR>(sWhy));
        MessagePosting::Post(new CMessageDisplayText(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX,
                                                     CString(), "Party member " + sName + " could not be brought back.",
                                                     0, 0xFFFF, -1, 0));
    };
    for (DWORD i = 0; i < cLayout.m_nParty; i++) {
        CreatureStep();
        CGameSaveCharacter cRecord;
        memcpy(static_cast<void*>(&cRecord), pGame + cLayout.m_nPartyOffset + i * RECORD_SIZE, RECORD_SIZE);
        BOOL bMissing = FALSE;
        CString sWhy;
        CString sMember;
        sMember.Format("%s: party member %u (%s)", static_cast<LPCSTR>(sSource), i,
                       static_cast<LPCSTR>(RecordName(cRecord, i)));
        // Set only while the creature is built, and cleared before the result is looked at, so the
        // early continue cannot leave it on.
        m_bInLoadParty = 1;
        CGameSprite* pSprite = BuildCreature(pGame, cRecord, bMissing, sWhy);
        m_bInLoadParty = 0;
        if (pSprite == nullptr) {
            LeaveOut(i, cRecord, sWhy);
            continue;
        }
        if (cRecord.m_creatureResRef[0] != 0) pSprite->SetResRef(CResRef(cRecord.m_creatureResRef));
        if (pBar != nullptr && i > 0) pBar->AddActionTarget(0);
        const LONG nId = pSprite->GetId();
        DropVoiceFolderOutside(cRecord, sMember);
        pSprite->UnmarshalSaveCharacter(cRecord, TRUE, bProgress);
        // The record's reading has put it in the party unless its area could
        // not be had.
        if (GetCharacterPortraitNum(nId) == -1 && !AddCharacterToParty(nId, -1)) {
            // The creature was built but has no place in the party, so it gets no portrait and no
            // entry among the named creatures.
            LeaveOut(i, cRecord, "cannot join the party");
            continue;
        }
        // A negative slot is replaced by a number above every valid slot, so such a member sorts
        // to the end.
        aPortraits.emplace_back(cRecord.GetPartySlot() < 0 ? CVNTGAME_MAX_CHARACTERS : cRecord.GetPartySlot(), nId);
        if (i == nVisibleMember && pSprite->m_pArea != nullptr) {
            // The record stores no area number, so the visible area is found by searching for the
            // one this member stands in.
            for (BYTE n = 0; n < CVNTGAME_MAX_AREAS; n++) {
                if (m_gameAreas[n] == pSprite->m_pArea) m_visibleArea = n;
            }
        }
        // The creature is changed only under this lock, and the release belongs to a lock that was
        // obtained, so both stay inside the test.
        CGameSprite* pDenied = DenyCreature(nId);
        if (pDenied != nullptr) {
            ApplyVersionFixes(pDenied, cLayout.m_nVersion);
            AddNamed(m_namedCreatures, pDenied);
            ReleaseDenyCreature(nId);
        }
    }
    // A record with no party members at all is allowed; the load stops only when there were some
    // and none came back.
    if (cLayout.m_nParty != 0 && aPortraits.empty()) {
        PlatformLog("%s: no party member could be brought back; the load stops", static_cast<LPCSTR>(sSource));
        return FALSE;
    }
    // The sort is stable, so members with the same slot keep their record order. Slots 2, -1 and 0
    // come out as the third, first and second record.
    std::stable_sort(aPortraits.begin(), aPortraits.end(),
                     [](const std::pair<SHORT, LONG>& l, const std::pair<SHORT, LONG>& r) { return l.first < r.first; });
    // Places are handed out from 0 without gaps: members stored in slots 0, 2 and 5 get portraits
    // 0, 1 and 2.
    for (size_t i = 0; i < aPortraits.size() && i < CVNTGAME_MAX_CHARACTERS; i++) {
        m_aCharacterPortraits[i] = aPortraits[i].second;
        EnablePortrait(static_cast<SHORT>(i), TRUE);
    }

    UpdateActionBar();
    // Needs the party filled in, as it takes whoever is in the first slot.
    SetProtagonist(m_aCharacters[0]);
    if (cLayout.m_nVersion != GAMERECORD_VERSION) ChangeReputation(100, TRUE);
    RestoreInterfaceLayout(dwFlags);

    Step(nClosing);
    for (DWORD i = 0; i < cLayout.m_nVariables; i++) {
        CVariable cVariable;
        memcpy(static_cast<void*>(&cVariable), pGame + cLayout.m_nVariableOffset + i * VARIABLE_SIZE, VARIABLE_SIZE);
        m_variables.AddKey(cVariable);
    }
    // Comes after the loop above, so that the saved CHAPTER is overridden and not the other way
    // round. A record without that variable does not get one.
    if (m_bExpansionStart == 1) {
        if (CVariable* pChapter = m_variables.FindKey("CHAPTER")) pChapter->m_nValue = 1;
    }
    CVariable* pDoor = m_variables.FindKey("EXPANSION_DOOR");
    // Missing and 0 are treated alike: both become 1, while any other saved value is kept.
    if (pDoor == nullptr || pDoor->m_nValue == 0) SetPlotVariable(m_variables, "EXPANSION_DOOR", 1);
    CVariable* pInit = m_variables.FindKey("9101_VASKEL_INIT");
    // Set only while the init variable is missing or 0; once that has a value, the spawn variable
    // stays as the record had it.
    if (pInit == nullptr || pInit->m_nValue == 0) SetPlotVariable(m_variables, "9101_SPAWN_VASKEL", 1);

    Step(nClosing);
    // Emptied even when the record has no entries, so that nothing of an earlier journal remains.
    m_cJournal.ClearAll();
    if (cLayout.m_nJournal != 0) {
        std::vector<CSavedGameJournalEntry> aEntries(cLayout.m_nJournal);
        memcpy(aEntries.data(), pGame + cLayout.m_nJournalOffset, aEntries.size() * JOURNAL_SIZE);
        // The cast loses nothing, as CheckRecord refuses more than 0xFFFF entries.
        m_cJournal.UnmarshalEntries(aEntries.data(), static_cast<WORD>(aEntries.size()));
    }

    if (cLayout.m_nFamiliarOffset != 0) {
        const BYTE* pBlock = pGame + cLayout.m_nFamiliarOffset;
        memcpy(m_aGameData, pBlock, sizeof(m_aGameData));
        // Set once and carried across all pools. With counts 2, 0 and 1, the first pool takes the
        // names at nAt and nAt + 8, the second none, and the third the one at nAt + 16.
        DWORD nAt = Get32(pBlock, FAMILIAR_ENTRIES_AT);
        for (DWORD i = 0; i < FAMILIAR_POOLS; i++) {
            const DWORD nCount = Get32(pBlock, FAMILIAR_COUNTS_AT + 4 * i);
            for (DWORD n = 0; n < nCount; n++) {
                // The pool keeps a raw pointer to a new object, so whatever empties the pool also
                // has to delete its entries.
                m_aAlignmentLevelLists[i].AddTail(new CResRef(pGame + nAt));
                nAt += FAMILIAR_NAME_SIZE;
            }
        }
    }
    Step(nClosing);
    return TRUE;
}
