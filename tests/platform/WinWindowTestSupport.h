// A window whose procedure records every message, for the window, event and input
// tests. Each test case runs in a process of its own; the fixture still cleans up
// after itself so a run of the whole program in one process works too.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "WinMessages.h"
#include "WinSystem.h"
#include "WinWindow.h"

struct CRecordedMessage {
    HWND m_hWnd;
    UINT m_nMessage;
    WPARAM m_wParam;
    LPARAM m_lParam;
    std::thread::id m_idThread;
};

class CMessageRecorder {
public:
    static CMessageRecorder& Get() {
        static CMessageRecorder s_recorder;
        return s_recorder;
    }

    void Add(const CRecordedMessage& msg) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lMessages.push_back(msg);
    }

    std::vector<CRecordedMessage> Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<CRecordedMessage> lMessages;
        lMessages.swap(m_lMessages);
        return lMessages;
    }

    // The recorded messages with these numbers only, in order.
    std::vector<CRecordedMessage> Take(std::initializer_list<UINT> lNumbers) {
        std::vector<CRecordedMessage> lMatching;
        for (const CRecordedMessage& msg : Take()) {
            for (UINT nNumber : lNumbers) {
                if (msg.m_nMessage == nNumber) lMatching.push_back(msg);
            }
        }
        return lMatching;
    }

    // What the procedure answers to WM_CREATE (-1 fails the creation).
    LRESULT m_lCreateAnswer = 0;
    // Whether the procedure calls DestroyWindow again from inside WM_DESTROY.
    bool m_bDestroyAgain = false;

private:
    std::mutex m_mutex;
    std::vector<CRecordedMessage> m_lMessages;
};

// Records, then answers WM_USER + 1 with wParam + lParam, WM_CREATE as told, and
// everything else as DefWindowProcA does.
inline LRESULT RecordingWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CMessageRecorder& recorder = CMessageRecorder::Get();
    recorder.Add({hWnd, uMsg, wParam, lParam, std::this_thread::get_id()});
    switch (uMsg) {
        case WM_CREATE:
            return recorder.m_lCreateAnswer;
        case WM_DESTROY:
            if (recorder.m_bDestroyAgain) {
                EXPECT_FALSE(DestroyWindow(hWnd));
            }
            return 0;
        case WM_USER + 1:
            return static_cast<LRESULT>(wParam) + lParam;
        default:
            return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
}

// A registered class (with CS_DBLCLKS) and one visible 320x200 window at (10, 20).
class CWindowFixture : public ::testing::Test {
protected:
    static constexpr const char* CLASS_NAME = "RecordingClass";
    static constexpr int WINDOW_X = 10;
    static constexpr int WINDOW_Y = 20;
    static constexpr int WINDOW_W = 320;
    static constexpr int WINDOW_H = 200;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingWindowProc;
        wc.lpszClassName = CLASS_NAME;
        m_nAtom = RegisterClassExA(&wc);
        ASSERT_NE(0, m_nAtom);
        m_hWnd = CreateWindowExA(0, CLASS_NAME, "Test", WS_POPUP | WS_VISIBLE, WINDOW_X, WINDOW_Y, WINDOW_W, WINDOW_H,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        CMessageRecorder::Get().Take();
    }

    void TearDown() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
        PlatformShutdownVideo();
        UnregisterClassA(CLASS_NAME, nullptr);
        // Whatever is still queued belongs to this test only.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CMessageRecorder::Get().Take();
        CMessageRecorder::Get().m_lCreateAnswer = 0;
        CMessageRecorder::Get().m_bDestroyAgain = false;
    }

    // Takes and dispatches every queued message (pumping SDL's events first); the
    // messages taken, in order.
    std::vector<MSG> DispatchAll() {
        std::vector<MSG> lTaken;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            lTaken.push_back(msg);
            DispatchMessageA(&msg);
        }
        return lTaken;
    }

    HWND CreateExtraWindow(DWORD dwStyle = WS_POPUP, HWND hParent = nullptr) {
        return CreateWindowExA(0, CLASS_NAME, "Extra", dwStyle, 0, 0, 64, 48, hParent, nullptr, nullptr, nullptr);
    }

    ATOM m_nAtom = 0;
    HWND m_hWnd = nullptr;
};
