// A settings file read once and answered from memory, for a reader that asks
// for many keys of one file (the language file): the profile functions behind
// CIniFile read and parse the whole file for every key they are asked for.
// Its answers are CIniFile's for the file as it was when it was read.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CMemIniFile {
public:
    explicit CMemIniFile(const std::string& sFileName);

    const std::string& GetFileName() const { return m_sFileName; }

    // The value without surrounding blanks, at most 2047 characters; the
    // default when the key is missing.
    std::string ReadString(const std::string& sSection, const std::string& sKey, const std::string& sDefault) const;
    // The value when it is a whole decimal number, else the default.
    int ReadInteger(const std::string& sSection, const std::string& sKey, int nDefault) const;
    bool ValueExists(const std::string& sSection, const std::string& sKey) const;
    // The section's keys in file order.
    std::vector<std::string> ReadSection(const std::string& sSection) const;
    // The section's keys with their values, in file order.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& sSection) const;

private:
    struct CSection {
        std::vector<std::pair<std::string, std::string>> m_lEntries;
        // Folded key to the first entry of that key.
        std::unordered_map<std::string, size_t> m_mapFirst;
    };
    const CSection* FindSection(const std::string& sSection) const;

    std::string m_sFileName;
    std::unordered_map<std::string, CSection> m_mapSections;  // by folded name
};
