// What the platform tests do with another thread: wait on what another
// thread or process makes true (the condition asked every millisecond until
// it holds or a generous limit passes, never a fixed sleep), and run a call
// on a thread of its own.
#pragma once

#include <chrono>
#include <thread>

// Runs fn on another thread and returns what it returned.
template <class F>
auto OnOtherThread(F fn) -> decltype(fn()) {
    decltype(fn()) result{};
    std::thread worker([&] { result = fn(); });
    worker.join();
    return result;
}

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
