/*
 * Couples an FLTK slider with a whole-number position. User moves arrive in WidgetChanged, are
 * rounded and go through SetPosition like the program's own calls, so clamping and the change
 * handler work alike for both. Construction starts at the minimum without running the handler.
 */
#include "TrackBar.h"

#include <FL/Fl_Slider.H>

#include <cmath>

CTrackBar::CTrackBar(CForm* pForm, CControl* pParent, const char* pszName, bool bVertical, int nMin, int nMax,
                     int nLeft, int nTop, int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_OTHER, nLeft, nTop, nWidth, nHeight),
      m_nMin(nMin),
      m_nMax(nMax),
      m_nPosition(nMin) {
    Fl_Slider* pSlider = new Fl_Slider(0, 0, nWidth, nHeight);
    pSlider->type(bVertical ? FL_VERT_NICE_SLIDER : FL_HOR_NICE_SLIDER);
    pSlider->bounds(nMin, nMax);
    pSlider->step(1);
    pSlider->value(nMin);
    pSlider->when(FL_WHEN_CHANGED);
    Attach(pSlider);
}

void CTrackBar::SetPosition(int nPosition) {
    if (nPosition < m_nMin) {
        nPosition = m_nMin;
    }
    if (nPosition > m_nMax) {
        nPosition = m_nMax;
    }
    // Written even when the position is unchanged, so that the slider shows the clamped, whole
    // value.
    static_cast<Fl_Slider*>(m_pWidget)->value(nPosition);
    if (nPosition == m_nPosition) {
        return;
    }
    // Stored before OnChange, so the handler reads the new position.
    m_nPosition = nPosition;
    if (OnChange) {
        OnChange();
    }
}

void CTrackBar::WidgetChanged() {
    SetPosition(static_cast<int>(std::lround(static_cast<Fl_Slider*>(m_pWidget)->value())));
}
