#include "areas/Vantorel.h"

CVantorel::CVantorel()
    : m_pArea(nullptr),
      m_nAreaWidth(0),
      m_nAreaHeight(0),
      m_nLightState(LIGHT_DAY),
      m_nDaylight(255),
      m_bPositionChanged(TRUE) {}
