// The "3D Setup..." button: enabled with OpenGL only; it asks first, saves
// both files, then starts the program that the settings name as a program
// file (never through a shell) and stays open; a program that cannot be
// started is reported.
#include "ConfigFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

class CGLSetup : public CConfigFolder {
protected:
    void SetUp() override {
        CConfigFolder::SetUp();
        // Without a driver, switching 3D on is refused and the button would stay disabled. Added
        // here, it is present before a test's first Form() call.
        AddDriver("a");
    }

    // A stand-in set-up program that writes its name and argument count.
    void WriteProgram(const std::string& sName) {
        // $0 is the path as started and $# the argument count. The output goes beside the script
        // by way of that path, so the working directory does not matter.
        WriteFile(sName, "#!/bin/sh\necho \"$0 $#\" > \"$(dirname \"$0\")/started.txt\"\n");
        std::filesystem::permissions(m_sFolder + sName, std::filesystem::perms(0755));
    }

    // The started program runs alongside the test, so its file is polled for, ten seconds at most;
    // steady_clock is not moved by changes of the system time. The shell creates the file before
    // echo fills it, hence the last short wait.
    bool WaitForStart() {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(m_sFolder + "started.txt")) {
            if (std::chrono::steady_clock::now() > tEnd) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The program may still be writing its line.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    }
};

TEST_F(CGLSetup, EnabledOnlyWhileOpenGLIsOn) {
    CFrmMain& form = Form();
    EXPECT_FALSE(form.m_pBtn3DSetup->IsEnabled()) << "3D is off in a missing settings file";
    form.m_pCbEnable3D->Click();
    EXPECT_TRUE(form.m_pBtn3DSetup->IsEnabled());
    form.m_pCbEnable3D->Click();
    EXPECT_FALSE(form.m_pBtn3DSetup->IsEnabled());
}

TEST_F(CGLSetup, OnWithOpenGLAtLoad) {
    WriteFile("quorvel.ini", "[Program Options]\n3D Acceleration=1\n");
    EXPECT_TRUE(Form().m_pBtn3DSetup->IsEnabled());
}

TEST_F(CGLSetup, NoToTheQuestionChangesNothing) {
    WriteProgram("GLSetup.exe");
    WriteFile("quorvel.ini", "[Program Options]\n3D Acceleration=1\n");
    CFrmMain& form = Form();
    form.m_pBtn3DSetup->Click();
    EXPECT_EQ(m_lMessages, (std::vector<std::string>{"msgRunGLSetup"}));
    // The file written above lacks this key, and a save would add it, with 30 by default.
    EXPECT_EQ(Setting("Program Options", "Maximum Frame Rate"), "(missing)") << "nothing saved";
    // There is nothing to poll for, so a program started by mistake gets 200 ms to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(m_sFolder + "started.txt"));
}

TEST_F(CGLSetup, YesSavesBothFilesAndStartsTheProgramBesideTheUtility) {
    WriteProgram("GLSetup.exe");
    WriteFile("quorvel.ini", "[Program Options]\n3D Acceleration=1\n");
    CFrmMain& form = Form();
    // Has to be set before the click, as the question is answered while Click runs. With no answer
    // given, as in the test above, the result does not count as yes.
    m_lAnswers = {MODAL_RESULT_YES};
    form.m_pBtn3DSetup->Click();
    EXPECT_EQ(m_lMessages, (std::vector<std::string>{"msgRunGLSetup"}));
    EXPECT_EQ(Setting("Program Options", "3D Acceleration"), "1");
    ASSERT_TRUE(WaitForStart());
    EXPECT_EQ(ReadFile("started.txt"), m_sFolder + "GLSetup.exe 0\n") << "its own path, no further arguments";
}

TEST_F(CGLSetup, TheSettingNamesTheProgram) {
    std::filesystem::create_directory(m_sFolder + "tools");
    WriteProgram("tools/gl-setup");
    struct Case {
        const char* szWhat;
        std::string sValue;
    };
    const Case cases[] = {
        {"beside the utility", "tools/gl-setup"},
        {"a path of its own", m_sFolder + "tools/gl-setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::filesystem::remove(m_sFolder + "tools/started.txt");
        WriteFile("quorvel.ini", "[Program Options]\n3D Acceleration=1\n[Config]\nGLSetup Program=" + c.sValue + "\n");
        // Dropping the form makes the next Form() call read the file just written. The messages
        // are cleared because they add up from round to round.
        m_pForm.reset();
        m_lMessages.clear();
        m_lAnswers = {MODAL_RESULT_YES};
        Form().m_pBtn3DSetup->Click();
        EXPECT_EQ(m_lMessages, (std::vector<std::string>{"msgRunGLSetup"}));
        // The script writes beside itself, here in tools/, where WaitForStart does not look.
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(m_sFolder + "tools/started.txt") && std::chrono::steady_clock::now() < tEnd) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(std::filesystem::exists(m_sFolder + "tools/started.txt"));
    }
}

TEST_F(CGLSetup, AProgramThatCannotStartIsReportedAndTheWindowStaysOpen) {
    WriteFile("not-a-program", "plain text\n");
    struct Case {
        const char* szWhat;
        std::string sSetting;
        std::string sPath;
    };
    const Case cases[] = {
        {"the default, missing", "", m_sFolder + "GLSetup.exe"},
        {"a file that is not executable", "GLSetup Program=not-a-program\n", m_sFolder + "not-a-program"},
        {"a folder", "GLSetup Program=drivers\n", m_sFolder + "drivers"},
        // Run through a shell, this would start the touch.
        {"a command line", "GLSetup Program=GLSetup.exe; touch pwned\n", m_sFolder + "GLSetup.exe; touch pwned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // An empty sSetting leaves the section without the key, which selects GLSetup.exe beside
        // the utility.
        WriteFile("quorvel.ini", "[Program Options]\n3D Acceleration=1\n[Config]\n" + c.sSetting);
        m_pForm.reset();
        m_lMessages.clear();
        m_lTypes.clear();
        m_lAnswers = {MODAL_RESULT_YES};
        CFrmMain& form = Form();
        form.m_pBtn3DSetup->Click();
        // First the question, then the error. m_lTypes runs parallel to m_lMessages, which is why
        // both were cleared.
        ASSERT_EQ(m_lMessages.size(), 2u);
        // A result of 0 from rfind at position 0 means "starts with"; the text after the last
        // colon is not compared. The whole setting, blanks and semicolon included, has to appear
        // as one path.
        EXPECT_EQ(m_lMessages[1].rfind("Cannot start " + c.sPath + ": ", 0), 0u) << m_lMessages[1];
        EXPECT_EQ(m_lTypes[1], MESSAGE_DLG_ERROR);
        EXPECT_FALSE(form.IsClosed());
        EXPECT_EQ(Setting("Program Options", "3D Acceleration"), "1") << "saved before the start";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(m_sFolder + "pwned"));
    // A relative touch would land in the working directory, which need not be the test's folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
