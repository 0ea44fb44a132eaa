// An initialised game application in a temporary program folder: a key file
// the resource manager accepts, the 22 screens and the game object.
#pragma once

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "FrameServer.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

// A session of three as its guest Ann sees it: Hal hosts in slot 0, Ann
// plays in slot 1 and Bob in slot 2.
inline void JoinAsGuestOfThree(CNetwork& cNet) {
    cNet.m_bSessionOpen = TRUE;
    cNet.m_bSessionHosting = FALSE;
    cNet.m_nServiceProvider = 1;
    cNet.SetVisiblePlayer(0, 100, "Hal");
    cNet.SetVisiblePlayer(1, 101, "Ann");
    cNet.SetVisiblePlayer(2, 102, "Bob");
    cNet.SetHostSlot(0);
    cNet.SetLocalSlot(1);
}

class KestraAppTest : public KestraFolderTest {
public:
    void SetUp() override {
        KestraFolderTest::SetUp();
        WriteFile("Talvik.key", MinimalKeyFile());
        WriteFile("Quorvel.ini", "[Alias]\nHD0:=.\\\n");
        WriteTalkFiles();
        g_nTlkVariantMale = 0;
        g_nTlkVariantFemale = 1;
        m_pApp = NewApp();
        m_pApp->Init(nullptr);
    }
    // The application the case runs; a fixture may record what it does.
    virtual CKestraTalvik* NewApp() { return new CKestraTalvik(); }
    void TearDown() override {
        m_cFrames.Stop();
        delete m_pApp;
        KestraFolderTest::TearDown();
    }

    // The program's main thread drawing every frame the game asks for, for
    // tests whose steps wait on one (a loading display, a journey).
    void ServeFrames() { m_cFrames.Start(m_pApp); }

    // A resource file ("NAME.EXT") in a folder the resource manager lists.
    void AddResource(const std::string& sFile, const std::string& sBytes) {
        std::filesystem::create_directories(PathOf("res"));
        WriteFile("res/" + sFile, sBytes);
        Relist("res");
    }

    // A control record of that id with an empty button extension.
    static const UI_CONTROL_INFO* Record(int nID) {
        static UI_CONTROL_INFO s_cRecord;
        s_cRecord = UI_CONTROL_INFO();
        s_cRecord.m_nID = static_cast<DWORD>(nID);
        s_cRecord.SetButton(UI_BUTTON_INFO{});
        return &s_cRecord;
    }

    // One archive and one resource: the least a key file may hold.
    static std::string MinimalKeyFile() {
        std::string s(56, '\0');
        auto put32 = [&s](size_t nAt, uint32_t n) { memcpy(&s[nAt], &n, 4); };
        memcpy(&s[0], "KEY V1  ", 8);
        put32(8, 1);
        put32(12, 1);
        put32(16, 24);
        put32(20, 42);
        put32(24, 1);   // archive size
        put32(28, 36);  // name offset
        put32(32, 6);   // name length
        memcpy(&s[36], "a.duv", 6);
        memcpy(&s[42], "TESTRES", 7);
        uint16_t nType = 1012;
        memcpy(&s[50], &nType, 2);
        put32(52, 0);
        return s;
    }
    // A talk file holding these texts, every other entry empty.
    static std::string TalkFile(const std::map<uint32_t, std::string>& mapTexts) {
        uint32_t nEntries = mapTexts.empty() ? 1 : mapTexts.rbegin()->first + 1;
        uint32_t nTextArea = 18 + nEntries * 26;
        std::string s(nTextArea, '\0');
        memcpy(&s[0], "TLK V1  ", 8);
        memcpy(&s[14], &nTextArea, 4);
        uint32_t nOffset = 0;
        std::string sTexts;
        for (const auto& e : mapTexts) {
            size_t nAt = 18 + static_cast<size_t>(e.first) * 26;
            uint16_t nFlags = 1;
            uint32_t nLength = static_cast<uint32_t>(e.second.size());
            memcpy(&s[nAt], &nFlags, 2);
            memcpy(&s[nAt + 18], &nOffset, 4);
            memcpy(&s[nAt + 22], &nLength, 4);
            sTexts += e.second;
            nOffset += nLength;
        }
        return s + sTexts;
    }

protected:
    // The talk files the application opens: the male one only.
    virtual void WriteTalkFiles() {
        WriteFile("dialog.tlk", TalkFile({{1, "One"},
                                          {20186, "Do you want to quit?"},
                                          {20714, "Insert disc"},
                                          {20715, "and press a key"},
                                          {20716, "or Escape"},
                                          {1001, "Hello there"},
                                          {1002, "Farewell"}}));
    }

    // The folder of the program folder listed again for the resource
    // manager, so that it finds the files written into it since.
    void Relist(const std::string& sFolder) {
        const CString s(PathOf(sFolder).c_str());
        m_pApp->cDimm.RemoveFromDirectoryList(s, FALSE);
        ASSERT_TRUE(m_pApp->cDimm.AddToDirectoryList(s, TRUE));
    }
    CKestraScreen* Screen(int nPlace) { return static_cast<CKestraScreen*>(m_pApp->GetScreen(nPlace)); }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    // Gives a screen a loaded manager with one panel of nControls toggle
    // buttons, built from records made here (the folder holds no layout).
    static CUIPanel* AddPanel(CKestraScreen* pScreen, LONG nPanel, int nControls) {
        CUIManager* pManager = pScreen->GetManager();
        if (!pManager->m_bLoaded) {
            pManager->m_cResRef = CResRef("GUITEST");
            pManager->m_pScreen = pScreen;
            pManager->m_bLoaded = TRUE;
        }
        UI_PANEL_INFO r = {};
        r.m_nID = nPanel;
        r.m_nWidth = 100;
        r.m_nHeight = 100;
        CUIPanel* pPanel = pManager->AddPanel(&r);
        for (int i = 0; i < nControls; i++) pPanel->AppendControl(new CUIControlButtonToggle(pPanel, Record(i)));
        return pPanel;
    }

    CKestraTalvik* m_pApp = nullptr;
    CFrameServer m_cFrames;
};
