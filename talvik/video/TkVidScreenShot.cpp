// Screenshots and surface capture: a rectangle of a surface becomes a 24-bit
// bottom-up BMP image in memory, at full size or reduced by an integer factor.
#include <cstring>
#include <new>

#include "AfxFile.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "base/TkAssert.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

// The path is relative, so the folder is looked up and created under the process's current
// directory.
const char* const g_sScreenShotDir = ".\\ScrnShot";
const char* const g_sScreenShotExt = "bmp";

// 14 bytes of file header plus 40 bytes of info header. The pixel rows start at this offset, since
// a 24-bit image carries no colour table.
static const DWORD BMP_HEADERS_SIZE = 54;

// Stores the low byte first, as BMP fields need, and works byte by byte because some header fields
// sit at offsets that are not aligned for their size.
static void PutWord(BYTE* p, WORD v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

// Low byte first again: 54 (0x36) is stored as 36 00 00 00.
static void PutDword(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Answers for files and directories alike, since the search matches both. Callers that care which
// one it is pass pAttributes, which is written only when something was found.
static BOOL FileExists(LPCSTR szPath, DWORD* pAttributes) {
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(szPath, &data);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    if (pAttributes != nullptr) *pAttributes = data.dwFileAttributes;
    FindClose(h);
    return TRUE;
}

// Makes sure the folder exists, picks the first free file name, captures the whole back buffer at
// full size and writes it out. FALSE means that no complete file was written.
BOOL CVidVnt::PrintScreen() {
    if (g_pTalvik == nullptr) return FALSE;
    DWORD dwAttributes = 0;
    if (!FileExists(g_sScreenShotDir, &dwAttributes)) {
        if (!CreateDirectoryA(g_sScreenShotDir, nullptr)) return FALSE;
    } else if ((dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // Something with the folder's name exists but is a plain file, so no picture can be stored
        // below it.
        return FALSE;
    }
    CString sPrefix;
    g_pTalvik->GetScreenShotPrefix(sPrefix);
    CString sName;
    // The counter is a member and keeps its value between calls, so a later search resumes at the
    // last number used instead of at the start. The number has at least three digits: 7 gives 007,
    // 1000 stays 1000.
    for (;;) {
        sName.Format("%s\\%s%03d.%s", g_sScreenShotDir, static_cast<LPCSTR>(sPrefix), m_nScreenShotCount,
                     g_sScreenShotExt);
        if (!FileExists(sName, nullptr)) break;
        m_nScreenShotCount++;
    }
    BYTE* pImage = nullptr;
    DWORD nSize = 0;
    RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    // On success the buffer belongs to this method, which frees it after the write whether or not
    // that worked.
    if (!GetSurfaceBitmap(&pImage, CVIDVNT_SURFACE_BACK, rScreen, &nSize, 1)) return FALSE;
    CFile file;
    CFileException error;
    BOOL bWritten = FALSE;
    // Open reports failure by its return value, while Write and Close throw; hence both an if and
    // a try.
    if (file.Open(sName, CFile::modeCreate | CFile::modeWrite, &error)) {
        try {
            file.Write(pImage, nSize);
            // Closing belongs inside the try, because buffered data may reach the disk only here
            // and a full disk can still fail the write.
            file.Close();
            bWritten = TRUE;
        } catch (CFileException* pError) {
            pError->Delete();
            // Abort closes the file without throwing, which a second Close in the handler could
            // do.
            file.Abort();
            PlatformLog("Video: the screenshot %s could not be written", static_cast<LPCSTR>(sName));
        }
    }
    delete[] pImage;
    return bWritten;
}

// Averages blocks of nScale by nScale source pixels into one output pixel each. Both outputs are
// cleared before the size checks, so a failed 2D capture leaves a null buffer and size 0. On
// success the caller owns the buffer and frees it with delete[].
BOOL CVidVnt::GetSurfaceBitmap(BYTE** ppBuffer, UINT nSurface, const RECT& rect, DWORD* pSize, WORD nScale) {
    if (Is3d()) return GetSurfaceBitmap3d(ppBuffer, nSurface, rect, pSize, nScale);
    if (ppBuffer == nullptr || pSize == nullptr) return FALSE;
    *ppBuffer = nullptr;
    *pSize = 0;
    if (nScale < 1) return FALSE;
    const LONG nRectWidth = rect.right - rect.left;
    const LONG nRectHeight = rect.bottom - rect.top;
    if (nRectWidth <= 0 || nRectHeight <= 0) return FALSE;
    // Division rounds down. A 10 by 7 rectangle at scale 3 gives 3 by 2 pixels; the spare column
    // is averaged into the last output column and the spare bottom row is dropped.
    const LONG w = nRectWidth / nScale;
    const LONG h = nRectHeight / nScale;
    if (w <= 0 || h <= 0) return FALSE;
    const WORD nDepth = CurrentDepth();
    if (nDepth != 16 && nDepth != 24 && nDepth != 32) return FALSE;
    // BMP rows are padded to a multiple of four bytes. Width 5 needs 15 bytes, so the pad is 1 and
    // the row takes 16.
    const LONG nPad = (3 * w) % 4 == 0 ? 0 : 4 - (3 * w) % 4;
    const LONG nRow = 3 * w + nPad;
    // Summed in 64 bits so that the limit check sees the true size; the size field in the header
    // has only 32 bits.
    const ULONGLONG nTotal = static_cast<ULONGLONG>(nRow) * static_cast<ULONGLONG>(h) + BMP_HEADERS_SIZE;
    if (nTotal > 0xFFFFFFFFull) return FALSE;
    const DWORD nSize = static_cast<DWORD>(nTotal);

    // The lock refuses a rectangle that does not lie inside the surface.
    DDSURFACEDESC desc;
    RECT rLock = rect;
    // The locked pointer addresses the rectangle's top-left pixel, so the loops below count x and
    // y from 0 and not from rect.left and rect.top.
    if (!LockSurface(nSurface, &desc, &rLock)) return FALSE;

    // Value-initialised, so the row padding is zero.
    BYTE* pImage = new (std::nothrow) BYTE[nSize]();
    if (pImage == nullptr) {
        // The lock is released before the assertion is raised, so the surface does not stay locked
        // through it.
        UnlockSurface(nSurface, desc.lpSurface);
        AssertionFailed(__LINE__, "TkVideo", "FALSE", nullptr);
    }
    // Low byte first this gives the letters BM, the mark of a bitmap file.
    PutWord(pImage + 0, 0x4D42);
    PutDword(pImage + 2, nSize);
    PutDword(pImage + 10, BMP_HEADERS_SIZE);
    PutDword(pImage + 14, 40);
    PutDword(pImage + 18, static_cast<DWORD>(w));
    // A positive height declares the rows as stored bottom-up, which is the order the copy loop
    // writes them in.
    PutDword(pImage + 22, static_cast<DWORD>(h));
    PutWord(pImage + 26, 1);
    PutWord(pImage + 28, 24);
    // Colours used stays 0, as a bitmap without a colour table carries it:
    // image tools take any other count as a colour table and refuse the file.

    const BYTE* pBase = static_cast<const BYTE*>(desc.lpSurface);
    const LONG nPitch = desc.lPitch;
    const int nBytes = nDepth / 8;
    const DWORD aMask[3] = {m_dwRedMask, m_dwGreenMask, m_dwBlueMask};
    const DWORD aShift[3] = {m_nShiftRed, m_nShiftGreen, m_nShiftBlue};
    const DWORD aBits[3] = {m_nBitsRed, m_nBitsGreen, m_nBitsBlue};
    for (LONG j = 0; j < h; j++) {
        // Output row 0 is the bottom row of the picture.
        BYTE* pOut = pImage + BMP_HEADERS_SIZE + static_cast<size_t>(h - 1 - j) * nRow;
        const LONG nSrcTop = j * nScale;
        for (LONG i = 0; i < w; i++) {
            const LONG nSrcLeft = i * nScale;
            // For width 10 and scale 3 the last block is 3 + 1 = 4 pixels wide, so nCount below is
            // 12 there and 9 elsewhere.
            const LONG nBlockWidth = i == w - 1 ? nScale + nRectWidth % nScale : nScale;
            DWORD aSum[3] = {0, 0, 0};
            for (LONG y = nSrcTop; y < nSrcTop + nScale; y++) {
                const BYTE* pRow = pBase + static_cast<ptrdiff_t>(y) * nPitch;
                for (LONG x = nSrcLeft; x < nSrcLeft + nBlockWidth; x++) {
                    const BYTE* p = pRow + static_cast<size_t>(x) * nBytes;
                    if (nDepth == 16) {
                        DWORD v = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8);
                        // Channels are summed in their own small range, for example 0 to 31 for
                        // five bits, and widened only after averaging.
                        for (int c = 0; c < 3; c++) aSum[c] += aShift[c] < 16 ? (v & aMask[c]) >> aShift[c] : 0;
                    } else {
                        // In 24 and 32 bits each channel is taken as one whole byte, found from
                        // its shift: a shift of 16 selects byte 2.
                        for (int c = 0; c < 3; c++) aSum[c] += aShift[c] < 32 ? p[aShift[c] / 8] : 0;
                    }
                }
            }
            const DWORD nCount = static_cast<DWORD>(nScale) * static_cast<DWORD>(nBlockWidth);
            BYTE aOut[3];
            for (int c = 0; c < 3; c++) {
                DWORD nAverage = aSum[c] / nCount;
                // Widens to eight bits by shifting, so full intensity stops short of 255: 31 in
                // five bits gives 31 * 256 >> 5 = 248, and 63 in six bits gives 252.
                if (nDepth == 16) nAverage = aBits[c] > 0 && aBits[c] < 32 ? (nAverage * 256) >> aBits[c] : 0;
                aOut[c] = static_cast<BYTE>(nAverage > 255 ? 255 : nAverage);
            }
            // BMP stores blue, green, red, while aOut is ordered red, green, blue.
            pOut[3 * i + 0] = aOut[2];
            pOut[3 * i + 1] = aOut[1];
            pOut[3 * i + 2] = aOut[0];
        }
    }
    UnlockSurface(nSurface, desc.lpSurface);
    *ppBuffer = pImage;
    *pSize = nSize;
    return TRUE;
}
