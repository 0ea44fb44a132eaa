// Where each area's song stopped.
#include <gtest/gtest.h>

#include <string>

#include "sound/MusicPositionTable.h"

namespace {

CResRef Area(int n) { return CResRef(("AR" + std::to_string(n)).c_str()); }

TEST(MusicPositionTable, StoringNeedsTheSongThatPlaysAndASection) {
    CMusicPositionTable t;
    // The second argument is the song the position belongs to, the third the one now playing; they
    // must agree for the position to be kept.
    t.Store(Area(1), 3, 4, 2, 100);  // another song plays
    t.Store(Area(1), 0, 0, 2, 100);  // no song
    t.Store(Area(1), 3, 3, -1, 0);   // no section heard
    t.Store(CResRef("xxxxxxxx"), 3, 3, 1, 1);
    // Starts from values that no lookup here should return, so the checks prove that a failed Find
    // writes 0 and -1 itself.
    int nSection = 9, nPosition = 9;
    EXPECT_FALSE(t.Find(Area(1), 3, nSection, nPosition));
    EXPECT_EQ(nSection, 0);
    EXPECT_EQ(nPosition, -1);
    t.Store(Area(1), 3, 3, 2, 100);
    EXPECT_TRUE(t.Find(Area(1), 3, nSection, nPosition));
    EXPECT_EQ(nSection, 2);
    EXPECT_EQ(nPosition, 100);
}

TEST(MusicPositionTable, TheNewestComesFirstAndTheOldestFallsOut) {
    CMusicPositionTable t;
    // The table holds 64 entries, so the 65th store pushes out AR0. AR64 is then in entry 0 and
    // AR1 in entry 63.
    for (int i = 0; i < 65; i++) t.Store(Area(i), 1, 1, i, 0);
    int nSection, nPosition;
    EXPECT_FALSE(t.Find(Area(0), 1, nSection, nPosition));
    EXPECT_TRUE(t.Find(Area(1), 1, nSection, nPosition));
    EXPECT_TRUE(t.GetEntry(0).m_cArea.IsEqualText("AR64"));

    // Storing an area already present moves it to the front.
    t.Store(Area(10), 1, 1, 77, 5);
    EXPECT_TRUE(t.GetEntry(0).m_cArea.IsEqualText("AR10"));
    // Moving AR10 only shifts the entries that were ahead of it, so AR1 stays last and nothing
    // falls out.
    EXPECT_TRUE(t.GetEntry(63).m_cArea.IsEqualText("AR1"));
    EXPECT_TRUE(t.Find(Area(10), 1, nSection, nPosition));
    EXPECT_EQ(nSection, 77);
}

TEST(MusicPositionTable, AnAreaInTheLastEntryIsAddedAfreshAndItsOldEntryFallsOut) {
    CMusicPositionTable t;
    for (int i = 0; i < 64; i++) t.Store(Area(i), 1, 1, i, 0);
    ASSERT_TRUE(t.GetEntry(63).m_cArea.IsEqualText("AR0"));
    t.Store(Area(0), 1, 1, 50, 0);
    EXPECT_TRUE(t.GetEntry(0).m_cArea.IsEqualText("AR0"));
    // AR1 to AR63 each moved down one place, so no second AR0 is left behind.
    EXPECT_TRUE(t.GetEntry(63).m_cArea.IsEqualText("AR1"));
}

TEST(MusicPositionTable, ALookupWithAnotherSongDisablesTheEntry) {
    CMusicPositionTable t;
    t.Store(Area(1), 3, 3, 2, 100);
    int nSection, nPosition;
    EXPECT_FALSE(t.Find(Area(1), 4, nSection, nPosition));
    EXPECT_EQ(nSection, 0);
    EXPECT_EQ(nPosition, -1);
    // Even the right song finds nothing now: Find changes the table when the songs differ, so it
    // is not a mere query.
    EXPECT_FALSE(t.Find(Area(1), 3, nSection, nPosition));
}

TEST(MusicPositionTable, RemovingNeedsTheRightSongAndFreesTheLastEntry) {
    CMusicPositionTable t;
    t.Store(Area(1), 3, 3, 2, 100);
    t.Store(Area(2), 5, 5, 1, 1);
    EXPECT_FALSE(t.Remove(Area(1), 4));
    // AR2 was stored last and sits in front; removing it moves AR1 up to entry 0. The refused
    // removal before it left AR1 in place.
    EXPECT_TRUE(t.Remove(Area(2), 5));
    EXPECT_TRUE(t.GetEntry(0).m_cArea.IsEqualText("AR1"));
    // An unused entry is recognised by song -1 and a name of eight X.
    EXPECT_EQ(t.GetEntry(63).m_nSong, -1);
    EXPECT_TRUE(t.GetEntry(63).m_cArea.IsEqualText("XXXXXXXX"));
}

}  // namespace
