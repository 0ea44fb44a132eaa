// Texts of the sample talk table as the game ships them, held to what the
// game does with them: the disc prompt to what the prompt takes, the counts
// the creation steps fill in to reading for one and for several, the gather
// message to the wait it shows during, and the scroll keys the options' help
// names to the keys the world screen scrolls with.
#include <regex>
#include <set>
#include <string>

#include "SampleAppFixture.h"
#include "areas/GameArea.h"
#include "screens/KestraScreenDoor.h"
#include "screens/VntScreenWorld.h"

namespace {

using SampleTalkTextsTest = SampleAppTest;

// The prompt waits for the disc and takes no key; closing the window is
// the one way to stop it.
TEST_F(SampleTalkTextsTest, TheDiscPromptNamesOnlyWhatThePromptTakes) {
    CString s1, s2, s3;
    m_pApp->GetDiscPromptTexts(s1, s2, s3);
    ASSERT_FALSE(s1.IsEmpty());
    // The second line as the prompt draws it, with the disc's number.
    const std::string sSecond = std::string(s2) + " 2 " + std::string(s3);
    EXPECT_EQ(sSecond.rfind("Insert disc 2 ", 0), 0u) << sSecond;
    const std::string sAll = std::string(s1) + " " + sSecond;
    for (const char* szKey : {"Escape", "press", "Press", "key"}) {
        EXPECT_EQ(sAll.find(szKey), std::string::npos) << "the prompt takes no key: " << sAll;
    }
    EXPECT_NE(sAll.find("close the window"), std::string::npos) << sAll;
}

// A help text with the creation step's count reads for one and for many:
// the number is never followed by a word that would have to agree with it.
TEST_F(SampleTalkTextsTest, TheCreationCountsReadForOneAndForSeveral) {
    const struct {
        LONG nStrRef;
        const char* szStep;
    } aTexts[] = {{9588, "weapon proficiencies"},
                  {17248, "thief skills"},
                  {17250, "mage spells to learn"},
                  {17253, "mage spells to memorise"},
                  {17254, "priest spells to memorise"}};
    for (const auto& c : aTexts) {
        for (const char* szCount : {"1", "3"}) {
            m_pApp->m_cTlkTable.SetToken("number", szCount);
            const std::string sText = static_cast<LPCSTR>(FetchString(c.nStrRef));
            ASSERT_NE(sText.find(szCount), std::string::npos) << c.szStep << ": the text shows no count: " << sText;
            EXPECT_FALSE(std::regex_search(sText, std::regex(std::string("\\b") + szCount + " [A-Za-z]")))
                << c.szStep << " with " << szCount << ": " << sText;
        }
    }
}

// The gather message shows once while the member at a travel region waits
// for the rest of the party, who may be walking there at the player's order
// already: it tells of the wait, and orders nothing.
TEST_F(SampleTalkTextsTest, TheGatherMessageTellsOfTheWaitForTheParty) {
    const std::string sText = static_cast<LPCSTR>(FetchString(16484));
    ASSERT_NE(sText.find("gather"), std::string::npos) << sText;
    for (const char* szOrder : {"must", "You "}) {
        EXPECT_EQ(sText.find(szOrder), std::string::npos) << "the party may be on its way: " << sText;
    }
}

// The digits a text names with "A to B" and "A and B", read from its
// parenthesis.
std::set<int> NamedDigits(const std::string& sText) {
    std::set<int> set;
    const size_t nOpen = sText.find('(');
    const size_t nClose = sText.find(')', nOpen);
    if (nOpen == std::string::npos || nClose == std::string::npos) return set;
    const std::string sList = sText.substr(nOpen + 1, nClose - nOpen - 1);
    const std::regex cRange("([0-9])( to ([0-9]))?");
    for (std::sregex_iterator it(sList.begin(), sList.end(), cRange), end; it != end; ++it) {
        const int nFirst = std::stoi((*it)[1]);
        const int nLast = (*it)[3].matched ? std::stoi((*it)[3]) : nFirst;
        for (int n = nFirst; n <= nLast; n++) set.insert(n);
    }
    return set;
}

// The options' help for the keyboard scroll speed names the numeric pad's
// keys; the world screen glides the view for exactly those.
TEST_F(SampleTalkTextsTest, TheScrollKeysTheHelpNamesAreTheKeysTheWorldScrollsWith) {
    const std::string sHelp = static_cast<LPCSTR>(FetchString(18019));
    ASSERT_NE(sHelp.find("numeric pad"), std::string::npos) << sHelp;
    const std::set<int> setNamed = NamedDigits(sHelp);
    ASSERT_FALSE(setNamed.empty()) << "the help names no key: " << sHelp;

    // A visible area for the view to glide in; the game owns it.
    CVntGame* pGame = m_pApp->GetObjectGame();
    CGameArea* pArea = new CGameArea(0);
    pArea->m_resRef = CResRef("AR0100");
    pArea->m_cVantorel.m_nAreaWidth = 4000;
    pArea->m_cVantorel.m_nAreaHeight = 4000;
    pGame->m_gameAreas[0] = pArea;
    pGame->m_visibleArea = 0;
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    constexpr BYTE KEY_NUMPAD0 = 96;
    const POINT ptNone = {-12345, -12345};
    for (int nDigit = 1; nDigit <= 9; nDigit++) {
        pArea->m_cVantorel.m_ptScrollTarget = ptNone;
        pWorld->HandleCommandKey(static_cast<BYTE>(KEY_NUMPAD0 + nDigit));
        const POINT pt = pArea->m_cVantorel.m_ptScrollTarget;
        const bool bScrolls = pt.x != ptNone.x || pt.y != ptNone.y;
        EXPECT_EQ(bScrolls, setNamed.count(nDigit) == 1) << "numeric pad " << nDigit << "; the help: " << sHelp;
    }
}

}  // namespace
