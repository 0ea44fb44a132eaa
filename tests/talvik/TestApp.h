// A minimal application and screen for driving the engine shell in tests.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "TkScreen.h"
#include "TkTalvik.h"

// The constructor points g_pTalvik at the newest object, which is how free functions such as
// ImeTestWindowProc find it. Each thread loop just enters the engine's matching Run function.
class CTestTalvik : public CTalvik {
public:
    CTestTalvik() { g_pTalvik = this; }
    void NetworkThreadLoop() override { RunNetworkLoop(); }
    void ResourceThreadLoop() override { RunResourceLoop(); }
    void TimerThreadLoop() override { RunTimerLoop(); }
    void SoundThreadLoop() override { RunSoundLoop(); }
};

// Records every call the engine makes into it, as text.
class CRecordingScreen : public CTalvikScreen {
public:
    BOOL m_bWantMouse = TRUE;
    BOOL m_bWantWheel = TRUE;
    BOOL m_bWantAlt = FALSE;
    // Kept in call order. Tests compare whole lists as text, so a change of wording or format in
    // the handlers below breaks their expectations.
    std::vector<std::string> m_lEvents;
    std::vector<CKeyInfo> m_aKeys;
    // Handed out as a bare pointer, so the count given to OnKeyDown must stay within these 32
    // bytes.
    BYTE m_aKeyFlags[32] = {};
    // Updates and renders are counted, not logged, so a tick without input leaves the event list
    // empty.
    std::atomic<int> m_nUpdates{0};
    std::atomic<int> m_nRenders{0};

    void Log(const std::string& s) { m_lEvents.push_back(s); }
    static std::string At(const char* szName, int x, int y) {
        return std::string(szName) + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    }

    void OnActivated() override { Log("Activated"); }
    void OnDeactivated() override { Log("Deactivated"); }
    void OnApplicationShutDown() override { Log("ShutDown"); }
    void OnThreadsStarted() override { Log("ThreadsStarted"); }
    BOOL CheckMouseLButton() override { return m_bWantMouse; }
    BOOL CheckMouseRButton() override { return m_bWantMouse; }
    BOOL CheckMouseMove() override { return m_bWantMouse; }
    BOOL CheckMouseWheel() override { return m_bWantWheel; }
    BOOL CheckSystemKeyMenu() override { return m_bWantAlt; }
    void OnMouseMove(int x, int y) override { Log(At("Move", x, y)); }
    void OnLButtonDown(int x, int y) override { Log(At("LDown", x, y)); }
    void OnLButtonUp(int x, int y) override { Log(At("LUp", x, y)); }
    void OnLButtonDblClk(int x, int y) override { Log(At("LDbl", x, y)); }
    void OnRButtonDown(int x, int y) override { Log(At("RDown", x, y)); }
    void OnRButtonUp(int x, int y) override { Log(At("RUp", x, y)); }
    void OnMouseWheel(BOOL bUp, int nNotches, int /*nLines*/, WORD /*wFlags*/) override {
        Log(std::string(bUp ? "WheelUp" : "WheelDown") + std::to_string(nNotches));
    }
    SHORT GetNumVirtualKeys() override { return static_cast<SHORT>(m_aKeys.size()); }
    // Points into m_aKeys itself, so key state changed through it shows up there. Adding a key can
    // move the array and leave an earlier pointer stale.
    CKeyInfo* GetVirtualKeys() override { return m_aKeys.empty() ? nullptr : m_aKeys.data(); }
    BYTE* GetVirtualKeysFlags() override { return m_aKeyFlags; }
    // Writes the first nCount flag bytes as numbers: one fired 'A' becomes "Keys:65".
    void OnKeyDown(SHORT nCount) override {
        std::string s = "Keys";
        for (int i = 0; i < nCount; i++) s += ":" + std::to_string(m_aKeyFlags[i]);
        Log(s);
    }
    void UpdateScreen() override { m_nUpdates++; }
    void RenderScreen() override { m_nRenders++; }
};
