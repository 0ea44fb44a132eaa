// The OpenGL driver-selection module against stand-in libraries: which
// drivers are listed from which folders, how they are described, and that a
// load binds every entry point or changes nothing.
#include "gls.h"
#include "glsInternal.h"
#include "glsTestDrivers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The trap is itself a non-null function, so an entry pointing at it counts in nSet as well as in
// nTrap. Entries that are null add to nTotal alone.
struct CEntryCount {
    int nSet = 0;
    int nTrap = 0;
    int nTotal = 0;
};

// Expands the shared entry list once more, each line becoming a Count call on the glsEntry member
// of that name, so the tally follows the list without a second copy of the names. A group whose
// flag is false adds nothing, not even to nTotal.
CEntryCount CountEntries(bool bGL, bool bGLX, bool bGLU) {
    CEntryCount c;
    // The entries have many signatures, so they are cast to one plain function pointer type. The
    // pointer is only compared here, not called.
    auto Count = [&](void (*p)()) {
        c.nTotal++;
        if (p != nullptr) {
            c.nSet++;
        }
        if (p == &glsDebugBreakStub) {
            c.nTrap++;
        }
    };
// A single include expands all three groups, so the flags are tested inside the expansions and not
// around the include.
#define GLS_GL(ret, name, params) \
    if (bGL) Count(reinterpret_cast<void (*)()>(glsEntry.name));
#define GLS_GLX(ret, name, params) \
    if (bGLX) Count(reinterpret_cast<void (*)()>(glsEntry.name));
#define GLS_GLU(ret, name, params) \
    if (bGLU) Count(reinterpret_cast<void (*)()>(glsEntry.name));
#include "glsEntryList.h"
#undef GLS_GL
#undef GLS_GLX
#undef GLS_GLU
    return c;
}

// Building a std::string from a null pointer is undefined, so null becomes a visible text and a
// missing answer shows up as a failed comparison.
std::string Text(const GLubyte* p) {
    return p == nullptr ? std::string("(null)") : std::string(reinterpret_cast<const char*>(p));
}

// Gives each test a new root folder of its own. Place and Folder fill it, and SearchFolders makes
// chosen subfolders the driver search list. The entry table is shared by the whole process, which
// is why TearDown unloads whatever a test left bound.
class CDriverFolders : public ::testing::Test {
protected:
    void SetUp() override {
        std::string sTemplate = (fs::temp_directory_path() / "gls-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable,
        // null-terminated buffer and not the string itself.
        std::vector<char> name(sTemplate.begin(), sTemplate.end());
        name.push_back('\0');
        // A fatal failure in SetUp makes gtest skip the test body. Otherwise m_sRoot would be
        // empty and paths such as "/a" would land at the root of the file system.
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        m_sRoot = name.data();
    }

    void TearDown() override {
        glsUnloadDriver();
        std::error_code ec;
        // The overload with an error code does not throw when something can't be removed, so a
        // failed cleanup does not fail the test.
        fs::remove_all(m_sRoot, ec);
    }

    // Copies a stand-in library into a folder of the test under a new name.
    std::string Place(const std::string& sFolder, const std::string& sBuilt, const std::string& sAs) {
        fs::create_directories(m_sRoot + "/" + sFolder);
        std::string sTarget = m_sRoot + "/" + sFolder + "/" + sAs;
        // sBuilt is given without ".so". A real copy, not a link, makes the same build a separate
        // file in each folder, which matters where the listing tells files apart.
        fs::copy_file(std::string(GetTestDriverFolder()) + "/" + sBuilt + ".so", sTarget,
                      fs::copy_options::overwrite_existing);
        return sTarget;
    }

    // Creates the folder even when nothing is placed in it, so a search list can name an empty
    // one. An existing folder is no error.
    std::string Folder(const std::string& sFolder) {
        fs::create_directories(m_sRoot + "/" + sFolder);
        return m_sRoot + "/" + sFolder;
    }

    void SearchFolders(std::initializer_list<const char*> folders) {
        std::string sList;
        for (const char* psz : folders) {
            // Joins the folders with colons in the order given: {"a", "b"} becomes
            // "<root>/a:<root>/b", with no colon in front. The order matters because it decides
            // the driver indices the tests use.
            sList += (sList.empty() ? "" : ":") + Folder(psz);
        }
        glsSetDriverFolders(sList.c_str());
    }

    std::string m_sRoot;
};

// Both folders exist but are empty, so even index 0 is out of range for the info and load calls.
TEST_F(CDriverFolders, NoDriverFileListsNothing) {
    SearchFolders({"a", "b"});
    glsDriverInfo info;
    EXPECT_EQ(glsEnumerateDrivers(), 0);
    EXPECT_EQ(glsGetDriverInfo(0, &info), GLS_ERR_ARGUMENT);
    EXPECT_EQ(glsLoadDriver(0), GLS_ERR_ARGUMENT);
    EXPECT_FALSE(glsIsDriverLoaded());
}

// Folder a holds a GL and a GLU library, b only a GL one, so the two list entries differ in flags,
// description and GLU path.
TEST_F(CDriverFolders, SecondLibraryInAnotherFolderIsListedAfterTheSystemOne) {
    Place("a", "fake-gl", "libGL.so.1");
    Place("a", "fake-glu", "libGLU.so.1");
    Place("b", "fake-gl-second", "libGL.so.1");
    SearchFolders({"a", "b"});
    ASSERT_EQ(glsEnumerateDrivers(), 2);

    glsDriverInfo first;
    glsDriverInfo second;
    ASSERT_EQ(glsGetDriverInfo(0, &first), GLS_OK);
    ASSERT_EQ(glsGetDriverInfo(1, &second), GLS_OK);
    EXPECT_EQ(first.dwFlags, GLS_DRIVER_IN_SYSTEM_FOLDER | GLS_DRIVER_SYSTEM_OPENGL);
    EXPECT_STREQ(first.aDriverDescription, "Default OpenGL Driver");
    EXPECT_EQ(std::string(first.GLDriver.aFilePath), m_sRoot + "/a/libGL.so.1");
    EXPECT_EQ(std::string(first.GLUDriver.aFilePath), m_sRoot + "/a/libGLU.so.1");
    EXPECT_EQ(first.GLDriver.dwVersionHigh, 0x00010000u);

    EXPECT_EQ(second.dwFlags, GLS_DRIVER_NO_GLU | GLS_DRIVER_GLU_UNVERSIONED);
    // The folder in brackets tells the second default driver from the first, as both files are
    // called libGL.so.1.
    EXPECT_EQ(std::string(second.aDriverDescription), "Default OpenGL Driver (" + m_sRoot + "/b)");
    EXPECT_STREQ(second.GLUDriver.aFilePath, "");

    ASSERT_EQ(glsLoadDriver(1), GLS_OK);
    EXPECT_EQ(Text(glsEntry.glGetString(0x1F00)), "fake-gl-second");
    // Folder b has no GLU library, and the load still succeeds. The GLU entry is null, so callers
    // have to check it before use.
    EXPECT_EQ(glsEntry.gluErrorString, nullptr);
    glsDriverInfo loaded;
    ASSERT_EQ(glsGetLoadedDriverInfo(&loaded), GLS_OK);
    EXPECT_EQ(std::string(loaded.GLDriver.aFilePath), m_sRoot + "/b/libGL.so.1");
    EXPECT_EQ(glsGetLoadedDriverFlags(), second.dwFlags);

    // A second load replaces the first driver.
    ASSERT_EQ(glsLoadDriver(0), GLS_OK);
    EXPECT_EQ(Text(glsEntry.glGetString(0x1F00)), "fake-gl");
    // This entry was null under driver 1, so the second load has to fill the GLU group too, not
    // just swap the GL pointers.
    EXPECT_EQ(Text(glsEntry.gluErrorString(0)), "fake-glu");
}

// The copies have the same content yet count separately, so it is the file that makes an entry
// unique, not its bytes.
TEST_F(CDriverFolders, ListHoldsAtMostThreeDriversAndEachFileOnce) {
    for (const char* psz : {"a", "b", "c", "d"}) {
        Place(psz, "fake-gl", "libGL.so.1");
    }
    fs::create_directory_symlink(m_sRoot + "/a", m_sRoot + "/a-link");
    // a-link leads to the very file already found in a, so three folders give two drivers.
    SearchFolders({"a", "a-link", "b"});
    EXPECT_EQ(glsEnumerateDrivers(), 2);
    // Four separate files are on offer here, and the list stops at three.
    SearchFolders({"a", "b", "c", "d"});
    EXPECT_EQ(glsEnumerateDrivers(), 3);
}

TEST_F(CDriverFolders, VendorNeutralDriverTakesWindowSystemFromItsGlxLibrary) {
    Place("a", "fake-gl-only", "libOpenGL.so.0");
    SearchFolders({"a"});
    ASSERT_EQ(glsEnumerateDrivers(), 1);
    glsDriverInfo info;
    ASSERT_EQ(glsGetDriverInfo(0, &info), GLS_OK);
    EXPECT_STREQ(info.aDriverDescription, "Vendor-Neutral OpenGL Driver");
    EXPECT_EQ(info.dwFlags & GLS_DRIVER_SYSTEM_OPENGL, 0u);

    // The driver was listed and described without its window-system functions. Their absence
    // counts only at load, which then refuses the whole driver.
    EXPECT_EQ(glsLoadDriver(0), GLS_ERR_ENTRY_POINTS);
    EXPECT_FALSE(glsIsDriverLoaded());

    Place("a", "fake-glx", "libGLX.so.0");
    // The test does not enumerate again: index 0 stays valid and the load picks up the GLX library
    // placed since.
    ASSERT_EQ(glsLoadDriver(0), GLS_OK);
    EXPECT_EQ(static_cast<const char*>(glsEntry.glXGetCurrentContext()), std::string("fake-glx"));
    EXPECT_EQ(Text(glsEntry.glGetString(0x1F00)), "fake-gl-only");
}

TEST_F(CDriverFolders, DescriptionOfVersionedAndUnversionedFiles) {
    std::string sVersioned = Place("a", "fake-gl", "libGL.so.1.7.2");
    std::string sPlain = Place("a", "fake-gl", "libplain.so");
    std::string sGLU = Place("a", "fake-glu", "libGLU.so.1");
    std::string sPlainGLU = Place("a", "fake-glu", "libplainglu.so");
    SearchFolders({"a"});

    glsDriverInfo info;
    ASSERT_EQ(glsQueryDriverInfo(sVersioned.c_str(), sGLU.c_str(), &info), GLS_OK);
    EXPECT_EQ(info.dwFlags, GLS_DRIVER_UNVERIFIED | GLS_DRIVER_IN_SYSTEM_FOLDER);
    // The version comes from the file name, 16 bits a part. For "1.7.2", 1 and 7 fill the upper
    // and lower half of the high word, and 2 the upper half of the low word, giving 0x00010007 and
    // 0x00020000.
    EXPECT_EQ(info.GLDriver.dwVersionHigh, 0x00010007u);
    EXPECT_EQ(info.GLDriver.dwVersionLow, 0x00020000u);
    EXPECT_STREQ(info.aDriverDescription, "");
    // The time depends on when the copy was made, so the test asks only that it was filled in.
    EXPECT_NE(info.GLDriver.dwWriteTimeHigh, 0u);

    ASSERT_EQ(glsQueryDriverInfo(sPlain.c_str(), sPlainGLU.c_str(), &info), GLS_OK);
    // Neither file name ends in a version. That marks the GL file unknown and the GLU file
    // unversioned, but the GLU path is still kept.
    EXPECT_EQ(info.dwFlags,
              GLS_DRIVER_UNVERIFIED | GLS_DRIVER_IN_SYSTEM_FOLDER | GLS_DRIVER_UNKNOWN | GLS_DRIVER_GLU_UNVERSIONED);
    EXPECT_STREQ(info.aDriverDescription, "Unknown");
    EXPECT_EQ(std::string(info.GLUDriver.aFilePath), sPlainGLU);

    glsSetOptions(GLS_OPT_NO_GLU);
    ASSERT_EQ(glsQueryDriverInfo(sVersioned.c_str(), sGLU.c_str(), &info), GLS_OK);
    // With GLU switched off, the GLU path passed in is ignored. 0x60 is both GLU flags together,
    // so this demands that both are set.
    EXPECT_EQ(info.dwFlags & (GLS_DRIVER_NO_GLU | GLS_DRIVER_GLU_UNVERSIONED), 0x60u);
    EXPECT_STREQ(info.GLUDriver.aFilePath, "");
}

TEST_F(CDriverFolders, GluInAnotherFolderIsDroppedUnlessAnyFolderIsAllowed) {
    std::string sGL = Place("a", "fake-gl", "libGL.so.1");
    std::string sGLU = Place("b", "fake-glu", "libGLU.so.1");
    SearchFolders({"a"});
    glsDriverInfo info;
    // The query succeeds and just leaves out the GLU library, because it lies in b and the GL
    // library in a.
    ASSERT_EQ(glsQueryDriverInfo(sGL.c_str(), sGLU.c_str(), &info), GLS_OK);
    EXPECT_EQ(info.dwFlags & 0x60u, 0x60u);
    EXPECT_STREQ(info.GLUDriver.aFilePath, "");
    // Loading is stricter than the query: the same pair of paths is refused outright and nothing
    // is bound.
    EXPECT_EQ(glsLoadDriverFiles(sGL.c_str(), sGLU.c_str()), GLS_ERR_LOAD);
    EXPECT_FALSE(glsIsDriverLoaded());

    glsSetOptions(GLS_OPT_ANY_GLU_FOLDER);
    ASSERT_EQ(glsQueryDriverInfo(sGL.c_str(), sGLU.c_str(), &info), GLS_OK);
    EXPECT_EQ(std::string(info.GLUDriver.aFilePath), sGLU);
    EXPECT_EQ(glsLoadDriverFiles(sGL.c_str(), sGLU.c_str()), GLS_OK);
    EXPECT_EQ(Text(glsEntry.gluGetString(0)), "fake-glu");
}

TEST_F(CDriverFolders, UnreadableOrMissingDriverIsRefused) {
    std::string sText = Folder("a") + "/libGL.so.1";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the first query reads it.
    std::ofstream(sText) << "not a library\n";
    std::string sMissing = m_sRoot + "/a/libnothing.so.1";
    SearchFolders({"a"});
    glsDriverInfo info;
    EXPECT_EQ(glsQueryDriverInfo(sText.c_str(), nullptr, &info), GLS_ERR_ARGUMENT);
    EXPECT_EQ(glsQueryDriverInfo(sMissing.c_str(), nullptr, &info), GLS_ERR_ARGUMENT);
    EXPECT_EQ(glsQueryDriverInfo(nullptr, nullptr, &info), GLS_ERR_ARGUMENT);
    EXPECT_EQ(glsQueryDriverInfo(sMissing.c_str(), nullptr, nullptr), GLS_ERR_ARGUMENT);
    // The text file has the name of a driver and lies in a searched folder, so an empty list shows
    // that the content is checked as well as the name.
    EXPECT_EQ(glsEnumerateDrivers(), 0);
    EXPECT_EQ(glsLoadDriverFiles(sMissing.c_str(), nullptr), GLS_ERR_LOAD);
    EXPECT_EQ(glsLoadDriverFiles(sText.c_str(), nullptr), GLS_ERR_LOAD);
    EXPECT_EQ(glsLoadDriverFiles(nullptr, nullptr), GLS_ERR_LOAD);
    EXPECT_EQ(glsGetLoadedDriverInfo(&info), GLS_ERR_NOT_LOADED);
    EXPECT_EQ(glsGetLoadedDriverFlags(), 0x80000070u);
}

TEST_F(CDriverFolders, LoadBindsEveryEntryPoint) {
    std::string sGL = Place("a", "fake-gl", "libGL.so.1");
    std::string sGLU = Place("a", "fake-glu", "libGLU.so.1");
    SearchFolders({"a"});
    ASSERT_EQ(glsLoadDriverFiles(sGL.c_str(), sGLU.c_str()), GLS_OK);
    CEntryCount all = CountEntries(true, true, true);
    EXPECT_EQ(all.nSet, all.nTotal);
    // Pins the size of the three groups, 405 in all. Adding or removing a line in glsEntryList.h
    // means changing this sum as well.
    EXPECT_EQ(all.nTotal, 336 + 18 + 51);
    // Loaded by path, the driver is described afresh and not as a list entry.
    EXPECT_EQ(glsGetLoadedDriverFlags(),
              GLS_DRIVER_UNVERIFIED | GLS_DRIVER_IN_SYSTEM_FOLDER | GLS_DRIVER_SYSTEM_OPENGL);

    glsUnloadDriver();
    EXPECT_FALSE(glsIsDriverLoaded());
    // Both the trap and a lazy stub would count as set, so zero means that unloading leaves plain
    // null pointers.
    EXPECT_EQ(CountEntries(true, true, true).nSet, 0);
}

// A library that lacks one entry point leaves everything as it was, both when
// nothing was loaded (the lazy stubs stay) and when another driver was.
TEST_F(CDriverFolders, MissingEntryPointChangesNothing) {
    // Folder a has an incomplete GL library, b a complete pair, and c a complete GL library beside
    // an incomplete GLU one. A load can thus fail on either half.
    std::string sBroken = Place("a", "fake-gl-no-viewport", "libGL.so.1");
    std::string sGood = Place("b", "fake-gl", "libGL.so.1");
    std::string sGoodGLU = Place("b", "fake-glu", "libGLU.so.1");
    std::string sBrokenGLU = Place("c", "fake-glu-no-unproject", "libGLU.so.1");
    std::string sGoodInC = Place("c", "fake-gl", "libGL.so.1");
    SearchFolders({"a", "b", "c"});

    // A copy of the whole table lets memcmp catch even one changed pointer, wherever in the list
    // the load gave up.
    glsEntryTable before = glsEntry;
    EXPECT_EQ(glsLoadDriverFiles(sBroken.c_str(), nullptr), GLS_ERR_ENTRY_POINTS);
    EXPECT_FALSE(glsIsDriverLoaded());
    EXPECT_EQ(memcmp(&before, &glsEntry, sizeof(before)), 0);
    // Equal tables could also both be null. This makes sure that the lazy stubs are what was kept.
    EXPECT_EQ(glsEntry.glXGetCurrentContext, &glsLazyGetCurrentContext);

    ASSERT_EQ(glsLoadDriverFiles(sGood.c_str(), sGoodGLU.c_str()), GLS_OK);
    before = glsEntry;
    glsDriverInfo loadedBefore;
    ASSERT_EQ(glsGetLoadedDriverInfo(&loadedBefore), GLS_OK);

    EXPECT_EQ(glsLoadDriverFiles(sBroken.c_str(), nullptr), GLS_ERR_ENTRY_POINTS);
    // The GL half of this pair is complete, so the failure comes from GLU. The GL entries already
    // found must not reach the table either.
    EXPECT_EQ(glsLoadDriverFiles(sGoodInC.c_str(), sBrokenGLU.c_str()), GLS_ERR_ENTRY_POINTS);
    EXPECT_EQ(glsLoadDriverFiles((m_sRoot + "/a/missing.so.1").c_str(), nullptr), GLS_ERR_LOAD);

    EXPECT_TRUE(glsIsDriverLoaded());
    EXPECT_EQ(memcmp(&before, &glsEntry, sizeof(before)), 0);
    glsDriverInfo loadedAfter;
    ASSERT_EQ(glsGetLoadedDriverInfo(&loadedAfter), GLS_OK);
    EXPECT_STREQ(loadedAfter.GLDriver.aFilePath, loadedBefore.GLDriver.aFilePath);
    // Equal pointers alone don't prove that the old library is still in memory. A call through the
    // table does.
    EXPECT_EQ(Text(glsEntry.glGetString(0x1F00)), "fake-gl");
}

TEST_F(CDriverFolders, LazyStubLoadsDriverZeroOnFirstUse) {
    Place("a", "fake-gl", "libGL.so.1");
    Place("b", "fake-gl-second", "libGL.so.1");
    SearchFolders({"a", "b"});
    EXPECT_FALSE(glsIsDriverLoaded());
    // Nothing is loaded yet, so this call goes to the lazy stub, which loads driver 0 and returns
    // that driver's own answer.
    glsGLXContext pContext = glsEntry.glXGetCurrentContext();
    ASSERT_TRUE(glsIsDriverLoaded());
    EXPECT_EQ(std::string(static_cast<const char*>(pContext)), "fake-gl");
    EXPECT_EQ(glsEntry.glXGetCurrentContext(), pContext);
    EXPECT_EQ(glsEntry.glXChooseVisual(nullptr, 0, nullptr), nullptr);
}

// With no driver to load, a stub still returns normally, giving null or zero to suit its return
// type.
TEST_F(CDriverFolders, LazyStubWithoutAnyDriverAnswersNull) {
    SearchFolders({"empty"});
    EXPECT_EQ(glsEntry.glXGetCurrentContext(), nullptr);
    int nValue = 7;
    EXPECT_EQ(glsEntry.glXGetConfig(nullptr, nullptr, 0, &nValue), 0);
    EXPECT_FALSE(glsIsDriverLoaded());
}

TEST_F(CDriverFolders, TrapOptionUnloadsAndPointsEveryEntryAtTheTrap) {
    std::string sGL = Place("a", "fake-gl", "libGL.so.1");
    SearchFolders({"a"});
    ASSERT_EQ(glsLoadDriverFiles(sGL.c_str(), nullptr), GLS_OK);
    // Setting this option acts at once: it drops the loaded driver and overwrites the whole table.
    EXPECT_EQ(glsSetOptions(GLS_OPT_TRAP_UNBOUND), 0u);
    EXPECT_FALSE(glsIsDriverLoaded());
    CEntryCount all = CountEntries(true, true, true);
    EXPECT_EQ(all.nTrap, all.nTotal);

    // Loaded without GLU, the GLU entries keep pointing at the trap.
    ASSERT_EQ(glsLoadDriverFiles(sGL.c_str(), nullptr), GLS_OK);
    EXPECT_EQ(CountEntries(true, true, false).nTrap, 0);
    CEntryCount glu = CountEntries(false, false, true);
    EXPECT_EQ(glu.nTrap, glu.nTotal);
    EXPECT_EQ(glsGetOptions(), GLS_OPT_TRAP_UNBOUND);
}

TEST_F(CDriverFolders, ReenumerationKeepsTheLoadedDriverByPath) {
    Place("a", "fake-gl", "libGL.so.1");
    Place("b", "fake-gl-second", "libGL.so.1");
    SearchFolders({"a", "b"});
    ASSERT_EQ(glsLoadDriver(1), GLS_OK);
    // The new list has no index 1, so the loaded driver can't be described by its old index. The
    // test expects it to be found by its path in b.
    SearchFolders({"a"});
    ASSERT_EQ(glsEnumerateDrivers(), 1);
    glsDriverInfo info;
    ASSERT_EQ(glsGetLoadedDriverInfo(&info), GLS_OK);
    EXPECT_EQ(std::string(info.GLDriver.aFilePath), m_sRoot + "/b/libGL.so.1");
}

// The loader cache: a header, 24-byte entries, then the strings.
std::vector<unsigned char> MakeCache(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The header takes 48 bytes and the strings follow the entry table. With one entry the table
    // ends at 72, so "libGL.so.1" starts at 72 and, with its null, puts the second string at 83.
    std::vector<unsigned char> data(48 + 24 * entries.size(), 0);
    memcpy(data.data(), "glibc-ld.so.cache1.1", 20);
    // Writes the low byte first whatever the host's byte order. It works by index and not by
    // pointer, because the inserts below may move the buffer.
    auto Put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) {
            data[at + i] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    Put(20, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); i++) {
        // The size before the append is the offset where the string will start, so the offset has
        // to be stored before the insert.
        Put(48 + 24 * i + 4, static_cast<uint32_t>(data.size()));
        data.insert(data.end(), entries[i].first.begin(), entries[i].first.end());
        data.push_back(0);
        Put(48 + 24 * i + 8, static_cast<uint32_t>(data.size()));
        data.insert(data.end(), entries[i].second.begin(), entries[i].second.end());
        data.push_back(0);
    }
    return data;
}

TEST(LoaderCache, FoldersOfTheNamedLibrariesInCacheOrder) {
    std::vector<unsigned char> data = MakeCache({{"libGL.so.1", "/opt/gl/lib/libGL.so.1"},
                                                 {"libz.so.1", "/usr/lib/libz.so.1"},
                                                 {"libOpenGL.so.0", "/usr/lib/libOpenGL.so.0"},
                                                 {"libGL.so.1", "/usr/lib/libGL.so.1"},
                                                 {"libGL.so.1", "/opt/gl/lib/libGL.so.1"}});
    std::vector<std::string> folders = glsParseLoaderCache(data.data(), data.size(), {"libGL.so.1", "libOpenGL.so.0"});
    // The first entry gives /opt/gl/lib, libz is not asked for, and libOpenGL gives /usr/lib. The
    // last two entries repeat folders already present and add nothing.
    EXPECT_EQ(folders, (std::vector<std::string>{"/opt/gl/lib", "/usr/lib"}));
}

TEST(LoaderCache, MalformedCacheIsRefusedWhole) {
    std::vector<std::string> names = {"libGL.so.1"};
    std::vector<unsigned char> good = MakeCache({{"libGL.so.1", "/usr/lib/libGL.so.1"}});

    // 40 bytes is less than the 48-byte header.
    std::vector<unsigned char> truncated(good.begin(), good.begin() + 40);
    EXPECT_TRUE(glsParseLoaderCache(truncated.data(), truncated.size(), names).empty());

    std::vector<unsigned char> tooMany = good;
    // The two low bytes of the count now claim 65535 entries, whose table alone would need over
    // 1.5 million bytes.
    tooMany[20] = 0xFF;
    tooMany[21] = 0xFF;
    EXPECT_TRUE(glsParseLoaderCache(tooMany.data(), tooMany.size(), names).empty());

    std::vector<unsigned char> badOffset = good;
    // The path offset of the only entry changes from 83 to 0xFFF0, far beyond the 103 bytes of
    // data.
    badOffset[48 + 8] = 0xF0;
    badOffset[48 + 9] = 0xFF;
    EXPECT_TRUE(glsParseLoaderCache(badOffset.data(), badOffset.size(), names).empty());

    std::vector<unsigned char> unterminated = good;
    // Removes the null that ends the last path, so that string would run past the data.
    unterminated.pop_back();
    EXPECT_TRUE(glsParseLoaderCache(unterminated.data(), unterminated.size(), names).empty());

    std::vector<unsigned char> badMagic = good;
    badMagic[0] = 'X';
    EXPECT_TRUE(glsParseLoaderCache(badMagic.data(), badMagic.size(), names).empty());
    EXPECT_TRUE(glsParseLoaderCache(nullptr, 0, names).empty());
}

// The entry list must name functions a real implementation exports: when the
// machine has an OpenGL library, driver 0 of the loader's own folders loads.
TEST(SystemDrivers, DefaultDriverOfThisMachineLoads) {
    // Null selects the loader's own folders in place of any list an earlier test has set.
    glsSetDriverFolders(nullptr);
    if (glsEnumerateDrivers() == 0) {
        GTEST_SKIP() << "no OpenGL library installed";
    }
    glsDriverInfo info;
    ASSERT_EQ(glsGetDriverInfo(0, &info), GLS_OK);
    EXPECT_EQ(glsLoadDriver(0), GLS_OK) << info.GLDriver.aFilePath;
    // There is no fixture here to unload the driver afterwards.
    glsUnloadDriver();
}

}  // namespace
