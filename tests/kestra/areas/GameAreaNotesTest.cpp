// Area notes: notes sharing a cell merge when the map first shows them,
// edits at a point change the cell's note, and the note messages refuse
// bodies that do not read and areas that are not loaded.
#include <functional>
#include <map>

#include "CellWriter.h"
#include "NoteTextsTestSupport.h"
#include "areas/AreasTestSupport.h"
#include "areas/GameAreaNotes.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"

namespace {

// Texts in memory; references from 3000000 on are the override's.
class CFakeTexts : public CMemoryNoteTexts {
public:
    // Load numbers its table texts from 100, far below this, so comparing a reference with this
    // bound tells where its text lives.
    static constexpr LONG FIRST_OVERRIDE = 3000000;
    CFakeTexts() : CMemoryNoteTexts(FIRST_OVERRIDE, FIRST_OVERRIDE) {}
};

// Works on a note list of its own, without an area around it. Load adds notes the way an area's
// file would, Show lays the grid that gives each note a cell, and Texts reads the result back.
// Before Show there are no cells, so a test chooses by that call which of the two matching rules
// it meets.
class GameAreaNotesTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        m_cNotes.SetTexts(&m_cTexts);
    }
    void TearDown() override {
        // Cleared here and not in the test, so that an ASSERT which returns early still leaves no
        // open session to the tests that follow.
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
        AreaTest::TearDown();
    }
    // A loaded note; its text in the table (below the override) or not.
    void Load(WORD x, WORD y, const char* szText, DWORD dwFlags, BOOL bInTable = FALSE) {
        CAreaFileNote c = {};
        c.m_x = x;
        c.m_y = y;
        c.m_dwFlags = dwFlags;
        if (bInTable) {
            // Table references count up from 100, so a test's first table note can be fetched
            // again as 100.
            c.m_textRef = m_nTableRef++;
            m_cTexts.Store(c.m_textRef, szText);
        } else {
            c.m_textRef = m_cTexts.StoreNew(szText);
        }
        m_cNotes.AddNote(c);
    }
    // Cells of 10 x 10 map pixels (80 x 80 area pixels) on a 100 x 100 map.
    void Show() { m_cNotes.Initialize(10, 10, 100, 100); }
    // GetNext hands out the note and moves pos on. The texts come in list order, so comparing with
    // a vector checks the order of the notes too.
    std::vector<std::string> Texts() {
        std::vector<std::string> a;
        POSITION pos = m_cNotes.m_lstNotes.GetHeadPosition();
        while (pos != nullptr) a.push_back(std::string(m_cTexts.Fetch(m_cNotes.m_lstNotes.GetNext(pos)->m_textRef)));
        return a;
    }
    static std::vector<uint8_t> Packet(const CAreaNoteBody& c, BYTE nSecond) {
        // Three head bytes come before the body, so the body's first byte, the length of the
        // area's name, stands at index 3.
        std::vector<uint8_t> a = {0xFF, 'A', nSecond};
        const std::vector<BYTE> b = c.Write();
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    CGameAreaNotes m_cNotes;
    CFakeTexts m_cTexts;
    LONG m_nTableRef = 100;
};

TEST_F(GameAreaNotesTest, NotesSharingACellMergeWhenTheMapFirstShowsThem) {
    struct Case {
        const char* szWhat;
        DWORD dwSecondFlags;
        const char* szSecond;
        std::vector<std::string> aAfter;
    };
    const Case cases[] = {
        {"appended", CGameAreaNotes::FLAG_APPEND, "second", {"first\nsecond"}},
        {"replaced", 0, "second", {"second"}},
        {"an empty later note removes the earlier", 0, "", {}},
    };
    for (const Case& c : cases) {
        // A new list for each case, as the merge changes the notes; the texts can be shared
        // because every StoreNew gives its own reference.
        CGameAreaNotes cNotes;
        cNotes.SetTexts(&m_cTexts);
        CAreaFileNote n = {};
        n.m_x = 10;
        n.m_y = 10;
        n.m_textRef = m_cTexts.StoreNew("first");
        cNotes.AddNote(n);
        // The same record is used again with y still 10. At 80 area pixels to a cell, x = 10 and x
        // = 20 both fall in column 0, so the two notes collide.
        n.m_x = 20;
        n.m_dwFlags = c.dwSecondFlags;
        n.m_textRef = m_cTexts.StoreNew(c.szSecond);
        cNotes.AddNote(n);
        cNotes.Initialize(10, 10, 100, 100);
        std::vector<std::string> a;
        POSITION pos = cNotes.m_lstNotes.GetHeadPosition();
        while (pos != nullptr) a.push_back(std::string(m_cTexts.Fetch(cNotes.m_lstNotes.GetNext(pos)->m_textRef)));
        EXPECT_EQ(a, c.aAfter) << c.szWhat;
        // The third case leaves no note, and an empty list has no head to look at.
        if (!a.empty()) {
            EXPECT_EQ(cNotes.m_lstNotes.GetHead()->m_buttonId, 11) << "the first marker is 11";
        }
    }
}

TEST_F(GameAreaNotesTest, AMergedNoteFromTheTableMovesToTheOverride) {
    Load(10, 10, "from the table", 0, TRUE);
    Load(20, 20, "more", CGameAreaNotes::FLAG_APPEND);
    Show();
    ASSERT_EQ(m_cNotes.GetCount(), 1u);
    const LONG nRef = m_cNotes.m_lstNotes.GetHead()->m_textRef;
    // The joined text needs a new reference above the bound, because writing it under reference
    // 100 would change the table's own text.
    EXPECT_GE(nRef, CFakeTexts::FIRST_OVERRIDE);
    EXPECT_EQ(std::string(m_cTexts.Fetch(nRef)), "from the table\nmore");
    EXPECT_EQ(std::string(m_cTexts.Fetch(100)), "from the table") << "the table is not changed";
    POINT ptCell;
    ASSERT_TRUE(m_cNotes.AreaToGrid(10, 10, ptCell));
    // The list and the grid must agree: the cell has to lead to the merged note with its new
    // reference.
    EXPECT_EQ(m_cNotes.FindNoteInCell(ptCell)->m_textRef, nRef);
}

TEST_F(GameAreaNotesTest, EditsAtAPointChangeRemoveOrAddTheCellsNote) {
    Load(10, 10, "first", 0);
    Show();
    const LONG nButton = m_cNotes.m_lstNotes.GetHead()->m_buttonId;
    // 30 / 80 is cell 0 in both directions, so this edit meets the note at 10, 10. Its flags
    // argument of 1 is not taken over by a note that already exists.
    m_cNotes.SetNote("AR0100", 30, 30, "edited", 1);
    ASSERT_EQ(Texts(), (std::vector<std::string>{"edited"}));
    EXPECT_EQ(m_cNotes.m_lstNotes.GetHead()->m_x, 10) << "the note keeps its point";
    EXPECT_EQ(m_cNotes.m_lstNotes.GetHead()->m_dwFlags, 0u) << "and its flags";
    EXPECT_EQ(m_cNotes.GetStrRefByButton(nButton), m_cNotes.m_lstNotes.GetHead()->m_textRef);
    // 200 / 80 = 2 in both directions, a cell without a note.
    m_cNotes.SetNote("AR0100", 200, 200, "", 0);
    EXPECT_EQ(m_cNotes.GetCount(), 1u) << "an empty text for a free cell changes nothing";
    m_cNotes.SetNote("AR0100", 200, 200, "new", 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"edited", "new"}));
    m_cNotes.SetNote("AR0100", 10, 10, "", 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"new"}));
    // The removed note's marker must no longer lead to a text.
    EXPECT_EQ(m_cNotes.GetStrRefByButton(nButton), -1);
    // A point beyond the map has no cell: dropped, not written outside the
    // grid.
    m_cNotes.SetNote("AR0100", 60000, 60000, "far", 0);
    EXPECT_EQ(m_cNotes.GetCount(), 1u);
}

TEST_F(GameAreaNotesTest, BeforeTheMapShowsThemNotesMatchByTheirExactPoint) {
    Load(10, 10, "first", 0);
    m_cNotes.SetNote("AR0100", 10, 10, "changed", 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"changed"}));
    // With a grid, 11, 10 would share the first note's cell and this empty text would remove it.
    // Without one the points differ, so a second note is added. Being empty and without the append
    // flag, it is the kind that removes an earlier note of its cell at the merge.
    m_cNotes.SetNote("AR0100", 11, 10, "", 0);
    EXPECT_EQ(m_cNotes.GetCount(), 2u) << "an empty text at a new point is kept as a record";
    // This point does match a note, which goes; the one left is the empty record at 11, 10.
    m_cNotes.SetNote("AR0100", 10, 10, "", 0);
    EXPECT_EQ(m_cNotes.GetCount(), 1u);
}

TEST_F(GameAreaNotesTest, NoteBodiesThatDoNotReadAreRefused) {
    CAreaNoteBody cGood;
    cGood.m_sArea = "AR0100";
    cGood.m_x = 400;
    cGood.m_y = 240;
    cGood.m_sText = "a note";
    cGood.m_dwFlags = 1;
    const std::vector<uint8_t> aGood = Packet(cGood, 'a');
    CAreaNoteBody cRead;
    CString sWhy;
    // The unchanged body has to read first, or the refusals below would prove nothing about the
    // single changes.
    ASSERT_TRUE(cRead.Read(aGood.data(), static_cast<DWORD>(aGood.size()), sWhy)) << static_cast<LPCSTR>(sWhy);
    EXPECT_EQ(std::string(cRead.m_sArea), "AR0100");
    EXPECT_EQ(cRead.m_y, 240);
    EXPECT_EQ(std::string(cRead.m_sText), "a note");
    EXPECT_EQ(cRead.m_dwFlags, 1u);

    struct Case {
        const char* szWhat;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // Three head bytes, one for the name's length, six letters of AR0100 and four for the point
    // make 14. The length takes four bytes, low byte first, so index 17 is its top byte, and 0x7F
    // there claims a text of over two billion bytes. The text itself starts at 18, which puts the
    // zero on its second character.
    const size_t nText = 3 + 1 + 6 + 4;  // where the text's length stands
    const Case cases[] = {
        {"truncated", [](std::vector<uint8_t>& a) { a.resize(a.size() - 1); }},
        {"head only", [](std::vector<uint8_t>& a) { a.resize(3); }},
        {"a byte left over", [](std::vector<uint8_t>& a) { a.push_back(0); }},
        {"no area name", [](std::vector<uint8_t>& a) { a[3] = 0; }},
        {"a name past the body", [](std::vector<uint8_t>& a) { a[3] = 200; }},
        {"a text past the body", [nText](std::vector<uint8_t>& a) { a[nText + 3] = 0x7F; }},
        {"a path for an area", [](std::vector<uint8_t>& a) { a[5] = '/'; }},
        {"a zero in the text", [nText](std::vector<uint8_t>& a) { a[nText + 5] = 0; }},
    };
    for (const Case& c : cases) {
        // Every case changes a fresh copy, so a refusal comes from that one change.
        std::vector<uint8_t> a = aGood;
        c.change(a);
        CAreaNoteBody cBad;
        EXPECT_FALSE(cBad.Read(a.data(), static_cast<DWORD>(a.size()), sWhy)) << c.szWhat;
    }
}

TEST_F(GameAreaNotesTest, AClientAppliesTheHostsNotesOnlyForAreasItHasLoaded) {
    // The search bitmap goes by the area's name with SR added, and it has to be there before the
    // area is loaded.
    AddBitmap("AR0100SR", SearchRows(Room(8, 8)));
    CGameArea* pArea = LoadArea("AR0100");
    ASSERT_NE(pArea, nullptr);
    pArea->m_cNotes.SetTexts(&m_cTexts);
    pArea->m_cNotes.Initialize(10, 10, 100, 100);
    // An open session without hosting makes this machine a client, the role all the checks below
    // depend on.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    CKestraMessage& cLayer = m_pApp->m_cKestraMessage;

    CAreaNoteBody c;
    c.m_sArea = "AR0100";
    c.m_x = 40;
    c.m_y = 40;
    c.m_sText = "from the host";
    std::vector<uint8_t> a = Packet(c, 'a');
    EXPECT_TRUE(cLayer.OnAreaNote(0, a.data(), static_cast<DWORD>(a.size())));
    EXPECT_EQ(pArea->m_cNotes.GetCount(), 1u);
    // The flag must be down again once the host's note is applied, as the client's own edit at the
    // end is made after it.
    EXPECT_FALSE(cLayer.m_bReplayingAreaNote);
    // Only a host takes a client's request.
    a = Packet(c, 'n');
    // The body is the same one that was just accepted as a host's note; it is refused here for the
    // role, not for its content.
    EXPECT_FALSE(cLayer.OnAreaNoteRequest(0, a.data(), static_cast<DWORD>(a.size())));
    // An area that is not loaded here is dropped.
    c.m_sArea = "AR9999";
    a = Packet(c, 'a');
    EXPECT_FALSE(cLayer.OnAreaNote(0, a.data(), static_cast<DWORD>(a.size())));
    // A client's own edit waits for the host: with no host to send to,
    // nothing changes.
    pArea->m_cNotes.SetNote("AR0100", 300, 300, "mine", 0);
    // 300 / 80 = 3, a free cell, so an edit applied at once would have raised the count to 2.
    EXPECT_EQ(pArea->m_cNotes.GetCount(), 1u);
}

// The map lays its cells at the marker picture's size, frame 5 of its first
// sequence; without the picture the notes stay a plain list.
TEST_F(GameAreaNotesTest, CellsTakeTheMarkerPicturesSize) {
    Load(10, 10, "first", 0);
    // This form is given just the map's size and has to take the cell size from the marker
    // picture.
    m_cNotes.Initialize(100, 100);
    EXPECT_FALSE(m_cNotes.IsInitialized()) << "no marker picture yet";
    SCellSource cSource;
    // Six frames, so that frame 5 exists. The others are 4 by 4, and a size taken from a wrong
    // frame would show at once.
    for (int i = 0; i < 6; i++) {
        SCellFrameSource cFrame;
        cFrame.nWidth = i == 5 ? 20 : 4;
        cFrame.nHeight = i == 5 ? 25 : 4;
        cFrame.aPixels.assign(static_cast<size_t>(cFrame.nWidth * cFrame.nHeight), 1);
        cSource.aFrames.push_back(cFrame);
    }
    cSource.aSequences = {{0, 1, 2, 3, 4, 5}};
    const std::vector<uint8_t> a = CCellWriter::WriteCell(cSource);
    WriteFile("maps/GUISBR.BAM", std::string(a.begin(), a.end()));
    // The file was written after the start, so the directory is listed again for it to be found.
    Relist("maps");
    EXPECT_EQ(CGameAreaNotes::GetMarkerSize().cx, 20);
    EXPECT_EQ(CGameAreaNotes::GetMarkerSize().cy, 25);
    // The earlier failed attempt must not stand in the way of a second one.
    m_cNotes.Initialize(100, 100);
    ASSERT_TRUE(m_cNotes.IsInitialized());
    POINT ptCell;
    // 200 area pixels are 25 map pixels: the second column of 20, the
    // first row of 25.
    ASSERT_TRUE(m_cNotes.AreaToGrid(200, 199, ptCell));
    EXPECT_EQ(ptCell.x, 1);
    EXPECT_EQ(ptCell.y, 0);
    // 800 / 8 = 100 and 100 / 20 = 5, one past the last column, 4.
    EXPECT_FALSE(m_cNotes.AreaToGrid(800, 0, ptCell)) << "five columns of 20 fill the map";
}

}  // namespace
