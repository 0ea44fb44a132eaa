#include "animations/ColorEffects.h"

namespace {

template <class TList, class TRecord>
void DeleteRecords(TList& cList) {
    if (cList.IsEmpty()) return;
    POSITION pos = cList.GetHeadPosition();
    while (pos != nullptr) delete static_cast<TRecord*>(cList.GetNext(pos));
    cList.RemoveAll();
}

template <class TList, class TRecord>
void CopyRecords(TList& cTarget, const TList& cSource) {
    if (&cTarget == &cSource) return;
    DeleteRecords<TList, TRecord>(cTarget);
    POSITION pos = cSource.GetHeadPosition();
    while (pos != nullptr) cTarget.AddTail(new TRecord(*cSource.GetNext(pos)));
}

}  // namespace

void CColorRanges::ClearAll() { DeleteRecords<CColorRanges, CColorRange>(*this); }

CColorRanges& CColorRanges::CopyFrom(const CColorRanges& cOther) {
    CopyRecords<CColorRanges, CColorRange>(*this, cOther);
    return *this;
}

void CColorEffects::ClearAll() { DeleteRecords<CColorEffects, CColorEffect>(*this); }

CColorEffects& CColorEffects::CopyFrom(const CColorEffects& cOther) {
    CopyRecords<CColorEffects, CColorEffect>(*this, cOther);
    return *this;
}
