// What every writer of the sample data builder shares: the source and output
// folders, file reading and writing, error reporting, and the archives and
// resources gathered for the key file, which is written after them.
#pragma once

#include <cstdint>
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

    bool ReadSource(const std::string& sRelative, std::vector<uint8_t>& aBytes);
    // Writes a file of the data folder, creating its folders.
    bool WriteOutput(const std::string& sGamePath, const std::vector<uint8_t>& aBytes);

    // Reports one problem on the error stream; the build then fails.
    void Error(const std::string& sMessage);
    int GetErrorCount() const { return m_nErrors; }

    // Filled by the archive writers, read by the key file writer.
    std::vector<SKeyArchive> m_aArchives;
    std::vector<SKeyResource> m_aResources;

private:
    std::filesystem::path m_sSourceFolder;
    std::filesystem::path m_sOutputFolder;
    int m_nErrors = 0;
};

// Reads and writes whole files; false when that cannot be done.
bool ReadWholeFile(const std::filesystem::path& sPath, std::vector<uint8_t>& aBytes);
bool WriteWholeFile(const std::filesystem::path& sPath, const std::vector<uint8_t>& aBytes);

// Little-endian fields appended to a byte buffer.
void AppendWord(std::vector<uint8_t>& aBytes, uint16_t nValue);
void AppendDword(std::vector<uint8_t>& aBytes, uint32_t nValue);
void AppendText(std::vector<uint8_t>& aBytes, const std::string& sText, size_t nWidth);
void PutDword(std::vector<uint8_t>& aBytes, size_t nOffset, uint32_t nValue);
