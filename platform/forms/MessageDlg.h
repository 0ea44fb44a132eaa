// Modal message boxes. Tests and programs without a display install a handler
// that answers instead of the user.
#pragma once

#include <functional>
#include <string>

enum EMessageDlgType {
    MESSAGE_DLG_WARNING,
    MESSAGE_DLG_ERROR,
    MESSAGE_DLG_INFORMATION,
    MESSAGE_DLG_CONFIRMATION,
};

enum EMessageDlgButtons {
    MESSAGE_DLG_OK,
    MESSAGE_DLG_YES_NO,
};

enum EModalResult {
    MODAL_RESULT_NONE = 0,
    MODAL_RESULT_OK = 1,
    MODAL_RESULT_YES = 6,
    MODAL_RESULT_NO = 7,
};

typedef std::function<EModalResult(const std::string& sText, EMessageDlgType eType, EMessageDlgButtons eButtons)>
    CMessageDlgHandler;

// Shows the text and waits for an answer. Without a handler and without a
// display the text goes to the log and the answer is OK, or No for a question.
EModalResult MessageDlg(const std::string& sText, EMessageDlgType eType, EMessageDlgButtons eButtons);

// A null handler restores the real boxes.
void SetMessageDlgHandler(CMessageDlgHandler handler);
