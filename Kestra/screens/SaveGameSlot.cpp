/*
 * Builds the list of saved games for a screen and draws their pictures. EnumerateGameSlots walks
 * the save folders, splits each name with ParseFolderName, reads time and chapter with
 * ReadGameRecordHeader and loads the pictures into an entry the list owns. A part that cannot be
 * read stays empty and the save is still listed. The entry count, the first visible entry and the
 * highest save number are shared by the other methods, so the list must be enumerated before
 * folder names are made or slots drawn.
 */
#include "screens/SaveGameSlot.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "base/TkReader.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "video/image/TkVidBitmap.h"

namespace {

constexpr char GAME_RECORD_FILE[] = "QUORVEL.GAM";
constexpr char SCREEN_SHOT_FILE[] = "QUORVEL.BMP";
constexpr char GAME_RECORD_SIGNATURE[] = "GAMEV1.1";
constexpr char WORKING_FOLDER[] = "default";
constexpr char CHAPTER_VARIABLE[] = "CHAPTER";
// Header words of the game record: the clock in seconds and the variables.
constexpr DWORD HEADER_TIME = 8;
constexpr DWORD HEADER_VARIABLE_OFFSET = 56;
constexpr DWORD HEADER_VARIABLE_COUNT = 60;
// The stride between variables. The third one starts 168 bytes after the table's offset, and its
// value lies 40 bytes further on, at 208.
constexpr DWORD VARIABLE_SIZE = 84;
constexpr DWORD VARIABLE_NAME_SIZE = 32;
constexpr DWORD VARIABLE_VALUE = 40;
constexpr DWORD TICKS_PER_SECOND = 15;
// The most a folder's run of digits counts for: nine digits, so that the
// next number still fits.
constexpr LONG MAX_SAVE_NUMBER = 999999999;
// Chapter 255 asks the chapter table for the running game's chapter.
constexpr LONG CURRENT_CHAPTER = 255;

}  // namespace

CSaveGameSlot::CSaveGameSlot() : m_nGameTime(0), m_nChapter(0) {}

CSaveGameSlot::~CSaveGameSlot() {
    FreePicture(m_resScreenShot);
    for (CResBitmap& cPortrait : m_resPortraits) FreePicture(cPortrait);
}

// "000000012-Inn" gives number 12 and name Inn; "-Inn" gives Inn and -1. Without a dash right
// after the digits, as in "12" or "Inn", the whole name is kept and the number is -1.
void CSaveGameSlot::ParseFolderName(const CString& sName, CString& sSlotName, LONG& nSaveNumber) {
    const CString sDigits = sName.SpanIncluding("0123456789");
    const int nRun = sDigits.GetLength();
    if (nRun < sName.GetLength() && sName[nRun] == '-') {
        sSlotName = sName.Mid(nRun + 1);
        if (nRun == 0) {
            nSaveNumber = -1;
            return;
        }
        LONGLONG nValue = 0;
        // Stops as soon as the value passes the limit, so a run of digits of any length fits in 64
        // bits: 12345678901 stops at 1234567890 and is stored as 999999999.
        for (int i = 0; i < nRun && nValue <= MAX_SAVE_NUMBER; i++) nValue = nValue * 10 + (sDigits[i] - '0');
        nSaveNumber = static_cast<LONG>(std::min<LONGLONG>(nValue, MAX_SAVE_NUMBER));
        return;
    }
    sSlotName = sName;
    nSaveNumber = -1;
}

// Outputs are cleared first, so a refused record leaves time and chapter at zero. sWhy is written
// only on failure.
BOOL CSaveGameSlot::ReadGameRecordHeader(const BYTE* pData, DWORD nSize, DWORD& nGameTime, LONG& nChapter,
                                         CString& sWhy) {
    nGameTime = 0;
    nChapter = 0;
    CReader cReader(pData, nSize);
    if (nSize < CVntGame::GAMERECORD_HEADER_SIZE) {
        sWhy.Format("%u bytes are shorter than the header", nSize);
        return FALSE;
    }
    if (!cReader.Matches(0, GAME_RECORD_SIGNATURE, 8)) {
        sWhy = "no \"GAMEV1.1\" signature";
        return FALSE;
    }
    DWORD nSeconds = 0;
    DWORD nOffset = 0;
    DWORD nCount = 0;
    cReader.DwordAt(HEADER_TIME, nSeconds);
    cReader.DwordAt(HEADER_VARIABLE_OFFSET, nOffset);
    cReader.DwordAt(HEADER_VARIABLE_COUNT, nCount);
    // With no variables the offset is not looked at. Otherwise the whole table must lie inside the
    // data, because the loop below reads it through a raw pointer.
    if (nCount != 0 && !cReader.HasRoomFor(nOffset, nCount, VARIABLE_SIZE)) {
        sWhy.Format("%u variables at %u lie past the end", nCount, nOffset);
        return FALSE;
    }
    LONG nFound = 0;
    for (DWORD i = 0; i < nCount; i++) {
        const BYTE* pVariable = pData + nOffset + i * VARIABLE_SIZE;
        // Compares through the terminator, so a longer name such as CHAPTER2 does not match. At
        // most 32 bytes, the name field, are read.
        if (strncmp(reinterpret_cast<const char*>(pVariable), CHAPTER_VARIABLE, VARIABLE_NAME_SIZE) != 0) continue;
        DWORD nValue = 0;
        cReader.DwordAt(nOffset + i * VARIABLE_SIZE + VARIABLE_VALUE, nValue);
        // The last of several wins, as when the game reads the record.
        nFound = static_cast<LONG>(nValue);
    }
    // The record holds seconds, the slot holds ticks: 3600 seconds become 54000.
    nGameTime = nSeconds * TICKS_PER_SECOND;
    // No chapter variable, or a value that turns negative as a LONG, counts as chapter 0.
    nChapter = std::max<LONG>(nFound, 0);
    return TRUE;
}

BOOL CSaveGameSlot::ReadPicture(CResBitmap& cHolder, const CString& sPath) {
    FreePicture(cHolder);
    if (g_pTalvik == nullptr || !g_pTalvik->cDimm.LoadResFromFile(&cHolder, sPath)) return FALSE;
    if (!cHolder.ParseData()) {
        PlatformLogOnce("Saved game picture %s is no bitmap that can be shown; left empty", static_cast<LPCSTR>(sPath));
        FreePicture(cHolder);
        return FALSE;
    }
    return TRUE;
}

// A holder without data merely has its parse state reset, so this can be called on one that was
// never filled, as the destructor may do.
void CSaveGameSlot::FreePicture(CResBitmap& cHolder) {
    cHolder.ResetParse();
    if (cHolder.m_pData != nullptr) cHolder.Dump(TRUE);
}

// ---------------------------------------------------------------------------

CSaveGameSlotList::CSaveGameSlotList(BOOL bEmptySlot)
    : m_nNumGameSlots(0), m_nTopGameSlot(0), m_nMaxSaveNumber(-1), m_bEmptySlot(bEmptySlot) {}

CSaveGameSlotList::~CSaveGameSlotList() { FreeGameSlots(); }

CString CSaveGameSlotList::TrimSaveName(const CString& sName) {
    CString s = sName;
    s.TrimLeft();
    s.TrimRight();
    return s;
}

// Returns the text number of the refusal, or -1 for an accepted name. The device names are
// compared whole and without case: CON is refused, console passes.
LONG CSaveGameSlotList::GetSaveNameRefusal(const CString& sName) {
    if (sName.FindOneOf(".?:<>|*/\\\"") >= 0) return STRREF_NAME_BAD_CHARACTER;
    for (const char* szDevice : {"aux", "con", "prn"}) {
        if (sName.CompareNoCase(szDevice) == 0) return STRREF_NAME_RESERVED;
    }
    return -1;
}

CString CSaveGameSlotList::MakeSaveFolderName(int nEntry, const CString& sName) const {
    const CSaveGameSlot* pEntry = GetGameSlot(nEntry);
    if (pEntry != nullptr && !pEntry->m_sFileName.IsEmpty()) {
        const CString sDigits = pEntry->m_sFileName.SpanIncluding("0123456789");
        const int nRun = sDigits.GetLength();
        if (nRun > 0 && nRun < pEntry->m_sFileName.GetLength() && pEntry->m_sFileName[nRun] == '-') {
            // Saving over a numbered entry keeps its digits as written, leading zeros included:
            // 000000007-Old with the name New becomes 000000007-New.
            return sDigits + "-" + sName;
        }
    }
    // An entry without a number, or no entry at all, takes one more than the highest number
    // counted: 1234 gives 000001235. -1 means that none was counted.
    const LONG nNumber = m_nMaxSaveNumber == -1 ? FIRST_SAVE_NUMBER : m_nMaxSaveNumber + 1;
    CString sFolder;
    sFolder.Format("%09d-%s", static_cast<int>(nNumber), static_cast<LPCSTR>(sName));
    return sFolder;
}

// Destroys the entries, so pointers got from GetGameSlot end here. The scroll position stays for
// the next enumeration to clamp.
void CSaveGameSlotList::FreeGameSlots() {
    m_aGameSlots.clear();
    m_nNumGameSlots = 0;
}

void CSaveGameSlotList::EnumerateGameSlots(CVntGame* pGame) {
    FreeGameSlots();
    m_nMaxSaveNumber = -1;
    if (pGame == nullptr) {
        if (m_bEmptySlot) m_aGameSlots.push_back(std::make_unique<CSaveGameSlot>());
        m_nNumGameSlots = static_cast<int>(m_aGameSlots.size());
        SetTopGameSlot(m_nTopGameSlot);
        return;
    }
    std::unique_ptr<CStringList> pList(pGame->GetSaveGameList());
    // The save folder as it stands on disk, found once: each of the eight
    // files of every slot then opens by its own name, without a look at
    // every folder above it.
    const CString sRoot = CString(ResolvePath(pGame->GetSaveFolder()).c_str()) + "/";
    std::map<LONG, CString> mapChapterTitles;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        const CString sName = pList->GetNext(pos);
        if (strcmp(sName, WORKING_FOLDER) == 0) continue;
        auto pEntry = std::make_unique<CSaveGameSlot>();
        pEntry->m_sFileName = sName;
        LONG nNumber = -1;
        CSaveGameSlot::ParseFolderName(sName, pEntry->m_sSlotName, nNumber);
        // The save screen never counts the built-in saves' numbers.
        if (nNumber > m_nMaxSaveNumber && (!m_bEmptySlot || nNumber >= FIRST_SAVE_NUMBER)) m_nMaxSaveNumber = nNumber;

        const CString sFolder = sRoot + sName + "/";
        CRes cRecord;
        if (g_pTalvik != nullptr && g_pTalvik->cDimm.LoadResFromFile(&cRecord, sFolder + GAME_RECORD_FILE)) {
            CString sWhy;
            if (!CSaveGameSlot::ReadGameRecordHeader(cRecord.m_pData, cRecord.GetResSizeActual(),
                                                     pEntry->m_nGameTime, pEntry->m_nChapter, sWhy)) {
                PlatformLogOnce("Saved game %s: %s; listed without time or chapter", static_cast<LPCSTR>(sName),
                                static_cast<LPCSTR>(sWhy));
            }
            cRecord.Dump(TRUE);
        }
        // 255 would give the running game's chapter, and larger numbers do not fit the BYTE passed
        // below, so such saves keep an empty chapter text.
        if (pEntry->m_nChapter < CURRENT_CHAPTER) {
            // Many saves share a chapter: its title is looked up once.
            auto itTitle = mapChapterTitles.find(pEntry->m_nChapter);
            if (itTitle == mapChapterTitles.end()) {
                CString sTitle;
                std::unique_ptr<CRuleTablesStrRefList> pTexts =
                    pGame->m_cRuleTables.GetChapterText(CResRef("chapters"), static_cast<BYTE>(pEntry->m_nChapter));
                if (pTexts != nullptr && !pTexts->IsEmpty()) sTitle = FetchString(pTexts->GetHead());
                // An empty title is stored as well, so a chapter without text is not looked up
                // again.
                itTitle = mapChapterTitles.emplace(pEntry->m_nChapter, sTitle).first;
            }
            pEntry->m_sChapterText = itTitle->second;
        }
        CSaveGameSlot::ReadPicture(pEntry->m_resScreenShot, sFolder + SCREEN_SHOT_FILE);
        for (int i = 0; i < CSAVEGAMESLOT_PORTRAITS; i++) {
            CString sPortrait;
            sPortrait.Format("PORTRT%d.BMP", i);
            CSaveGameSlot::ReadPicture(pEntry->m_resPortraits[i], sFolder + sPortrait);
        }
        m_aGameSlots.push_back(std::move(pEntry));
    }
    // The empty entry comes last and is told apart by its empty file name: it cannot be deleted,
    // draws no screen shot and gets a new number from MakeSaveFolderName.
    if (m_bEmptySlot) m_aGameSlots.push_back(std::make_unique<CSaveGameSlot>());
    m_nNumGameSlots = static_cast<int>(m_aGameSlots.size());
    // Must follow the new count, as the clamp uses it; the old scroll position may lie beyond a
    // shorter list.
    SetTopGameSlot(m_nTopGameSlot);
}

// nSlot is a row on the screen, not an index into the list: with the top at 3, row 2 is entry 5
// and needs at least six entries.
BOOL CSaveGameSlotList::IsGameSlotValid(int nSlot) const {
    return nSlot >= 0 && nSlot < GAME_SLOTS && m_nTopGameSlot + nSlot < m_nNumGameSlots;
}

BOOL CSaveGameSlotList::IsGameSlotDeletable(int nSlot) const {
    if (!IsGameSlotValid(nSlot)) return FALSE;
    return !GetGameSlot(m_nTopGameSlot + nSlot)->m_sFileName.IsEmpty();
}

// Takes a list index, unlike the two methods above. The list keeps ownership of the entry.
CSaveGameSlot* CSaveGameSlotList::GetGameSlot(int nEntry) const {
    if (nEntry < 0 || nEntry >= static_cast<int>(m_aGameSlots.size())) return nullptr;
    return m_aGameSlots[static_cast<size_t>(nEntry)].get();
}

int CSaveGameSlotList::GetMaxTopGameSlot() const { return std::max(m_nNumGameSlots - GAME_SLOTS, 0); }

void CSaveGameSlotList::SetTopGameSlot(int nTop) { m_nTopGameSlot = std::max(std::min(nTop, GetMaxTopGameSlot()), 0); }

namespace {

// A bitmap that is drawn in the application's double size, clipped to the
// button as well as to the caller's clip.
BOOL RenderSlotBitmap(CVidBitmap& cBitmap, const RECT& rButton, const RECT& rClip) {
    RECT rShown;
    if (!IntersectRect(&rShown, &rButton, &rClip)) return FALSE;
    cBitmap.m_bDoubleSize = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize;
    return cBitmap.Render(0, rButton.left, rButton.top, rShown, 0, FALSE);
}

}  // namespace

BOOL CSaveGameSlotList::RenderScreenShot(int nEntry, const RECT& rButton, const RECT& rClip) const {
    CSaveGameSlot* pEntry = GetGameSlot(nEntry);
    if (pEntry == nullptr || pEntry->m_sFileName.IsEmpty()) return FALSE;
    if (CSaveGameSlot::HasPicture(pEntry->m_resScreenShot)) {
        CVidBitmap cPicture;
        // The bitmap works on the entry's own holder, so the entry must stay in the list until the
        // drawing is done.
        cPicture.SetHeldBitmap(&pEntry->m_resScreenShot);
        return RenderSlotBitmap(cPicture, rButton, rClip);
    }
    CVidBitmap cStandIn(CResRef("QUORVEL"), FALSE);
    return RenderSlotBitmap(cStandIn, rButton, rClip);
}

BOOL CSaveGameSlotList::RenderPortrait(int nMember, int nEntry, const RECT& rButton, const RECT& rClip) const {
    CSaveGameSlot* pEntry = GetGameSlot(nEntry);
    if (pEntry == nullptr || nMember < 0 || nMember >= CSAVEGAMESLOT_PORTRAITS) return FALSE;
    if (!CSaveGameSlot::HasPicture(pEntry->m_resPortraits[nMember])) return FALSE;
    CVidBitmap cPicture;
    cPicture.SetHeldBitmap(&pEntry->m_resPortraits[nMember]);
    return RenderSlotBitmap(cPicture, rButton, rClip);
}
