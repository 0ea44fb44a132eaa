// The game application with its progress screen's switches recorded, in the
// order the game asks for them, instead of drawn.
#pragma once

#include <utility>
#include <vector>

#include "KestraTalvik.h"

class CProgressRecordingApp : public CKestraTalvik {
public:
    void UpdateProgress(BOOL bShow, int nDisplayValue1, int, int, BOOL, int nDisplayValue2, BOOL, int, BOOL, BOOL,
                        int) override {
        m_aShown.push_back({bShow, nDisplayValue1});
        if (bShow) m_aTexts.push_back(nDisplayValue2);
    }
    // How many times the display was switched on.
    size_t CountShown() const {
        size_t n = 0;
        for (const auto& c : m_aShown) n += c.first ? 1 : 0;
        return n;
    }
    // Whether every switch on was followed by a switch off.
    bool EndsHidden() const {
        int nOpen = 0;
        for (const auto& c : m_aShown) nOpen = c.first ? nOpen + 1 : 0;
        return nOpen == 0;
    }
    std::vector<std::pair<BOOL, int>> m_aShown;
    // The second text of each switch on: the hint the display shows.
    std::vector<int> m_aTexts;
};
