#include "movies/MovieSubtitles.h"

#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "res/types/Tk2DArray.h"

CMovieSubtitle* LoadMovieSubtitles(const CResRef& cMovie, DWORD& rgbColor) {
    C2DArray cTable;
    cTable.Load(cMovie);
    if (!cTable.Demand()) return nullptr;
    cTable.Release();
    return BuildMovieSubtitles(cTable, cMovie, rgbColor);
}

CMovieSubtitle* BuildMovieSubtitles(const C2DArray& cTable, const CResRef& cMovie, DWORD& rgbColor) {
    const int nRows = cTable.GetRowCount();
    if (nRows < 3) return nullptr;
    CMovieSubtitle* pList = new (std::nothrow) CMovieSubtitle[static_cast<size_t>(nRows - 2)];
    DWORD nColor = 0;
    for (int i = 0; i < 3; i++) {
        POINT pt = {0, i};
        nColor |= (static_cast<DWORD>(cTable.GetLongAt(pt)) & 0xFF) << (8 * i);
    }
    rgbColor = nColor;
    if (pList == nullptr) return nullptr;
    for (int i = 0; i < nRows - 3; i++) {
        POINT ptFrame = {0, i + 3};
        POINT ptText = {1, i + 3};
        pList[i].m_nStartFrame = cTable.GetLongAt(ptFrame);
        LONG nStrRef = cTable.GetLongAt(ptText);
        if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->FetchText(nStrRef, pList[i].m_sText)) {
            PlatformLog("Subtitles of %s: string %ld not found, shown without text",
                        static_cast<LPCSTR>(cMovie.GetResRefString()), static_cast<long>(nStrRef));
            pList[i].m_sText.Empty();
        }
    }
    pList[nRows - 3].m_nStartFrame = 0;
    pList[nRows - 3].m_sText.Empty();
    return pList;
}
