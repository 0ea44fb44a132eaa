// The archive cache as a game asks for it: the bytes an area's tile archives
// need (with the archives linked to them in a session), their copying in, and
// the check of cached copies against their archives when a game starts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ArchiveWriter.h"
#include "KestraResTypes.h"
#include "KeyFileWriter.h"
#include "objects/ObjectsTestSupport.h"
#include "res/TkDuvf.h"
#include "res/TkResCache.h"

namespace {

// An area file just long enough to name its tile layout.
std::vector<uint8_t> AreaNaming(const char* szTiles) {
    // The zero fill ends the name, which starts at byte 8, right behind the signature. The name
    // has to fit in the 56 bytes left, as memcpy does not check.
    std::vector<uint8_t> a(64, 0);
    memcpy(a.data(), "AREAV1.0", 8);
    memcpy(a.data() + 8, szTiles, strlen(szTiles));
    return a;
}

std::vector<uint8_t> ArchiveOf(size_t nSize, uint8_t nFill) {
    SArchiveEntry cEntry;
    cEntry.nType = CRES_TYPE_2DA;
    cEntry.aData.assign(nSize, nFill);
    return CArchiveWriter::Write({cEntry});
}

// Builds a small installation on disk and lets the application open it through its key file. The
// tests then set the session flag and the link table, ask the game for an area by name, and
// compare byte counts, archive counts or the files under the cache folder.
class ArchiveCacheTest : public GameTest {
protected:
    // Areas.duv on the hard disk holds the areas: AR0100 tiled from TILES01
    // in Tiles.duv on disc 1, AR0200 tiled from LOOSE01 that no archive holds
    // and AR0300 whose file is not an area. Linked.duv, also on disc 1, holds
    // nothing an area names.
    void SetUp() override {
        GameTest::SetUp();
        WriteFile("Quorvel.ini", "[Alias]\nHD0:=.\\\nCD1:=.\\disc1\\\n[Config]\nCacheSize=175\n");
        SArchiveEntry cGood{CRES_TYPE_ARE, AreaNaming("TILES01")};
        SArchiveEntry cLoose{CRES_TYPE_ARE, AreaNaming("LOOSE01")};
        SArchiveEntry cBad{CRES_TYPE_ARE, std::vector<uint8_t>(12, 'x')};
        // The order given to the writer fixes the entry numbers that the key file's locators use:
        // 0 for AR0100, 1 for AR0200 and 2 for AR0300.
        m_aAreas = CArchiveWriter::Write({cGood, cLoose, cBad});
        m_aTiles = ArchiveOf(3000, 1);
        m_aLinked = ArchiveOf(5000, 2);
        Place("data/Areas.duv", m_aAreas);
        Place("disc1/data/Tiles.duv", m_aTiles);
        Place("disc1/data/Linked.duv", m_aLinked);
        std::vector<SKeyArchive> aArchives(3);
        const char* aNames[] = {"data\\Areas.duv", "data\\Tiles.duv", "data\\Linked.duv"};
        const std::vector<uint8_t>* aBytes[] = {&m_aAreas, &m_aTiles, &m_aLinked};
        for (int i = 0; i < 3; i++) {
            aArchives[i].sName = aNames[i];
            // The location has to agree with where Place put the file: 0x1 for the hard disk, 0x4
            // for disc 1.
            aArchives[i].nLocation = i == 0 ? 0x1 : 0x4;
            aArchives[i].nSize = static_cast<uint32_t>(aBytes[i]->size());
        }
        // A locator holds the archive's index from bit 20 upwards and the entry number below it,
        // so 1u << 20 is entry 0 of Tiles.duv. The indexes follow the order of aNames.
        std::vector<SKeyResource> aKeys = {Key("AR0100", CRES_TYPE_ARE, 0), Key("AR0200", CRES_TYPE_ARE, 1),
                                           Key("AR0300", CRES_TYPE_ARE, 2), Key("TILES01", CRES_TYPE_TIS, 1u << 20),
                                           Key("LINKED", CRES_TYPE_2DA, 2u << 20)};
        Place("Talvik.key", CKeyFileWriter::Write(aArchives, aKeys));
        // Comes after the settings, the archives and the key file have been written, since it
        // opens what they describe.
        m_pApp->InitKeyTable();
        ASSERT_TRUE(m_pApp->cDimm.m_cResCache.CacheInitialized());
    }
    void Place(const std::string& sName, const std::vector<uint8_t>& aBytes) {
        std::filesystem::create_directories(std::filesystem::path(PathOf(sName)).parent_path());
        WriteFile(sName, std::string(aBytes.begin(), aBytes.end()));
    }
    static SKeyResource Key(const char* szName, uint16_t nType, uint32_t nLocator) {
        SKeyResource cKey;
        cKey.sName = szName;
        cKey.nType = nType;
        cKey.nLocator = nLocator;
        return cKey;
    }
    // Puts the rows under a full header on each call: a row has the tile archive's name, a count
    // and up to two linked archives. An empty szRows gives a table without rows.
    void Links(const char* szRows) {
        Game().m_cRuleTables.m_tAREALINK.ParseText(CString((std::string("2DA V1.0\n0\n COUNT A B\n") + szRows).c_str()));
    }

    std::vector<uint8_t> m_aAreas, m_aTiles, m_aLinked;
};

TEST_F(ArchiveCacheTest, AnAreaNeedsItsTileArchiveAndInASessionTheArchivesLinkedToIt) {
    const int nTiles = static_cast<int>(m_aTiles.size());
    const int nBoth = nTiles + static_cast<int>(m_aLinked.size());
    struct Case {
        const char* szWhy;
        BOOL bSession;
        const char* szLinks;
        const char* szArea;
        int nBytes;
    };
    const Case cases[] = {
        {"alone, links are not followed", FALSE, "TILES 1 LINKED\n", "AR0100", nTiles},
        {"in a session with one link", TRUE, "TILES 1 LINKED\n", "AR0100", nBoth},
        {"a count of 0 links nothing", TRUE, "TILES 0 LINKED\n", "AR0100", nTiles},
        {"an archive the table does not name", TRUE, "OTHER 1 LINKED\n", "AR0100", nTiles},
        {"a linked archive the key file lacks stops the walk", TRUE, "TILES 2 MISSING LINKED\n", "AR0100", nTiles},
        {"a count past the row's cells", TRUE, "TILES 9 LINKED\n", "AR0100", nBoth},
        {"tiles outside any archive", TRUE, "TILES 1 LINKED\n", "AR0200", 0},
        {"a file that is not an area", FALSE, "", "AR0300", 0},
        {"an area that does not exist", FALSE, "", "AR9999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        Links(c.szLinks);
        // Asking for the size copies nothing, so AR0100 still needs its full bytes in the next
        // case. Once its archives are cached the answer is 0, as the next test shows.
        EXPECT_EQ(Game().GetAreaCacheSize(c.szArea), c.nBytes);
    }
    // The checks in the loop do not end the test when they fail, so the session flag is cleared
    // here in either case.
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

TEST_F(ArchiveCacheTest, CachedArchivesNeedNothingMore) {
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    Links("TILES 1 LINKED\n");
    // The result counts archives, not bytes: Tiles.duv and the Linked.duv tied to it.
    EXPECT_EQ(Game().CacheAreaArchives("AR0100"), 2);
    // The copies are completed by hand before their files are looked for. The shifted index is the
    // same locator that the key file uses.
    for (DWORD nIndex : {1u, 2u}) m_pApp->cDimm.GetArchive(nIndex << 20)->FinishCacheCopy();
    EXPECT_TRUE(Exists("cache/data/Tiles.duv"));
    EXPECT_TRUE(Exists("cache/data/Linked.duv"));
    EXPECT_EQ(Game().GetAreaCacheSize("AR0100"), 0);
    EXPECT_EQ(Game().CacheAreaArchives("AR9999"), 0);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

TEST_F(ArchiveCacheTest, AStartingGameDropsCachedCopiesThatNoLongerMatch) {
    CResCache& cCache = m_pApp->cDimm.m_cResCache;
    // With no session open the tile archive alone is copied, which leaves a single record to
    // watch.
    ASSERT_EQ(Game().CacheAreaArchives("AR0100"), 1);
    m_pApp->cDimm.GetArchive(1u << 20)->FinishCacheCopy();
    ASSERT_EQ(cCache.GetRecords().size(), 1u);
    // Without a Tiles.duv in the data folder the copy is not looked at.
    Place("cache/data/Tiles.duv", std::vector<uint8_t>(10, 0));
    Game().ValidateArchiveCache();
    EXPECT_EQ(cCache.GetRecords().size(), 1u);
    // Now there is an archive to hold the cached copy against. The copy was replaced by 10 bytes
    // above, so it no longer matches, and both its record and its file must go.
    Place("data/Tiles.duv", m_aTiles);
    Game().ValidateArchiveCache();
    EXPECT_TRUE(cCache.GetRecords().empty());
    EXPECT_FALSE(Exists("cache/data/Tiles.duv"));
}

}  // namespace
