// Mutexes: ownership within the process, abandonment, and named mutexes as a
// guard between processes.
#include "WinSync.h"
#include "WinThread.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "PollTestSupport.h"

namespace {

// Removes, at the end of a test, the lock file that a named mutex of that
// (plain) name leaves in the runtime folder or in /tmp.
class CLockFileRemover {
public:
    explicit CLockFileRemover(const std::string& sName)
        : m_sFile("qv-mutex-" + std::to_string(static_cast<unsigned long>(geteuid())) + "-" + sName + ".lock") {}
    ~CLockFileRemover() {
        const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
        if (pszRuntime != nullptr && pszRuntime[0] == '/') unlink((std::string(pszRuntime) + "/" + m_sFile).c_str());
        unlink(("/tmp/" + m_sFile).c_str());
    }
    CLockFileRemover(const CLockFileRemover&) = delete;
    CLockFileRemover& operator=(const CLockFileRemover&) = delete;

private:
    const std::string m_sFile;
};

TEST(Mutex, OwnerReentersAndOthersWaitForTheLastRelease) {
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(hMutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(hMutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hMutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(hMutex, 0); }), WAIT_TIMEOUT);
    EXPECT_FALSE(OnOtherThread([&] { return ReleaseMutex(hMutex); })) << "only the owner releases";
    EXPECT_TRUE(ReleaseMutex(hMutex));
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(hMutex, 0); }), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(hMutex));
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(hMutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

    // Free now: a waiting thread gets it.
    EXPECT_EQ(OnOtherThread([&] {
                  const DWORD dwResult = WaitForSingleObject(hMutex, INFINITE);
                  ReleaseMutex(hMutex);
                  return dwResult;
              }),
              WAIT_OBJECT_0);
    CloseHandle(hMutex);
}

TEST(Mutex, InitialOwnerHoldsIt) {
    HANDLE hMutex = CreateMutexA(nullptr, TRUE, nullptr);
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(hMutex, 0); }), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(hMutex));
    EXPECT_EQ(OnOtherThread([&] {
                  const DWORD dwResult = WaitForSingleObject(hMutex, 0);
                  ReleaseMutex(hMutex);
                  return dwResult;
              }),
              WAIT_OBJECT_0);
    CloseHandle(hMutex);
}

TEST(Mutex, OwnerThreadEndingAbandonsIt) {
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, nullptr);
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(hMutex, 0); }), WAIT_OBJECT_0);
    // That thread has ended still owning it.
    EXPECT_EQ(WaitForSingleObject(hMutex, 1000), WAIT_ABANDONED);
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(hMutex, 0); }), WAIT_TIMEOUT) << "owned by us now";
    EXPECT_TRUE(ReleaseMutex(hMutex));
    EXPECT_EQ(WaitForSingleObject(hMutex, 0), WAIT_OBJECT_0) << "abandonment is reported once";
    ReleaseMutex(hMutex);
    CloseHandle(hMutex);
}

TEST(Mutex, SameNameInOneProcessIsOneMutex) {
    const std::string sName = "qv-test-same-" + std::to_string(getpid());
    CLockFileRemover cRemover(sName);
    HANDLE hFirst = CreateMutexA(nullptr, FALSE, sName.c_str());
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE hSecond = CreateMutexA(nullptr, FALSE, sName.c_str());
    ASSERT_NE(hSecond, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    EXPECT_EQ(WaitForSingleObject(hFirst, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hSecond, 0), WAIT_OBJECT_0) << "the owner re-enters through either handle";
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(hSecond, 0); }), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(hSecond));
    EXPECT_TRUE(ReleaseMutex(hFirst));
    EXPECT_EQ(OnOtherThread([&] {
                  const DWORD dwResult = WaitForSingleObject(hSecond, 0);
                  ReleaseMutex(hSecond);
                  return dwResult;
              }),
              WAIT_OBJECT_0);
    CloseHandle(hFirst);
    CloseHandle(hSecond);
}

// A forked child that does what the parent tells it, one byte at a time, and
// answers with one byte. It is forked before the parent touches any mutex, so
// it starts with a clean mutex table of its own, like another instance of the
// program would.
class CChild {
public:
    // fnStep(command) returns the answer byte.
    template <class F>
    explicit CChild(F fnStep) {
        // A child that died must fail a write, not kill the test.
        signal(SIGPIPE, SIG_IGN);
        int aToChild[2];
        int aToParent[2];
        if (pipe(aToChild) != 0 || pipe(aToParent) != 0) {
            return;
        }
        m_nPid = fork();
        if (m_nPid == 0) {
            close(aToChild[1]);
            close(aToParent[0]);
            char cCommand = 0;
            while (read(aToChild[0], &cCommand, 1) == 1 && cCommand != 'q') {
                const char cAnswer = fnStep(cCommand);
                if (write(aToParent[1], &cAnswer, 1) != 1) {
                    _exit(2);
                }
            }
            _exit(cCommand == 'q' ? 0 : 3);
        }
        close(aToChild[0]);
        close(aToParent[1]);
        m_nToChild = aToChild[1];
        m_nFromChild = aToParent[0];
    }

    ~CChild() {
        Finish('q');
        if (m_nToChild >= 0) {
            close(m_nToChild);
        }
        if (m_nFromChild >= 0) {
            close(m_nFromChild);
        }
    }

    bool IsRunning() const { return m_nPid > 0; }

    // Sends a command and returns the answer ('?' when the child is gone).
    char Ask(char cCommand) {
        char cAnswer = '?';
        if (write(m_nToChild, &cCommand, 1) != 1 || read(m_nFromChild, &cAnswer, 1) != 1) {
            return '?';
        }
        return cAnswer;
    }

    // Sends the last command without waiting for an answer and reaps the
    // child; returns its exit status.
    int Finish(char cCommand) {
        if (m_nPid <= 0) {
            return m_nStatus;
        }
        if (write(m_nToChild, &cCommand, 1) != 1) {
            // The child is gone already; waitpid tells how.
        }
        int nStatus = 0;
        waitpid(m_nPid, &nStatus, 0);
        m_nPid = -1;
        m_nStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        return m_nStatus;
    }

private:
    pid_t m_nPid = -1;
    int m_nToChild = -1;
    int m_nFromChild = -1;
    int m_nStatus = -1;
};

char ResultByte(DWORD dwResult) {
    switch (dwResult) {
        case WAIT_OBJECT_0:
            return 'o';
        case WAIT_TIMEOUT:
            return 't';
        case WAIT_ABANDONED:
            return 'a';
        default:
            return 'f';
    }
}

std::string UniqueName(const char* pszWhat) {
    return std::string("qv-test-") + pszWhat + "-" + std::to_string(getpid());
}

TEST(NamedMutex, AnotherProcessCannotTakeItUntilTheHolderClosesIt) {
    const std::string sName = UniqueName("held");
    CLockFileRemover cRemover(sName);
    HANDLE hChildMutex = nullptr;
    CChild child([&](char cCommand) {
        if (cCommand == 'c') {
            hChildMutex = CreateMutexA(nullptr, FALSE, sName.c_str());
            return hChildMutex != nullptr ? 'o' : 'f';
        }
        return ResultByte(WaitForSingleObject(hChildMutex, 0));
    });
    ASSERT_TRUE(child.IsRunning());

    HANDLE hMutex = CreateMutexA(nullptr, FALSE, sName.c_str());
    ASSERT_NE(hMutex, nullptr);
    ASSERT_EQ(WaitForSingleObject(hMutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hMutex, 0), WAIT_OBJECT_0) << "already ours";
    EXPECT_EQ(child.Ask('c'), 'o');
    EXPECT_EQ(child.Ask('w'), 't') << "held by the parent";
    EXPECT_TRUE(CloseHandle(hMutex));
    EXPECT_EQ(child.Ask('w'), 'o') << "the parent's close released it";
    EXPECT_EQ(child.Finish('q'), 0);
}

TEST(NamedMutex, ReleaseLetsAWaitingProcessIn) {
    const std::string sName = UniqueName("release");
    CLockFileRemover cRemover(sName);
    HANDLE hChildMutex = nullptr;
    CChild child([&](char cCommand) {
        if (cCommand == 't') {
            hChildMutex = CreateMutexA(nullptr, FALSE, sName.c_str());
            return ResultByte(WaitForSingleObject(hChildMutex, 0));
        }
        return ReleaseMutex(hChildMutex) ? 'o' : 'f';
    });
    ASSERT_TRUE(child.IsRunning());
    ASSERT_EQ(child.Ask('t'), 'o');

    HANDLE hMutex = CreateMutexA(nullptr, FALSE, sName.c_str());
    ASSERT_NE(hMutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(hMutex, 20), WAIT_TIMEOUT);
    // The child releases it while this process waits (the wait polls).
    std::thread asker([&] { EXPECT_EQ(child.Ask('r'), 'o'); });
    EXPECT_EQ(WaitForSingleObject(hMutex, 10000), WAIT_OBJECT_0);
    asker.join();
    EXPECT_EQ(child.Finish('q'), 0);
    CloseHandle(hMutex);
}

TEST(NamedMutex, AHolderThatDiesLeavesItFree) {
    const std::string sName = UniqueName("crash");
    CLockFileRemover cRemover(sName);
    CChild child([&](char cCommand) {
        if (cCommand == 'd') {
            _exit(7);  // dies holding it, with nothing closed or released
        }
        HANDLE hMutex = CreateMutexA(nullptr, FALSE, sName.c_str());
        return ResultByte(WaitForSingleObject(hMutex, 0));
    });
    ASSERT_TRUE(child.IsRunning());
    ASSERT_EQ(child.Ask('t'), 'o');
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, sName.c_str());
    EXPECT_EQ(WaitForSingleObject(hMutex, 0), WAIT_TIMEOUT) << "the child holds it while alive";
    EXPECT_EQ(child.Finish('d'), 7);
    EXPECT_EQ(WaitForSingleObject(hMutex, 0), WAIT_OBJECT_0);
    CloseHandle(hMutex);
}

TEST(NamedMutex, NameIsReducedToSafeCharacters) {
    // "a/b c" and "a_b_c" name the same lock file, so they exclude each other;
    // the slash never reaches the file system as a folder.
    const std::string sSuffix = std::to_string(getpid());
    const std::string sSafe = "qv-test_a_b_c" + sSuffix;
    const std::string sUnsafe = "qv-test/a b.c" + sSuffix;
    CLockFileRemover cRemover(sSafe);
    CChild child([&](char /*cCommand*/) {
        HANDLE hMutex = CreateMutexA(nullptr, FALSE, sUnsafe.c_str());
        return hMutex != nullptr ? ResultByte(WaitForSingleObject(hMutex, 0)) : 'f';
    });
    ASSERT_TRUE(child.IsRunning());
    HANDLE hMutex = CreateMutexA(nullptr, TRUE, sSafe.c_str());
    ASSERT_NE(hMutex, nullptr);
    EXPECT_EQ(child.Ask('t'), 't');
    EXPECT_EQ(child.Finish('q'), 0);
    CloseHandle(hMutex);
}

}  // namespace
