// A screen of panels that the mouse drives: its moves, both buttons and the
// double click go to the screen's interface manager, the pointer showing a
// press while a button is down.
//
// Threads: input on the update thread.
#pragma once

#include "TkScreen.h"
#include "screens/VntScreen.h"

class CScreenPanels : public CKestraScreen {
public:
    BOOL CheckMouseMove() override { return TRUE; }
    BOOL CheckMouseLButton() override { return TRUE; }
    BOOL CheckMouseRButton() override { return TRUE; }
    void OnMouseMove(int x, int y) override;
    void OnLButtonDblClk(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;

protected:
    // FALSE while the screen shows something the mouse may not interrupt:
    // the pointer still shows a press, the interface manager gets nothing.
    virtual BOOL PassesMouse() { return TRUE; }
};
