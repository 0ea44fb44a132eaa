/*
 * Scrambles and unscrambles text with a repeating key and decides which key applies.
 * DescrambleText and ScrambleText both go through Combine, which asks CScrambleKey::Get for the
 * key on each call. Get answers from a stored key, loading it from the settings file on first use
 * once the application exists. The stored key and its known flag are shared by all threads and
 * guarded by s_csKey.
 */
#include "res/types/TkScramble.h"

#include <cstring>
#include <mutex>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinProfile.h"

namespace {

// The default key. The data builder keeps the same default; change both or
// neither.
const BYTE s_aDefaultKey[SCRAMBLE_KEY_SIZE] = {
    0x5A, 0x3C, 0x91, 0xE7, 0x12, 0xB4, 0x6F, 0x08, 0xD3, 0x7E, 0x25, 0xC9, 0x40, 0x9B, 0xF1, 0x66,
    0x2D, 0x83, 0xAE, 0x57, 0x0C, 0xE2, 0x79, 0x34, 0xBF, 0x1A, 0x95, 0x6C, 0xD8, 0x03, 0x4E, 0xA1,
    0x7B, 0x16, 0xC4, 0x29, 0xFA, 0x50, 0x8D, 0x37, 0xE9, 0x62, 0x0F, 0xB1, 0x48, 0xDC, 0x23, 0x9E,
    0x74, 0xCB, 0x1E, 0xA6, 0x59, 0x05, 0xF3, 0x8A, 0x31, 0xED, 0x46, 0xBA, 0x6D, 0x18, 0xC7, 0x92};

const BYTE s_nLead = 0xFF;

std::mutex s_csKey;
BYTE s_aKey[SCRAMBLE_KEY_SIZE];
bool s_bKeyKnown = false;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Applying the same key twice restores the text, so one routine serves both directions. The key
// position counts from the first text byte, not from the lead.
void Combine(BYTE* pText, LONG nLength) {
    BYTE aKey[SCRAMBLE_KEY_SIZE];
    CScrambleKey::Get(aKey);
    for (LONG j = 0; j < nLength; j++) pText[j] ^= aKey[j % SCRAMBLE_KEY_SIZE];
}

}  // namespace

void CScrambleKey::GetDefault(BYTE aKey[SCRAMBLE_KEY_SIZE]) { memcpy(aKey, s_aDefaultKey, SCRAMBLE_KEY_SIZE); }

BOOL CScrambleKey::FromText(LPCSTR szText, BYTE aKey[SCRAMBLE_KEY_SIZE]) {
    if (szText == nullptr || strlen(szText) != 2 * SCRAMBLE_KEY_SIZE) return FALSE;
    // Parsed into a local first, so a bad digit leaves the caller's key untouched. The pair "1F"
    // gives 1 x 16 + 15 = 31.
    BYTE aParsed[SCRAMBLE_KEY_SIZE];
    for (int i = 0; i < SCRAMBLE_KEY_SIZE; i++) {
        int nHigh = HexDigit(szText[2 * i]);
        int nLow = HexDigit(szText[2 * i + 1]);
        if (nHigh < 0 || nLow < 0) return FALSE;
        aParsed[i] = static_cast<BYTE>(nHigh * 16 + nLow);
    }
    memcpy(aKey, aParsed, SCRAMBLE_KEY_SIZE);
    return TRUE;
}

void CScrambleKey::Set(const BYTE aKey[SCRAMBLE_KEY_SIZE]) {
    std::lock_guard<std::mutex> lock(s_csKey);
    memcpy(s_aKey, aKey, SCRAMBLE_KEY_SIZE);
    s_bKeyKnown = true;
}

void CScrambleKey::Forget() {
    std::lock_guard<std::mutex> lock(s_csKey);
    s_bKeyKnown = false;
}

BOOL CScrambleKey::Load(LPCSTR szIniFile) {
    // Room for 129 characters and the terminator: a value that is too long still reads as longer
    // than 128 and is refused, not cut to a valid length.
    char szText[2 * SCRAMBLE_KEY_SIZE + 2] = {};
    GetPrivateProfileStringA(SCRAMBLE_SECTION, SCRAMBLE_KEY_NAME, "", szText, sizeof(szText), szIniFile);
    BYTE aKey[SCRAMBLE_KEY_SIZE];
    BOOL bFound = FromText(szText, aKey);
    if (!bFound) {
        if (szText[0] != 0) {
            PlatformLogOnce("\"%s\" in %s is not %d hexadecimal digits; the default text key applies",
                            SCRAMBLE_KEY_NAME, szIniFile, 2 * SCRAMBLE_KEY_SIZE);
        }
        GetDefault(aKey);
    }
    // The default is stored as well, so a bad setting is not read again until Forget.
    Set(aKey);
    return bFound;
}

void CScrambleKey::Get(BYTE aKey[SCRAMBLE_KEY_SIZE]) {
    {
        // The inner scope frees the mutex before Load, which locks it again in Set; a std::mutex
        // held twice by one thread would deadlock.
        std::lock_guard<std::mutex> lock(s_csKey);
        if (s_bKeyKnown) {
            memcpy(aKey, s_aKey, SCRAMBLE_KEY_SIZE);
            return;
        }
    }
    if (g_pTalvik == nullptr) {
        // Answered without being stored, so the settings file is still read once the application
        // exists.
        GetDefault(aKey);
        return;
    }
    Load(g_pTalvik->GetIniFileName());
    std::lock_guard<std::mutex> lock(s_csKey);
    memcpy(aKey, s_aKey, SCRAMBLE_KEY_SIZE);
}

BOOL DescrambleText(BYTE* pBuffer, LONG& nLength) {
    if (pBuffer == nullptr || nLength <= 1 || pBuffer[0] != s_nLead || pBuffer[1] != s_nLead) return FALSE;
    nLength -= 2;
    // The text moves to the front before it is combined, which lines it up with the key from
    // position 0. A buffer holding just the lead becomes an empty text.
    memmove(pBuffer, pBuffer + 2, static_cast<size_t>(nLength));
    Combine(pBuffer, nLength);
    return TRUE;
}

BOOL ScrambleText(BYTE* pBuffer, LONG& nLength) {
    if (pBuffer == nullptr || nLength < 0) return FALSE;
    if (nLength >= 2 && pBuffer[0] == s_nLead && pBuffer[1] == s_nLead) return FALSE;
    // Combined before the move, while the text still starts at position 0. The lead goes in last,
    // as the move would otherwise carry text from under it; an empty text becomes the two lead
    // bytes alone.
    Combine(pBuffer, nLength);
    memmove(pBuffer + 2, pBuffer, static_cast<size_t>(nLength));
    pBuffer[0] = s_nLead;
    pBuffer[1] = s_nLead;
    nLength += 2;
    return TRUE;
}
