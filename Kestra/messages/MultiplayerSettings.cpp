/*
 * Holds the state a multiplayer session shares (permissions, ready players, party characters,
 * store and difficulty values) and carries it between machines as one body of fixed size. A
 * typical setter does nothing without an open session; on a guest it only sends the host a
 * request, and on the host it changes the field under m_csSettings, lets the lock go and
 * broadcasts. Marshal packs the host's state into the body, and Unmarshal checks a received one
 * whole before applying it and reacting to changed character status. Player ids, not slot numbers,
 * identify players across machines, because slot numbering is local; id 0 marks an empty entry
 * throughout.
 */
#include "messages/MultiplayerSettings.h"

#include <cstring>

#include "GameSettings.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "dialog/GameDialog.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSprite.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenStoreDoor.h"

namespace {


// Broadcasts the settings from the host; nothing without the layer.
void Broadcast() {
    if (CKestraMessage* pLayer = MessageLayer()) pLayer->SendSettings(CString());
}

BOOL IsCharacterSlot(int nSlot) { return nSlot >= 0 && nSlot < CMultiplayerSettings::MAX_CHARACTERS; }

// Gives 0 without a network, the same value that marks an empty entry, so the result then names no
// player.
DWORD LocalId() {
    CNetwork* pNet = Network();
    return pNet != nullptr ? pNet->GetLocalPlayerID() : 0;
}

// The id of a visible player's slot; 0 for an empty slot or -1.
DWORD PlayerIdOf(int nPlayerSlot) {
    // Only the lower bound is checked here, which lets -1 through as "nobody"; callers keep the
    // slot below MAX_PLAYERS.
    CNetwork* pNet = Network();
    return pNet != nullptr && nPlayerSlot >= 0 ? pNet->GetPlayerID(nPlayerSlot) : 0;
}

// The settings body as it travels, every field in wire order. Marshal fills
// it from the object and writes it; Unmarshal reads it whole and then
// applies it. VisitBody is the one description of the layout.
struct SPlayerRecord {
    // Three independent facts share a record: the id and permissions belong to the sender's player
    // slot n, while nReady and nKicked are simply entry n of the ready list and of the kicked
    // list. They need not name the player in nId.
    DWORD nId;
    BYTE abPermissions[CGamePermission::TOTAL_PERMISSIONS];
    DWORD nReady;
    DWORD nKicked;
};

// The compiler may pad this struct, so its memory layout is not the wire layout. It is never
// copied out whole; the visitors go through it field by field.
struct SSettingsBody {
    BYTE bCharacterArbitration;
    BYTE bGameLoaded;
    BYTE abDefaultPermissions[CGamePermission::TOTAL_PERMISSIONS];
    SPlayerRecord aPlayers[MAX_PLAYERS];
    BYTE bResetCharacters;
    BYTE abCharacterReady[CMultiplayerSettings::MAX_CHARACTERS];
    BYTE abCharacterStatus[CMultiplayerSettings::MAX_CHARACTERS];
    DWORD anCharacterController[CMultiplayerSettings::MAX_CHARACTERS];
    BYTE nImportingBitField;
    BYTE bRestrictStore;
    BYTE bListenToJoinRequests;
    DWORD nPartyX;
    DWORD nPartyY;
    DWORD nTovaniRange;
    DWORD nVessikType;
    // The area name travels as a length and a fixed block of MAX_AREA_NAME bytes, so the body
    // keeps one size whatever the name. No terminator is guaranteed when the name fills the block.
    BYTE nAreaLength;
    BYTE abArea[CMultiplayerSettings::MAX_AREA_NAME];
    DWORD nDifficultyLevel;
    DWORD nDifficultyModifier;
    DWORD nDifficultyModifierCopy;
};

// Writer and reader share this one order, so they cannot drift apart. The fields add up to 35 + P
// + N * (P + 12) + 6 * C + A bytes, with P permissions, N players, C characters and A area bytes;
// DATA_SIZE has to equal that. Adding a field means changing the struct, this function and
// DATA_SIZE together, on every machine in the session.
template <class TVisitor>
void VisitBody(TVisitor& v, SSettingsBody& b) {
    v.Byte(b.bCharacterArbitration);
    v.Byte(b.bGameLoaded);
    v.Bytes(b.abDefaultPermissions, sizeof(b.abDefaultPermissions));
    for (SPlayerRecord& r : b.aPlayers) {
        v.Dword(r.nId);
        v.Bytes(r.abPermissions, sizeof(r.abPermissions));
        v.Dword(r.nReady);
        v.Dword(r.nKicked);
    }
    v.Byte(b.bResetCharacters);
    v.Bytes(b.abCharacterReady, sizeof(b.abCharacterReady));
    v.Bytes(b.abCharacterStatus, sizeof(b.abCharacterStatus));
    for (DWORD& n : b.anCharacterController) v.Dword(n);
    v.Byte(b.nImportingBitField);
    v.Byte(b.bRestrictStore);
    v.Byte(b.bListenToJoinRequests);
    v.Dword(b.nPartyX);
    v.Dword(b.nPartyY);
    v.Dword(b.nTovaniRange);
    v.Dword(b.nVessikType);
    v.Byte(b.nAreaLength);
    v.Bytes(b.abArea, sizeof(b.abArea));
    v.Dword(b.nDifficultyLevel);
    v.Dword(b.nDifficultyModifier);
    v.Dword(b.nDifficultyModifierCopy);
}

// Writes the visited fields little-endian into a buffer of the body's size.
class CBodyWriter {
public:
    explicit CBodyWriter(BYTE* p) : m_p(p), m_nAt(0) {}
    void Byte(BYTE n) { Bytes(&n, 1); }
    void Dword(DWORD n) {
        // Shifting byte by byte makes the result independent of the machine's own byte order:
        // 0x01020304 is written as 04 03 02 01.
        const BYTE ab[4] = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n >> 16),
                            static_cast<BYTE>(n >> 24)};
        Bytes(ab, 4);
    }
    void Bytes(const BYTE* p, DWORD n) {
        // The target buffer holds exactly DATA_SIZE bytes, so this trips when VisitBody has grown
        // and the constant has not.
        TK_ASSERT(m_nAt + n <= CMultiplayerSettings::DATA_SIZE);
        memcpy(m_p + m_nAt, p, n);
        m_nAt += n;
    }
    DWORD GetPosition() const { return m_nAt; }

private:
    BYTE* m_p;
    DWORD m_nAt;
};

// Reads the visited fields through the bounded reader.
class CBodyReader {
public:
    explicit CBodyReader(CReader& r) : m_r(r) {}
    void Byte(BYTE& n) { m_r.ReadByte(n); }
    void Dword(DWORD& n) { m_r.ReadDword(n); }
    void Bytes(BYTE* p, DWORD n) { m_r.ReadBytes(p, n); }

private:
    CReader& m_r;
};

}  // namespace

CMultiplayerSettings::CMultiplayerSettings()
    : m_bResetCharacters(0),
      m_nImportingBitField(IMPORT_ALL),
      m_bRestrictStore(1),
      m_bListenToJoinRequests(1),
      m_bCharacterArbitration(0),
      m_bGameLoaded(1),
      m_nPartyX(0),
      m_nPartyY(0),
      m_nDialogOwner(0),
      m_nDialogCounter(0),
      m_bDialogLocked(0),
      m_bStoreLocked(0),
      m_nStoreOwner(0),
      m_bJoined(0),
      m_nDifficultyLevel(3),
      m_nDifficultyModifier(0),
      m_nDifficultyModifierCopy(0) {
    // The saved controllers are cleared only here. InitializeSettings leaves them alone, and the
    // party area and coordinates too, so these keep their values when it is called again for a
    // later session.
    memset(m_pnSavedCharacterControlledByPlayer, 0, sizeof(m_pnSavedCharacterControlledByPlayer));
    InitializeSettings();
}

CMultiplayerSettings::~CMultiplayerSettings() {}

void CMultiplayerSettings::InitializeSettings() {
    CSingleLock lock(&m_csSettings, TRUE);
    CNetwork* pNet = Network();
    // The no-connection entry plays alone: every slot leads.
    BOOL bNoConnection = pNet != nullptr && !NetworkGame();
    // In a network game slot 0 gets every right and the other slots all but LEADER. The default
    // set is rewritten on each pass and ends with the values of the last slot, so with more than
    // one slot it lacks LEADER unless there is no connection.
    for (int n = 0; n < MAX_PLAYERS; n++) {
        for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) {
            BYTE bValue = (i == CGamePermission::LEADER && n != 0 && !bNoConnection) ? 0 : 1;
            m_pPlayerPermissions[n].SetPermission(i, bValue);
            m_cDefaultPermissions.SetPermission(i, bValue);
        }
    }
    BOOL bHosting = Hosting();
    for (int i = 0; i < MAX_PLAYERS; i++) {
        m_pnPlayerReady[i] = 0;
        m_pnCharacterSlotBeingViewed[i] = NOT_VIEWING;
    }
    m_bResetCharacters = 0;
    for (int i = 0; i < MAX_CHARACTERS; i++) {
        m_pbCharacterReady[i] = 0;
        m_pbCharacterStatus[i] = STATUS_EMPTY;
        // On the host each character starts under the host's own control. A guest starts with 0,
        // no controller, and learns the real ones from the first settings body it accepts.
        m_pnCharacterControlledByPlayer[i] = bHosting ? LocalId() : 0;
    }
    m_nImportingBitField = IMPORT_ALL;
    m_bRestrictStore = 1;
    m_bListenToJoinRequests = 1;
    m_bCharacterArbitration = 0;
    m_bGameLoaded = 1;
    m_nDialogOwner = 0;
    m_nDialogCounter = 0;
    m_bDialogLocked = 0;
    m_bStoreLocked = 0;
    m_nStoreOwner = 0;
    m_bJoined = 0;
    m_nDifficultyLevel = 3;
    // Without the program object there is no settings file to ask, and the level of 3 set above
    // stands.
    if (g_pKestraTalvik != nullptr) {
        m_nDifficultyLevel = CGameSettings(g_pKestraTalvik->GetIniFileName()).ReadInt(SETTING_DIFFICULTY_LEVEL);
    }
    // The level read from the file can be anything; 0 or 6 falls back to 3. This has to come
    // before the modifier is derived, so that the modifier always belongs to a level from 1 to 5.
    if (m_nDifficultyLevel < 1 || m_nDifficultyLevel > 5) m_nDifficultyLevel = 3;
    m_nDifficultyModifier = CGameOptions::DifficultyModifier(m_nDifficultyLevel);
    m_nDifficultyModifierCopy = m_nDifficultyModifier;
}

// ---------------------------------------------------------------------------
// The settings body

void CMultiplayerSettings::Marshal(BYTE** ppData, DWORD* pnSize) {
    TK_ASSERT_MSG(ppData != NULL && pnSize != NULL, "CMultiplayerSettings::Marshal: Bad pointer to data or data size.");
    CSingleLock lock(&m_csSettings, TRUE);
    CNetwork* pNet = Network();
    CVntGame* pGame = Game();
    SSettingsBody b = {};
    b.bCharacterArbitration = m_bCharacterArbitration;
    b.bGameLoaded = m_bGameLoaded;
    for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) {
        b.abDefaultPermissions[i] = m_cDefaultPermissions.GetPermission(i);
    }
    for (int n = 0; n < MAX_PLAYERS; n++) {
        SPlayerRecord& r = b.aPlayers[n];
        r.nId = PlayerIdOf(n);
        for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) {
            r.abPermissions[i] = m_pPlayerPermissions[n].GetPermission(i);
        }
        r.nReady = m_pnPlayerReady[n];
        r.nKicked = pNet != nullptr ? pNet->GetKickedId(n) : 0;
    }
    b.bResetCharacters = m_bResetCharacters;
    // The reset request is sent once: building a body uses it up, and the next body carries 0. A
    // body built and then thrown away would lose the reset.
    m_bResetCharacters = 0;
    memcpy(b.abCharacterReady, m_pbCharacterReady, MAX_CHARACTERS);
    memcpy(b.abCharacterStatus, m_pbCharacterStatus, MAX_CHARACTERS);
    memcpy(b.anCharacterController, m_pnCharacterControlledByPlayer, sizeof(b.anCharacterController));
    b.nImportingBitField = m_nImportingBitField;
    b.bRestrictStore = m_bRestrictStore;
    b.bListenToJoinRequests = m_bListenToJoinRequests;
    b.nPartyX = static_cast<DWORD>(m_nPartyX);
    b.nPartyY = static_cast<DWORD>(m_nPartyY);
    b.nTovaniRange = pGame != nullptr ? static_cast<DWORD>(pGame->m_cOptions.m_nTovaniRange) : 0;
    b.nVessikType = pGame != nullptr ? static_cast<DWORD>(pGame->m_cOptions.m_nVessikType) : 0;
    // SetPartyLocation trims the name and Unmarshal refuses a longer one, so the stored name fits
    // the block. The bytes behind it stay zero because the body started zeroed.
    int nLength = m_sPartyArea.GetLength();
    TK_ASSERT(nLength <= MAX_AREA_NAME);
    b.nAreaLength = static_cast<BYTE>(nLength);
    memcpy(b.abArea, static_cast<LPCSTR>(m_sPartyArea), static_cast<size_t>(nLength));
    b.nDifficultyLevel = static_cast<DWORD>(m_nDifficultyLevel);
    b.nDifficultyModifier = static_cast<DWORD>(m_nDifficultyModifier);
    b.nDifficultyModifierCopy = static_cast<DWORD>(m_nDifficultyModifierCopy);

    *pnSize = DATA_SIZE;
    *ppData = new BYTE[DATA_SIZE];
    CBodyWriter cWriter(*ppData);
    VisitBody(cWriter, b);
    // Catches a layout shorter than DATA_SIZE, which the writer's own check, an upper bound, would
    // let pass and which would send uninitialised bytes from the end of the buffer.
    TK_ASSERT(cWriter.GetPosition() == DATA_SIZE);
}

// Takes a whole message, header included, and works in two stages: first everything is read into a
// local body and checked, then it is applied under the lock. A refused message therefore returns
// FALSE with no setting changed.
BOOL CMultiplayerSettings::Unmarshal(const BYTE* pData, DWORD nSize) {
    const DWORD nHead = CKestraMessage::HEADER_LENGTH;
    SSettingsBody b = {};
    CReader r(pData, nSize);
    // The size must match exactly, neither shorter nor longer. Otherwise nothing is read, and the
    // body stays zeroed until the test below refuses it.
    if (pData != nullptr && nSize == nHead + DATA_SIZE && r.Seek(nHead)) {
        CBodyReader cReader(r);
        VisitBody(cReader, b);
    }
    // The position test makes sure that the layout used up the message to its last byte. The area
    // length is a value from the wire and must be bounded here, since it limits the scan of abArea
    // further down.
    if (pData == nullptr || nSize != nHead + DATA_SIZE || r.HasFailed() || r.GetPosition() != nSize ||
        b.nAreaLength > MAX_AREA_NAME) {
        PeerLog("Settings message of %u bytes refused", nSize);
        return FALSE;
    }
    CSingleLock lock(&m_csSettings, TRUE);
    CNetwork* pNet = Network();
    CVntGame* pGame = Game();
    DWORD nLocal = LocalId();
    m_bCharacterArbitration = b.bCharacterArbitration;
    m_bGameLoaded = b.bGameLoaded;
    // Every slot first falls back to the received defaults, and the records then overwrite the
    // slots of players known here. A slot that no record matches thus keeps the defaults instead
    // of rights left from an earlier player.
    for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) {
        m_cDefaultPermissions.SetPermission(i, b.abDefaultPermissions[i]);
        for (CGamePermission& cSet : m_pPlayerPermissions) cSet.SetPermission(i, b.abDefaultPermissions[i]);
    }
    // Kicked ids are only collected in this loop and acted on later. Removing a player at once
    // could disturb the slot lookups of the records still to come.
    DWORD anKicked[MAX_PLAYERS];
    for (int n = 0; n < MAX_PLAYERS; n++) {
        const SPlayerRecord& cRecord = b.aPlayers[n];
        // The sender's slot numbers are its own: the record goes to the slot
        // that holds that player here, and to none when it is unknown here.
        int nSlot = pNet != nullptr ? pNet->FindPlayerLocationByID(cRecord.nId, FALSE) : -1;
        for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS && nSlot >= 0; i++) {
            m_pPlayerPermissions[nSlot].SetPermission(i, cRecord.abPermissions[i]);
            // The game object keeps its own copy of the local player's rights, which has to follow
            // the record that names this machine.
            if (cRecord.nId == nLocal && pGame != nullptr)
                pGame->m_cPermission.SetPermission(i, cRecord.abPermissions[i]);
        }
        // Unlike the permissions, the ready entry holds a player id itself, so it is copied
        // position by position and needs no translation to a local slot.
        m_pnPlayerReady[n] = cRecord.nReady;
        anKicked[n] = cRecord.nKicked;
    }
    // This has to run before the status comparison below. With each status set back to empty, a
    // character the host reports as present counts as newly present there and can be demanded
    // afresh, even if a copy was held before.
    if (b.bResetCharacters) {
        for (int i = 0; i < MAX_CHARACTERS; i++) {
            m_pbCharacterReady[i] = 0;
            ClearGameCharacterSlot(i);
            m_pbCharacterStatus[i] = STATUS_EMPTY;
        }
    }
    memcpy(m_pbCharacterReady, b.abCharacterReady, MAX_CHARACTERS);
    // The received status is not copied over the old one yet, because the loop further down needs
    // both values to see what changed.
    const BYTE* abStatus = b.abCharacterStatus;
    memcpy(m_pnCharacterControlledByPlayer, b.anCharacterController, sizeof(b.anCharacterController));
    m_nImportingBitField = b.nImportingBitField;
    m_bRestrictStore = b.bRestrictStore;
    m_bListenToJoinRequests = b.bListenToJoinRequests;
    m_nPartyX = static_cast<LONG>(b.nPartyX);
    m_nPartyY = static_cast<LONG>(b.nPartyY);
    const DWORD nRange = b.nTovaniRange;
    const DWORD nType = b.nVessikType;
    const char* szArea = reinterpret_cast<const char*>(b.abArea);
    // The text ends at the first zero byte or at the stated length, whichever comes first: a
    // length of 6 with a zero at index 4 gives 4 characters, and a name that fills the block is
    // still read within it.
    m_sPartyArea = CString(szArea, static_cast<int>(strnlen(szArea, b.nAreaLength)));
    m_nDifficultyLevel = static_cast<LONG>(b.nDifficultyLevel);
    m_nDifficultyModifier = static_cast<LONG>(b.nDifficultyModifier);
    m_nDifficultyModifierCopy = static_cast<LONG>(b.nDifficultyModifierCopy);
    if (pGame != nullptr) {
        // The names cross over: m_nDifficultyModifier goes to the game's multiplier, and the copy
        // goes to the game's modifier. TakeGameDifficulty uses the same pairing in the other
        // direction, so the two must be changed together.
        pGame->m_cOptions.m_nDifficultyLevel = m_nDifficultyLevel;
        pGame->m_cOptions.m_nDifficultyMultiplier = m_nDifficultyModifier;
        pGame->m_cOptions.m_nDifficultyModifier = m_nDifficultyModifierCopy;
    }

    // The players the host has kicked leave here too; a list naming this
    // machine is no reason to remove itself.
    for (DWORD nId : anKicked) {
        if (nId != 0 && nId != nLocal && pNet != nullptr) pNet->KickPlayer(nId, TRUE);
    }

    // Character status: a copy is held exactly while the status is present.
    int nHostSlot = CKestraMessage::GetHostSlot();
    CKestraMessage* pLayer = MessageLayer();
    for (int i = 0; i < MAX_CHARACTERS; i++) {
        BYTE nNew = abStatus[i];
        BYTE nOld = m_pbCharacterStatus[i];
        // An unchanged status costs nothing, so repeated broadcasts do not fetch a character
        // again. Empty to present may demand a copy, present to editing clears the one held here,
        // and editing to empty only stores the new status.
        if (nNew == nOld) continue;
        if (nNew == STATUS_PRESENT) {
            // A machine that has already joined demands the character only while character
            // arbitration is on; before joining it demands it in either case.
            if ((!m_bJoined || m_bCharacterArbitration) && pLayer != nullptr) {
                pLayer->DemandCharacterSlot(i, FALSE, nHostSlot);
            }
        } else if (nOld == STATUS_PRESENT) {
            ClearGameCharacterSlot(i);
        }
        m_pbCharacterStatus[i] = nNew;
    }

    // The session runs at the lowest "Tovani Range" and "Vessik Type" of all
    // players: the host hears of a lower one of ours.
    if (pGame != nullptr) {
        CGameOptions& o = pGame->m_cOptions;
        BOOL bChanged = FALSE;
        DWORD nSendRange = 0, nSendType = 0;
        if (static_cast<DWORD>(o.m_nTovaniRange) < nRange) {
            nSendRange = static_cast<DWORD>(o.m_nTovaniRange);
            nSendType = static_cast<DWORD>(o.m_nVessikType);
            bChanged = TRUE;
        }
        o.m_nTovaniRange = static_cast<LONG>(nRange);
        if (static_cast<DWORD>(o.m_nVessikType) < nType) {
            nSendRange = static_cast<DWORD>(o.m_nTovaniRange);
            nSendType = static_cast<DWORD>(o.m_nVessikType);
            bChanged = TRUE;
        }
        o.m_nVessikType = 0;
        if (bChanged && pLayer != nullptr) pLayer->SendLowerGameOptions(nSendRange, nSendType);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Permissions

BYTE CMultiplayerSettings::GetPermission(int nPlayerSlot, int nPermission) {
    if (nPlayerSlot < DEFAULT_SLOT || nPlayerSlot >= MAX_PLAYERS || !CGamePermission::IsValidIndex(nPermission)) {
        return 0;
    }
    CSingleLock lock(&m_csSettings, TRUE);
    if (nPlayerSlot == DEFAULT_SLOT || PlayerIdOf(nPlayerSlot) == 0) {
        return m_cDefaultPermissions.GetPermission(nPermission);
    }
    return m_pPlayerPermissions[nPlayerSlot].GetPermission(nPermission);
}

// Goes by the slot number alone and does not ask whether a player holds it; any number out of
// range gives the default set. The set is returned by value, so the caller works on a copy once
// the lock is gone.
CGamePermission CMultiplayerSettings::GetPermissionSet(int nPlayerSlot) {
    CSingleLock lock(&m_csSettings, TRUE);
    if (nPlayerSlot >= 0 && nPlayerSlot < MAX_PLAYERS) return m_pPlayerPermissions[nPlayerSlot];
    return m_cDefaultPermissions;
}

void CMultiplayerSettings::SetPermission(int nPlayerSlot, int nPermission, BYTE bValue, BOOL bBroadcast) {
    TK_ASSERT(CGamePermission::IsValidIndex(nPermission));
    TK_ASSERT(nPlayerSlot >= DEFAULT_SLOT && nPlayerSlot < MAX_PLAYERS);
    if (!SessionOpen()) return;
    CKestraMessage* pLayer = MessageLayer();
    // A guest changes nothing of its own here. It names the player by id, since the host numbers
    // its slots differently, and sees the effect when the host's settings arrive.
    if (!Hosting()) {
        if (pLayer != nullptr) pLayer->RequestPermission(PlayerIdOf(nPlayerSlot), nPermission, bValue);
        return;
    }
    {
        CSingleLock lock(&m_csSettings, TRUE);
        DWORD nId = PlayerIdOf(nPlayerSlot);
        // DEFAULT_SLOT and an empty slot have id 0, so a change aimed at either goes to the
        // default set.
        CGamePermission& cSet = nId != 0 ? m_pPlayerPermissions[nPlayerSlot] : m_cDefaultPermissions;
        // The host can never lose a right.
        CNetwork* pNet = Network();
        if (nId != 0 && pNet != nullptr && nPlayerSlot == pNet->GetLocalSlot()) {
            bValue = 1;
            if (CVntGame* pGame = Game()) pGame->m_cPermission.SetPermission(nPermission, 1);
        }
        cSet.SetPermission(nPermission, bValue);
        // Some rights bring others along: granting LEADER turns on the whole set, and granting
        // BUY_SELL turns on DIALOG. Withdrawing a right clears only the one named, so taking
        // LEADER away leaves the rest as they are.
        if (bValue && nPermission == CGamePermission::LEADER) {
            for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) cSet.SetPermission(i, 1);
        }
        if (bValue && nPermission == CGamePermission::BUY_SELL) cSet.SetPermission(CGamePermission::DIALOG, 1);
    }
    if (bBroadcast) Broadcast();
}

// Overwrites the slot's whole set with the defaults, on the host only; a guest's call is dropped
// without a request to the host.
void CMultiplayerSettings::ApplyDefaultPermissions(int nPlayerSlot, BOOL bBroadcast) {
    if (!Hosting() || nPlayerSlot < 0 || nPlayerSlot >= MAX_PLAYERS) return;
    {
        CSingleLock lock(&m_csSettings, TRUE);
        for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) {
            m_pPlayerPermissions[nPlayerSlot].SetPermission(i, m_cDefaultPermissions.GetPermission(i));
        }
    }
    if (bBroadcast) Broadcast();
}

// ---------------------------------------------------------------------------
// Ready players

BOOL CMultiplayerSettings::IsPlayerIdReady(DWORD nPlayerId) {
    CSingleLock lock(&m_csSettings, TRUE);
    for (DWORD nId : m_pnPlayerReady) {
        if (nId == nPlayerId) return TRUE;
    }
    return FALSE;
}

BOOL CMultiplayerSettings::GetPlayerReady(int nPlayerSlot) {
    TK_ASSERT_MSG(((nPlayerSlot >= 0) && (nPlayerSlot < MAX_PLAYERS)),
                  "CMultiplayerSettings::GetPlayerReady: Bad Player Slot.");
    return IsPlayerIdReady(PlayerIdOf(nPlayerSlot));
}

// The ready list holds ids in no particular slot order, with 0 for a free entry. FALSE means only
// that the list was full; a request passed to the host, or a call without an open session, returns
// TRUE.
BOOL CMultiplayerSettings::SetPlayerReady(DWORD nPlayerId, BYTE bReady, BOOL bBroadcast) {
    if (!SessionOpen()) return TRUE;
    if (!Hosting()) {
        if (CKestraMessage* pLayer = MessageLayer()) pLayer->RequestPlayerReady(nPlayerId, bReady);
        return TRUE;
    }
    BOOL bChanged = FALSE;
    {
        CSingleLock lock(&m_csSettings, TRUE);
        if (bReady) {
            int nFree = -1;
            BOOL bFound = FALSE;
            // The loop runs to the end even after finding a free entry, because the id may stand
            // further on. With a list starting 7, 0, 9, player 5 goes into the second entry, while
            // player 9 is found in the third and not added twice.
            for (int i = 0; i < MAX_PLAYERS; i++) {
                if (m_pnPlayerReady[i] == 0 && nFree < 0) nFree = i;
                if (m_pnPlayerReady[i] == nPlayerId) bFound = TRUE;
            }
            if (bFound) return TRUE;
            // Every entry names another player: the list lost track of one
            // that left. The request is refused rather than the program ended.
            if (nFree < 0) {
                PeerLog("CMultiplayerSettings::SetPlayerReady: No blank slot for new player %u", nPlayerId);
                return FALSE;
            }
            m_pnPlayerReady[nFree] = nPlayerId;
            bChanged = TRUE;
        } else {
            // No early exit, so the id is gone from the list afterwards even if it stood there
            // more than once.
            for (DWORD& nId : m_pnPlayerReady) {
                if (nId == nPlayerId) {
                    nId = 0;
                    bChanged = TRUE;
                }
            }
        }
    }
    if (bChanged && bBroadcast) Broadcast();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Party characters

int CMultiplayerSettings::GetCharacterControlledByPlayer(int nCharacterSlot) {
    TK_ASSERT_MSG(((nCharacterSlot >= 0) && (nCharacterSlot < MAX_CHARACTERS)),
                  "CMultiplayerSettings::GetCharacterControlledByPlayer: Bad Character Slot.");
    CNetwork* pNet = Network();
    DWORD nId = GetCharacterControllerId(nCharacterSlot);
    return pNet != nullptr ? pNet->FindPlayerLocationByID(nId, FALSE) : -1;
}

DWORD CMultiplayerSettings::GetCharacterControllerId(int nCharacterSlot) {
    TK_ASSERT(IsCharacterSlot(nCharacterSlot));
    CSingleLock lock(&m_csSettings, TRUE);
    return m_pnCharacterControlledByPlayer[nCharacterSlot];
}

// On the host, hands a character to another player in a fixed order: out of the store, data
// exchanged, controller id replaced, settings broadcast, and finally control of the game object
// given away. Calling it for the present controller skips the first three steps but still
// broadcasts and gives control.
void CMultiplayerSettings::SetCharacterControlledByPlayer(int nCharacterSlot, int nPlayerSlot, BOOL bBroadcast,
                                                          BOOL bExchange) {
    TK_ASSERT_MSG(((nCharacterSlot >= 0) && (nCharacterSlot < MAX_CHARACTERS)),
                  "CMultiplayerSettings::SetCharacterControlledByPlayer: Bad Character Slot.");
    TK_ASSERT_MSG(((nPlayerSlot >= -1) && (nPlayerSlot < MAX_PLAYERS)),
                  "CMultiplayerSettings::SetCharacterControlledByPlayer: Bad player slot.");
    if (!SessionOpen()) return;
    CKestraMessage* pLayer = MessageLayer();
    DWORD nPlayerId = PlayerIdOf(nPlayerSlot);
    if (!Hosting()) {
        // A character the player holds already (a guest taking the one it
        // just imported into its own slot) asks the host for nothing: only
        // a player with the Leader right may ask, and the answer would
        // change nothing.
        if (pLayer != nullptr && GetCharacterControllerId(nCharacterSlot) != nPlayerId) {
            pLayer->RequestCharacterControl(nPlayerId, nCharacterSlot, bBroadcast, bExchange);
        }
        return;
    }
    // Id 0 comes from slot -1 or an empty slot, so a character on the host cannot be left without
    // a controller this way. One being edited stays with the player who edits it.
    if (nPlayerId == 0 || GetCharacterStatus(nCharacterSlot) == STATUS_EDITING) return;
    CVntGame* pGame = Game();
    BOOL bGameLoaded = pGame != nullptr && pGame->m_bGameLoaded;
    if (GetCharacterControllerId(nCharacterSlot) != nPlayerId) {
        if (bGameLoaded) {
            // The character leaves any store before it changes hands.
            LONG nId = pGame->GetCharacterSlot(nCharacterSlot);
            if (nId != CGameObjectArray::INVALID_INDEX) {
                // The message tells the other machines, and the code below makes the same change
                // on this machine's object.
                g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSetInStore(nId, nId, 0, 1), 0);
                CGameObject* pObject = nullptr;
                const BYTE nResult =
                    pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
                // The object is changed only under a deny lock, and that lock is released only
                // when it was granted. The type is tested before the cast because the id alone
                // does not prove that a sprite is behind it.
                if (nResult == CGameObjectArray::SUCCESS) {
                    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
                        static_cast<CGameSprite*>(pObject)->SetInStore(0, 0);
                    }
                    pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
                }
            }
        }
        // The exchange happens while the old controller is still on record. Once the id below is
        // replaced, the character would already count as the new player's.
        if (GetCharacterStatus(nCharacterSlot) == STATUS_PRESENT && bExchange && pLayer != nullptr) {
            pLayer->RequestCharacterUpdates(FALSE, nCharacterSlot, FALSE);
            pLayer->SendCharacterUpdates(FALSE, nCharacterSlot, FALSE);
        }
        CSingleLock lock(&m_csSettings, TRUE);
        m_pnCharacterControlledByPlayer[nCharacterSlot] = nPlayerId;
    }
    TK_ASSERT(m_pnCharacterControlledByPlayer[nCharacterSlot] != 0);
    if (bBroadcast) Broadcast();
    // With character arbitration on, control of the object is not given out here; only the
    // recorded controller changes.
    if (!m_bCharacterArbitration && bGameLoaded && pLayer != nullptr) {
        pLayer->GiveObjectControl(pGame->GetCharacterSlot(nCharacterSlot), nPlayerSlot);
    }
}

BYTE CMultiplayerSettings::GetCharacterReady(int nCharacterSlot) {
    TK_ASSERT_MSG(((nCharacterSlot >= 0) && (nCharacterSlot < MAX_CHARACTERS)),
                  "CMultiplayerSettings::GetCharacterReady: Bad Character Slot.");
    CSingleLock lock(&m_csSettings, TRUE);
    return m_pbCharacterReady[nCharacterSlot];
}

void CMultiplayerSettings::SetCharacterReady(int nCharacterSlot, BYTE bReady, BOOL bBroadcast) {
    TK_ASSERT_MSG(((nCharacterSlot >= 0) && (nCharacterSlot < MAX_CHARACTERS)),
                  "CMultiplayerSettings::SetCharacterReady: Bad Character Slot.");
    if (!SessionOpen()) return;
    if (!Hosting()) {
        if (CKestraMessage* pLayer = MessageLayer()) pLayer->RequestCharacterReady(nCharacterSlot, bReady);
        return;
    }
    {
        CSingleLock lock(&m_csSettings, TRUE);
        m_pbCharacterReady[nCharacterSlot] = bReady != 0 ? 1 : 0;
    }
    if (bBroadcast) Broadcast();
}

BYTE CMultiplayerSettings::GetCharacterStatus(int nCharacterSlot) {
    TK_ASSERT_MSG(((nCharacterSlot >= 0) && (nCharacterSlot < MAX_CHARACTERS)),
                  "CMultiplayerSettings::GetCharacterStatus: Bad Character Slot.");
    CSingleLock lock(&m_csSettings, TRUE);
    return m_pbCharacterStatus[nCharacterSlot];
}

// Turns an event reported for a character into its status. The host decides; a guest may report
// only on a character that it controls itself, and any other call from it is dropped.
void CMultiplayerSettings::SignalCharacterStatus(int nCharacterSlot, BYTE nSignal, BOOL bKeep, BOOL bBroadcast) {
    TK_ASSERT_MSG(((nCharacterSlot >= 0) && (nCharacterSlot < MAX_CHARACTERS)),
                  "CMultiplayerSettings::SignalCharacterStatus: Bad Character Slot.");
    if (!SessionOpen()) return;
    CNetwork* pNet = Network();
    CKestraMessage* pLayer = MessageLayer();
    int nController = GetCharacterControlledByPlayer(nCharacterSlot);
    if (!Hosting()) {
        if (pLayer != nullptr && nController == pNet->GetLocalSlot()) {
            pLayer->RequestCharacterStatus(nCharacterSlot, nSignal);
        }
        return;
    }
    BOOL bHostControls = nController >= 0 && nController == pNet->GetLocalSlot();
    {
        CSingleLock lock(&m_csSettings, TRUE);
        // Every signal withdraws the ready mark, even one that the switch does not know, because
        // the character may no longer be the one the player agreed to.
        m_pbCharacterReady[nCharacterSlot] = 0;
        switch (nSignal) {
            case SIGNAL_EDITING:
                m_pbCharacterStatus[nCharacterSlot] = STATUS_EDITING;
                // The host's game drops its copy when another player edits the character, since
                // that copy is about to be outdated. It stays if the host is the one editing.
                if (!bHostControls) ClearGameCharacterSlot(nCharacterSlot);
                break;
            case SIGNAL_DONE:
            case SIGNAL_RECEIVED:
                // The character counts as present only when the host has it, by controlling it or
                // by the caller's word through bKeep. Otherwise this branch leaves the status as
                // it was and asks the controller for the character.
                if (bHostControls || bKeep) {
                    m_pbCharacterStatus[nCharacterSlot] = STATUS_PRESENT;
                } else if (pLayer != nullptr) {
                    pLayer->DemandCharacterSlot(nCharacterSlot, FALSE, nController);
                }
                break;
            case SIGNAL_EMPTY:
            case SIGNAL_GONE:
                m_pbCharacterStatus[nCharacterSlot] = STATUS_EMPTY;
                if (!bHostControls) ClearGameCharacterSlot(nCharacterSlot);
                break;
            default:
                break;
        }
    }
    if (bBroadcast) Broadcast();
}

// Puts each character under one player for a while and remembers who had it. There is room for one
// saved set, so a second save before a restore would remember the temporary controller instead of
// the real ones.
void CMultiplayerSettings::SaveCharacterControllers(DWORD nPlayerId) {
    CSingleLock lock(&m_csSettings, TRUE);
    for (int i = 0; i < MAX_CHARACTERS; i++) {
        m_pnSavedCharacterControlledByPlayer[i] = m_pnCharacterControlledByPlayer[i];
        m_pnCharacterControlledByPlayer[i] = nPlayerId;
    }
}

// Brings back the last saved set. If nothing was ever saved, that set is all zero and each
// character ends up without a controller.
void CMultiplayerSettings::RestoreCharacterControllers() {
    CSingleLock lock(&m_csSettings, TRUE);
    memcpy(m_pnCharacterControlledByPlayer, m_pnSavedCharacterControlledByPlayer,
           sizeof(m_pnCharacterControlledByPlayer));
}

int CMultiplayerSettings::GetNumPlayersViewingOwnCharacter() {
    CSingleLock lock(&m_csSettings, TRUE);
    int nCount = 0;
    for (int n = 0; n < MAX_PLAYERS; n++) {
        BYTE c = m_pnCharacterSlotBeingViewed[n];
        if (c != NOT_VIEWING && IsCharacterSlot(c) && m_pnPlayerReady[n] == m_pnCharacterControlledByPlayer[c]) {
            nCount++;
        }
    }
    return nCount;
}

// Records which character a player has on view; -1 means none. A request for a character that is
// missing, dead or not a sprite is not refused but stored as -1, so the player's earlier view is
// cleared as well.
void CMultiplayerSettings::SetCharacterSlotBeingViewed(DWORD nPlayerId, int nCharacterSlot) {
    if (nCharacterSlot != -1) {
        // Only a reachable party member that still lives can be viewed.
        CVntGame* pGame = Game();
        // The range tests come before the lookup, so a bad slot never reaches GetCharacterSlot.
        // The object is then read under a share lock, and whether it lives is worked out before
        // the lock is released.
        LONG nId = pGame != nullptr && IsCharacterSlot(nCharacterSlot) && nCharacterSlot < pGame->m_nCharacters
                       ? pGame->GetCharacterSlot(nCharacterSlot)
                       : CGameObjectArray::INVALID_INDEX;
        CGameObject* pObject = nullptr;
        BYTE nResult = CGameObjectArray::BAD_INDEX;
        if (nId != CGameObjectArray::INVALID_INDEX) {
            nResult = pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
        }
        BOOL bAlive = FALSE;
        if (nResult == CGameObjectArray::SUCCESS) {
            bAlive = pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
                     static_cast<CGameSprite*>(pObject)->GetBaseHitPoints() > 0;
            pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        }
        if (!bAlive) nCharacterSlot = -1;
    }
    TK_ASSERT(nCharacterSlot >= -1 && nCharacterSlot < MAX_CHARACTERS);
    CNetwork* pNet = Network();
    int nSlot = pNet != nullptr ? pNet->FindPlayerLocationByID(nPlayerId, TRUE) : -1;
    if (nSlot < 0) return;
    CSingleLock lock(&m_csSettings, TRUE);
    // The cast turns -1 into 255, so a reader of this array sees an unsigned byte and never a
    // negative slot.
    m_pnCharacterSlotBeingViewed[nSlot] = static_cast<BYTE>(nCharacterSlot);
}

void CMultiplayerSettings::ClearCharacterSlotsBeingViewed() {
    CSingleLock lock(&m_csSettings, TRUE);
    for (BYTE& b : m_pnCharacterSlotBeingViewed) b = NOT_VIEWING;
}

BYTE CMultiplayerSettings::GetCharacterSlotBeingViewed(int nPlayerSlot) {
    if (nPlayerSlot < 0 || nPlayerSlot >= MAX_PLAYERS) return NOT_VIEWING;
    CSingleLock lock(&m_csSettings, TRUE);
    return m_pnCharacterSlotBeingViewed[nPlayerSlot];
}

void CMultiplayerSettings::ClearGameCharacterSlot(int nCharacterSlot) {
    if (CVntGame* pGame = Game()) pGame->ClearCharacterSlot(nCharacterSlot);
}

// ---------------------------------------------------------------------------
// Session values

void CMultiplayerSettings::SetImportingCharacters(BYTE nBits) {
    TK_ASSERT(nBits == (IMPORT_ALL) || nBits == (IMPORT_EXPERIENCE | IMPORT_STATISTICS) ||
              nBits == (IMPORT_STATISTICS));
    if (!SessionOpen()) return;
    if (!Hosting()) {
        if (CKestraMessage* pLayer = MessageLayer()) pLayer->RequestImportingCharacters(nBits);
        return;
    }
    {
        CSingleLock lock(&m_csSettings, TRUE);
        m_nImportingBitField = nBits;
    }
    Broadcast();
}

void CMultiplayerSettings::SetRestrictStore(BYTE bValue) {
    if (!SessionOpen()) return;
    if (!Hosting()) {
        if (CKestraMessage* pLayer = MessageLayer()) pLayer->RequestRestrictStore(bValue);
        return;
    }
    {
        CSingleLock lock(&m_csSettings, TRUE);
        m_bRestrictStore = bValue != 0 ? 1 : 0;
    }
    Broadcast();
}

// The value is needed in three places: the shared settings, the network object that answers join
// requests, and the session description that others see. The network is given the flag before the
// description is renewed.
void CMultiplayerSettings::SetListenToJoinRequests(BYTE bValue, BOOL bBroadcast) {
    if (!SessionOpen()) return;
    if (!Hosting()) {
        if (CKestraMessage* pLayer = MessageLayer()) pLayer->RequestListenToJoinRequests(bValue);
        return;
    }
    {
        CSingleLock lock(&m_csSettings, TRUE);
        m_bListenToJoinRequests = bValue != 0 ? 1 : 0;
    }
    CNetwork* pNet = Network();
    pNet->SetListenToJoinRequests(bValue != 0);
    pNet->SetSessionDescription();
    if (bBroadcast) Broadcast();
}

// Sets the flag on whichever machine calls it, with no session check and no request to the host.
// Only the host passes it on, in a message of its own instead of a full settings body.
// SetGameLoaded works the same way.
void CMultiplayerSettings::SetCharacterArbitration(BYTE bValue) {
    {
        CSingleLock lock(&m_csSettings, TRUE);
        m_bCharacterArbitration = bValue != 0 ? 1 : 0;
    }
    if (Hosting()) {
        if (CKestraMessage* pLayer = MessageLayer()) pLayer->SendCharacterArbitration(m_bCharacterArbitration);
    }
}

void CMultiplayerSettings::SetGameLoaded(BYTE bValue) {
    {
        CSingleLock lock(&m_csSettings, TRUE);
        m_bGameLoaded = bValue != 0 ? 1 : 0;
    }
    if (Hosting()) {
        if (CKestraMessage* pLayer = MessageLayer()) pLayer->SendGameLoaded(m_bGameLoaded);
    }
}

// Only the host's party location counts, so a guest's call is dropped without a request. The name
// is cut to MAX_AREA_NAME because Marshal copies it into a block of that size and receivers refuse
// a larger length.
void CMultiplayerSettings::SetPartyLocation(const CString& sArea, LONG nX, LONG nY) {
    if (!Hosting()) return;
    {
        CSingleLock lock(&m_csSettings, TRUE);
        m_sPartyArea = sArea.GetLength() > MAX_AREA_NAME ? sArea.Left(MAX_AREA_NAME) : sArea;
        m_nPartyX = nX;
        m_nPartyY = nY;
    }
    Broadcast();
}

// Takes another player's lower values into the host's game options. Each option can only go down:
// with a range of 5, an incoming 3 is taken and broadcast, while a 7 changes nothing. The two are
// judged separately, and one broadcast covers both.
void CMultiplayerSettings::LowerGameOptions(DWORD nTovaniRange, DWORD nVessikType) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !Hosting()) return;
    CGameOptions& o = pGame->m_cOptions;
    BOOL bLowered = FALSE;
    // The settings body reads the two options, on whichever thread a
    // player's departure broadcasts it.
    CSingleLock lock(&m_csSettings, TRUE);
    if (nVessikType < static_cast<DWORD>(o.m_nVessikType)) {
        o.m_nVessikType = static_cast<LONG>(nVessikType);
        bLowered = TRUE;
    }
    if (nTovaniRange < static_cast<DWORD>(o.m_nTovaniRange)) {
        o.m_nTovaniRange = static_cast<LONG>(nTovaniRange);
        bLowered = TRUE;
    }
    // Released by hand because the lock lives to the end of the function and would otherwise be
    // held during the broadcast.
    lock.Unlock();
    if (bLowered) Broadcast();
}

// Copies the host game's difficulty into the settings without sending anything; it reaches the
// guests with the next settings body. The crossed names match the assignments in Unmarshal.
void CMultiplayerSettings::TakeGameDifficulty() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !SessionOpen() || !Hosting()) return;
    CSingleLock lock(&m_csSettings, TRUE);
    m_nDifficultyLevel = pGame->m_cOptions.m_nDifficultyLevel;
    m_nDifficultyModifier = pGame->m_cOptions.m_nDifficultyMultiplier;
    m_nDifficultyModifierCopy = pGame->m_cOptions.m_nDifficultyModifier;
}

// ---------------------------------------------------------------------------
// A player leaves

void CMultiplayerSettings::OnPlayerLeave(DWORD nPlayerId) {
    // Id 0 marks free ready entries and characters without a controller. Letting it through would
    // hand each such character to the host.
    if (nPlayerId == 0) return;
    // Cleans up after a departed player: the ready entry goes, the characters pass to the host,
    // and so do a held dialog and store. Flags carry the last two out of the locked block, so the
    // dialog and screen code is called without the settings lock. Nothing is broadcast here.
    DWORD nHostId = CKestraMessage::GetHostId();
    CVntGame* pGame = Game();
    BOOL bDialogPassed = FALSE;
    BOOL bStorePassed = FALSE;
    {
        CSingleLock lock(&m_csSettings, TRUE);
        for (DWORD& nId : m_pnPlayerReady) {
            if (nId == nPlayerId) nId = 0;
        }
        for (int i = 0; i < MAX_CHARACTERS; i++) {
            if (m_pnCharacterControlledByPlayer[i] != nPlayerId) continue;
            m_pnCharacterControlledByPlayer[i] = nHostId;
            BOOL bGameSlotEmpty = pGame == nullptr || pGame->GetCharacterSlot(i) == CGameObjectArray::INVALID_INDEX;
            // A character that was being edited, or that is marked present but has no object in
            // this game, left with its player, so the slot becomes empty. A present character with
            // an object here stays in the party under the host.
            if (m_pbCharacterStatus[i] == STATUS_EDITING ||
                (m_pbCharacterStatus[i] == STATUS_PRESENT && bGameSlotEmpty)) {
                m_pbCharacterStatus[i] = STATUS_EMPTY;
            }
        }
        // The dialog and the store the leaver held pass to the host.
        if (Hosting()) {
            if (m_nDialogOwner == nPlayerId) {
                m_nDialogOwner = nHostId;
                // The count belonged to the leaver's conversation, so the new owner starts again
                // from 0.
                m_nDialogCounter = 0;
                bDialogPassed = TRUE;
            }
            if (m_bStoreLocked && m_nStoreOwner == nPlayerId) {
                m_nStoreOwner = nHostId;
                bStorePassed = TRUE;
            }
        }
    }
    // The host, which watched the leaver's conversation, now leads it.
    if (bDialogPassed) CGameDialog::OnReplyControlPassedHere();
    // Its store screen is told here and follows on the next session pass,
    // on the update thread.
    if (bStorePassed && g_pKestraTalvik != nullptr) {
        // The cast gives null if the screen is absent or of another type, and the notice is then
        // skipped.
        if (auto* pStore = dynamic_cast<CScreenStoreDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE))) {
            pStore->m_bChangedHands = 1;
        }
    }
    // Comes last and outside the block above because it takes the settings lock itself. The -1
    // skips the object checks and just clears the leaver's view, provided the network still finds
    // a slot for the id.
    SetCharacterSlotBeingViewed(nPlayerId, -1);
}
