#include "Language.h"

#include "Control.h"
#include "Form.h"
#include "IniFile.h"

namespace {

const char* const LANGUAGE_MESSAGES[] = {
    "msgCacheSize", "msgHotkeyChanged", "msgHotkeyReset", "msgNightmareConfirm", "msgNoOpenGL", "msgRunGLSetup",
    "msgOn",        "msgOff",           "msgWinNTSound",
};

}  // namespace

std::string CLanguage::ShortPart(const std::string& sValue) {
    size_t nBar = sValue.find('|');
    return nBar == std::string::npos ? sValue : sValue.substr(0, nBar);
}

std::string CLanguage::LongPart(const std::string& sValue) {
    size_t nBar = sValue.find('|');
    return nBar == std::string::npos ? sValue : sValue.substr(nBar + 1);
}

std::string CLanguage::FormatOne(const std::string& sFormat, const std::string& sArgument) {
    std::string s;
    bool bUsed = false;
    for (size_t i = 0; i < sFormat.size(); i++) {
        if (sFormat[i] == '%' && i + 1 < sFormat.size()) {
            if (sFormat[i + 1] == '%') {
                s += '%';
                i++;
                continue;
            }
            if (sFormat[i + 1] == 's' && !bUsed) {
                s += sArgument;
                bUsed = true;
                i++;
                continue;
            }
        }
        s += sFormat[i];
    }
    return s;
}

void CLanguage::Apply(const std::string& sFileName, CForm& form) {
    m_pFile.reset(new CMemIniFile(sFileName));
    for (CControl* pControl : form.GetControls()) {
        if (!m_pFile->ValueExists("Components", pControl->GetName())) {
            continue;
        }
        std::string sValue = m_pFile->ReadString("Components", pControl->GetName(), "");
        // The blank goes on before the short part is taken, so a caption
        // without a hint keeps it and one with a hint does not.
        switch (pControl->GetKind()) {
            case CONTROL_KIND_LABEL:
                pControl->SetCaption(ShortPart(sValue + " "));
                pControl->SetHint(sValue);
                break;
            case CONTROL_KIND_GROUP_BOX:
                pControl->SetCaption(ShortPart(" " + sValue + " "));
                pControl->SetHint(sValue);
                break;
            case CONTROL_KIND_CHECK_BOX:
                pControl->SetCaption(ShortPart(sValue));
                pControl->SetHint(sValue);
                break;
            case CONTROL_KIND_TAB_SHEET:
                pControl->SetCaption(" " + sValue + " ");
                break;
            case CONTROL_KIND_BUTTON:
            case CONTROL_KIND_RADIO_BUTTON:
                pControl->SetCaption(sValue);
                break;
            case CONTROL_KIND_OTHER:
                break;
        }
    }
    form.SetCaption(ConfigText(form.GetName(), "Quorvel Vosk Config Utility"));
    m_lMessages.clear();
    for (const char* pszKey : LANGUAGE_MESSAGES) {
        m_lMessages[pszKey] = StringsText(pszKey, pszKey);
    }
    if (m_pFile->ValueExists("Config", "CharSet")) {
        int nCharSet = 0;
        ParseInteger(ConfigText("CharSet", ""), &nCharSet);
        form.SetCharSet(nCharSet);
    }
}

std::string CLanguage::Message(const std::string& sKey) const {
    auto it = m_lMessages.find(sKey);
    return it != m_lMessages.end() ? it->second : sKey;
}

std::string CLanguage::ConfigText(const std::string& sKey, const std::string& sDefault) const {
    return m_pFile ? m_pFile->ReadString("Config", sKey, sDefault) : sDefault;
}

std::string CLanguage::StringsText(const std::string& sKey, const std::string& sDefault) const {
    return m_pFile ? m_pFile->ReadString("Strings", sKey, sDefault) : sDefault;
}

std::vector<std::pair<std::string, std::string>> CLanguage::ReadSection(const std::string& sSection) const {
    if (!m_pFile) {
        return {};
    }
    return m_pFile->ReadSectionValues(sSection);
}
