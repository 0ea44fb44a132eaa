// The program's main thread for a test whose steps wait on a frame (a
// loading display, a journey): while it serves, every frame the game asks
// for is taken as drawn.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "KestraTalvik.h"

class CFrameServer {
public:
    ~CFrameServer() { Stop(); }
    void Start(CKestraTalvik* pApp) {
        Stop();
        m_bStop = false;
        m_cThread = std::thread([this, pApp]() {
            while (!m_bStop) {
                pApp->m_bRenderRequested = FALSE;
                // A short wait, not a spin: on a machine running many
                // tests at once a spinning thread starves the load it serves.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void Stop() {
        m_bStop = true;
        if (m_cThread.joinable()) m_cThread.join();
    }

private:
    std::atomic<bool> m_bStop{false};
    std::thread m_cThread;
};
