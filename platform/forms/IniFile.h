// A settings file read and written key by key through the platform's profile
// functions, with the conversions the settings utility relies on.
#pragma once

#include <string>
#include <vector>

class CIniFile {
public:
    explicit CIniFile(const std::string& sFileName) : m_sFileName(sFileName) {}

    const std::string& GetFileName() const { return m_sFileName; }

    // The value without surrounding blanks, at most 2047 characters; the
    // default when the key is missing.
    std::string ReadString(const std::string& sSection, const std::string& sKey, const std::string& sDefault) const;
    // The value when it is a whole decimal number, else the default.
    int ReadInteger(const std::string& sSection, const std::string& sKey, int nDefault) const;
    // An integer; non-zero is true.
    bool ReadBool(const std::string& sSection, const std::string& sKey, bool bDefault) const;
    bool ValueExists(const std::string& sSection, const std::string& sKey) const;
    // The section's keys in file order.
    std::vector<std::string> ReadSection(const std::string& sSection) const;

    // FALSE when the file cannot be written.
    bool WriteString(const std::string& sSection, const std::string& sKey, const std::string& sValue);
    bool WriteInteger(const std::string& sSection, const std::string& sKey, int nValue);
    bool WriteBool(const std::string& sSection, const std::string& sKey, bool bValue);

    static const size_t VALUE_SIZE = 2048;

private:
    std::string m_sFileName;
};

// Whole decimal number with an optional sign; FALSE for anything else or a
// number out of the int range.
bool ParseInteger(const std::string& sText, int* pValue);
