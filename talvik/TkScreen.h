// The engine's screen base: one full-window mode of the program. The
// application calls the active screen's input, timer and update operations
// from the update thread and its render operation from the main thread.
#pragma once

#include "AfxColl.h"
#include "WinTypes.h"

class CTalvik;
class CTalvikScreen;
class CDimm;
class CSoundMixer;
class CVideo;
class CVidMode;

// One key of a screen's key list.
struct CKeyInfo {
    DWORD m_nState;  // update ticks seen down in a row; 0 when up
    BYTE m_nKey;     // virtual-key code
    BYTE m_nRepeatDelay;
    BYTE m_nRepeatRate;

    CKeyInfo();
    CKeyInfo(BYTE nKey, BYTE nRepeatDelay = 0, BYTE nRepeatRate = 0);
    // A delay or rate of 0 takes the application's default.
    void SetRepeat(BYTE nRepeatDelay, BYTE nRepeatRate);
};

// A periodic or one-shot timer of a screen, fired by the owner's UpdateTimers.
class CScreenTimer : public CObject {
public:
    CScreenTimer();
    ~CScreenTimer() override;

    void Arm(CTalvikScreen* pOwner, int nPeriodMs, BOOL bOneShot);
    void Disarm();
    virtual void OnTimer() {}

    BOOL m_bEveryTick;
    BOOL m_bOneShot;
    BOOL m_bArmed;
    CTalvikScreen* m_pOwner;
    POSITION m_posList;
    int m_nPeriod;  // 1/10,000 s
    int m_nAccum;   // same unit
};

class CTalvikScreen : public CObject {
public:
    CTalvikScreen();
    ~CTalvikScreen() override;

    BOOL SelectVideoMode(int nMode);

    virtual void SetViewport(const RECT* /*pRect*/) {}
    // May narrow the rectangle of the panel with that id; the UI framework
    // asks before hit-testing a panel and when it grows or clips its drawing.
    virtual void AdjustPanelRect(DWORD /*nPanelId*/, RECT* /*pRect*/) {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnApplicationShutDown() {}
    virtual void OnThreadsStarted() {}
    virtual void OnGameStarted() {}
    virtual void OnGameEnded() {}
    virtual void SelectScreen(CTalvikScreen* pScreen);
    virtual BOOL CheckSystemKeyCtrl() { return FALSE; }
    virtual void SetSystemKeyCtrl(BOOL /*bDown*/) {}
    virtual BOOL GetSystemKeyCtrl() { return FALSE; }
    virtual BOOL CheckSystemKeyShift() { return FALSE; }
    virtual void SetSystemKeyShift(BOOL /*bDown*/) {}
    virtual BOOL GetSystemKeyShift() { return FALSE; }
    virtual BOOL CheckSystemKeyMenu() { return FALSE; }
    virtual void SetSystemKeyMenu(BOOL /*bDown*/) {}
    virtual BOOL CheckSystemKeyCapsLock() { return FALSE; }
    virtual void SetSystemKeyCapsLock(BOOL /*bOn*/) {}
    virtual BOOL GetSystemKeyCapsLock() { return FALSE; }
    virtual BOOL GetSystemKeyMenu() { return FALSE; }
    // A text field of the screen takes the keyboard (with its input mode) and
    // lets it go.
    virtual void BeginTextEntry(WORD /*nInputMode*/) {}
    virtual void EndTextEntry() {}
    virtual BOOL CheckMouseMove() { return FALSE; }
    virtual void OnMouseMove(int /*x*/, int /*y*/) {}
    virtual BOOL CheckMouseLButton() { return FALSE; }
    virtual void OnLButtonDblClk(int /*x*/, int /*y*/) {}
    virtual void OnLButtonDown(int /*x*/, int /*y*/) {}
    virtual void OnLButtonUp(int /*x*/, int /*y*/) {}
    virtual BOOL CheckMouseMButton() { return FALSE; }
    virtual void OnMButtonDblClk(int /*x*/, int /*y*/) {}
    virtual void OnMButtonDown(int /*x*/, int /*y*/) {}
    virtual void OnMButtonUp(int /*x*/, int /*y*/) {}
    virtual BOOL CheckMouseRButton() { return FALSE; }
    virtual void OnRButtonDblClk(int /*x*/, int /*y*/) {}
    virtual void OnRButtonDown(int /*x*/, int /*y*/) {}
    virtual void OnRButtonUp(int /*x*/, int /*y*/) {}
    virtual BOOL CheckMouseWheel() { return FALSE; }
    virtual void OnMouseWheel(BOOL /*bUp*/, int /*nNotches*/, int /*nScrollLines*/, WORD /*wKeyFlags*/) {}
    virtual SHORT GetNumVirtualKeys() { return 0; }
    virtual CKeyInfo* GetVirtualKeys() { return nullptr; }
    virtual BYTE* GetVirtualKeysFlags() { return nullptr; }
    virtual void OnKeyDown(SHORT /*nKeysFlags*/) {}
    virtual void OnHook44(int /*nValue*/) {}
    virtual void OnHook45() {}
    virtual void InvalidateScreen() {}
    virtual void OnHook47() {}
    virtual void UpdateScreen() {}
    virtual void RenderScreen() {}
    virtual void UpdateTimers();

    CVidMode* m_pVidMode;
    CTalvikScreen* m_pPrevScreen;
    CPtrList m_lTimers;

    // Set by every constructor from the application.
    static CTalvik* m_pTalvik;
    static CDimm* m_pDimm;
    static CSoundMixer* m_pSoundMixer;
    static CVideo* m_pVideo;
};
