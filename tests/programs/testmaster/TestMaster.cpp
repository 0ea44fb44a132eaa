// A stand-in for the matchmaking service's master server, for the program
// test of a hosting game process: it listens on loopback, reports every
// heartbeat that reaches it and every packet that answers its queries, and
// checks each challenge answer with its own computation.
//
//   qv_testmaster --secret <text>
//
// Prints "master <port>" once it listens. Commands on the standard input:
//   query <port> <text>     sends the text (as it stands) to the port
//   quit
// Reports, a line feed in a packet shown as "<LF>":
//   heartbeat <ms> <text>   <ms>: milliseconds since the start
//   answer <text>
//   validate ok | validate bad   for each answer to a query with "\secure\"
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "TestMasterServer.h"
#include "lib/CommandLines.h"

namespace {

std::chrono::steady_clock::time_point s_tStart = std::chrono::steady_clock::now();

uint32_t SinceStart() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s_tStart).count());
}

std::string Shown(std::string s) {
    for (size_t n = s.find('\n'); n != std::string::npos; n = s.find('\n', n)) s.replace(n, 1, "<LF>");
    return s;
}

void Say(const std::string& s) { std::cout << s << std::endl; }

}  // namespace

int main(int argc, char** argv) {
    std::string sSecret;
    for (int i = 1; i + 1 < argc; i++) {
        if (strcmp(argv[i], "--secret") == 0) sSecret = argv[i + 1];
    }
    if (sSecret.empty()) {
        std::cerr << "qv_testmaster: --secret is needed" << std::endl;
        return 2;
    }
    CTestMasterServer master(SinceStart);
    if (!master.IsOpen()) {
        std::cerr << "qv_testmaster: no socket" << std::endl;
        return 1;
    }
    Say("master " + std::to_string(master.GetPort()));

    CCommandLines cLines;

    size_t nHeartbeats = 0, nAnswers = 0;
    std::string sChallenge;
    bool bSecure = false;
    for (;;) {
        std::string sLine;
        if (cLines.Next(sLine)) {
            if (sLine == "quit") break;
            if (sLine.compare(0, 6, "query ") == 0) {
                size_t nSpace = sLine.find(' ', 6);
                if (nSpace != std::string::npos) {
                    std::string sQuery = sLine.substr(nSpace + 1);
                    size_t nAt = sQuery.find("\\secure\\");
                    bSecure = nAt != std::string::npos;
                    if (bSecure) {
                        size_t nValue = nAt + 8;
                        sChallenge = sQuery.substr(nValue, sQuery.find('\\', nValue) - nValue);
                    }
                    master.Query(static_cast<uint16_t>(atoi(sLine.substr(6, nSpace - 6).c_str())), sQuery);
                }
            }
        } else if (cLines.Finished()) {
            break;
        }
        master.Poll();
        for (; nHeartbeats < master.Heartbeats().size(); nHeartbeats++) {
            const CTestMasterServer::SPacket& p = master.Heartbeats()[nHeartbeats];
            Say("heartbeat " + std::to_string(p.nTime) + " " + Shown(p.sText));
        }
        for (; nAnswers < master.Answers().size(); nAnswers++) {
            const std::string& s = master.Answers()[nAnswers].sText;
            Say("answer " + Shown(s));
            if (bSecure) {
                std::string sExpected = CTestMasterServer::Validate(sChallenge, sSecret);
                Say(s.find(sExpected + "\\") != std::string::npos ? "validate ok" : "validate bad");
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Say("bye");
    return 0;
}
