// The commands of a program scripted by a program test: lines of its
// standard input, read on a thread of their own so that the program takes
// them between its own steps.
#pragma once

#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CCommandLines {
public:
    CCommandLines() : m_pState(std::make_shared<SState>()) {
        std::shared_ptr<SState> pState = m_pState;
        std::thread([pState] {
            std::string sLine;
            while (std::getline(std::cin, sLine)) {
                std::lock_guard<std::mutex> lock(pState->mutexLines);
                pState->aLines.push_back(sLine);
            }
            std::lock_guard<std::mutex> lock(pState->mutexLines);
            pState->bEnded = true;
        }).detach();
    }

    // The next line into sLine; false when none has come yet.
    bool Next(std::string& sLine) {
        std::lock_guard<std::mutex> lock(m_pState->mutexLines);
        if (m_pState->aLines.empty()) return false;
        sLine = m_pState->aLines.front();
        m_pState->aLines.pop_front();
        return true;
    }
    // True once the input has ended and every line of it has been taken.
    bool Finished() {
        std::lock_guard<std::mutex> lock(m_pState->mutexLines);
        return m_pState->bEnded && m_pState->aLines.empty();
    }

private:
    // Shared with the reader, which may still wait for a line when the
    // program ends.
    struct SState {
        std::mutex mutexLines;
        std::deque<std::string> aLines;
        bool bEnded = false;
    };
    std::shared_ptr<SState> m_pState;
};
