/*
 * Draws two arrows and steps a number within a range, optionally tied to an edit box. A press goes
 * from the arrows widget to ClickArrow, which reads the position, steps it and stores it through
 * SetPosition. With a box attached, its text takes precedence over m_nPosition whenever it is a
 * valid number.
 */
#include "UpDown.h"

#include "Edit.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <cerrno>
#include <cstdlib>

namespace {

class CArrowsWidget : public Fl_Widget {
public:
    CArrowsWidget(CUpDown* pOwner, int w, int h) : Fl_Widget(0, 0, w, h), m_pOwner(pOwner) {}

    void draw() override {
        int nHalf = h() / 2;
        draw_box(FL_UP_BOX, x(), y(), w(), nHalf, FL_BACKGROUND_COLOR);
        // The lower button takes the remainder of an odd height: 17 splits into 8 and 9.
        draw_box(FL_UP_BOX, x(), y() + nHalf, w(), h() - nHalf, FL_BACKGROUND_COLOR);
        fl_color(active_r() ? FL_FOREGROUND_COLOR : FL_INACTIVE_COLOR);
        int cx = x() + w() / 2;
        fl_polygon(cx - 3, y() + nHalf - 3, cx + 3, y() + nHalf - 3, cx, y() + 3);
        fl_polygon(cx - 3, y() + nHalf + 3, cx + 3, y() + nHalf + 3, cx, y() + h() - 3);
    }

    int handle(int nEvent) override {
        if (nEvent == FL_PUSH && active_r()) {
            m_pOwner->ClickArrow(Fl::event_y() < y() + h() / 2);
            return 1;
        }
        return Fl_Widget::handle(nEvent);
    }

private:
    CUpDown* m_pOwner;
};

}  // namespace

CUpDown::CUpDown(CForm* pForm, CControl* pParent, const char* pszName, int nMin, int nMax, int nIncrement, int nLeft,
                 int nTop, int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_OTHER, nLeft, nTop, nWidth, nHeight),
      m_nMin(nMin),
      m_nMax(nMax),
      m_nIncrement(nIncrement),
      m_nPosition(nMin) {
    Attach(new CArrowsWidget(this, nWidth, nHeight));
}

int CUpDown::GetPosition() const {
    if (m_pAssociate != nullptr) {
        const std::string& sText = m_pAssociate->GetText();
        char* pEnd = nullptr;
        // strtol sets errno on overflow but never clears it, so an old error would make a good
        // number look bad.
        errno = 0;
        long nValue = strtol(sText.c_str(), &pEnd, 10);
        // The whole text must be a number. With a range of 1 to 8, "12" gives 8, while "3x" or an
        // empty box gives the last position set.
        if (!sText.empty() && *pEnd == '\0' && errno == 0) {
            return static_cast<int>(nValue < m_nMin ? m_nMin : nValue > m_nMax ? m_nMax : nValue);
        }
    }
    return m_nPosition;
}

void CUpDown::SetPosition(int nPosition) {
    if (nPosition < m_nMin) {
        nPosition = m_nMin;
    }
    if (nPosition > m_nMax) {
        nPosition = m_nMax;
    }
    m_nPosition = nPosition;
    if (m_pAssociate != nullptr) {
        m_pAssociate->SetText(std::to_string(m_nPosition));
    }
}

void CUpDown::SetAssociate(CEdit* pEdit) {
    m_pAssociate = pEdit;
    // Writes the current position into the box at once, replacing its text.
    SetPosition(m_nPosition);
}

void CUpDown::ClickArrow(bool bUp) {
    if (!IsEnabled()) {
        return;
    }
    // Steps from the typed number, not the last stored one: with a range of 0 to 10 and a step of
    // 2, a typed 9 goes up to 11 and is clamped to 10. OnClick runs even if the limit stops the
    // step.
    SetPosition(GetPosition() + (bUp ? m_nIncrement : -m_nIncrement));
    if (OnClick) {
        OnClick();
    }
}
