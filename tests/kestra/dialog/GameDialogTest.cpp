// Dialogs: the model built from a dialog file (conditions compiled, states
// sorted, damaged files refused whole), opening texts, and the running
// conversation: which state opens, how replies are listed, what a choice
// posts, and how a conversation ends.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "QueuedMessages.h"
#include "DialogWriter.h"
#include "FakeSession.h"
#include "KestraAppFixture.h"
#include "QueuedMessages.h"
#include "ScriptTestSupport.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"
#include "screens/VntScreenWorld.h"
#include "script/Variable.h"

namespace {

using nlohmann::json;

// Builds the binary dialog that every test here starts from. A failed conversion is only recorded
// with EXPECT, because ASSERT cannot be used in a function that returns a value, so whatever bytes
// were written are still returned and later checks may fail as well.
std::vector<BYTE> Bytes(const json& cSource, const char* szName = "TEST") {
    std::vector<uint8_t> aBytes;
    std::string sError;
    EXPECT_TRUE(CDialogWriter::DialogFromJson(cSource, szName, aBytes, sError)) << sError;
    return std::vector<BYTE>(aBytes.begin(), aBytes.end());
}

// Copied with memcpy because a field may stand at an odd offset. Neither this nor Put32 checks the
// range, so nAt + 4 must not pass the end of the vector.
DWORD Get32(const std::vector<BYTE>& a, size_t nAt) {
    DWORD n;
    memcpy(&n, &a[nAt], 4);
    return n;
}
void Put32(std::vector<BYTE>& a, size_t nAt, DWORD n) { memcpy(&a[nAt], &n, 4); }

// Builds one state for the writer. Without szCondition the key is left out altogether, which is
// how the tests make a state that no condition opens; an empty text would be a different case.
json State(json cReplies, const char* szCondition = nullptr, LONG strText = 1) {
    // A single reply written in braces can arrive as the bare object instead of an array of one,
    // so it is wrapped here. Null or an empty object means no replies; a reply without any fields
    // therefore has to be given inside a list, as the continue control test does.
    if (!cReplies.is_array()) cReplies = cReplies.empty() ? json::array() : json::array({cReplies});
    json c{{"text", strText}, {"replies", cReplies}};
    if (szCondition != nullptr) c["condition"] = szCondition;
    return c;
}

// Gives each test a speaker and a party of one, whose only member is the protagonist. The dialog
// under test is the one owned by the world screen, so Read and Start fill the same model and
// Dialog() looks into it.
class DialogTest : public KestraAppTest {
protected:
    void SetUp() override {
        KestraAppTest::SetUp();
        UseProjectIdLists();
        m_pSpeaker = Creature();
        m_pProtagonist = Creature();
        // The creatures have to be made first, since their ids exist only once the object array
        // has taken them in.
        Game().m_aCharacters[0] = Game().m_aCharacterPortraits[0] = m_pProtagonist->GetId();
        Game().m_nCharacters = 1;
    }
    // Waiting messages are dropped while the creatures and screens they may concern still stand,
    // so this comes before the base fixture's own teardown.
    void TearDown() override {
        DrainMessages();
        // The folder is set on the class and not on the fixture, so it is reset here to keep it
        // from reaching the next test.
        CAIIdList::SetSourceFolder(CString());
        KestraAppTest::TearDown();
    }
    CVntGame& Game() { return *m_pApp->GetObjectGame(); }
    CScreenWorld& World() { return *static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    CGameDialog& Dialog() { return World().m_dialog; }
    // Add receives the address of m_id to fill in the creature's id. The fixture keeps plain
    // pointers and deletes neither creature itself.
    CGameSprite* Creature() {
        CGameSprite* p = new CGameSprite();
        Game().m_cObjectArray.Add(&p->m_id, p);
        return p;
    }
    // Loads bytes directly into the world screen's dialog without a resource file or a
    // conversation. A later call replaces the model, so entry pointers taken before it must not be
    // used afterwards.
    BOOL Read(const std::vector<BYTE>& a) {
        return Dialog().Unmarshal(a.data(), static_cast<DWORD>(a.size()), m_pProtagonist->GetId(), m_pSpeaker->GetId());
    }
    // Sets a variable of the game's own table, the one a trigger names with the scope GLOBAL.
    void SetVariable(const char* szName, LONG nValue) {
        CVariable cVariable;
        cVariable.SetName(szName);
        cVariable.m_nValue = nValue;
        Game().GetVariables()->AddKey(cVariable);
    }
    // The subtypes of the messages waiting to run, which are dropped.
    std::vector<int> DrainMessages() {
        return DropQueuedMessageSubtypes(m_pApp);
    }
    // Runs the waiting messages.
    void RunMessages() { RunAllQueuedMessages(m_pApp); }
    // Joins each line's name and text with a bar so that one comparison covers both. A line
    // without a name starts with the bar, and a reply number with no text after it reads "
    // 1:|".
    std::vector<CString> Lines() const {
        std::vector<CString> a;
        for (const auto& c : static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextDisplay) a.push_back(c.sName + "|" + c.sText);
        return a;
    }
    // The folder is listed again after the file is written, so that the new resource can be found
    // by name.
    void AddResource(const std::string& sFile, const std::vector<BYTE>& a) {
        std::filesystem::create_directories(PathOf("res"));
        WriteFile("res/" + sFile, std::string(a.begin(), a.end()));
        Relist("res");
    }
    // Starts a conversation on the world screen and runs its first state.
    BOOL Start(const std::vector<BYTE>& a) {
        // The name has to match the reference given to the speaker below. Each call writes the
        // same file again, so a test can hold several conversations one after the other.
        AddResource("TEST.DLG", a);
        m_pSpeaker->m_dialog = CResRef("TEST");
        // The result is kept before the messages run: it tells whether the conversation could
        // start, not what its first state did.
        const BOOL bStarted = World().StartDialog(m_pProtagonist, m_pSpeaker, FALSE, FALSE);
        RunMessages();
        return bStarted;
    }

    CGameSprite* m_pSpeaker = nullptr;
    CGameSprite* m_pProtagonist = nullptr;
};

// GetState counts in file order and GetSortedState in the order in which states are tried. The
// five states cover a missing condition, one of blanks, and two triggers on one line.
TEST_F(DialogTest, TheModelSortsStatesAndCompilesWhatEachOneNeeds) {
    const std::vector<BYTE> aSource = Bytes(json{{"states", json::array({
                                                State({{{"text", 10}}}),                    // no condition
                                                State({}, "Always()"),                      // condition 0
                                                State({}, "   \n  "),                       // condition 1: blanks
                                                State({}, "Always()"),                      // condition 2
                                                State({{{"text", 11}, {"actions", ""}},
                                                       {{"text", 12}, {"trigger", "Never()"}}},
                                                      "Always()  Never()"),                 // condition 3
                                            })}});
    ASSERT_TRUE(Read(aSource));
    ASSERT_EQ(Dialog().GetStateCount(), 5);
    // Ascending by starting condition, equal ones in file order, none last.
    const std::vector<LONG> aSorted = {Dialog().GetSortedState(0)->m_nEntryIndex, Dialog().GetSortedState(1)->m_nEntryIndex,
                                       Dialog().GetSortedState(2)->m_nEntryIndex, Dialog().GetSortedState(3)->m_nEntryIndex,
                                       Dialog().GetSortedState(4)->m_nEntryIndex};
    // States 1 to 4 hold conditions 0 to 3 in turn, and state 0 has none and goes last although it
    // is first in the file.
    EXPECT_EQ(aSorted, (std::vector<LONG>{1, 2, 3, 4, 0}));
    // Two states of one condition keep their file order.
    std::vector<BYTE> aShared = aSource;
    // The state table starts at 48 with 16 bytes to a state, and the condition index is at 12
    // within it. Byte 108 is thus state 3's condition, changed from 2 to 0, which it now shares
    // with state 1. State 3 moves ahead of state 2, giving 1, 3, 2, 4, 0.
    Put32(aShared, 48 + 3 * 16 + 12, 0);
    ASSERT_TRUE(Read(aShared));
    std::vector<LONG> aSharedOrder;
    for (int i = 0; i < Dialog().GetStateCount(); i++) aSharedOrder.push_back(Dialog().GetSortedState(i)->m_nEntryIndex);
    EXPECT_EQ(aSharedOrder, (std::vector<LONG>{1, 3, 2, 4, 0}));
    // The unchanged bytes are read again, because the checks below rely on each state having its
    // own condition.
    ASSERT_TRUE(Read(aSource));
    EXPECT_FALSE(Dialog().GetState(0)->IsStartingConditionTrue(m_pSpeaker)) << "no condition never opens";
    EXPECT_FALSE(Dialog().GetState(2)->IsStartingConditionTrue(m_pSpeaker)) << "a condition of blanks never opens";
    EXPECT_TRUE(Dialog().GetState(1)->IsStartingConditionTrue(m_pSpeaker));
    EXPECT_EQ(Dialog().GetState(4)->m_startingCondition.GetCount(), 2) << "two triggers on one line are split";
    // Every trigger of a condition has to hold: Always() is true here, but Never() beside it keeps
    // the state shut.
    EXPECT_FALSE(Dialog().GetState(4)->IsStartingConditionTrue(m_pSpeaker));
    // A reply without a trigger is valid; actions of an empty text are none.
    CGameDialogEntry* pEntry = Dialog().GetState(4);
    EXPECT_TRUE(pEntry->GetAt(0)->IsValid(m_pSpeaker));
    EXPECT_TRUE(pEntry->GetAt(0)->m_actions.m_actions.IsEmpty());
    // A reply that names no journal entry holds -1, not 0.
    EXPECT_EQ(pEntry->GetAt(0)->m_strJournalEntry, -1);
    EXPECT_FALSE(pEntry->GetAt(1)->IsValid(m_pSpeaker));
    EXPECT_EQ(Dialog().GetState(0)->GetAt(0)->m_strText, 10);

    // A reply's trigger index does not matter without its flag.
    std::vector<BYTE> a = Bytes(json{{"states", json::array({State({{{"text", 1}, {"trigger", "Never()"}}}, "Always()")})}});
    // The header keeps the offset of the reply table at 20, and a reply's flags are its first four
    // bytes. Clearing one bit there leaves the index pointing at Never(), so the reply can only be
    // valid if the flag is consulted before the index.
    const size_t nReply = Get32(a, 20);
    Put32(a, nReply, Get32(a, nReply) & ~static_cast<DWORD>(CGAMEDIALOGREPLY_HAS_TRIGGER));
    ASSERT_TRUE(Read(a));
    EXPECT_TRUE(Dialog().GetState(0)->GetAt(0)->IsValid(m_pSpeaker));
}

TEST_F(DialogTest, NormalisedTextsPutEveryStatementOnALine) {
    // A closing bracket ends a statement even when the next one follows without a gap, as with
    // A()B(1). Blank lines and outer spaces vanish, and the last statement gets its line end too.
    EXPECT_STREQ(CGameDialog::NormalizeScript("  A()B(1)\n\n  C(\"x\")  "), "A()\nB(1)\nC(\"x\")\n");
    EXPECT_STREQ(CGameDialog::NormalizeScript("   "), "");
    // A statement whose bracket is never closed is kept as it stands and still ends its line.
    EXPECT_STREQ(CGameDialog::NormalizeScript("Open(x"), "Open(x\n");
}

// Each case spoils one field of a small dialog that reads well, with one state, one reply and one
// text of each kind, so a refusal can come from that field alone.
TEST_F(DialogTest, DamagedDialogsAreRefusedWhole) {
    const std::vector<BYTE> aGood = Bytes(json{{"states", json::array({State({{{"text", 1}, {"trigger", "Always()"},
                                                                                 {"actions", "CollectGold(5)"}}},
                                                                               "Always()")})}});
    const size_t nReply = Get32(aGood, 20);
    const size_t nStarts = Get32(aGood, 24);
    struct SCase {
        const char* szWhat;
        size_t nAt;
        DWORD nValue;
    };
    // Header fields used here: 8 and 12 are the count and offset of the states, 16 and 20 those of
    // the replies, 24 the offset of the starting conditions. Records take 16 bytes for a state, 32
    // for a reply and 8 for a text's offset and length, so a table placed 8, 16 or 4 bytes before
    // the end cannot hold even one. A count of 0x10000001 states times 16 is 0x100000010, which in
    // 32 bits would wrap to a harmless 16.
    const SCase aCases[] = {
        {"states past the end", 12, static_cast<DWORD>(aGood.size()) - 8},
        {"a state count past every size", 8, 0x10000001},
        {"replies past the end", 20, static_cast<DWORD>(aGood.size()) - 16},
        {"a reply count past the end", 16, 9},
        {"a state's replies past the reply table", 48 + 4, 1},
        {"a state's reply count that wraps", 48 + 8, 0xFFFFFFFF},
        {"a starting condition past its table", 48 + 12, 1},
        {"a trigger past its table", nReply + 12, 1},
        {"an action past its table", nReply + 16, 7},
        {"a text table past the end", 24, static_cast<DWORD>(aGood.size()) - 4},
        {"a text past the end", nStarts, static_cast<DWORD>(aGood.size()) - 2},
        {"a text longer than the file", nStarts + 4, 0x7FFFFFFF},
    };
    std::vector<std::pair<std::string, std::vector<BYTE>>> aInputs;
    for (const SCase& c : aCases) {
        std::vector<BYTE> a = aGood;
        Put32(a, c.nAt, c.nValue);
        aInputs.emplace_back(c.szWhat, a);
    }
    std::vector<BYTE> aSignature = aGood;
    // Byte 5 is the digit after the V, so the signature becomes "DLG V2.0".
    aSignature[5] = '2';
    aInputs.emplace_back("a wrong signature", aSignature);
    // The header is complete at 48 bytes, but the tables it points to are gone; the next input
    // breaks off within the header itself.
    aInputs.emplace_back("the header alone", std::vector<BYTE>(aGood.begin(), aGood.begin() + 48));
    aInputs.emplace_back("a header cut short", std::vector<BYTE>(aGood.begin(), aGood.begin() + 30));
    // The file ends with the bytes of a text, so losing one byte makes that text's span run past
    // the end.
    aInputs.emplace_back("the last text cut short", std::vector<BYTE>(aGood.begin(), aGood.end() - 1));
    for (const auto& c : aInputs) {
        // A good dialog is loaded before every damaged one. The count of 0 afterwards then shows
        // that a refusal also clears the earlier model, and does not leave its states behind.
        ASSERT_TRUE(Read(aGood)) << c.first;
        EXPECT_FALSE(Read(c.second)) << c.first;
        EXPECT_EQ(Dialog().GetStateCount(), 0) << c.first;
    }
    // A null pointer is refused even when the size given with it is not 0.
    EXPECT_FALSE(Dialog().Unmarshal(nullptr, 100, -1, -1));
    // The reason says what was wrong.
    EXPECT_FALSE(Read(aSignature));
    EXPECT_EQ(std::string(Dialog().m_sRefusal),
              std::to_string(aGood.size()) + " bytes that do not begin with the signature \"DLG V1.0\"");
    EXPECT_FALSE(Read(std::vector<BYTE>(aGood.begin(), aGood.begin() + 48)));
    EXPECT_STREQ(Dialog().m_sRefusal, "48 bytes, too short for a dialog header and tables");
}

// What no conversation reads cannot refuse a dialog: texts that share their
// bytes, a reply no state lists whose indexes lead nowhere, empty tables
// whose offsets lie past the end.
TEST_F(DialogTest, DialogsAreRefusedOnlyForWhatAConversationWouldReadOutOfBounds) {
    const std::vector<BYTE> aGood = Bytes(json{{"states", json::array({State({{{"text", 1}, {"trigger", "Always()"},
                                                                                 {"actions", "CollectGold(5)"}}},
                                                                               "Always()")})}});
    const size_t nStarts = Get32(aGood, 24);
    const size_t nTriggers = Get32(aGood, 32);
    // All three texts are the starting condition's bytes, and the trigger's
    // span repeats it: each is compiled once.
    std::vector<BYTE> aShared = aGood;
    // The loop visits the trigger table and the action table, whose offsets are at 32 and 40. It
    // gives the single entry of each the offset and length of the starting condition, so three
    // entries name the same 8 bytes of "Always()".
    for (size_t nTable : {nTriggers, static_cast<size_t>(Get32(aGood, 40))}) {
        Put32(aShared, nTable, Get32(aGood, nStarts));
        Put32(aShared, nTable + 4, Get32(aGood, nStarts + 4));
    }
    ASSERT_TRUE(Read(aShared)) << Dialog().m_sRefusal;
    EXPECT_TRUE(Dialog().GetState(0)->GetAt(0)->IsValid(m_pSpeaker));
    EXPECT_TRUE(Dialog().GetState(0)->IsStartingConditionTrue(m_pSpeaker));
    // A second reply that the state does not list, naming trigger and
    // action 55 of 1.
    std::vector<BYTE> aLoose = aGood;
    const size_t nReply = Get32(aGood, 20);
    std::vector<BYTE> aReply(aGood.begin() + static_cast<long>(nReply), aGood.begin() + static_cast<long>(nReply) + 32);
    Put32(aReply, 12, 55);
    Put32(aReply, 16, 55);
    // Replies must lie side by side, so the table cannot grow where it stands. A new one is
    // appended at the old end of the file: the good reply as number 0, the damaged copy as number
    // 1. Count and offset in the header are then pointed at it.
    const DWORD nTable = static_cast<DWORD>(aLoose.size());
    aLoose.insert(aLoose.end(), aGood.begin() + static_cast<long>(nReply), aGood.begin() + static_cast<long>(nReply) + 32);
    aLoose.insert(aLoose.end(), aReply.begin(), aReply.end());
    Put32(aLoose, 16, 2);
    Put32(aLoose, 20, nTable);
    ASSERT_TRUE(Read(aLoose)) << Dialog().m_sRefusal;
    EXPECT_EQ(Dialog().GetState(0)->GetSize(), 1);
    // Byte 56 is the state's reply count. Raising it from 1 to 2 brings reply 1 into the state,
    // and with it the indexes that were ignored before.
    Put32(aLoose, 48 + 8, 2);
    EXPECT_FALSE(Read(aLoose)) << "once a state lists it, it is read";
    // Both its trigger and its action are out of range, and the trigger is reported because it is
    // checked first.
    EXPECT_STREQ(Dialog().m_sRefusal, "reply 1 names trigger 55 of 1");
    // No actions, at an offset past the end.
    std::vector<BYTE> aNone = Bytes(json{{"states", json::array({State({{{"text", 1}}}, "Always()")})}});
    // With a count of 0 there is nothing to read, so neither offset may be held against the file,
    // even where adding to it would overflow 32 bits.
    Put32(aNone, 40, 0xFFFFFFFF);
    Put32(aNone, 44, 0);
    Put32(aNone, 32, 0xFFFFFFF0);
    Put32(aNone, 36, 0);
    ASSERT_TRUE(Read(aNone)) << Dialog().m_sRefusal;
}

// States 0, 2 and 3 have conditions that hold, so three opening texts are offered; state 1 has
// none and is passed over. The index goes in as the text wanted and comes back one past the text
// taken.
TEST_F(DialogTest, OpeningTextsStepThroughTheValidStatesAndEachLoadReadsAnew) {
    AddResource("OPEN.DLG", Bytes(json{{"states", json::array({State({}, "Always()", 101), State({}, nullptr, 102),
                                                               State({}, "Always()", 103),
                                                               State({{{"journal", 500}}}, "Always()", 104)})}}));
    CString sText;
    LONG nIndex = 7;
    CGameDialog cStore;
    ASSERT_TRUE(cStore.FetchStartingText(CResRef("OPEN"), m_pSpeaker, nIndex, sText));
    // 7 divided by 3 leaves 1, which counted from 0 is the second valid state, and the index
    // returned is 2.
    EXPECT_EQ(nIndex, 2) << "7 of three is the second; the next call takes the third";
    ASSERT_EQ(cStore.GetStateCount(), 4);
    ASSERT_TRUE(cStore.FetchStartingText(CResRef("OPEN"), m_pSpeaker, nIndex, sText));
    EXPECT_EQ(nIndex, 3);
    EXPECT_EQ(Game().m_cJournal.GetCount(), 1) << "the third valid state's first reply adds its journal entry";
    // Every call reads the dialog again into a fresh model.
    delete cStore.m_aEntries[0];
    cStore.m_aEntries.RemoveAt(0);
    // With -1 the caller names no text and the call picks one itself. Only the range can be
    // checked: one past the first to the third text gives 1 to 3.
    nIndex = -1;
    ASSERT_TRUE(cStore.FetchStartingText(CResRef("OPEN"), m_pSpeaker, nIndex, sText));
    EXPECT_EQ(cStore.GetStateCount(), 4);
    EXPECT_GE(nIndex, 1);
    EXPECT_LE(nIndex, 3);
    nIndex = 0;
    EXPECT_FALSE(cStore.FetchStartingText(CResRef("NONE"), m_pSpeaker, nIndex, sText)) << "no such dialog";
}

// Numbers shown to the player count only valid replies, while m_nChosenReply holds the index
// within the state. The reply with Never() at index 1 makes the two differ.
TEST_F(DialogTest, TheLowerConditionOpensAndRepliesAreListedWithInterruptionsTwice) {
    SetVariable("OPEN", 1);
    ASSERT_TRUE(Start(Bytes(json{{"states", json::array({
                                                 State({{{"text", 2}, {"interrupt", true}},
                                                        {{"text", 3}, {"trigger", "Never()"}},
                                                        {{"text", 4}},
                                                        {{"text", 5}},
                                                        {{"text", 6}}},
                                                       "VariableEquals(\"OPEN\",\"GLOBAL\",1)", 7),
                                                 State({}, "Always()", 1),
                                             })}})));
    // Both hold; the first state's condition is condition 0.
    ASSERT_TRUE(Dialog().m_bStateShown);
    EXPECT_EQ(Dialog().m_nCurrentEntryIndex, 0);
    EXPECT_TRUE(Dialog().m_bInProgress);
    EXPECT_EQ(Game().m_nInputMode, CGameDialog::INPUT_MODE_LOCAL);
    CGameDialogEntry* pEntry = Dialog().GetState(0);
    EXPECT_EQ(pEntry->GetAt(0)->m_nShownNumber, 1) << "the interruption keeps the number of the numbered list";
    EXPECT_EQ(pEntry->GetAt(1)->m_nShownNumber, CGameDialogReply::NOT_SHOWN);
    // Indexes 0, 2, 3 and 4 are valid and get the numbers 1, 2, 3 and 4.
    EXPECT_EQ(pEntry->GetAt(4)->m_nShownNumber, 4);
    const std::vector<CString> aLines = Lines();
    // The lines before the list depend on the state's text, so the interruption's line is searched
    // for. If it is missing, nAt ends at the size and the next assertion fails before any line is
    // read out of range.
    size_t nAt = 0;
    while (nAt < aLines.size() && aLines[nAt] != "INTERRUPTION 1:|") nAt++;
    ASSERT_EQ(aLines.size(), nAt + 5) << "the interruption, then four numbered replies";
    EXPECT_STREQ(aLines[nAt + 1], "    1:|");
    EXPECT_STREQ(aLines[nAt + 4], "    4:|");

    // 5 with four replies listed chooses nothing; 2 the third reply.
    World().OnDialogNumberKey(5);
    EXPECT_EQ(Dialog().m_nChosenReply, -1);
    World().OnDialogNumberKey(2);
    EXPECT_EQ(Dialog().m_nChosenReply, 2);
    // Another player's conversation ends here only when forced.
    World().m_bDialogIsLocal = 0;
    World().EndDialog(FALSE, TRUE);
    EXPECT_TRUE(World().m_bInDialog);
    EXPECT_TRUE(Dialog().m_bInProgress);
    World().EndDialog(TRUE, TRUE);
    EXPECT_FALSE(World().m_bInDialog);
    EXPECT_FALSE(Dialog().m_bInProgress);
    // The numeric pad's 1 repeats every tick again.
    EXPECT_EQ(World().m_aKeyList[49].m_nKey, 97);
    EXPECT_EQ(World().m_aKeyList[49].m_nRepeatDelay, 1);
    EXPECT_EQ(World().m_aKeyList[49].m_nRepeatRate, 1);
}

TEST_F(DialogTest, AnEndReplyWithActionsPostsItsMessagesAndLeavesDialogModeAtOnce) {
    ASSERT_TRUE(Start(Bytes(json{{"states", json::array({State({{{"text", 2},
                                                                  {"actions", "CollectGold(50)"},
                                                                  {"journal", 77},
                                                                  {"end", true}},
                                                                 {{"text", 3}, {"end", true}}},
                                                                "Always()")})}})));
    // Whatever the opening left in the queue is dropped, so that the list checked below holds only
    // what the choice posts.
    DrainMessages();
    // The choice is written straight into the field that a number key or a click would set, and
    // the next update acts on it.
    Dialog().m_nChosenReply = 0;
    Dialog().AsynchronousUpdate();
    // The journal entry's feedback line (17) comes before the reply's end.
    EXPECT_EQ(DrainMessages(), (std::vector<int>{28, 39, 40, 17, 35}));
    EXPECT_FALSE(World().m_bInDialog) << "the same tick";
    EXPECT_FALSE(Dialog().m_bStateShown);
    // The queue was dropped without running, so the entry was added by the update itself and not
    // by one of its messages.
    EXPECT_EQ(Game().m_cJournal.GetCount(), 1);
    EXPECT_NE(Game().m_nInputMode, CGameDialog::INPUT_MODE_LOCAL);
}

TEST_F(DialogTest, ChoicesFollowLinksAndRepeatTheChosenReply) {
    // The second state has no starting condition and could never open a conversation, so it can
    // only be reached through the link.
    ASSERT_TRUE(Start(Bytes(json{{"states", json::array({State({{{"text", 2}, {"next", {{"state", 1}}}}}, "Always()"),
                                                         State({{{"text", 3}, {"end", true}}}, nullptr, 9)})}})));
    Dialog().m_nChosenReply = 0;
    Dialog().AsynchronousUpdate();
    // Back at -1, the field keeps the next update from carrying out the same choice again.
    EXPECT_EQ(Dialog().m_nChosenReply, -1) << "a choice is taken once";
    // The move to the linked state is checked only after the queue has run, since the update posts
    // messages for it.
    RunMessages();
    EXPECT_EQ(Dialog().m_nCurrentEntryIndex, 1) << "the link leads to the second state";
    EXPECT_TRUE(World().m_bInDialog);
    // The first state's reply was removed and repeated under the name.
    bool bRepeated = false;
    for (const auto& c : World().m_lTextDisplay) bRepeated |= c.nTextColor == CGameDialog::COLOR_CHOSEN;
    EXPECT_TRUE(bRepeated);

    // The second state's end reply ends the conversation.
    Dialog().m_nChosenReply = 0;
    Dialog().AsynchronousUpdate();
    EXPECT_FALSE(World().m_bInDialog);
}

TEST_F(DialogTest, NoValidReplyShowsItsLineAndEndsTheConversation) {
    ASSERT_TRUE(Start(Bytes(json{{"states", json::array({State({{{"text", 2}, {"trigger", "Never()"}}}, "Always()")})}})));
    ASSERT_FALSE(Lines().empty());
    // The state itself opened, because its own condition holds; only its single reply is ruled
    // out.
    EXPECT_STREQ(Lines().back(), "|NO VALID REPLIES OR LINKS");
    EXPECT_EQ(World().m_lTextDisplay.back().nMarker, -2);
    // -2 is no index of a reply. It marks the line and is the default reply, so the continue
    // control passes it on as the choice, and the update ends the conversation without looking up
    // a reply.
    EXPECT_EQ(World().m_nDialogDefaultReply, -2);
    EXPECT_TRUE(World().m_bContinueEnabled);
    World().OnContinueDialog();
    EXPECT_EQ(Dialog().m_nChosenReply, -2);
    Dialog().AsynchronousUpdate();
    EXPECT_FALSE(World().m_bInDialog);
}

TEST_F(DialogTest, RepliesWithoutTextAreTheContinueControl) {
    // Neither reply has a text: the first ends the conversation and begins a cut-scene, the second
    // is an empty object, given in a list so that State keeps it as a reply.
    ASSERT_TRUE(Start(Bytes(json{{"states", json::array({State({{{"end", true}, {"actions", "BeginCutScene()"}},
                                                                json::object()},
                                                               "Always()")})}})));
    CGameDialogEntry* pEntry = Dialog().GetState(0);
    EXPECT_TRUE(pEntry->m_bContinueShown);
    EXPECT_EQ(World().m_nDialogDefaultReply, 1) << "the later control wins";
    EXPECT_FALSE(World().m_bDialogReplyLocked);
    EXPECT_TRUE(World().m_bContinueEnabled);
    // The flag stays set although the later reply took over the control, so it does not depend on
    // which reply is the default.
    EXPECT_EQ(World().m_bCutSceneAfterDialog, 1) << "the end control's reply begins a cut-scene";
    EXPECT_TRUE(pEntry->GetAt(0)->m_bNoTextShown);
    const std::vector<CString> aLines = Lines();
    // Stops the test when fewer than two lines are shown, since the unsigned size() - 2 below
    // would wrap round.
    ASSERT_GE(aLines.size(), 2u);
    EXPECT_STREQ(aLines[aLines.size() - 2], "|");
    EXPECT_STREQ(aLines.back(), "|");

    // Control passes to another player: the reply lines change colour, and
    // the continue control no longer takes clicks.
    World().m_bDialogIsLocal = 0;
    Dialog().UpdateReplyColors();
    EXPECT_EQ(World().m_lTextDisplay.back().nTextColor, CGameDialog::COLOR_REPLY_REMOTE);
    Game().m_nInputMode = CGameDialog::INPUT_MODE_REMOTE;
    Dialog().AsynchronousUpdate();
    EXPECT_FALSE(World().m_bContinueEnabled);
    World().OnDialogNumberKey(1);
    EXPECT_EQ(Dialog().m_nChosenReply, -1) << "a player who does not lead chooses nothing";
    // The player who led leaves the session: the host, which watched, now
    // leads, its replies in the leader's colour and its continue control
    // taking clicks.
    FakeSessionHostedByHal(m_pApp->cNetwork);
    // Player 101 is made the owner of the dialog and then leaves, so ownership falls to the host,
    // player 100. OnPlayerLeave alone has to restore the input mode, the colours and the control;
    // no update runs in between.
    m_pApp->cNetwork.SetVisiblePlayer(1, 101, "Ann");
    Game().m_cMultiplayerSettings.m_nDialogOwner = 101;
    Game().m_cMultiplayerSettings.OnPlayerLeave(101);
    EXPECT_EQ(Game().m_cMultiplayerSettings.m_nDialogOwner, 100u);
    EXPECT_EQ(Game().m_nInputMode, CGameDialog::INPUT_MODE_LOCAL);
    EXPECT_EQ(World().m_bDialogIsLocal, 1);
    EXPECT_EQ(World().m_lTextDisplay.back().nTextColor, CGameDialog::COLOR_REPLY_LOCAL);
    EXPECT_TRUE(World().m_bContinueEnabled);
    // The session is closed by hand, so the rest of the test runs as a game of one player again.
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    m_pApp->cNetwork.m_nServiceProvider = 0;
    // Pressing the continue control leads on: a choice without a text is
    // not repeated.
    World().OnDialogReplyChosen();
    // The control takes the default reply, index 1, whose link is unset and leads to state 0, the
    // state already shown.
    EXPECT_EQ(Dialog().m_nChosenReply, 1);
    Dialog().AsynchronousUpdate();
    RunMessages();
    EXPECT_TRUE(World().m_bInDialog);
    EXPECT_TRUE(Dialog().m_bStateShown) << "the link leads back to the state";
    for (const auto& c : World().m_lTextDisplay) EXPECT_NE(c.nTextColor, CGameDialog::COLOR_CHOSEN);
}

TEST_F(DialogTest, ConversationsThatCannotGoOnEnd) {
    // No state opens: dialog mode is left at once.
    EXPECT_FALSE(Start(Bytes(json{{"states", json::array({State({}, "Never()")})}})));
    EXPECT_FALSE(World().m_bInDialog);

    // A link to a dialog nobody speaks, without the understudy's creature
    // file: the conversation ends, the program goes on.
    ASSERT_TRUE(Start(Bytes(json{{"states", json::array({State({{{"text", 2}, {"next", {{"dialog", "ELSEWHER"}}}}},
                                                               "Always()")})}})));
    Dialog().m_nChosenReply = 0;
    Dialog().AsynchronousUpdate();
    EXPECT_FALSE(World().m_bInDialog);

    // A state that never shows: the seventh idle tick ends it.
    ASSERT_TRUE(Start(Bytes(json{{"states", json::array({State({{{"text", 2}}}, "Always()")})}})));
    // Clearing the flag imitates a state that never arrived. Six updates leave the conversation
    // open and the seventh closes it, so a late message has a few ticks to come in.
    Dialog().m_bStateShown = FALSE;
    for (int i = 0; i < 6; i++) Dialog().AsynchronousUpdate();
    EXPECT_TRUE(World().m_bInDialog);
    Dialog().AsynchronousUpdate();
    EXPECT_FALSE(World().m_bInDialog);
}

// 0 means jump and 16 is the scrolling speed. The limit is a straight-line distance of 700, still
// scrolled: 800 - 100 is 700 and 801 - 100 is one too many, as is -601 on the other axis, so the
// direction does not matter.
TEST(DialogViewTest, TheViewJumpsToFarSpeakersAndScrollsToNearOnes) {
    const POINT ptView = {100, 100};
    EXPECT_EQ(CGameDialog::GetViewSpeed(ptView, POINT{801, 100}), 0);
    EXPECT_EQ(CGameDialog::GetViewSpeed(ptView, POINT{800, 100}), 16);
    EXPECT_EQ(CGameDialog::GetViewSpeed(ptView, POINT{100, -601}), 0);
    // 420 squared plus 560 squared is 490000, the square of 700. Adding the two axes would give
    // 980 and a jump, so this case tells the true distance from a sum.
    EXPECT_EQ(CGameDialog::GetViewSpeed(ptView, POINT{520, 660}), 16) << "420, 560: exactly 700";
}

}  // namespace
