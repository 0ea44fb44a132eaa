/*
 * Reads and builds packs of zlib-compressed files. Scan walks the records without expanding any
 * stream and yields offsets into the caller's bytes, so those bytes must still exist when a stream
 * is passed to Inflate, which proves that it gives the stated size. Writing runs the other way:
 * BeginPack first, then one AppendEntry per file. The methods keep no state between calls, and
 * failures come back as FALSE, with a reason text from the two reading methods.
 */
#include "res/TkPackedFiles.h"

#include <zlib.h>
#include <new>

#include "WinFiles.h"
#include "base/TkReader.h"
#include "base/TkUtil.h"

// Lowest byte first whatever the machine's own order: 0x01020304 is appended as 04 03 02 01.
static void AppendDword(std::vector<BYTE>& aBytes, DWORD nValue) {
    for (int i = 0; i < 4; i++) aBytes.push_back(static_cast<BYTE>(nValue >> (8 * i)));
}

// Reads eight bytes from both pointers without a length check, so the caller tests the pack's size
// first. Only ASCII letters are folded, independent of the locale.
static BOOL SignatureMatches(const BYTE* pData, const char* szSignature) {
    for (DWORD i = 0; i < CPACKEDFILES_SIGNATURE_SIZE; i++) {
        BYTE a = pData[i];
        BYTE b = static_cast<BYTE>(szSignature[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<BYTE>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<BYTE>(b - 'a' + 'A');
        if (a != b) return FALSE;
    }
    return TRUE;
}

BOOL CPackedFiles::Scan(const BYTE* pData, DWORD nSize, const char* szSignature, DWORD dwFlags, ULONGLONG nMaxExpanded,
                        std::vector<SPackedEntry>& aEntries, CString& sReason) {
    aEntries.clear();
    CReader cReader(pData, nSize);
    if (nSize < CPACKEDFILES_SIGNATURE_SIZE || !SignatureMatches(pData, szSignature)) {
        sReason.Format("not a pack: its signature is not \"%s\"", szSignature);
        return FALSE;
    }
    cReader.Seek(CPACKEDFILES_SIGNATURE_SIZE);
    // Entries gather in a local list and reach aEntries only after the last record passes, so a
    // failure halfway leaves the caller with an empty list. A pack that is nothing but its
    // signature succeeds with no entries.
    std::vector<SPackedEntry> aFound;
    ULONGLONG nExpandedTotal = 0;
    while (cReader.GetRemaining() > 0) {
        DWORD nEntry = static_cast<DWORD>(aFound.size());
        DWORD nStart = cReader.GetPosition();
        DWORD nNameLength = 0;
        if (!cReader.ReadDword(nNameLength) || nNameLength == 0 || !cReader.HasRoom(nNameLength)) {
            sReason.Format("entry %u at %u: its name of %u bytes runs past the end of the %u-byte pack", nEntry, nStart,
                           nNameLength, nSize);
            return FALSE;
        }
        DWORD nTextLength = 0;
        // The name gets a reader of its own, so the search for its terminator cannot run on into
        // the size fields. With a name length of 6, "a.txt" and its zero fit exactly; six letters
        // without a zero are refused.
        CReader cName = cReader.SubReader(cReader.GetPosition(), nNameLength);
        if (!cName.TextLengthAt(0, nTextLength)) {
            sReason.Format("entry %u at %u: its name is not terminated within its %u bytes", nEntry, nStart,
                           nNameLength);
            return FALSE;
        }
        CString sName(reinterpret_cast<const char*>(pData + cReader.GetPosition()), static_cast<int>(nTextLength));
        // Moves by the stored length, not the text length, so bytes after the name's first zero
        // are passed over and the sizes are read from the right place.
        cReader.Skip(nNameLength);
        if ((dwFlags & PACK_STRIP_LEADING_BACKSLASHES) != 0) {
            while (sName.GetLength() > 0 && sName[0] == '\\') sName = sName.Mid(1);
        }
        if (!IsPlainFileName(sName, CPACKEDFILES_MAX_NAME)) {
            sReason.Format("entry %u at %u: \"%.*s\" is not a plain file name of at most %u characters", nEntry, nStart,
                           64, static_cast<LPCSTR>(sName), CPACKEDFILES_MAX_NAME);
            return FALSE;
        }
        // Compared without regard to case and after stripping, so "A.TXT" and "\a.txt" collide
        // when the strip flag is set.
        for (const SPackedEntry& cOther : aFound) {
            if (cOther.sName.CompareNoCase(sName) == 0) {
                sReason.Format("entry %u at %u: the name \"%s\" comes twice", nEntry, nStart,
                               static_cast<LPCSTR>(sName));
                return FALSE;
            }
        }
        SPackedEntry cEntry;
        cEntry.sName = sName;
        if (!cReader.ReadDword(cEntry.nExpandedSize) || !cReader.ReadDword(cEntry.nCompressedSize)) {
            sReason.Format("entry %u (%s): its sizes run past the end of the %u-byte pack", nEntry,
                           static_cast<LPCSTR>(sName), nSize);
            return FALSE;
        }
        cEntry.nDataOffset = cReader.GetPosition();
        if (!cReader.Skip(cEntry.nCompressedSize)) {
            sReason.Format("entry %u (%s): %u compressed bytes at %u run past the end of the %u-byte pack", nEntry,
                           static_cast<LPCSTR>(sName), cEntry.nCompressedSize, cEntry.nDataOffset, nSize);
            return FALSE;
        }
        // The sum is 64 bits wide, so two entries stating 3 GB each add up to 6 GB instead of
        // wrapping below the limit.
        nExpandedTotal += cEntry.nExpandedSize;
        if (nExpandedTotal > nMaxExpanded) {
            sReason.Format("entry %u (%s): the files would expand to more than %llu bytes", nEntry,
                           static_cast<LPCSTR>(sName), static_cast<unsigned long long>(nMaxExpanded));
            return FALSE;
        }
        aFound.push_back(cEntry);
    }
    aEntries.swap(aFound);
    return TRUE;
}

BOOL CPackedFiles::Inflate(const BYTE* pCompressed, DWORD nCompressed, DWORD nExpanded, std::vector<BYTE>& aOut,
                           CString& sReason) {
    aOut.clear();
    // Tested before the allocation, so an impossible stated size costs no memory.
    if (!CanInflateTo(nCompressed, nExpanded)) {
        sReason.Format("its %u compressed bytes cannot expand to the %u bytes stated", nCompressed, nExpanded);
        return FALSE;
    }
    // One byte more than stated, so a stream that gives more is seen.
    size_t nCapacity = static_cast<size_t>(nExpanded) + 1;
    try {
        aOut.resize(nCapacity);
    } catch (const std::bad_alloc&) {
        sReason.Format("no memory for %u expanded bytes", nExpanded);
        return FALSE;
    }
    unsigned long nProduced = static_cast<unsigned long>(nCapacity);
    int nResult = LockedUncompress(aOut.data(), &nProduced, pCompressed, nCompressed);
    // For a stated size of 10 the buffer holds 11 bytes; a stream that yields 11 ends without a
    // zlib error and is caught by the count alone.
    if (nResult != Z_OK || nProduced != nExpanded) {
        sReason.Format("its stream is damaged or does not expand to the %u bytes stated", nExpanded);
        aOut.clear();
        return FALSE;
    }
    aOut.resize(nExpanded);
    return TRUE;
}

void CPackedFiles::BeginPack(std::vector<BYTE>& aPack, const char* szSignature) {
    aPack.insert(aPack.end(), szSignature, szSignature + CPACKEDFILES_SIGNATURE_SIZE);
}

// Compresses into a buffer of its own before touching aPack, so a failure leaves the pack as it
// was. The name is not checked here: one that breaks Scan's rules is written all the same and
// makes Scan refuse the pack. pData may be null only when nSize is 0.
BOOL CPackedFiles::AppendEntry(std::vector<BYTE>& aPack, const CString& sName, const BYTE* pData, DWORD nSize,
                               int nLevel) {
    unsigned long nBound = compressBound(nSize);
    std::vector<BYTE> aCompressed(nBound);
    unsigned long nCompressed = nBound;
    static const BYTE s_nEmpty = 0;
    // An empty file still becomes a valid zlib stream, with s_nEmpty giving zlib a real address to
    // read from. The upper limit matters where unsigned long has 64 bits, since the size field has
    // only 32.
    if (LockedCompress(aCompressed.data(), &nCompressed, pData != nullptr ? pData : &s_nEmpty, nSize, nLevel) != Z_OK ||
        nCompressed > 0xFFFFFFFFu) {
        return FALSE;
    }
    // The length counts the terminator, as Scan expects: "a.txt" is stored with length 6.
    AppendDword(aPack, static_cast<DWORD>(sName.GetLength() + 1));
    const char* szName = sName;
    aPack.insert(aPack.end(), szName, szName + sName.GetLength() + 1);
    AppendDword(aPack, nSize);
    AppendDword(aPack, static_cast<DWORD>(nCompressed));
    aPack.insert(aPack.end(), aCompressed.begin(), aCompressed.begin() + static_cast<long>(nCompressed));
    return TRUE;
}
