/*
 * Asks the user a question or shows a notice, and returns the answer as a modal result. An
 * installed handler comes first, then the log when there is no display, and only then a real FLTK
 * box. The handler is one setting shared by the whole program.
 */
#include "MessageDlg.h"

#include "WinDebug.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <cstdlib>

namespace {

CMessageDlgHandler& Handler() {
    // Built on first use, so a handler can be set even while other static objects are being
    // constructed.
    static CMessageDlgHandler s_handler;
    return s_handler;
}

bool HasDisplay() {
    const char* pszDisplay = getenv("DISPLAY");
    return pszDisplay != nullptr && pszDisplay[0] != '\0';
}

}  // namespace

void SetMessageDlgHandler(CMessageDlgHandler handler) { Handler() = std::move(handler); }

EModalResult MessageDlg(const std::string& sText, EMessageDlgType eType, EMessageDlgButtons eButtons) {
    if (Handler()) {
        return Handler()(sText, eType, eButtons);
    }
    if (!HasDisplay()) {
        PlatformLog("%s", sText.c_str());
        return eButtons == MESSAGE_DLG_YES_NO ? MODAL_RESULT_NO : MODAL_RESULT_OK;
    }
    // Indexed by EMessageDlgType, so the order must match that enum.
    static const char* const s_apszTitles[] = {"Warning", "Error", "Information", "Confirm"};
    fl_message_title(s_apszTitles[eType]);
    if (eButtons == MESSAGE_DLG_YES_NO) {
        // Buttons are laid out right to left: 1 is Yes, 2 is No.
        int nAnswer = fl_choice("%s", nullptr, "Yes", "No", sText.c_str());
        // Any answer but 1 counts as No, including the 0 that fl_choice returns when the box is
        // dismissed.
        return nAnswer == 1 ? MODAL_RESULT_YES : MODAL_RESULT_NO;
    }
    if (eType == MESSAGE_DLG_ERROR || eType == MESSAGE_DLG_WARNING) {
        fl_alert("%s", sText.c_str());
    } else {
        fl_message("%s", sText.c_str());
    }
    return MODAL_RESULT_OK;
}
