#include "BuildContext.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <system_error>

CBuildContext::CBuildContext(const std::filesystem::path& sSourceFolder, const std::filesystem::path& sOutputFolder)
    : m_sSourceFolder(sSourceFolder), m_sOutputFolder(sOutputFolder) {}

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
    return true;
}

void CBuildContext::Error(const std::string& sMessage) {
    std::cerr << "qvbuild: " << sMessage << "\n";
    m_nErrors++;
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
