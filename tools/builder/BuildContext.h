// What every writer of the sample data builder shares: the source and output
// folders, file reading and writing, error reporting, and the archives and
// resources gathered for the key file, which is written after them.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

// One resource of an archive, as the key file lists it.
struct SKeyResource {
    std::string sName;  // at most 8 characters
    uint16_t nType = 0;
    uint32_t nLocator = 0;  // the full resource ID
};

// One archive, as the key file lists it.
struct SKeyArchive {
    std::string sName;  // relative to its location, with backslashes
    uint32_t nSize = 0;
    uint16_t nLocation = 0;
};

class CBuildContext {
public:
    CBuildContext(const std::filesystem::path& sSourceFolder, const std::filesystem::path& sOutputFolder);

    const std::filesystem::path& GetSourceFolder() const { return m_sSourceFolder; }
    const std::filesystem::path& GetOutputFolder() const { return m_sOutputFolder; }
    // A source file named relative to the source folder (forward slashes).
    std::filesystem::path SourcePath(const std::string& sRelative) const;
    // A game path (backslashes, relative to the data folder) in the output.
    std::filesystem::path OutputPath(const std::string& sGamePath) const;

    // Where the unpacked art package lies: the folder given, else
    // QV_ART_DIR, else the cache folder tools/setup unpacks it into.
    const std::filesystem::path& GetArtFolder() const { return m_sArtFolder; }
    void SetArtFolder(const std::filesystem::path& sFolder);
    // QV_ART_DIR, else the cache folder.
    static std::filesystem::path DefaultArtFolder();

    bool ReadSource(const std::string& sRelative, std::vector<uint8_t>& aBytes);
    // Writes a file of the data folder, creating its folders.
    bool WriteOutput(const std::string& sGamePath, const std::vector<uint8_t>& aBytes);

    // Reports one problem on the error stream; the build then fails.
    void Error(const std::string& sMessage);
    int GetErrorCount() const { return m_nErrors; }

    // The source file that the output being written reads (relative to the
    // source folder), so that a wrong value found later is reported there;
    // empty while none is read.
    void SetCurrentSource(const std::string& sRelative) { m_sCurrentSource = sRelative; }
    const std::string& GetCurrentSource() const { return m_sCurrentSource; }

    // The files written so far and their bytes.
    size_t GetFilesWritten() const { return m_nFilesWritten; }
    uint64_t GetBytesWritten() const { return m_nBytesWritten; }

    // Filled by the archive writers, read by the key file writer.
    std::vector<SKeyArchive> m_aArchives;
    std::vector<SKeyResource> m_aResources;

private:
    std::filesystem::path m_sSourceFolder;
    std::filesystem::path m_sOutputFolder;
    std::filesystem::path m_sArtFolder;
    int m_nErrors = 0;
    std::string m_sCurrentSource;
    size_t m_nFilesWritten = 0;
    uint64_t m_nBytesWritten = 0;
};

// A JSON library error as one line: "line L, column C: what" for a parse
// error in the text (its line and column counted in the text), "field
// /a/b: what" for a wrong value whose place is known, else the library's
// own words without its error code.
std::string DescribeJsonError(const std::exception& cError, const std::vector<uint8_t>* pText = nullptr);

// Reads and writes whole files; false when that cannot be done.
bool ReadWholeFile(const std::filesystem::path& sPath, std::vector<uint8_t>& aBytes);
bool WriteWholeFile(const std::filesystem::path& sPath, const std::vector<uint8_t>& aBytes);

// Little-endian fields appended to a byte buffer.
void AppendWord(std::vector<uint8_t>& aBytes, uint16_t nValue);
void AppendDword(std::vector<uint8_t>& aBytes, uint32_t nValue);
void AppendText(std::vector<uint8_t>& aBytes, const std::string& sText, size_t nWidth);
void PutDword(std::vector<uint8_t>& aBytes, size_t nOffset, uint32_t nValue);
