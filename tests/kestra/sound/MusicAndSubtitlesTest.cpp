// The music list, the channel table and movie subtitles, read from text tables.
#include <gtest/gtest.h>

#include <string>

#include "movies/MovieSubtitles.h"
#include "res/types/Tk2DArray.h"
#include "sound/MusicList.h"

namespace {

void Parse(C2DArray& cTable, const std::string& sText) { cTable.ParseText(CString(sText.c_str())); }

TEST(MusicList, SongsRunToTheFirstStarAfterTheFirstRow) {
    struct Case {
        const char* szRows;
        const char* szDefault;
        int nSongs;
        const char* szFirst;
    };
    const Case cases[] = {
        {"0 A\n1 B\n2 C\n3 *\n4 D\n", "*", 3, "A"},
        {"0 *\n1 B\n2 *\n", "*", 2, ""},  // a star in row 0 is an empty name, not the end
        {"0 A\n1 B\n", "*", 2, "A"},      // the default ends a table without a star row
        {"0 A\n1 B\n", "NONE", 2, "A"},   // the rows the table has count, whatever the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szRows);
        C2DArray cMusic;
        Parse(cMusic, std::string("2DA V1.0\n") + c.szDefault + "\nRESOURCE\n" + c.szRows);
        CMusicList cList;
        cList.ReadSongs(cMusic);
        EXPECT_EQ(cList.m_aSongs.GetSize(), c.nSongs);
        EXPECT_STREQ(static_cast<LPCSTR>(cList.m_aSongs[0]), c.szFirst);
    }
}

TEST(MusicList, MoreSongsThanTheMixerTakesAreCutToItsLimit) {
    std::string sText = "2DA V1.0\nNONE\nRESOURCE\n";
    for (int i = 0; i < 120; i++) sText += std::to_string(i) + " SONG" + std::to_string(i) + "\n";
    C2DArray cMusic;
    Parse(cMusic, sText);
    CMusicList cList;
    cList.ReadSongs(cMusic);
    EXPECT_EQ(cList.m_aSongs.GetSize(), CMUSICLIST_MAX_SONGS);
    EXPECT_STREQ(static_cast<LPCSTR>(cList.m_aSongs[74]), "SONG74");
}

TEST(MusicList, ChannelsTakeTheirTypeByNumberAndOnlyVolumesInRange) {
    std::string sText = "2DA V1.0\n100\nVOLUME\n";
    for (int c = 0; c < 21; c++) sText += std::to_string(c) + " " + std::to_string(c == 4 ? 150 : 50 + c) + "\n";
    C2DArray cChannels;
    Parse(cChannels, sText);
    CMusicList cList;
    cList.ReadChannels(cChannels);
    EXPECT_EQ(cList.m_nRange, 1024);
    EXPECT_EQ(cList.m_anChannelType[0], 3);
    EXPECT_EQ(cList.m_anChannelType[5], 0);
    EXPECT_EQ(cList.m_anChannelType[6], 3);
    EXPECT_EQ(cList.m_anChannelType[12], 3);
    EXPECT_EQ(cList.m_anChannelType[13], 0);
    EXPECT_EQ(cList.m_anChannelVolume[3], 53);
    EXPECT_EQ(cList.m_anChannelVolume[4], 100);  // 150 is refused; the channel keeps its volume

    // Without a table every channel reads the default, here out of range.
    C2DArray cEmpty;
    CMusicList cDefault;
    cDefault.ReadChannels(cEmpty);
    EXPECT_EQ(cDefault.m_anChannelVolume[7], 0);
}

TEST(MovieSubtitles, RowsAfterTheColourBecomeEntriesEndedByAnEmptyOne) {
    C2DArray cTable;
    Parse(cTable, "2DA V1.0\n0\nA B\nR 255\nG 128\nB 0\n1 10 1001\n2 40 1002\n");
    DWORD rgbColor = 0;
    CMovieSubtitle* pList = BuildMovieSubtitles(cTable, CResRef("INTRO"), rgbColor);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(rgbColor, 0x0080FFu);
    EXPECT_EQ(pList[0].m_nStartFrame, 10);
    EXPECT_EQ(pList[1].m_nStartFrame, 40);
    EXPECT_EQ(pList[2].m_nStartFrame, 0);
    EXPECT_TRUE(pList[2].m_sText.IsEmpty());
    // No string table here: the texts are missing and shown as none.
    EXPECT_TRUE(pList[0].m_sText.IsEmpty());
    delete[] pList;
}

TEST(MovieSubtitles, AColourOnlyTableHasTheEndAloneAndShorterTablesHaveNone) {
    C2DArray cTable;
    Parse(cTable, "2DA V1.0\n0\nA\nR 300\nG 1\nB 2\n");
    DWORD rgbColor = 0;
    CMovieSubtitle* pList = BuildMovieSubtitles(cTable, CResRef("INTRO"), rgbColor);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(rgbColor, 0x02012Cu);  // each part cut to 8 bits
    EXPECT_EQ(pList[0].m_nStartFrame, 0);
    delete[] pList;

    Parse(cTable, "2DA V1.0\n0\nA\nR 1\nG 1\n");
    EXPECT_EQ(BuildMovieSubtitles(cTable, CResRef("INTRO"), rgbColor), nullptr);
}

}  // namespace
