// The "+" switches of the command line. The parser only records values; the
// session screens act on them later.
#include <cstdlib>

#include "TkTalvik.h"
#include "base/TkUtil.h"

// Reads the command line word by word, records the known switches in members and leaves the other
// words in m_sCommandLine. The helpers below work on one shrinking rest string: white space is
// trimmed, a word is taken off, and a switch with a value takes a second word or a quoted text.
// Where two switches exclude each other, the one that comes first wins.
static BOOL IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Removes leading white space without splitting a double-byte character.
static void TrimLeadingWhiteSpace(CString& sText) {
    int p = 0;
    while (p < sText.GetLength()) {
        BYTE c = static_cast<BYTE>(sText[p]);
        // A lead byte ends the trimming at once, so the string is never cut inside a character.
        if (IsLeadByte(c) || !IsWhiteSpace(static_cast<char>(c))) break;
        p++;
    }
    if (p > 0) sText = sText.Mid(p);
}

// Takes the text up to the first space off the front of the rest.
static CString TakeWord(CString& sRest) {
    int nSpace = sRest.Find(' ');
    CString sWord;
    if (nSpace < 0) {
        sWord = sRest;
        sRest.Empty();
    } else {
        sWord = sRest.Left(nSpace);
        // The space stays at the front of the rest for the next trim to remove. Only a space ends
        // a word; a tab inside it is kept.
        sRest = sRest.Mid(nSpace);
    }
    return sWord;
}

void CTalvik::ParseCommandLine() {
    CString sRest = m_sCommandLine;
    CString sOthers;
    for (;;) {
        TrimLeadingWhiteSpace(sRest);
        if (sRest.IsEmpty()) break;
        CString sToken = TakeWord(sRest);

        if (sToken == "+newgame") {
            if (!m_bCmdLoadGame) m_bCmdNewGame = TRUE;
            continue;
        }
        if (sToken == "+loadgame") {
            if (!m_bCmdNewGame) m_bCmdLoadGame = TRUE;
            continue;
        }
        BOOL bTakesValue = sToken == "+host" || sToken == "+connect" || sToken == "+name" || sToken == "+hostname" ||
                           sToken == "+location" || sToken == "+maxplayers";
        if (!bTakesValue) {
            // Each kept word gets a space in front, so a non-empty result starts with one.
            sOthers += " " + sToken;
            continue;
        }

        // The value is taken off before the switch is judged, so an ignored switch does not leave
        // its value behind as a stray word. At the end of the line the value is simply empty.
        TrimLeadingWhiteSpace(sRest);
        CString sValue;
        if (!sRest.IsEmpty() && sRest[0] == '"') {
            sRest = sRest.Mid(1);
            int nQuote = sRest.Find('"');
            if (nQuote < 0) {
                // Unterminated: the rest of the line is swallowed and the switch ignored.
                sRest.Empty();
                continue;
            }
            // Quotes let a value contain spaces: +name "Big Al" yields Big Al, and parsing resumes
            // after the closing quote.
            sValue = sRest.Left(nQuote);
            sRest = sRest.Mid(nQuote + 1);
        } else {
            sValue = TakeWord(sRest);
        }

        if (sToken == "+host") {
            if (!m_bCmdConnect) {
                m_bCmdHost = TRUE;
                m_sCmdSessionName = sValue;
            }
        } else if (sToken == "+connect") {
            if (!m_bCmdHost) {
                m_bCmdConnect = TRUE;
                // The first colon separates address and session: server:Game gives server and
                // Game. Without a colon the session name is cleared.
                int nColon = sValue.Find(':');
                if (nColon < 0) {
                    m_sCmdConnectAddress = sValue;
                    m_sCmdSessionName.Empty();
                } else {
                    m_sCmdConnectAddress = sValue.Left(nColon);
                    m_sCmdSessionName = sValue.Mid(nColon + 1);
                }
            }
        } else if (sToken == "+name") {
            m_sCmdPlayerName = sValue;
        } else if (sToken == "+hostname") {
            // Counts only after an accepted +host; placed before it, the switch is dropped.
            if (m_bCmdHost) m_sCmdHostName = sValue;
        } else if (sToken == "+location") {
            m_bCmdLocation = 1;
            m_sCmdLocation = sValue;
        } else if (sToken == "+maxplayers") {
            int nPlayers = atoi(sValue);
            // atoi gives 0 for text that is not a number, so such values fail the range check and
            // the earlier setting stays.
            if (nPlayers >= 1 && nPlayers <= MAX_PLAYERS) m_nCmdMaxPlayers = nPlayers;
        }
    }
    // The recognised switches are gone from the stored line, so a second parse would not see them
    // again.
    m_sCommandLine = sOthers;
}
