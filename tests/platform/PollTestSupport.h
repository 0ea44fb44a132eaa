// The wait of the platform tests on what another thread or process makes
// true: the condition asked every millisecond until it holds or a generous
// limit passes, never a fixed sleep.
#pragma once

#include <chrono>
#include <thread>

template <class F>
bool PollUntil(F fnDone, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto tEnd = std::chrono::steady_clock::now() + limit;
    while (!fnDone()) {
        if (std::chrono::steady_clock::now() > tEnd) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
