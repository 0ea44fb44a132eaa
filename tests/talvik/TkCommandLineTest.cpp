/*
 * Feeds command lines to ParseCommandLine through m_sCommandLine and compares the recorded
 * switches with a table row. A row lists the fields a switch may set, so one that changes a field
 * it should leave alone is caught too. The parser writes its leftovers back to m_sCommandLine,
 * which makes that member both the input and the last result checked.
 */
#include <gtest/gtest.h>

#include "TestApp.h"

namespace {

// Rows fill this by position, so a field added or moved here shifts them all. A player limit of 6
// stands when no accepted count was given: 9 and 0 leave it, 1 and 4 replace it.
struct Expect {
    BOOL bHost, bConnect;
    const char* szAddress;
    const char* szSession;
    const char* szPlayer;
    BOOL bNew, bLoad;
    const char* szHostName;
    BYTE bLocation;
    const char* szLocation;
    int nMaxPlayers;
    const char* szRest;
};

struct Case {
    const char* szLine;
    Expect e;
};

TEST(CommandLine, SwitchesAreRecorded) {
    const Case cases[] = {
        {"+host \"My Game\" +hostname box +maxplayers 4", {1, 0, "", "My Game", "", 0, 0, "box", 0, "", 4, ""}},
        {"+hostname box +host G", {1, 0, "", "G", "", 0, 0, "", 0, "", 6, ""}},
        {"+connect A:B +host H", {0, 1, "A", "B", "", 0, 0, "", 0, "", 6, ""}},
        {"+connect 10.0.0.1", {0, 1, "10.0.0.1", "", "", 0, 0, "", 0, "", 6, ""}},
        {"+newgame +loadgame", {0, 0, "", "", "", 1, 0, "", 0, "", 6, ""}},
        {"+loadgame +newgame", {0, 0, "", "", "", 0, 1, "", 0, "", 6, ""}},
        {"one +name Ali two", {0, 0, "", "", "Ali", 0, 0, "", 0, "", 6, " one two"}},
        {"+maxplayers 9", {0, 0, "", "", "", 0, 0, "", 0, "", 6, ""}},
        {"+maxplayers 0", {0, 0, "", "", "", 0, 0, "", 0, "", 6, ""}},
        {"+maxplayers 1", {0, 0, "", "", "", 0, 0, "", 0, "", 1, ""}},
        {"+maxplayers", {0, 0, "", "", "", 0, 0, "", 0, "", 6, ""}},
        {"+location AR1000", {0, 0, "", "", "", 0, 0, "", 1, "AR1000", 6, ""}},
        {"+name \"never closed +newgame", {0, 0, "", "", "", 0, 0, "", 0, "", 6, ""}},
        {"+HOST x", {0, 0, "", "", "", 0, 0, "", 0, "", 6, " +HOST x"}},
        {"   +name   \"A B\"   rest  ", {0, 0, "", "", "A B", 0, 0, "", 0, "", 6, " rest"}},
    };
    for (const Case& c : cases) {
        // A new application per row, so that no switch recorded by one line is seen by the next.
        CTestTalvik app;
        app.m_sCommandLine = c.szLine;
        app.ParseCommandLine();
        SCOPED_TRACE(c.szLine);
        EXPECT_EQ(app.m_bCmdHost, c.e.bHost);
        EXPECT_EQ(app.m_bCmdConnect, c.e.bConnect);
        EXPECT_STREQ(app.m_sCmdConnectAddress, c.e.szAddress);
        EXPECT_STREQ(app.m_sCmdSessionName, c.e.szSession);
        EXPECT_STREQ(app.m_sCmdPlayerName, c.e.szPlayer);
        EXPECT_EQ(app.m_bCmdNewGame, c.e.bNew);
        EXPECT_EQ(app.m_bCmdLoadGame, c.e.bLoad);
        EXPECT_STREQ(app.m_sCmdHostName, c.e.szHostName);
        EXPECT_EQ(app.m_bCmdLocation, c.e.bLocation);
        EXPECT_STREQ(app.m_sCmdLocation, c.e.szLocation);
        EXPECT_EQ(app.m_nCmdMaxPlayers, c.e.nMaxPlayers);
        // Words not taken come back with one space before each: "one +name Ali two" leaves " one
        // two".
        EXPECT_STREQ(app.m_sCommandLine, c.e.szRest);
    }
}

}  // namespace
