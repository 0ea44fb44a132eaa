#include "BuildContext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

#include "JsonLibrary.h"

CBuildContext::CBuildContext(const std::filesystem::path& sSourceFolder, const std::filesystem::path& sOutputFolder)
    : m_sSourceFolder(sSourceFolder), m_sOutputFolder(sOutputFolder) {
    SetArtFolder({});
}

void CBuildContext::SetArtFolder(const std::filesystem::path& sFolder) {
    m_sArtFolder = sFolder.empty() ? DefaultArtFolder() : sFolder;
}

std::filesystem::path CBuildContext::DefaultArtFolder() {
    const char* szArt = getenv("QV_ART_DIR");
    if (szArt != nullptr && szArt[0] != '\0') return szArt;
    const char* szCache = getenv("XDG_CACHE_HOME");
    const char* szHome = getenv("HOME");
    const std::filesystem::path sCache = szCache != nullptr && szCache[0] != '\0' ? std::filesystem::path(szCache)
                                         : std::filesystem::path(szHome != nullptr ? szHome : ".") / ".cache";
    return sCache / "quorvel-art" / "flare-game";
}

std::filesystem::path CBuildContext::SourcePath(const std::string& sRelative) const {
    return m_sSourceFolder / std::filesystem::path(sRelative);
}

std::filesystem::path CBuildContext::OutputPath(const std::string& sGamePath) const {
    std::string sPath = sGamePath;
    for (char& c : sPath) {
        if (c == '\\') c = '/';
    }
    while (!sPath.empty() && sPath[0] == '/') sPath.erase(0, 1);
    return m_sOutputFolder / std::filesystem::path(sPath);
}

bool CBuildContext::ReadSource(const std::string& sRelative, std::vector<uint8_t>& aBytes) {
    if (ReadWholeFile(SourcePath(sRelative), aBytes)) return true;
    Error("cannot read source " + SourcePath(sRelative).string());
    return false;
}

bool CBuildContext::WriteOutput(const std::string& sGamePath, const std::vector<uint8_t>& aBytes) {
    std::filesystem::path sPath = OutputPath(sGamePath);
    std::error_code cError;
    std::filesystem::create_directories(sPath.parent_path(), cError);
    if (cError || !WriteWholeFile(sPath, aBytes)) {
        Error("cannot write " + sPath.string());
        return false;
    }
    m_nFilesWritten++;
    m_nBytesWritten += aBytes.size();
    return true;
}

void CBuildContext::Error(const std::string& sMessage) {
    std::cerr << "qvbuild: " << sMessage << "\n";
    m_nErrors++;
}

std::string DescribeJsonError(const std::exception& cError, const std::vector<uint8_t>* pText) {
    std::string sWhat = cError.what();
    // "[json.exception.type_error.302] (/songs/0) type must be number, ..."
    if (sWhat.rfind("[json.exception.", 0) == 0) {
        size_t nEnd = sWhat.find("] ");
        if (nEnd != std::string::npos) sWhat.erase(0, nEnd + 2);
    }
    if (const auto* pParse = dynamic_cast<const nlohmann::json::parse_error*>(&cError)) {
        // "parse error at line 3, column 5: syntax error ..." : the place is
        // counted again from the text, where there is one.
        size_t nColon = sWhat.find(": ");
        std::string sReason = nColon != std::string::npos ? sWhat.substr(nColon + 2) : sWhat;
        if (pText != nullptr && pParse->byte > 0) {
            size_t nLine = 1;
            size_t nColumn = 0;
            const size_t nEnd = std::min(static_cast<size_t>(pParse->byte), pText->size());
            for (size_t i = 0; i < nEnd; i++) {
                if ((*pText)[i] == '\n') {
                    nLine++;
                    nColumn = 0;
                } else {
                    nColumn++;
                }
            }
            if (nColumn == 0) nColumn = 1;
            return "line " + std::to_string(nLine) + ", column " + std::to_string(nColumn) + ": " + sReason;
        }
        return sWhat;
    }
    // With diagnostics on, the library names the value's place first.
    if (!sWhat.empty() && sWhat[0] == '(') {
        size_t nClose = sWhat.find(") ");
        if (nClose != std::string::npos) {
            return "field " + sWhat.substr(1, nClose - 1) + ": " + sWhat.substr(nClose + 2);
        }
    }
    return sWhat;
}

bool ReadWholeFile(const std::filesystem::path& sPath, std::vector<uint8_t>& aBytes) {
    std::ifstream cFile(sPath, std::ios::binary);
    if (!cFile) return false;
    aBytes.assign(std::istreambuf_iterator<char>(cFile), std::istreambuf_iterator<char>());
    return !cFile.bad();
}

bool WriteWholeFile(const std::filesystem::path& sPath, const std::vector<uint8_t>& aBytes) {
    std::ofstream cFile(sPath, std::ios::binary | std::ios::trunc);
    if (!cFile) return false;
    cFile.write(reinterpret_cast<const char*>(aBytes.data()), static_cast<std::streamsize>(aBytes.size()));
    return static_cast<bool>(cFile);
}

void AppendWord(std::vector<uint8_t>& aBytes, uint16_t nValue) {
    aBytes.push_back(static_cast<uint8_t>(nValue));
    aBytes.push_back(static_cast<uint8_t>(nValue >> 8));
}

void AppendDword(std::vector<uint8_t>& aBytes, uint32_t nValue) {
    for (int i = 0; i < 4; i++) aBytes.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
}

void AppendText(std::vector<uint8_t>& aBytes, const std::string& sText, size_t nWidth) {
    for (size_t i = 0; i < nWidth; i++) aBytes.push_back(i < sText.size() ? static_cast<uint8_t>(sText[i]) : 0);
}

void PutDword(std::vector<uint8_t>& aBytes, size_t nOffset, uint32_t nValue) {
    for (int i = 0; i < 4; i++) aBytes[nOffset + i] = static_cast<uint8_t>(nValue >> (8 * i));
}
