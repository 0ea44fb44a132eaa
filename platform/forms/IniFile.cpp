#include "IniFile.h"

#include "WinProfile.h"

#include <strings.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

bool ParseInteger(const std::string& sText, int* pValue) {
    if (sText.empty() || isspace(static_cast<unsigned char>(sText[0]))) {
        return false;
    }
    char* pEnd = nullptr;
    errno = 0;
    long nValue = strtol(sText.c_str(), &pEnd, 10);
    if (*pEnd != '\0' || errno != 0 || nValue < INT_MIN || nValue > INT_MAX) {
        return false;
    }
    *pValue = static_cast<int>(nValue);
    return true;
}

std::string CIniFile::ReadString(const std::string& sSection, const std::string& sKey,
                                 const std::string& sDefault) const {
    std::vector<char> buffer(VALUE_SIZE, '\0');
    GetPrivateProfileStringA(sSection.c_str(), sKey.c_str(), sDefault.c_str(), buffer.data(),
                             static_cast<DWORD>(buffer.size()), m_sFileName.c_str());
    return std::string(buffer.data());
}

int CIniFile::ReadInteger(const std::string& sSection, const std::string& sKey, int nDefault) const {
    int nValue = 0;
    if (!ParseInteger(ReadString(sSection, sKey, ""), &nValue)) {
        return nDefault;
    }
    return nValue;
}

bool CIniFile::ReadBool(const std::string& sSection, const std::string& sKey, bool bDefault) const {
    return ReadInteger(sSection, sKey, bDefault ? 1 : 0) != 0;
}

std::vector<std::string> CIniFile::ReadSection(const std::string& sSection) const {
    std::vector<std::string> keys;
    std::vector<char> buffer(16384, '\0');
    for (;;) {
        DWORD nLength = GetPrivateProfileStringA(sSection.c_str(), nullptr, "", buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), m_sFileName.c_str());
        if (nLength + 2 < buffer.size() || buffer.size() >= (1u << 24)) {
            break;
        }
        buffer.assign(buffer.size() * 4, '\0');
    }
    for (const char* p = buffer.data(); *p != '\0'; p += strlen(p) + 1) {
        keys.emplace_back(p);
    }
    return keys;
}

bool CIniFile::ValueExists(const std::string& sSection, const std::string& sKey) const {
    for (const std::string& s : ReadSection(sSection)) {
        if (strcasecmp(s.c_str(), sKey.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

bool CIniFile::WriteString(const std::string& sSection, const std::string& sKey, const std::string& sValue) {
    return WritePrivateProfileStringA(sSection.c_str(), sKey.c_str(), sValue.c_str(), m_sFileName.c_str()) != FALSE;
}

bool CIniFile::WriteInteger(const std::string& sSection, const std::string& sKey, int nValue) {
    return WriteString(sSection, sKey, std::to_string(nValue));
}

bool CIniFile::WriteBool(const std::string& sSection, const std::string& sKey, bool bValue) {
    return WriteString(sSection, sKey, bValue ? "1" : "0");
}
