// What the matchmaking client tells the service and game browsers about the
// hosted game: its name and version, the session, its rules and the party.
// Every text that comes from a player, a file or a setting has its
// backslashes turned into slashes, so that it cannot break the framing of
// the answer or add keys of its own.
#include <memory>

#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "rules/RuleTables.h"

namespace {

// Builds four separate answers as runs of backslash, key, backslash, value. Each builder reads the
// live game, network or settings at the moment of the call and keeps nothing between calls. Where
// the game or network object is absent, the values drawn from it fall back to empty text or zero,
// so the keys of the fixed answers still appear. The player list is the exception, as its keys
// depend on how many characters are found.
CString Cleaned(CString sText) {
    CKestraMessage::SanitizeQueryText(sText);
    return sText;
}

// Empty text comes back when the application object does not exist yet.
CString FetchedText(LONG nStrRef) {
    CString sText;
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->FetchText(nStrRef, sText);
    return sText;
}

CString Number(LONG n) {
    CString s;
    s.Format("%ld", static_cast<long>(n));
    return s;
}

const char* Flag(BOOL b) { return b ? "1" : "0"; }

// The tests run from the lowest bound up, so each one only sees what the earlier ones let through:
// -30 fails the first, passes the second and gives 11309, while 0 gives 11311 and 51 falls through
// to 11313.
LONG DifficultyText(LONG nModifier) {
    if (nModifier <= -50) return 11308;
    if (nModifier <= -25) return 11309;
    if (nModifier <= 0) return 11311;
    if (nModifier <= 50) return 11312;
    return 11313;
}

}  // namespace

// One character replaces one, in place, so the length stays the same.
void CKestraMessage::SanitizeQueryText(CString& sText) { sText.Replace('\\', '/'); }

void CKestraMessage::GetBasicQueryReply(CString& sText) {
    CString sGame, sLocation;
    if (g_pKestraTalvik != nullptr) {
        g_pKestraTalvik->GetMatchmakingGameName(sGame);
        sLocation = CGameSettings(g_pKestraTalvik->GetIniFileName()).ReadText(SETTING_MATCHMAKER_LOCATION);
    }
    sText.Format("\\gamename\\%s\\gamever\\%s\\location\\%s", static_cast<LPCSTR>(sGame),
                 static_cast<LPCSTR>(Cleaned(g_sBuildStamp)), static_cast<LPCSTR>(Cleaned(sLocation)));
}

void CKestraMessage::GetInfoQueryReply(CString& sText) {
    CNetwork* pNet = Network();
    CVntGame* pGame = Game();
    CString sSession, sMap;
    int nPlayers = 0;
    BOOL bListen = FALSE;
    if (pNet != nullptr) {
        pNet->GetHostedSessionName(sSession);
        // Slots whose player is not visible are left out of the count.
        for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) nPlayers += pNet->IsPlayerVisible(i) ? 1 : 0;
        // Only the exact value 1 is reported as open; any other result reads as closed.
        bListen = pNet->GetListenToJoinRequests() == 1;
    }
    if (pGame != nullptr) {
        LONG nChapter = pGame->GetCurrentChapter();
        // The chapter is passed on as a byte, so both ends are bounded before the cast: without
        // that, -1 would become 255 and 256 would become 0.
        if (nChapter < 0) nChapter = 0;
        // 255 would name the current chapter again.
        if (nChapter > 254) nChapter = 254;
        std::unique_ptr<CRuleTablesStrRefList> pList =
            pGame->m_cRuleTables.GetChapterText(CResRef("chapters"), static_cast<BYTE>(nChapter));
        if (pList != nullptr && !pList->IsEmpty()) sMap = FetchedText(pList->GetHead());
    }
    // The temporaries made by Cleaned and Number live until the whole call has ended, so the
    // pointers taken from them hold while Format reads them. The arguments must keep the order of
    // the keys.
    sText.Format(
        "\\hostname\\%s\\hostport\\%s\\mapname\\%s\\gametype\\%s\\numcharacters\\%s\\maxcharacters\\%s"
        "\\numplayers\\%s\\maxplayers\\%s\\gamemode\\%s",
        static_cast<LPCSTR>(Cleaned(sSession)), "5123", static_cast<LPCSTR>(Cleaned(sMap)), "cooperative",
        static_cast<LPCSTR>(Number(pGame != nullptr ? pGame->m_nCharacters : 0)), "6",
        static_cast<LPCSTR>(Number(nPlayers)), "6", bListen ? "openplaying" : "closedplaying");
}

void CKestraMessage::GetRulesQueryReply(CString& sText) {
    CNetwork* pNet = Network();
    CVntGame* pGame = Game();
    BOOL bPassword = pNet != nullptr && pNet->GetHostedSessionPasswordSet();
    CString sReputation, sDifficulty;
    BYTE nImport = 0;
    // Zeroed first, so that without a game each permission is reported as 0.
    BYTE aPermit[CGamePermission::TOTAL_PERMISSIONS] = {};
    if (pGame != nullptr) {
        // Integer division drops the remainder: a stored 125 looks up the text for 12.
        sReputation =
            FetchedText(pGame->m_cRuleTables.GetReputationText(static_cast<SHORT>(pGame->m_nReputation / 10)));
        sDifficulty = FetchedText(DifficultyText(pGame->m_cOptions.m_nDifficultyModifier));
        CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
        nImport = pSettings->m_nImportingBitField;
        for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) aPermit[i] = pSettings->GetPermission(-1, i);
    }
    sText.Format(
        "\\PasswordProtection\\%s\\FrameRate\\%s\\PartyReputation\\%s\\DifficultyLevel\\%s\\Import:XP\\%s"
        "\\Import:Items\\%s\\Permit:ModifyCharacters\\%s\\Permit:Buy&Sell\\%s\\Permit:AreaTransition\\%s"
        "\\Permit:Dialog\\%s\\Permit:ViewCharacters\\%s\\Permit:Pausing\\%s\\Permit:Leader\\%s",
        Flag(bPassword), static_cast<LPCSTR>(Cleaned(Number(g_nFrameRate))), static_cast<LPCSTR>(Cleaned(sReputation)),
        static_cast<LPCSTR>(Cleaned(sDifficulty)), Flag(nImport & CMultiplayerSettings::IMPORT_EXPERIENCE),
        Flag(nImport & CMultiplayerSettings::IMPORT_ITEMS), Flag(aPermit[CGamePermission::MODIFY_CHARACTERS]),
        Flag(aPermit[CGamePermission::BUY_SELL]), Flag(aPermit[CGamePermission::AREA_TRANSITION]),
        Flag(aPermit[CGamePermission::DIALOG]), Flag(aPermit[CGamePermission::VIEW_CHARACTERS]),
        Flag(aPermit[CGamePermission::PAUSING]), Flag(aPermit[CGamePermission::LEADER]));
}

void CKestraMessage::GetPlayersQueryReply(CString& sText) {
    CNetwork* pNet = Network();
    CVntGame* pGame = Game();
    sText.Empty();
    int nRecords = 0;
    // Empty character slots are skipped but the records are numbered by nRecords, so the numbering
    // has no gaps: characters in slots 0 and 3 become player_0 and player_1.
    for (SHORT nSlot = 0; pGame != nullptr && nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        CString sName, sRace, sClass, sLevels;
        if (!pGame->GetCharacterSummary(nSlot, sName, sRace, sClass, sLevels)) continue;
        CString sPlayer;
        int nPlayerSlot = pGame->GetMultiplayerSettings()->GetCharacterControlledByPlayer(nSlot);
        // Without a network object the team value stays empty, but the record is still written.
        if (pNet != nullptr) pNet->GetPlayerName(nPlayerSlot, sPlayer);
        CString sRecord;
        sRecord.Format("\\player_%d\\%s\\team_%d\\%s\\race_%d\\%s\\class_%d\\%s\\level_%d\\%s", nRecords,
                       static_cast<LPCSTR>(Cleaned(sName)), nRecords, static_cast<LPCSTR>(Cleaned(sPlayer)), nRecords,
                       static_cast<LPCSTR>(Cleaned(sRace)), nRecords, static_cast<LPCSTR>(Cleaned(sClass)), nRecords,
                       static_cast<LPCSTR>(Cleaned(sLevels)));
        sText += sRecord;
        nRecords++;
    }
    // Also reached when a game exists but none of its slots gave a summary.
    if (nRecords == 0) sText = "\\player_0\\No Game Loaded";
}
