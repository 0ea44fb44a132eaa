// Animation cells and headers on arbitrary bytes, in both table modes: every
// frame of every sequence, its pixels, and their double-size expansion.
#include <vector>

#include "FuzzLoaded.h"
#include "res/types/TkResCell.h"

// Every frame a sequence reaches, and one past each end.
template <class TCell, class TVisit>
static void EachFrame(TCell& cCell, TVisit visit) {
    for (WORD s = 0; s <= cCell.GetSequenceCount(); s++) {
        const SCellSequence* pSequence = cCell.GetSequence(s);
        // The extra frame is the one past the end: a sequence of 3 is asked for frames 0 to 3.
        // Where there is no sequence, frame 0 is still asked for.
        WORD nFrames = pSequence != nullptr ? static_cast<WORD>(pSequence->nFrames + 1) : 1;
        for (WORD f = 0; f < nFrames && f < 512; f++) {
            cCell.GetFrame(s, f, TRUE);
            const SCellFrame* pFrame = cCell.GetFrame(s, f, FALSE);
            if (pFrame != nullptr) visit(pFrame);
        }
    }
}

static void Pixels(CResCell& cCell, const SCellFrame* pFrame) {
    const BYTE* pData = cCell.GetFrameData(pFrame, FALSE);
    // The size limit bounds the output buffer: a 256 x 256 frame needs 262145 bytes.
    if (pData == nullptr || pFrame->nWidth > 256 || pFrame->nHeight > 256) return;
    // Twice the width times twice the height, so a 3 x 2 frame fills 24 bytes as 6 x 4. The extra
    // byte keeps the vector from being empty when a dimension is 0.
    std::vector<BYTE> aOut(4u * pFrame->nWidth * pFrame->nHeight + 1);
    WORD nOutWidth = static_cast<WORD>(pFrame->nWidth * 2);
    WORD nOutHeight = static_cast<WORD>(pFrame->nHeight * 2);
    // Run-length data has no length that follows from the dimensions, so its expansion is also
    // given the limit of the frame's data.
    if (cCell.IsFrameCompressed(pFrame, FALSE)) {
        CResCell::ExpandRunLengthDouble(pData, cCell.GetFrameDataLimit(pFrame), cCell.GetHeader()->nTransparent,
                                        pFrame->nWidth, pFrame->nHeight, aOut.data(), nOutWidth, nOutHeight);
    } else {
        CResCell::ExpandRawDouble(pData, pFrame->nWidth, pFrame->nHeight, aOut.data(), nOutWidth, nOutHeight);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    for (BOOL bCopy : {TRUE, FALSE}) {
        // A new object for each mode, so nothing from the first parse reaches the second; the mode
        // is set before Parse.
        CFuzzLoaded<CResCell> cCell(pData, nSize);
        cCell.SetCopyResData(bCopy);
        if (cCell.Parse(cCell.m_pData)) {
            EachFrame(cCell, [&](const SCellFrame* pFrame) { Pixels(cCell, pFrame); });
        }
    }
    CFuzzLoaded<CResCellHeader> cHeader(pData, nSize);
    // A header is walked for its lookups alone, so the visitor does nothing.
    if (cHeader.Parse(cHeader.m_pData)) EachFrame(cHeader, [](const SCellFrame*) {});
    return 0;
}
