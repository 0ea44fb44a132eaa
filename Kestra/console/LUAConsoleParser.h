// The debug console's typed line: the console word, a colon, a command word
// and its argument list in parentheses, dispatched to one console or cheat
// routine. A parser lives for one line and keeps nothing between lines.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"
#include "console/LUACheats.h"
#include "console/LUAConsole.h"

class CLUAConsoleParser {
public:
    static constexpr LONG CLUACONSOLEPARSER_ERROR_NOT_FOUND = -1;
    static constexpr LONG CLUACONSOLEPARSER_ERROR_WRONG_PARAMETERS = -2;
    static constexpr LONG CLUACONSOLEPARSER_ERROR_UNEXPECTED = -3;
    // The argument text is searched this far for its closing parenthesis.
    static constexpr int CLUACONSOLEPARSER_MAX_CLOSE = 128;

    // Parses one typed line and runs its command; everything it reports is
    // printed in the message area.
    void ParseCommand(const char* szLine);
    // Stores the name and sets m_nCommand to its id, or reports -1.
    void LookupCommand(const CString& sName);
    // Reads the text after the opening parenthesis into the argument lists,
    // or reports -2.
    void ParseParameters(const CString& sText);
    // The argument pattern of the current command; reports -3 and gives 0
    // for an id without one.
    LONG CheckParameters();
    // Prints the message of m_nCommand, which then becomes -1.
    void ReportError();
    void AddStringParam(const CString& sText);
    CString GetCommandName() const { return m_sCommand; }

    // The scrambled form of a text: every byte b becomes
    // (SCRAMBLE_MULTIPLIER * b + SCRAMBLE_ADDEND) mod 256.
    static CString Scramble(const CString& sText);
    static constexpr BYTE SCRAMBLE_MULTIPLIER = 0x35;
    static constexpr BYTE SCRAMBLE_ADDEND = 0x6B;
    // The console word in scrambled form as hexadecimal digits: the setting
    // "Console Word" when it holds a well-formed value, else the built-in one.
    static CString ScrambledConsoleWordHex();
    // The hexadecimal form a setting holds for a plain console word.
    static CString ConsoleWordSetting(const CString& sPlainWord);

    LONG m_nCommand = 0;
    CString m_sCommand;
    LONG m_nIntParams = 0;
    LONG m_nStringParams = 0;
    std::vector<LONG> m_aIntParams;
    std::vector<CString> m_aStringParams;
    CLUAConsole m_console;
    CLUACheats m_cheats;

private:
    void Report(LONG nCode) {
        m_nCommand = nCode;
        ReportError();
    }
    void Dispatch();
};
