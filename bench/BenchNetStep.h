// What a benchmark of two network objects on loopback needs around them: the
// network thread's step loop and a bounded wait for a session to settle.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "net/TkNetwork.h"

// A step loop as the network thread runs it.
class CBenchNetStepper {
public:
    explicit CBenchNetStepper(CNetwork& net) : m_net(net), m_bStop(false), m_cThread([this] { Run(); }) {}
    ~CBenchNetStepper() {
        m_bStop = true;
        m_cThread.join();
    }

private:
    void Run() {
        while (!m_bStop) {
            int n = m_net.AsynchronousUpdate();
            if (n > 0) {
                WaitForSingleObject(m_net.GetActivityEvent(), static_cast<DWORD>(n));
            } else if (n < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    CNetwork& m_net;
    std::atomic<bool> m_bStop;
    std::thread m_cThread;
};

// Polls for up to 20 seconds: a loaded machine can take long to connect.
inline bool BenchWaitFor(const std::function<bool()>& fn) {
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (fn()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
