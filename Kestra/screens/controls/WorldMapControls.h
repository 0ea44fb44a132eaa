// The controls of the world map screen's layout "GUIWMAP": Done, the two
// scroll buttons and the map itself, which hands its drawing and mouse to
// the screen.
//
// Threads: clicks and moves on the update thread; Render on the main thread.
#pragma once

#include "ui/UIControlButton.h"

class CUIControlButtonWorldMapDone : public CUIControlButton {
public:
    CUIControlButtonWorldMapDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Id 1 scrolls up, id 2 down, on the press and on every repeat.
class CUIControlButtonWorldMapScroll : public CUIControlButtonAutoRepeat {
public:
    CUIControlButtonWorldMapScroll(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnRepeat() override;
};

class CUIControlButtonWorldMapMap : public CUIControlButton {
public:
    CUIControlButtonWorldMapMap(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    ~CUIControlButtonWorldMapMap() override;

    void OnMouseMove(int x, int y) override;
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    BOOL Render(BOOL bForce) override;
    void OnLButtonClick(int /*x*/, int /*y*/) override {}
};
