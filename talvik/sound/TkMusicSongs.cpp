// The music manager's songs: song files, list files, section file names and
// the lookups by name.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "WinDebug.h"
#include "WinFiles.h"
#include "sound/TkMusicInternal.h"
#include "sound/TkSoundLib.h"

namespace {

// Names become parts of file names: letters, digits, '_', '-' and '#' only.
bool IsResourceName(const char* psz) {
    // The empty name is turned away too, which matters for songs whose file was refused: their
    // stored name stays empty, so sectionFileName builds no path for them.
    if (psz == nullptr || *psz == 0) return false;
    for (const char* p = psz; *p != 0; p++) {
        // The cast keeps isalnum defined for bytes above 127, which a plain char may hold as
        // negative values.
        unsigned char c = static_cast<unsigned char>(*p);
        if (!isalnum(c) && c != '_' && c != '-' && c != '#') return false;
    }
    return true;
}

// Ignores case. A text shorter than the prefix fails at its terminating zero, so the loop does not
// read past its end: "SP" against "SPC" stops at the third character.
bool StartsWith(const char* psz, const char* pszPrefix) {
    for (; *pszPrefix != 0; psz++, pszPrefix++) {
        if (toupper(static_cast<unsigned char>(*psz)) != toupper(static_cast<unsigned char>(*pszPrefix))) return false;
    }
    return true;
}

// Song files and list files are opened through this hook when one is set; sectionFileName does not
// apply it to the paths it builds.
const char* PathOf(const char* pszPath) {
    return g_cMusic.m_pfnPath != nullptr ? g_cMusic.m_pfnPath(pszPath) : pszPath;
}

// A song file read a line at a time: lines cut at their first CR or LF and
// stripped of leading blanks, '#' lines skipped, the rest of a line longer
// than the limit dropped. The end of the file reads as an empty line.
class CSongReader {
public:
    explicit CSongReader(const char* pszPath) : m_pFile(streamFileOpen(PathOf(pszPath), "r")) {}
    // The reader owns the file from constructor to destructor, so the early returns in its users
    // still close it. Copying is deleted because two copies would close the same file twice.
    ~CSongReader() {
        if (m_pFile != nullptr) streamFileClose(m_pFile);
    }
    CSongReader(const CSongReader&) = delete;
    CSongReader& operator=(const CSongReader&) = delete;

    bool IsOpen() const { return m_pFile != nullptr; }

    // Callers check IsOpen first, since the reads use the file without a test. A blank line and
    // the end of the file both come back as an empty string, and callers treat the two alike.
    std::string Next() {
        for (;;) {
            std::string sLine;
            if (!ReadRaw(sLine)) return std::string();
            size_t nCut = sLine.find_first_of("\r\n");
            if (nCut != std::string::npos) sLine.resize(nCut);
            size_t nStart = sLine.find_first_not_of(" \t");
            sLine = nStart == std::string::npos ? std::string() : sLine.substr(nStart);
            // The test comes after the blanks are stripped, so an indented '#' line is skipped as
            // well. Both passes over a song file read through this function and therefore count
            // the same lines.
            if (!sLine.empty() && sLine[0] == '#') continue;
            return sLine;
        }
    }

private:
    bool ReadRaw(std::string& sLine) {
        char szLine[MUSIC_LINE_SIZE];
        // Clearing the first byte before the read lets a call that stores nothing count as the end
        // of the file, just like a null result.
        szLine[0] = 0;
        if (streamFileGets(szLine, sizeof(szLine), m_pFile) == nullptr || szLine[0] == 0) return false;
        szLine[sizeof(szLine) - 1] = 0;
        sLine = szLine;
        // The rest of an over-long line is not a line of its own.
        while (sLine.find('\n') == std::string::npos) {
            // sLine does not change in this loop, so it ends only through the breaks. A
            // 300-character line gives its first 255 characters to sLine; the next read takes the
            // other 45 with the newline and drops them. A last line with no newline ends at the
            // failed read and is still returned.
            char szRest[MUSIC_LINE_SIZE];
            szRest[0] = 0;
            if (streamFileGets(szRest, sizeof(szRest), m_pFile) == nullptr || szRest[0] == 0) break;
            szRest[sizeof(szRest) - 1] = 0;
            if (strchr(szRest, '\n') != nullptr) break;
        }
        return true;
    }

    STREAMFILE m_pFile;
};

// Splits at blanks and tabs, and runs of them count as one, so no word is ever empty.
// ReadSongTransitions relies on that when it looks at the first character of a key.
std::vector<std::string> Words(const std::string& sLine) {
    std::vector<std::string> a;
    size_t i = 0;
    while (i < sLine.size()) {
        size_t nStart = sLine.find_first_not_of(" \t", i);
        if (nStart == std::string::npos) break;
        size_t nEnd = sLine.find_first_of(" \t", nStart);
        if (nEnd == std::string::npos) nEnd = sLine.size();
        a.push_back(sLine.substr(nStart, nEnd - nStart));
        i = nEnd;
    }
    return a;
}

// Cuts a name to the 7 characters a record stores, so "BATTLE12" becomes "BATTLE1". Names are cut
// before they are checked or compared, which makes longer spellings in a file match the stored
// form.
std::string Short(const std::string& s) { return s.substr(0, MUSIC_NAME_SIZE - 1); }

// The first pass over a song file: its name and its section names. FALSE
// (with a log line) for a file that is refused whole.
bool ReadSongHead(MusicSong& cSong) {
    CSongReader cReader(cSong.m_sFileName.c_str());
    if (!cReader.IsOpen()) return false;
    const char* pszFile = cSong.m_sFileName.c_str();
    std::string sLine = cReader.Next();
    // Blanks after the name are no part of it.
    sLine.erase(sLine.find_last_not_of(" \t") + 1);
    std::string sName = Short(sLine);
    // An empty file or an empty first line ends up as an empty name and is refused here. The
    // record's own name is not yet set at this point, so musicFindSong will not find a refused
    // song.
    if (!IsResourceName(sName.c_str())) {
        PlatformLog("Music: song file %s names its song \"%s\", not a name a file may take; the song is silent",
                    pszFile, sName.c_str());
        return false;
    }
    std::string sCount = cReader.Next();
    // Text without a leading number reads as 0. That is accepted: the song then has a name but no
    // sections, and musicLoadSongs skips its pairs.
    long nCount = strtol(sCount.c_str(), nullptr, 10);
    // The transition table's entries are signed bytes: no section past 127
    // could be named by one.
    if (nCount < 0 || nCount > MUSIC_MAX_SECTIONS) {
        PlatformLog("Music: song file %s claims %ld sections, at most %d can be played; the song is silent", pszFile,
                    nCount, MUSIC_MAX_SECTIONS);
        return false;
    }
    // Sections are gathered in a local list and stored with the name only after every check has
    // passed. The stored count is that of the lines found, so a file claiming 10 sections with 6
    // lines before an empty one has 6.
    std::vector<MusicShortName> aSections;
    for (long j = 0; j < nCount; j++) {
        std::string sLine = cReader.Next();
        if (sLine.empty()) break;
        std::string sSection = Short(sLine.substr(0, sLine.find_first_of(" \t")));
        if (!IsResourceName(sSection.c_str())) {
            PlatformLog("Music: song file %s has a section \"%s\", not a name a file may take; the song is silent",
                        pszFile, sSection.c_str());
            return false;
        }
        MusicShortName aName;
        MusicCopyName(aName, sSection.c_str(), sSection.size());
        aSections.push_back(aName);
    }
    MusicCopyName(cSong.m_szName, sName.c_str(), sName.size());
    cSong.m_aSections = aSections;
    cSong.m_nSections = static_cast<int>(aSections.size());
    return true;
}

// "none" and "end" are tested first, so a section with either name cannot be reached by name. With
// duplicate names the lowest index wins. An unknown name gives -1, the same as going nowhere.
int FindSection(const MusicSong& cSong, const std::string& sName) {
    if (MusicNameEquals(sName.c_str(), "none") || MusicNameEquals(sName.c_str(), "end")) return -1;
    std::string sShort = Short(sName);
    for (int j = 0; j < cSong.m_nSections; j++) {
        if (MusicNameEquals(cSong.m_aSections[static_cast<size_t>(j)].data(), sShort.c_str())) return j;
    }
    return -1;
}

// The third pass: each section's own next section, its tag and its pairs.
bool ReadSongTransitions(int nSong) {
    SMusicManager& g = g_cMusic;
    MusicSong& cSong = g.m_aSongs[static_cast<size_t>(nSong)];
    CSongReader cReader(cSong.m_sFileName.c_str());
    if (!cReader.IsOpen()) return false;
    // Steps over the name and the count, which ReadSongHead has already checked, so that the next
    // line is that of section 0.
    cReader.Next();
    cReader.Next();
    const size_t nSongs = static_cast<size_t>(g.m_nSongs);
    // Every entry starts as -1, so a target that no pair mentions goes nowhere. The row width is
    // the full song count, which must therefore be set before this runs.
    cSong.m_aTransitions.assign(static_cast<size_t>(cSong.m_nSections) * nSongs, -1);
    cSong.m_aTags.assign(static_cast<size_t>(cSong.m_nSections), MusicShortName{});
    for (int j = 0; j < cSong.m_nSections; j++) {
        signed char* pEntries = &cSong.m_aTransitions[static_cast<size_t>(j) * nSongs];
        // Without other instructions a song plays its sections in order and loops: with 3 sections
        // the entries are 1, 2 and 0. The largest index is 126, which fits a signed byte.
        pEntries[nSong] = static_cast<signed char>(j + 1 < cSong.m_nSections ? j + 1 : 0);
        std::vector<std::string> aWords = Words(cReader.Next());
        // Word 0 is the section's name, so pairs start at word 1. In "A1 @tag BR WAR B2" the pairs
        // are (@tag, BR) and (WAR, B2); a last key without a value is ignored. Pairs apply in
        // order, so a later one for the same song replaces an earlier one.
        for (size_t w = 1; w + 1 < aWords.size(); w += 2) {
            const std::string& sKey = aWords[w];
            const std::string& sValue = aWords[w + 1];
            if (sKey[0] == '@') {
                // Other '@' keys are skipped together with their value, which keeps the pairs
                // after them in step.
                if (!MusicNameEquals(sKey.c_str() + 1, "tag")) continue;
                std::string sTag = Short(sValue);
                if (!IsResourceName(sTag.c_str())) {
                    PlatformLog(
                        "Music: song file %s tags a section \"%s\", not a name a file may take; the song is "
                        "silent",
                        cSong.m_sFileName.c_str(), sTag.c_str());
                    return false;
                }
                MusicCopyName(cSong.m_aTags[static_cast<size_t>(j)], sTag.c_str(), sTag.size());
                // The tag "end" cancels the default next section, so the song does not loop from
                // here. A later pair naming the song itself can set the entry again.
                if (MusicNameEquals(sTag.c_str(), "end")) pEntries[nSong] = -1;
                continue;
            }
            // A pair may name this song too, which replaces its default next section. A name that
            // matches no song leaves the table as it was.
            int nTarget = musicFindSong(sKey.c_str());
            if (nTarget < 0) continue;
            pEntries[nTarget] = static_cast<signed char>(FindSection(g.m_aSongs[static_cast<size_t>(nTarget)], sValue));
        }
    }
    return true;
}

// Leaves the song name and file name in place. A song refused over a tag can thus still be found
// by name, but MusicHasTable answers false for it.
void ForgetSections(MusicSong& cSong) {
    cSong.m_aSections.clear();
    cSong.m_aTags.clear();
    cSong.m_aTransitions.clear();
    cSong.m_nSections = 0;
}

}  // namespace

bool MusicHasTable(int nSong) {
    const SMusicManager& g = g_cMusic;
    // The bound is the song count, not the size of the vector, which holds one more record for "no
    // song". A song with no sections has an empty table and also answers false.
    return nSong >= 0 && nSong < g.m_nSongs && !g.m_aSongs[static_cast<size_t>(nSong)].m_aTransitions.empty();
}

// Ignores case and looks at 7 characters at most: "battle1x" equals "BATTLE12". Neither pointer
// may be null.
bool MusicNameEquals(const char* pszA, const char* pszB) {
    for (int i = 0; i < MUSIC_NAME_SIZE - 1; i++) {
        const int a = toupper(static_cast<unsigned char>(pszA[i]));
        if (a != toupper(static_cast<unsigned char>(pszB[i]))) return false;
        if (a == 0) return true;
    }
    return true;
}

void MusicCopyName(MusicShortName& aName, const char* pszText, size_t nLength) {
    // Filling with zeros first, then copying at most 7 bytes, keeps the eighth byte zero, so the
    // stored name always ends. nLength must not exceed the bytes readable at pszText.
    aName.fill(0);
    memcpy(aName.data(), pszText, std::min(nLength, static_cast<size_t>(MUSIC_NAME_SIZE - 1)));
}

int musicLoadSongs(const char* const* apszFiles, int nCount) {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (!g.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    if (nCount < 0 || apszFiles == nullptr) nCount = 0;
    // Rebuilds the whole table, so pointers from musicGetSong and names taken from the old records
    // are no longer valid after this.
    g.m_aSongs.assign(static_cast<size_t>(nCount) + 1, MusicSong());
    // The count stays 0 while the heads are read, so lookups find no half-read songs.
    g.m_nSongs = 0;
    g.m_nQueuedSong = 0;
    g.m_nQueuedSection = -1;
    g.m_nQueuedPosition = -1;
    g.m_nCurrentSong = -1;
    g.m_nCurrentSection = 0;
    g.m_nRecordSong = -1;
    std::vector<bool> aRead(static_cast<size_t>(nCount), false);
    for (int i = 0; i < nCount; i++) {
        MusicSong& cSong = g.m_aSongs[static_cast<size_t>(i)];
        cSong.m_sFileName = apszFiles[i] != nullptr ? apszFiles[i] : "";
        // An unreadable or refused file does not stop the load: its record stays in the table
        // without sections, and the songs after it keep their indexes.
        aRead[static_cast<size_t>(i)] = !cSong.m_sFileName.empty() && ReadSongHead(cSong);
        if (!aRead[static_cast<size_t>(i)]) ForgetSections(cSong);
    }
    // The pairs name songs by name: every song's name is known before any
    // song's pairs are read.
    g.m_nSongs = nCount;
    // By now section names of all songs are stored too, so a pair can name a section of a song
    // that comes later in the list.
    for (int i = 0; i < nCount; i++) {
        MusicSong& cSong = g.m_aSongs[static_cast<size_t>(i)];
        if (!aRead[static_cast<size_t>(i)] || cSong.m_nSections == 0) continue;
        if (!ReadSongTransitions(i)) ForgetSections(cSong);
    }
    return MUSIC_OK;
}

int musicLoadSongsV(int nCount, const char* const* apszFiles) {
    CSoundLibraryLock lock;
    // The names are copied before musicLoadSongs replaces the table, so a caller may pass file
    // names held in the current records.
    std::vector<std::string> aCopies;
    for (int i = 0; i < nCount && apszFiles != nullptr; i++)
        aCopies.push_back(apszFiles[i] != nullptr ? apszFiles[i] : "");
    // Pointers are taken only once aCopies is complete, since growing the vector can move its
    // strings. musicLoadSongs takes the lock again below, so the lock must allow nesting on one
    // thread.
    std::vector<const char*> aNames;
    for (const std::string& s : aCopies) aNames.push_back(s.c_str());
    return musicLoadSongs(aNames.data(), static_cast<int>(aNames.size()));
}

namespace {

// A song list's name kept only when it can be a file name; one that cannot
// still holds its place, so the songs after it keep their numbers.
std::string ListName(const std::string& sFolder, std::string sName) {
    if (!IsPlainFileName(sName.c_str(), MUSIC_LIST_LINE_SIZE - 1)) {
        PlatformLog("Music: the song list names \"%s\", not a file name; that song is silent", sName.c_str());
        // musicLoadSongs reads an empty file name as a song without sections.
        return std::string();
    }
    return sFolder.empty() ? sName : sFolder + "/" + sName;
}

int LoadNames(const std::vector<std::string>& aNames) {
    std::vector<const char*> aPointers;
    for (const std::string& s : aNames) aPointers.push_back(s.c_str());
    return musicLoadSongs(aPointers.data(), static_cast<int>(aPointers.size()));
}

}  // namespace

int musicLoadSongList(const char* pszPath) {
    CSoundLibraryLock lock;
    if (!g_cMusic.m_bInitialized) return MUSIC_ERR_NOT_INITIALIZED;
    STREAMFILE pFile = pszPath != nullptr ? streamFileOpen(PathOf(pszPath), "r") : nullptr;
    if (pFile == nullptr) return MUSIC_ERR_REFUSED;
    char szLine[MUSIC_LIST_LINE_SIZE] = {};
    long nCount = 0;
    // A first line without a number counts as 0. The load then still goes ahead with no names and
    // empties the song table.
    if (streamFileGets(szLine, sizeof(szLine), pFile) != nullptr) nCount = strtol(szLine, nullptr, 10);
    // The names read, not the count claimed, size the table.
    std::vector<std::string> aNames;
    // The mixer takes MUSIC_LIST_MAX_SONGS songs; the rest are left out.
    for (long i = 0; i < nCount && aNames.size() < MUSIC_LIST_MAX_SONGS; i++) {
        szLine[0] = 0;
        if (streamFileGets(szLine, sizeof(szLine), pFile) == nullptr) break;
        szLine[sizeof(szLine) - 1] = 0;
        szLine[strcspn(szLine, "\r\n")] = 0;
        if (szLine[0] == 0) break;
        // Names are used without a folder here, unlike in musicLoadSongsFromListFile, which puts
        // its folder before each one.
        aNames.push_back(ListName(std::string(), szLine));
    }
    streamFileClose(pFile);
    return LoadNames(aNames);
}

int musicLoadSongsFromListFile(const char* pszFile, const char* pszFolder) {
    CSoundLibraryLock lock;
    if (!g_cMusic.m_bInitialized || pszFile == nullptr) return 0;
    std::string sFolder = pszFolder != nullptr ? pszFolder : "";
    while (!sFolder.empty() && (sFolder.back() == '/' || sFolder.back() == '\\')) sFolder.pop_back();
    std::string sPath = sFolder.empty() ? std::string(pszFile) : sFolder + "/" + pszFile;
    CSongReader cReader(sPath.c_str());
    if (!cReader.IsOpen()) return 0;
    std::vector<std::string> aNames;
    for (;;) {
        // Comment lines are skipped; the list ends at an empty line or the end.
        std::string sLine = cReader.Next();
        if (sLine.empty() || aNames.size() == MUSIC_LIST_MAX_SONGS) break;
        aNames.push_back(ListName(sFolder, sLine.substr(0, sLine.find_first_of(" \t"))));
    }
    // The result can be dropped: the only failure of musicLoadSongs is a manager that is not
    // initialised, which was checked above under the same lock. The count returned includes songs
    // that turned out silent.
    LoadNames(aNames);
    return static_cast<int>(aNames.size());
}

int musicSongCount() {
    CSoundLibraryLock lock;
    return g_cMusic.m_nSongs;
}

// The pointer refers into the table and holds only until songs are loaded again; the lock is
// released on return.
const MusicSong* musicGetSong(int nSong) {
    CSoundLibraryLock lock;
    const SMusicManager& g = g_cMusic;
    if (nSong < 0 || nSong >= g.m_nSongs || static_cast<size_t>(nSong) >= g.m_aSongs.size()) return nullptr;
    return &g.m_aSongs[static_cast<size_t>(nSong)];
}

int musicSongSectionCount(const MusicSong* pSong) { return pSong != nullptr ? pSong->m_nSections : 0; }

const char* musicSongName(const MusicSong* pSong) { return pSong != nullptr ? pSong->m_szName.data() : ""; }

const char* musicSongSectionName(const MusicSong* pSong, int nSection) {
    if (pSong == nullptr || nSection < 0 || nSection >= pSong->m_nSections) return "";
    return pSong->m_aSections[static_cast<size_t>(nSection)].data();
}

const char* musicSongTag(const MusicSong* pSong, int nSection) {
    // Bounded by the tag list rather than the section count, as that list is filled only when the
    // pairs are read. An untagged section also gives an empty string.
    if (pSong == nullptr || nSection < 0 || static_cast<size_t>(nSection) >= pSong->m_aTags.size()) return "";
    return pSong->m_aTags[static_cast<size_t>(nSection)].data();
}

int musicSongTransition(const MusicSong* pSong, int nSection, int nTarget) {
    CSoundLibraryLock lock;
    // The row width is the current song count, so pSong must belong to the table now loaded. With
    // 5 songs, section 2 and target 3 use entry 2 x 5 + 3 = 13.
    const int nSongs = g_cMusic.m_nSongs;
    if (pSong == nullptr || pSong->m_aTransitions.empty() || nSection < 0 || nSection >= pSong->m_nSections ||
        nTarget < 0 || nTarget >= nSongs) {
        return -1;
    }
    return pSong
        ->m_aTransitions[static_cast<size_t>(nSection) * static_cast<size_t>(nSongs) + static_cast<size_t>(nTarget)];
}

const char* sectionFileName(int nSong, const char* pszSection) {
    CSoundLibraryLock lock;
    SMusicManager& g = g_cMusic;
    if (nSong < 0 || nSong >= g.m_nSongs || pszSection == nullptr) return nullptr;
    const char* pszSong = g.m_aSongs[static_cast<size_t>(nSong)].m_szName.data();
    if (!IsResourceName(pszSection) || !IsResourceName(pszSong)) return nullptr;
    int n = 0;
    // The folder is joined without a separator, so m_szFolder has to end in one unless it is
    // empty. The prefix test ignores case.
    if (StartsWith(pszSection, "SPC")) {
        n = snprintf(g.m_szPath, sizeof(g.m_szPath), "%s%s.%s", g.m_szFolder, pszSection, g.m_szExtension);
    } else if (StartsWith(pszSection, "MX9000A")) {
        n = snprintf(g.m_szPath, sizeof(g.m_szPath), "%sMX9000/MX9000A.ACM", g.m_szFolder);
    } else {
        // Song WAR with section A1 and extension acm gives WAR/WARA1.acm below the folder.
        n = snprintf(g.m_szPath, sizeof(g.m_szPath), "%s%s/%s%s.%s", g.m_szFolder, pszSong, pszSong, pszSection,
                     g.m_szExtension);
    }
    // snprintf returns the length it needed, so a result of 256 or more means the path was cut; it
    // is rejected rather than opened as some other file.
    if (n < 0 || static_cast<size_t>(n) >= sizeof(g.m_szPath)) return nullptr;
    return g.m_szPath;
}

int musicFindSong(const char* pszName) {
    CSoundLibraryLock lock;
    const SMusicManager& g = g_cMusic;
    if (pszName == nullptr) return -1;
    std::string sShort = Short(pszName);
    for (int i = 0; i < g.m_nSongs; i++) {
        const MusicShortName& aName = g.m_aSongs[static_cast<size_t>(i)].m_szName;
        // Refused songs have an empty name and are passed over, otherwise an empty search name
        // would match them. The first of several equal names wins.
        if (aName[0] != 0 && MusicNameEquals(aName.data(), sShort.c_str())) return i;
    }
    return -1;
}

int musicFindSection(int nSong, const char* pszName) {
    CSoundLibraryLock lock;
    const SMusicManager& g = g_cMusic;
    if (nSong < 0 || nSong >= g.m_nSongs || pszName == nullptr) return -1;
    return FindSection(g.m_aSongs[static_cast<size_t>(nSong)], pszName);
}

int musicFindSectionByName(const char* pszSong, const char* pszSection) {
    CSoundLibraryLock lock;
    // An unknown song name, or no current song, gives -1, which musicFindSection answers with -1.
    int nSong = pszSong != nullptr ? musicFindSong(pszSong) : g_cMusic.m_nCurrentSong;
    return musicFindSection(nSong, pszSection);
}

MusicName* musicSongNames(int* pCount) {
    CSoundLibraryLock lock;
    const SMusicManager& g = g_cMusic;
    if (pCount != nullptr) *pCount = 0;
    if (g.m_nSongs <= 0) return nullptr;
    MusicName* a = new MusicName[static_cast<size_t>(g.m_nSongs)];
    // Copies whole 8-byte names with their final zero. Songs without a name get an empty entry, so
    // positions in the array match song indexes.
    for (int i = 0; i < g.m_nSongs; i++) memcpy(a[i].m_szName, g.m_aSongs[static_cast<size_t>(i)].m_szName.data(), 8);
    if (pCount != nullptr) *pCount = g.m_nSongs;
    return a;
}

MusicName* musicSectionNames(int* pCount) {
    CSoundLibraryLock lock;
    const SMusicManager& g = g_cMusic;
    if (pCount != nullptr) *pCount = 0;
    // Lists the sections of the current song only, and needs an existing music handle. The count
    // was set to 0 first, so each early return leaves it consistent with the null result.
    if (g.m_pHandle == nullptr || g.m_nCurrentSong < 0 || g.m_nCurrentSong >= g.m_nSongs) return nullptr;
    const MusicSong& cSong = g.m_aSongs[static_cast<size_t>(g.m_nCurrentSong)];
    if (cSong.m_nSections == 0) return nullptr;
    MusicName* a = new MusicName[static_cast<size_t>(cSong.m_nSections)];
    for (int j = 0; j < cSong.m_nSections; j++)
        memcpy(a[j].m_szName, cSong.m_aSections[static_cast<size_t>(j)].data(), 8);
    if (pCount != nullptr) *pCount = cSong.m_nSections;
    return a;
}
