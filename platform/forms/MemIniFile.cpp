#include "MemIniFile.h"

#include "IniFile.h"
#include "WinProfile.h"

namespace {

// Names compare as the profile functions compare them: ASCII letters without
// regard to case, blanks around them not counted.
std::string Folded(const std::string& sName) {
    size_t nFirst = sName.find_first_not_of(" \t");
    size_t nLast = sName.find_last_not_of(" \t");
    std::string s = nFirst == std::string::npos ? std::string() : sName.substr(nFirst, nLast - nFirst + 1);
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return s;
}

std::string Cut(const std::string& sValue) {
    return sValue.size() < CIniFile::VALUE_SIZE ? sValue : sValue.substr(0, CIniFile::VALUE_SIZE - 1);
}

}  // namespace

CMemIniFile::CMemIniFile(const std::string& sFileName) : m_sFileName(sFileName) {
    for (CProfileSection& section : ReadProfileSections(sFileName.c_str())) {
        CSection& cSection = m_mapSections[Folded(section.m_sName)];
        cSection.m_lEntries = std::move(section.m_lEntries);
        for (size_t i = 0; i < cSection.m_lEntries.size(); i++) {
            cSection.m_mapFirst.emplace(Folded(cSection.m_lEntries[i].first), i);
        }
    }
}

const CMemIniFile::CSection* CMemIniFile::FindSection(const std::string& sSection) const {
    auto it = m_mapSections.find(Folded(sSection));
    return it != m_mapSections.end() ? &it->second : nullptr;
}

std::string CMemIniFile::ReadString(const std::string& sSection, const std::string& sKey,
                                    const std::string& sDefault) const {
    const CSection* pSection = FindSection(sSection);
    if (pSection != nullptr) {
        auto it = pSection->m_mapFirst.find(Folded(sKey));
        if (it != pSection->m_mapFirst.end()) {
            return Cut(pSection->m_lEntries[it->second].second);
        }
    }
    // A default loses its trailing blanks, as the profile functions give it.
    size_t nLast = sDefault.find_last_not_of(" \t");
    return Cut(nLast == std::string::npos ? std::string() : sDefault.substr(0, nLast + 1));
}

int CMemIniFile::ReadInteger(const std::string& sSection, const std::string& sKey, int nDefault) const {
    int nValue = 0;
    return ParseInteger(ReadString(sSection, sKey, ""), &nValue) ? nValue : nDefault;
}

bool CMemIniFile::ValueExists(const std::string& sSection, const std::string& sKey) const {
    const CSection* pSection = FindSection(sSection);
    return pSection != nullptr && pSection->m_mapFirst.count(Folded(sKey)) != 0;
}

std::vector<std::string> CMemIniFile::ReadSection(const std::string& sSection) const {
    std::vector<std::string> lKeys;
    if (const CSection* pSection = FindSection(sSection)) {
        for (const auto& entry : pSection->m_lEntries) {
            lKeys.push_back(entry.first);
        }
    }
    return lKeys;
}

std::vector<std::pair<std::string, std::string>> CMemIniFile::ReadSectionValues(const std::string& sSection) const {
    std::vector<std::pair<std::string, std::string>> lEntries;
    if (const CSection* pSection = FindSection(sSection)) {
        for (const auto& entry : pSection->m_lEntries) {
            // Each key's value is what a lookup of that key finds: the first.
            lEntries.emplace_back(entry.first, ReadString(sSection, entry.first, ""));
        }
    }
    return lEntries;
}
