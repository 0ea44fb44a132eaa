// Saved-game folders as the slot list reads them, on arbitrary bytes: the
// whole input as the folder's game record header (time and chapter), and its
// characters up to the first zero byte as the folder's name (slot name,
// save number, the name refusals and the folder a save over it would take).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzLoaded.h"
#include "screens/SaveGameSlot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    DWORD nTime = 0;
    LONG nChapter = 0;
    CString sWhy;
    // An exact copy, so that a read past the input is caught.
    BYTE* pCopy = new BYTE[nSize != 0 ? nSize : 1];
    if (nSize != 0) memcpy(pCopy, pData, nSize);
    if (CSaveGameSlot::ReadGameRecordHeader(pCopy, static_cast<DWORD>(nSize), nTime, nChapter, sWhy)) {
        if (nChapter < 0) abort();
    } else if (nTime != 0 || nChapter != 0) {
        abort();
    }
    delete[] pCopy;

    size_t nName = 0;
    while (nName < nSize && nName < 256 && pData[nName] != 0) nName++;
    const CString sName(reinterpret_cast<const char*>(pData), static_cast<int>(nName));
    CString sSlot;
    LONG nNumber = -1;
    CSaveGameSlot::ParseFolderName(sName, sSlot, nNumber);
    if (nNumber < -1 || sSlot.GetLength() > sName.GetLength()) abort();
    const CString sTrimmed = CSaveGameSlotList::TrimSaveName(sSlot);
    CSaveGameSlotList::GetSaveNameRefusal(sTrimmed);
    CSaveGameSlotList cList(TRUE);
    cList.m_aGameSlots.push_back(std::make_unique<CSaveGameSlot>());
    cList.m_aGameSlots.back()->m_sFileName = sName;
    cList.m_nNumGameSlots = 1;
    cList.m_nMaxSaveNumber = nNumber;
    const CString sFolder = cList.MakeSaveFolderName(0, sTrimmed);
    if (sFolder.Find('-') < 0) abort();
    return 0;
}
