// The least form of resizing the view's reach, which the sight-range
// message needs.
#include "areas/VisibilityMap.h"

void CVisibilityMap::RebuildRangeTables() {
    delete[] m_pStepsX;
    delete[] m_pStepsY;
    m_pStepsX = nullptr;
    m_pStepsY = nullptr;
    BuildStepTables();
    BuildEllipse();
}
