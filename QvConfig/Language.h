// The settings utility's texts: every caption, hint and message it shows can
// be replaced by "language.ini" in the program folder, which also names the
// key-map actions, their descriptions and default keys.
#pragma once

#include "MemIniFile.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CForm;

class CLanguage {
public:
    // Reads the file once (a missing one leaves every built-in text), applies
    // the "Components" entries to the form's controls in creation order, sets
    // the window caption, keeps the message texts, and gives the window's
    // font the character set that "Config"/"CharSet" names.
    void Apply(const std::string& sFileName, CForm& form);

    // The text of a message key, the key itself when the file has none.
    std::string Message(const std::string& sKey) const;
    // A value of the "Config" or "Strings" section, or the default.
    std::string ConfigText(const std::string& sKey, const std::string& sDefault) const;
    std::string StringsText(const std::string& sKey, const std::string& sDefault) const;
    // The keys of a section in file order with their values.
    std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& sSection) const;

    // A value "short|long": the text before the first bar, and after it; a
    // value without a bar is both.
    static std::string ShortPart(const std::string& sValue);
    static std::string LongPart(const std::string& sValue);
    // Puts the argument in place of the first "%s"; "%%" is a percent sign.
    // Any other '%' stays as it is, so a text from the file cannot ask for
    // arguments that are not there.
    static std::string FormatOne(const std::string& sFormat, const std::string& sArgument);

private:
    std::unique_ptr<CMemIniFile> m_pFile;
    std::map<std::string, std::string> m_lMessages;
};
