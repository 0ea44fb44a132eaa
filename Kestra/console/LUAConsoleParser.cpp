/*
 * Turns one typed line into one call on the console or cheat routines. ParseCommand upper-cases
 * the line, checks the text before the first colon against the console word, then passes the
 * command name to LookupCommand and the argument text to ParseParameters. Dispatch asks
 * CheckParameters which pattern the arguments form and makes the call. These steps share
 * m_nCommand and the argument lists, which nothing here empties, so their order is fixed and a
 * second line needs a new parser. A reported error leaves m_nCommand negative, and ParseCommand
 * then dispatches nothing.
 */
#include "console/LUAConsoleParser.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"

namespace {

// The words are kept only scrambled, so that reading the program's bytes
// does not give them away.
const BYTE CONSOLE_WORD[] = {0xF2, 0xB4, 0x9A, 0xCF, 0x65, 0xE0};

// A new entry must be scrambled from an upper-case word, because the typed line is upper-cased
// before the comparison. Its id needs a case in both CheckParameters and Dispatch, or the command
// ends in the unexpected-error message.
struct SCommandWord {
    LONG nId;
    int nLength;
    // There is no terminator: nLength alone says how many of the 16 bytes count.
    BYTE aWord[16];
};

// In the order of their ids; the first equal word wins.
const SCommandWord COMMAND_WORDS[] = {
    {12, 8, {0xE9, 0x88, 0x65, 0x9A, 0xCF, 0xE0, 0x88, 0x7F}},
    {13, 5, {0x15, 0x65, 0xB4, 0x27, 0xF2}},
    {14, 5, {0x5C, 0x88, 0x7F, 0xE0, 0x9A}},
    {16, 7, {0xE0, 0x7F, 0x7F, 0x1E, 0xC6, 0x27, 0x7F}},
    {17, 8, {0xE0, 0x7F, 0x7F, 0x9A, 0xFB, 0xB4, 0x27, 0x27}},
    {18, 12, {0x9A, 0x53, 0xC6, 0x6E, 0x39, 0xE0, 0x65, 0x88, 0xE0, 0x15, 0x27, 0xB4}},
    {21, 10, {0x4A, 0x65, 0xB4, 0xE0, 0xCF, 0xB4, 0x88, 0xCF, 0xB4, 0x5C}},
    {24, 15, {0xB4, 0x91, 0xE0, 0x15, 0x27, 0xB4, 0x4A, 0x53, 0xB4, 0xE0, 0xCF, 0xF2, 0xB4, 0xD8, 0x9A}},
    {25, 11, {0xB4, 0xA3, 0xFB, 0x27, 0xC6, 0x65, 0xB4, 0xE0, 0x65, 0xB4, 0xE0}},
    {26, 10, {0x5C, 0xC6, 0x39, 0xB4, 0xCF, 0xC6, 0xE0, 0x65, 0xB4, 0xE0}},
    {28, 12, {0x9A, 0xB4, 0xCF, 0x4A, 0x04, 0x65, 0x65, 0xB4, 0x91, 0xCF, 0xA3, 0xFB}},
    {29, 9, {0x9A, 0xB4, 0xCF, 0x1E, 0x27, 0xC6, 0x15, 0xE0, 0x27}},
    {37, 13, {0x4A, 0x53, 0xE0, 0x91, 0x1E, 0xB4, 0x4A, 0x53, 0xE0, 0xFB, 0xCF, 0xB4, 0x65}},
    {38, 11, {0x4A, 0x65, 0xB4, 0xE0, 0xCF, 0xB4, 0x39, 0xE0, 0x27, 0xD8, 0xF2}},
    {39, 12, {0x4A, 0x65, 0xB4, 0xE0, 0xCF, 0xB4, 0x39, 0xE0, 0x27, 0xD8, 0xF2, 0xC5}},
};

const char* const WRONG_PARAMETERS_TEXT =
    "Wrong Parameters : Check the parameter list.  Strings must be in quotes.  Make sure to enclose parameters in () "
    "and seperate parameters with a comma.";

// Works modulo 256: 1 becomes 53 * 1 + 107 = 160, and 4 becomes 53 * 4 + 107 = 319, kept as 63.
// The odd multiplier gives each byte value its own result, so two scrambled texts are equal
// exactly when the plain ones are, and nothing has to be unscrambled.
std::string ScrambleBytes(const char* p, size_t n) {
    std::string s(p, n);
    for (char& c : s) {
        c = static_cast<char>(static_cast<BYTE>(CLUAConsoleParser::SCRAMBLE_MULTIPLIER * static_cast<BYTE>(c) +
                                                CLUAConsoleParser::SCRAMBLE_ADDEND));
    }
    return s;
}

std::string Hex(const std::string& s) {
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string sHex;
    for (char c : s) {
        // The cast keeps a char above 127 from becoming a negative index where char is signed. The
        // high digit goes first: 26 gives "1A".
        sHex += DIGITS[static_cast<BYTE>(c) >> 4];
        sHex += DIGITS[static_cast<BYTE>(c) & 15];
    }
    return sHex;
}

// Bytes of a well-formed hexadecimal text; false for anything else.
bool FromHex(const char* sz, std::string& sBytes) {
    size_t n = strlen(sz);
    // An odd count would leave half a byte, and 64 digits limit the result to 32 bytes.
    if (n == 0 || n % 2 != 0 || n > 64) return false;
    sBytes.clear();
    for (size_t i = 0; i < n; i += 2) {
        // strtoul alone would also take a blank or a sign, so both characters are tested first. A
        // bad pair late in the text leaves the earlier bytes in sBytes, which therefore counts
        // only when the result is true.
        if (!isxdigit(static_cast<unsigned char>(sz[i])) || !isxdigit(static_cast<unsigned char>(sz[i + 1]))) {
            return false;
        }
        char aPair[3] = {sz[i], sz[i + 1], 0};
        sBytes += static_cast<char>(strtoul(aPair, nullptr, 16));
    }
    return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trimmed(const std::string& s) {
    size_t nStart = 0;
    size_t nEnd = s.size();
    while (nStart < nEnd && IsSpace(s[nStart])) nStart++;
    while (nEnd > nStart && IsSpace(s[nEnd - 1])) nEnd--;
    return s.substr(nStart, nEnd - nStart);
}

std::string UpperCase(const std::string& s) {
    std::string sUpper(s);
    for (char& c : sUpper) {
        // Only the ASCII letters change, whatever the locale; other bytes pass through.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return sUpper;
}

// The leading number as the C library's atoi reads it, without its
// overflow: digits past the 32 bits wrap as they would in 32-bit arithmetic.
LONG LeadingInteger(const std::string& s) {
    size_t i = 0;
    bool bNegative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) bNegative = s[i++] == '-';
    // Unsigned, because signed overflow is undefined: 4294967297 ends as 1. Without digits, as for
    // a lone "-", the result is 0.
    uint32_t n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10u + static_cast<uint32_t>(s[i++] - '0');
    if (bNegative) n = 0u - n;
    return static_cast<LONG>(n);
}

}  // namespace

CString CLUAConsoleParser::Scramble(const CString& sText) {
    // A scrambled byte can be zero, so the length goes along with the text instead of a
    // terminator.
    std::string s = ScrambleBytes(sText, static_cast<size_t>(sText.GetLength()));
    return CString(s.data(), static_cast<int>(s.size()));
}

CString CLUAConsoleParser::ConsoleWordSetting(const CString& sPlainWord) {
    // ParseCommand sees the line in upper case, so a word scrambled in lower case would never
    // match.
    std::string sUpper = UpperCase(std::string(sPlainWord));
    return CString(Hex(ScrambleBytes(sUpper.data(), sUpper.size())).c_str());
}

CString CLUAConsoleParser::ScrambledConsoleWordHex() {
    std::string sBuiltIn = Hex(std::string(reinterpret_cast<const char*>(CONSOLE_WORD), sizeof(CONSOLE_WORD)));
    if (g_pKestraTalvik == nullptr) return CString(sBuiltIn.c_str());
    CString sSetting = CGameSettings(g_pKestraTalvik->GetIniFileName()).ReadText(SETTING_CONSOLE_WORD);
    std::string sBytes;
    if (sSetting.IsEmpty()) return CString(sBuiltIn.c_str());
    if (!FromHex(sSetting, sBytes)) {
        // Static, so a bad setting is logged once and not again for each typed line.
        static bool s_bReported = false;
        if (!s_bReported) PlatformLog("Console: the setting \"Console Word\" is not a scrambled word; the built-in one serves");
        s_bReported = true;
        return CString(sBuiltIn.c_str());
    }
    // Writing the bytes out again gives upper-case digits, however the setting spells them.
    return CString(Hex(sBytes).c_str());
}

void CLUAConsoleParser::ParseCommand(const char* szLine) {
    if (szLine == nullptr || *szLine == '\0') return;
    // Quoted arguments are upper-cased too, so string parameters reach the commands in capitals.
    std::string sLine = UpperCase(szLine);
    // For WORD:NAME(1, "X") the colon is at 4, the rest is NAME(1, "X"), its parenthesis is again
    // at 4, and the argument text is 1, "X") with the closing parenthesis still in it.
    size_t nColon = sLine.find(':');
    if (nColon == std::string::npos || nColon == 0) {
        m_console.DisplayText("Nice try cheater!");
        return;
    }
    std::string sWord;
    // The digits come from Hex and stand for the built-in bytes or at most 32 from the setting, so
    // FromHex can read them back.
    FromHex(ScrambledConsoleWordHex(), sWord);
    if (ScrambleBytes(sLine.data(), nColon) != sWord) {
        m_console.DisplayText("Nice try cheater!");
        return;
    }
    std::string sRest = sLine.substr(nColon + 1);
    size_t nOpen = sRest.find('(');
    if (nOpen == std::string::npos || nOpen == 0) {
        Report(CLUACONSOLEPARSER_ERROR_NOT_FOUND);
        return;
    }
    // The name is taken as typed: a blank before the parenthesis belongs to it and prevents a
    // match.
    LookupCommand(CString(sRest.data(), static_cast<int>(nOpen)));
    std::string sArguments = sRest.substr(nOpen + 1);
    ParseParameters(CString(sArguments.data(), static_cast<int>(sArguments.size())));
    // Neither call returns a result; a failure shows only as a negative m_nCommand.
    if (m_nCommand < 0) return;
    Dispatch();
}

void CLUAConsoleParser::LookupCommand(const CString& sName) {
    m_sCommand = sName;
    std::string sScrambled = ScrambleBytes(sName, static_cast<size_t>(sName.GetLength()));
    for (const SCommandWord& c : COMMAND_WORDS) {
        // The length test keeps memcmp inside both texts and stops a name that merely begins like
        // a command word.
        if (sScrambled.size() == static_cast<size_t>(c.nLength) &&
            memcmp(sScrambled.data(), c.aWord, sScrambled.size()) == 0) {
            m_nCommand = c.nId;
            return;
        }
    }
    Report(CLUACONSOLEPARSER_ERROR_NOT_FOUND);
}

void CLUAConsoleParser::ParseParameters(const CString& sTextIn) {
    std::string sText = Trimmed(std::string(sTextIn, static_cast<size_t>(sTextIn.GetLength())));
    bool bClosed = false;
    // Positions 0 to 128 of the trimmed text are searched; a parenthesis further on counts as
    // missing.
    for (size_t i = 0; i < sText.size() && i <= static_cast<size_t>(CLUACONSOLEPARSER_MAX_CLOSE); i++) {
        if (sText[i] == ')') {
            bClosed = true;
            break;
        }
    }
    if (!bClosed) {
        Report(CLUACONSOLEPARSER_ERROR_WRONG_PARAMETERS);
        return;
    }
    std::string sRemaining = sText;
    while (!sRemaining.empty()) {
        // The text is split before quotes are looked at. "AB", 7) gives the items "AB" and 7,
        // while "A,B" is cut after the A, and that first piece fails the closing-quote test below.
        size_t nSeparator = sRemaining.find_first_of(",)");
        std::string sItem;
        if (nSeparator == std::string::npos) {
            sItem = sRemaining;
            sRemaining.clear();
        } else {
            sItem = sRemaining.substr(0, nSeparator);
            sRemaining = sRemaining.substr(nSeparator + 1);
        }
        sItem = Trimmed(sItem);
        size_t nStart = 0;
        while (nStart < sRemaining.size() && IsSpace(sRemaining[nStart])) nStart++;
        sRemaining.erase(0, nStart);
        // An empty item is skipped and not counted, so two commas in a row act as one and () gives
        // no parameters.
        if (sItem.empty()) continue;
        if (sItem.size() >= 2 && sItem[0] == '"') {
            if (sItem.back() != '"') {
                Report(CLUACONSOLEPARSER_ERROR_WRONG_PARAMETERS);
                return;
            }
            // Two quotes with nothing between them give an empty string parameter.
            std::string sInner = sItem.substr(1, sItem.size() - 2);
            AddStringParam(CString(sInner.data(), static_cast<int>(sInner.size())));
        } else if ((sItem[0] >= '0' && sItem[0] <= '9') || sItem[0] == '-') {
            m_aIntParams.push_back(LeadingInteger(sItem));
            m_nIntParams++;
        } else {
            // Any other item, such as an unquoted word, ends the reading without a message. What
            // was read so far stays, and CheckParameters judges it by number.
            return;
        }
    }
}

void CLUAConsoleParser::AddStringParam(const CString& sText) {
    m_aStringParams.push_back(sText);
    // The count must move with the list: CheckParameters judges by the counts, and Dispatch
    // indexes the lists on its word.
    m_nStringParams++;
}

// What 0 means depends on the command: a plain call for those that take no arguments, a default
// for 24 and 37, and a mismatch for the rest.
LONG CLUAConsoleParser::CheckParameters() {
    const LONG I = m_nIntParams;
    const LONG S = m_nStringParams;
    switch (m_nCommand) {
    case 12:
    case 13:
    case 14:
    case 25:
    case 38:
    case 39:
        return 0;
    case 16:
    case 24:
    case 28:
        return I == 1 ? 1 : 0;
    case 17:
    case 21:
        // Adding one keeps 0 free for a wrong number of strings: a string alone gives 1, a string
        // with two integers gives 3.
        return S == 1 ? I + 1 : 0;
    case 18:
        return S == 2 ? 2 : 0;
    case 26:
        return S == 1 ? 1 : 0;
    case 29:
        return S == 2 && I == 1 ? 3 : 0;
    case 37:
        return I;
    default:
        Report(CLUACONSOLEPARSER_ERROR_UNEXPECTED);
        return 0;
    }
}

void CLUAConsoleParser::Dispatch() {
    const LONG nPattern = CheckParameters();
    // CheckParameters may have reported already; without this test the default case below would
    // report a second time.
    if (m_nCommand < 0) return;
    // Neither helper checks the index; the pattern tested before each use guarantees that the
    // element exists.
    auto Int = [this](size_t n) { return m_aIntParams[n]; };
    // Only the low 16 bits survive: 70000 arrives as 4464.
    auto Short = [this](size_t n) { return static_cast<SHORT>(m_aIntParams[n]); };
    switch (m_nCommand) {
    case 12:
        m_cheats.FirstAid();
        return;
    case 13:
        m_cheats.Brelk();
        return;
    case 14:
        m_cheats.Midas();
        return;
    case 16:
        if (nPattern != 1) break;
        m_console.AddGold(Int(0));
        return;
    case 17:
        if (nPattern == 1) {
            m_console.AddSpell(m_aStringParams[0], 10);
            return;
        }
        if (nPattern != 2) break;
        m_console.AddSpell(m_aStringParams[0], static_cast<int>(Int(0)));
        return;
    case 18:
        if (nPattern != 2) break;
        m_console.ShowVariable(m_aStringParams[0], m_aStringParams[1]);
        return;
    case 21:
        switch (nPattern) {
        case 1:
            m_console.CreateItem(m_aStringParams[0], 1, 0, 0);
            return;
        case 2:
            m_console.CreateItem(m_aStringParams[0], Short(0), 0, 0);
            return;
        case 3:
            m_console.CreateItem(m_aStringParams[0], Short(0), Short(1), 0);
            return;
        case 4:
            m_console.CreateItem(m_aStringParams[0], Short(0), Short(1), Short(2));
            return;
        default:
            break;
        }
        // The inner default leaves only the inner switch; this break leads on to the report at the
        // end.
        break;
    case 24:
        m_console.EnableCheatKeys(nPattern == 1 ? static_cast<int>(Int(0)) : 1);
        return;
    case 25:
        m_console.ExploreArea();
        return;
    case 26:
        if (nPattern != 1) break;
        m_console.MoveToArea(m_aStringParams[0]);
        return;
    case 28:
        if (nPattern != 1) break;
        m_console.SetCurrentXP(Int(0));
        return;
    case 29:
        if (nPattern != 3) break;
        m_console.SetGlobal(m_aStringParams[0], m_aStringParams[1], Int(0));
        return;
    case 37:
        if (nPattern == 0) {
            m_console.ChangeChapter(-1);
            return;
        }
        if (nPattern != 1) break;
        m_console.ChangeChapter(static_cast<int>(Int(0)));
        return;
    case 38:
        m_console.CreateValyk();
        return;
    case 39:
        m_console.CreateValyk2();
        return;
    default:
        Report(CLUACONSOLEPARSER_ERROR_UNEXPECTED);
        return;
    }
    // Reached only by a break, that is, when the pattern fits no form of the command.
    Report(CLUACONSOLEPARSER_ERROR_WRONG_PARAMETERS);
}

void CLUAConsoleParser::ReportError() {
    switch (m_nCommand) {
    case CLUACONSOLEPARSER_ERROR_NOT_FOUND:
        m_console.DisplayText(CString("Command not found : ") + m_sCommand);
        break;
    case CLUACONSOLEPARSER_ERROR_WRONG_PARAMETERS:
        m_console.DisplayText(WRONG_PARAMETERS_TEXT);
        break;
    case CLUACONSOLEPARSER_ERROR_UNEXPECTED:
        m_console.DisplayText("I don't know how you go here, try again!");
        break;
    default:
        break;
    }
    // Each code ends as -1, so later steps need only test for a negative value.
    m_nCommand = CLUACONSOLEPARSER_ERROR_NOT_FOUND;
}
