// The chat history and the lines each screen has shown of it.
#include <gtest/gtest.h>

#include <string>

#include "messages/ChatBuffer.h"
#include "ui/UIControlInfo.h"
#include "ui/UIControlTextDisplay.h"

namespace {

// Both ends are included. Starting from 1 in an empty buffer, the number in each text equals the
// count of lines added so far.
void AddLines(CChatBuffer& cBuffer, int nFirst, int nLast) {
    for (int i = nFirst; i <= nLast; i++) cBuffer.AddMessage(CString(("line " + std::to_string(i)).c_str()));
}

// A text display in no panel.
struct SText {
    // Members are constructed in the order of their declaration, so cRecord must stay above cText,
    // whose constructor receives its address.
    SText() : cText(nullptr, &cRecord) {}
    UI_CONTROL_INFO cRecord;
    CUIControlTextDisplay cText;
};

// The display's strings, each without the blank that ends its last line.
std::string Shown(CUIControlTextDisplay& cText) {
    std::string s;
    CString sLabel, sText;
    // GetString ends the loop by returning false past the last string. An empty display therefore
    // gives "", with no bar.
    for (LONG n = 0; cText.GetString(n, sLabel, sText); n++) {
        sText.TrimRight();
        s += std::string(static_cast<LPCSTR>(sText)) + "|";
    }
    return s;
}

TEST(ChatBufferTest, ThirtyLinesAreKeptWhileTheCountOfLinesAddedGoesOn) {
    CChatBuffer cBuffer;
    AddLines(cBuffer, 1, 31);
    EXPECT_EQ(cBuffer.GetCount(), 30);
    EXPECT_EQ(cBuffer.GetMessageCount(), 31);
    EXPECT_STREQ(cBuffer.GetLine(0), "line 2");
    EXPECT_STREQ(cBuffer.GetLine(29), "line 31");
}

TEST(ChatBufferTest, AScreenIsGivenOnlyTheLinesItHasNotShown) {
    struct Case {
        int nAdded;
        int nShown;
        int nFirstExpected;  // 0: nothing appended
        int nLastExpected;
    };
    const Case cases[] = {
        {40, 0, 11, 40},   // missed more than 30: the 30 kept
        {40, 38, 39, 40},  // the two newer ones
        {40, 40, 0, 0},    // nothing new
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nShown);
        CChatBuffer cBuffer;
        SText cDisplay;
        CUIControlTextDisplay& cText = cDisplay.cText;
        AddLines(cBuffer, 1, c.nAdded);
        // The result is the buffer's running count, the value a screen passes as nShown the next
        // time.
        EXPECT_EQ(cBuffer.UpdateTextDisplay(&cText, c.nShown), c.nAdded);
        std::string sExpected;
        for (int i = c.nFirstExpected; c.nFirstExpected != 0 && i <= c.nLastExpected; i++) {
            sExpected += "line " + std::to_string(i) + "|";
        }
        EXPECT_EQ(Shown(cText), sExpected);
    }
}

TEST(ChatBufferTest, AfterAClearAScreenWaitsUntilTheCountPassesWhatItShowed) {
    CChatBuffer cBuffer;
    AddLines(cBuffer, 1, 12);
    // Clearing also sets the running count back to 0, which leaves a screen that had shown 12
    // ahead of the buffer.
    cBuffer.Clear();
    EXPECT_EQ(cBuffer.GetMessageCount(), 0);
    SText cDisplay;
    CUIControlTextDisplay& cText = cDisplay.cText;
    AddLines(cBuffer, 1, 12);
    // Twelve lines added against twelve shown gives no difference, so these lines are not appended
    // although the screen never had them.
    EXPECT_EQ(cBuffer.UpdateTextDisplay(&cText, 12), 12);
    EXPECT_EQ(Shown(cText), "");
    AddLines(cBuffer, 13, 13);
    // Now 13 - 12 = 1, and just the newest line is appended.
    EXPECT_EQ(cBuffer.UpdateTextDisplay(&cText, 12), 13);
    EXPECT_EQ(Shown(cText), "line 13|");
}

}  // namespace
