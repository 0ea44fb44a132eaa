// The animation cell: binding, frame selection, header queries, the palette
// and the colour affects. The drawing is in TkVidCellDraw.cpp.
#include "video/image/TkVidCell.h"

#include "TkTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"

CVidCell::CVidCell()
    : m_nCurrentFrame(0),
      m_nCurrentSequence(0),
      m_bLoopingFrames(TRUE),
      m_bPaletteOverride(FALSE),
      m_pFrame(nullptr),
      m_bShadowOn(TRUE),
      m_bDoubleSize(FALSE),
      m_bFrameDemanded(FALSE),
      m_bReportedBadFrame(FALSE) {}

CVidCell::CVidCell(const CResRef& cName, BOOL bDoubleSize) : CVidCell() { SetResRef(cName, bDoubleSize, TRUE); }

CVidCell::~CVidCell() {
    if (m_bFrameDemanded) EndDraw();
    DeleteAllColorAffects();
}

void CVidCell::SetResRef(const CResRef& cName, BOOL bDoubleSize, BOOL bRequest) {
    if (m_bFrameDemanded) EndDraw();
    m_pFrame = nullptr;
    m_resBam.SetResRef(cName, bRequest, TRUE);
    m_resBah.SetResRef(cName, bRequest, FALSE);
    // Without a header resource the animation keeps copies of its tables, so
    // the header can be asked after its pixels are gone.
    if (m_resBam.GetRes() != nullptr) m_resBam.GetRes()->SetCopyResData(m_resBah.GetRes() == nullptr);
    m_bDoubleSize = bDoubleSize;
    m_bReportedBadFrame = FALSE;
}

void CVidCell::ReportBadFrame(const char* szWhat) {
    if (m_bReportedBadFrame) return;
    m_bReportedBadFrame = TRUE;
    PlatformLogOnce("Video: %s.BAM sequence %d frame %d refused: %s",
                    static_cast<LPCSTR>(GetResRef().GetResRefString()), m_nCurrentSequence, m_nCurrentFrame, szWhat);
}

// ---------------------------------------------------------------------------
// Frame selection

BOOL CVidCell::NextFrame() {
    m_nCurrentFrame++;
    return TRUE;
}

BOOL CVidCell::SetFrame(SHORT nFrame) {
    m_nCurrentFrame = nFrame;
    return TRUE;
}

BOOL CVidCell::SetSequence(SHORT nSequence) {
    m_nCurrentSequence = nSequence;
    return TRUE;
}

void CVidCell::FixIndices(SHORT* pSequence, SHORT* pFrame, BOOL bFromHeader) {
    // A query reads the header's tables (the animation itself may not be
    // loaded); a draw reads the animation's, which it has demanded.
    CResCell* pRes = m_resBam.GetRes();
    WORD nSequences = bFromHeader ? HeaderSequenceCount() : pRes != nullptr ? pRes->GetSequenceCount() : 0;
    if (static_cast<WORD>(*pSequence) >= nSequences) *pSequence = 0;
    const SCellSequence* pSeq = bFromHeader     ? HeaderSequence(static_cast<WORD>(*pSequence))
                                : pRes != nullptr ? pRes->GetSequence(static_cast<WORD>(*pSequence))
                                                  : nullptr;
    int nCount = pSeq != nullptr ? pSeq->nFrames : 0;
    int nFrame = *pFrame;
    if (nFrame >= nCount) {
        if (!m_bLoopingFrames) {
            nFrame = nCount - 1;
        } else {
            nFrame = nCount <= 0 ? 0 : nFrame % nCount;
        }
    }
    if (nFrame < 0) {
        if (!m_bLoopingFrames || nCount < 1) {
            nFrame = 0;
        } else {
            nFrame = nCount + nFrame % nCount;
            if (nFrame == nCount) nFrame = 0;
        }
    }
    *pFrame = static_cast<SHORT>(nFrame);
}

BOOL CVidCell::GetFrame(BOOL bDemanded) {
    CResCell* pRes = m_resBam.GetRes();
    if (pRes == nullptr) return FALSE;
    if (!bDemanded) {
        if (m_bFrameDemanded) {
            // A frame fetched earlier still holds a demand: reuse it.
            bDemanded = TRUE;
        } else if (pRes->Demand() == nullptr) {
            pRes->Release();
            return FALSE;
        } else {
            m_bFrameDemanded = TRUE;
        }
    }
    FixIndices(&m_nCurrentSequence, &m_nCurrentFrame, FALSE);
    m_pFrame = pRes->GetFrame(static_cast<WORD>(m_nCurrentSequence), static_cast<WORD>(m_nCurrentFrame), m_bDoubleSize);
    if (m_pFrame == nullptr && m_bFrameDemanded) EndDraw();
    return m_pFrame != nullptr;
}

void CVidCell::EndDraw() {
    m_pFrame = nullptr;
    if (m_bFrameDemanded) {
        m_bFrameDemanded = FALSE;
        if (m_resBam.GetRes() != nullptr) m_resBam.GetRes()->Release();
    }
}

// ---------------------------------------------------------------------------
// Header queries

WORD CVidCell::HeaderSequenceCount() {
    if (HeaderBound()) return m_resBah.GetRes()->GetSequenceCount();
    return m_resBam.GetRes() != nullptr ? m_resBam.GetRes()->GetSequenceCount() : 0;
}

const SCellSequence* CVidCell::HeaderSequence(WORD nSequence) {
    if (HeaderBound()) return m_resBah.GetRes()->GetSequence(nSequence);
    return m_resBam.GetRes() != nullptr ? m_resBam.GetRes()->GetSequence(nSequence) : nullptr;
}

const SCellFrame* CVidCell::HeaderFrame(WORD nSequence, WORD nFrame) {
    if (HeaderBound()) {
        return m_resBah.GetRes()->GetFrame(nSequence, nFrame, m_bDoubleSize);
    }
    return m_resBam.GetRes() != nullptr ? m_resBam.GetRes()->GetFrame(nSequence, nFrame, m_bDoubleSize) : nullptr;
}

BOOL CVidCell::DemandHeader(BYTE* pbDemanded) {
    if (*pbDemanded) return TRUE;
    BOOL bHeader = HeaderBound();
    if (bHeader) {
        // The header resource always keeps copies once it has been read.
        if (m_resBah.GetRes()->GetSequenceCount() > 0) {
            *pbDemanded = TRUE;
            return TRUE;
        }
        if (m_resBah.GetRes()->Demand() == nullptr) {
            m_resBah.GetRes()->Release();
            return FALSE;
        }
        return TRUE;
    }
    CResCell* pRes = m_resBam.GetRes();
    if (pRes == nullptr) return FALSE;
    if (pRes->GetCopyResData() && pRes->GetSequenceCount() > 0) {
        *pbDemanded = TRUE;
        return TRUE;
    }
    if (pRes->Demand() == nullptr) {
        pRes->Release();
        return FALSE;
    }
    return TRUE;
}

void CVidCell::ReleaseHeader() {
    if (HeaderBound()) {
        m_resBah.GetRes()->Release();
    } else if (m_resBam.GetRes() != nullptr) {
        m_resBam.GetRes()->Release();
    }
}

BYTE CVidCell::GetSequenceCount(BYTE bDemanded) {
    if (m_resBam.GetRes() == nullptr || !DemandHeader(&bDemanded)) return 0;
    BYTE nCount = static_cast<BYTE>(HeaderSequenceCount());
    if (!bDemanded) ReleaseHeader();
    return nCount;
}

BYTE CVidCell::GetFrameCount(SHORT nSequence, BYTE bDemanded) {
    if (m_resBam.GetRes() == nullptr || !DemandHeader(&bDemanded)) return 0;
    BYTE nCount = 0;
    if (nSequence >= 0 && static_cast<WORD>(nSequence) < HeaderSequenceCount()) {
        const SCellSequence* pSeq = HeaderSequence(static_cast<WORD>(nSequence));
        if (pSeq != nullptr) nCount = static_cast<BYTE>(pSeq->nFrames & 0xFF);
    }
    if (!bDemanded) ReleaseHeader();
    return nCount;
}

BOOL CVidCell::IsLastFrame(BYTE bDemanded) {
    if (m_resBam.GetRes() == nullptr) return TRUE;
    if (!DemandHeader(&bDemanded)) return FALSE;
    BOOL bLast = FALSE;
    if (m_nCurrentSequence >= 0 && static_cast<WORD>(m_nCurrentSequence) < HeaderSequenceCount()) {
        const SCellSequence* pSeq = HeaderSequence(static_cast<WORD>(m_nCurrentSequence));
        int nFrames = pSeq != nullptr ? pSeq->nFrames : 0;
        bLast = nFrames == m_nCurrentFrame + 1 || nFrames == 0;
    }
    if (!bDemanded) ReleaseHeader();
    return bLast;
}

int CVidCell::CurrentFrameEntry(SCellFrame* pEntry, BYTE bDemanded) {
    if (m_resBam.GetRes() == nullptr || !DemandHeader(&bDemanded)) return -1;
    SHORT nSequence = m_nCurrentSequence;
    SHORT nFrame = m_nCurrentFrame;
    FixIndices(&nSequence, &nFrame, TRUE);
    const SCellFrame* pFrame = HeaderFrame(static_cast<WORD>(nSequence), static_cast<WORD>(nFrame));
    if (pFrame != nullptr) *pEntry = *pFrame;
    if (!bDemanded) ReleaseHeader();
    return pFrame != nullptr ? 1 : 0;
}

BOOL CVidCell::GetCurrentFrameCenter(POINT* pCenter, BYTE bDemanded) {
    if (pCenter == nullptr) return FALSE;
    SCellFrame cEntry;
    int nFound = CurrentFrameEntry(&cEntry, bDemanded);
    if (nFound < 0) pCenter->x = pCenter->y = 0;
    if (nFound <= 0) return FALSE;
    pCenter->x = cEntry.nCenterX;
    pCenter->y = cEntry.nCenterY;
    return TRUE;
}

BOOL CVidCell::GetCurrentFrameDimensions(SIZE* pSize, BYTE bDemanded) {
    if (pSize == nullptr) return FALSE;
    SCellFrame cEntry;
    int nFound = CurrentFrameEntry(&cEntry, bDemanded);
    if (nFound < 0) pSize->cx = pSize->cy = 0;
    if (nFound <= 0) return FALSE;
    pSize->cx = cEntry.nWidth;
    pSize->cy = cEntry.nHeight;
    return TRUE;
}

const SCellFrame* CVidCell::CheckedHeaderFrame(SHORT nSequence, SHORT nFrame) {
    if (nSequence == -1) nSequence = m_nCurrentSequence;
    const SCellSequence* pSeq = nSequence >= 0 && static_cast<WORD>(nSequence) < HeaderSequenceCount()
                                    ? HeaderSequence(static_cast<WORD>(nSequence))
                                    : nullptr;
    return pSeq != nullptr && nFrame >= 0 && nFrame < pSeq->nFrames
               ? HeaderFrame(static_cast<WORD>(nSequence), static_cast<WORD>(nFrame))
               : nullptr;
}

BOOL CVidCell::GetFrameCenter(POINT* pCenter, SHORT nSequence, SHORT nFrame, BYTE bDemanded) {
    if (pCenter == nullptr || m_resBam.GetRes() == nullptr) return FALSE;
    if (nFrame == -1) return GetCurrentFrameCenter(pCenter, bDemanded);
    if (!DemandHeader(&bDemanded)) return FALSE;
    const SCellFrame* pFrame = CheckedHeaderFrame(nSequence, nFrame);
    if (pFrame != nullptr) {
        pCenter->x = pFrame->nCenterX;
        pCenter->y = pFrame->nCenterY;
    }
    if (!bDemanded) ReleaseHeader();
    return pFrame != nullptr;
}

BOOL CVidCell::GetFrameDimensions(SIZE* pSize, SHORT nSequence, SHORT nFrame, BYTE bDemanded) {
    if (pSize == nullptr || m_resBam.GetRes() == nullptr) return FALSE;
    if (nFrame == -1) return GetCurrentFrameDimensions(pSize, bDemanded);
    if (!DemandHeader(&bDemanded)) return FALSE;
    const SCellFrame* pFrame = CheckedHeaderFrame(nSequence, nFrame);
    if (pFrame != nullptr) {
        pSize->cx = pFrame->nWidth;
        pSize->cy = pFrame->nHeight;
    }
    if (!bDemanded) ReleaseHeader();
    return pFrame != nullptr;
}

// ---------------------------------------------------------------------------
// Palette

void CVidCell::ConvertPalette(DWORD dwFlags) { RealizeForDraw(dwFlags, FALSE); }

BOOL CVidCell::RealizeForDraw(DWORD dwFlags, BOOL bHideShadow, BYTE nAlpha) {
    CResCell* pRes = m_resBam.GetRes();
    if (!m_bPaletteOverride) {
        if (pRes == nullptr || pRes->Demand() == nullptr) {
            if (pRes != nullptr) pRes->Release();
            return FALSE;
        }
        m_cPalette.SetPalette(reinterpret_cast<const CVidPalEntry*>(pRes->GetPalette()), 256, CVidPalette::TYPE_NORMAL);
    }
    WORD nDepth = g_pTalvik != nullptr ? g_pTalvik->cVideo.GetBitsPerPixels() : 32;
    BOOL bDone = m_cPalette.GetEntries() != nullptr;
    if (bDone) m_cPalette.Realize(g_rgbPixelTable, nDepth, dwFlags, this, nAlpha);
    if (!m_bPaletteOverride) {
        // The entries lie in the animation's bytes, valid only while demanded.
        m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
        pRes->Release();
    }
    if (bHideShadow) {
        CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
        DWORD dwKey = pMode != nullptr ? pMode->m_dwColorKey : 0;
        g_rgbPixelTable[1] = nDepth == 16 ? ((g_rgbPixelTable[1] & 0xFFFF0000u) | (dwKey & 0xFFFF)) : dwKey;
    }
    return bDone;
}

void CVidCell::SetPaletteEntries(const CVidPalEntry* pEntries, int nEntries, WORD nType) {
    if (pEntries != nullptr) {
        m_cPalette.SetPalette(pEntries, nEntries, nType);
        m_bPaletteOverride = TRUE;
    } else {
        m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
        m_bPaletteOverride = FALSE;
    }
}

void CVidCell::SetPalette(const CVidPalette& cPalette) {
    m_cPalette = cPalette;
    m_bPaletteOverride = TRUE;
}

// ---------------------------------------------------------------------------
// Colour affects

void CVidCell::SetColorAffect(int nKind, DWORD rgb, BYTE nPeriod) { SetRangeColorAffect(nKind, 0, rgb, nPeriod); }

void CVidCell::SetRangeColorAffect(int nKind, WORD nRange, DWORD rgb, BYTE nPeriod) {
    if (nRange >= CVidPalette::NUM_RANGES) {
        PlatformLogOnce("Video: colour range %u does not exist; its colour affect is ignored", nRange);
        return;
    }
    DWORD** ppAffect;
    BYTE* pPeriod;
    switch (nKind) {
        case 0:
            ppAffect = &m_pTintAffect[nRange];
            pPeriod = &m_nTintPeriod[nRange];
            break;
        case 1:
        case 3:
            ppAffect = &m_pLightenAffect[nRange];
            pPeriod = &m_nLightenPeriod[nRange];
            break;
        case 2:
            ppAffect = &m_pBrightenAffect[nRange];
            pPeriod = &m_nBrightenPeriod[nRange];
            break;
        default:
            PlatformLogOnce("Video: colour affect kind %d does not exist; ignored", nKind);
            return;
    }
    if (*ppAffect == nullptr) *ppAffect = new DWORD;
    **ppAffect = rgb;
    *pPeriod = nPeriod;
}

void CVidCell::FreeAffect(DWORD** ppAffect) {
    delete *ppAffect;
    *ppAffect = nullptr;
}

void CVidCell::DeleteColorAffects() {
    FreeAffect(&m_pTintAffect[0]);
    FreeAffect(&m_pLightenAffect[0]);
    FreeAffect(&m_pBrightenAffect[0]);
    m_nTintPeriod[0] = m_nLightenPeriod[0] = m_nBrightenPeriod[0] = 0;
}

void CVidCell::DeleteRangeColorAffects(WORD nRange) {
    if (nRange >= CVidPalette::NUM_RANGES) return;
    FreeAffect(&m_pTintAffect[nRange]);
    FreeAffect(&m_pLightenAffect[nRange]);
    FreeAffect(&m_pBrightenAffect[nRange]);
}

void CVidCell::DeleteAllColorAffects() {
    for (WORD n = 0; n < CVidPalette::NUM_RANGES; n++) DeleteRangeColorAffects(n);
}
