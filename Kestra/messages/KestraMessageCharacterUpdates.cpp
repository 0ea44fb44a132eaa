// Party characters kept current between the players: a player asks the
// controller of a slot for its character ('P' 'U') and rebuilds its own copy
// in place from the answer ('P' 'u'), under the same object id and where the
// copy stood; a controller may push 'P' 'u' to everyone unasked. The timed
// effects of a creature are fetched the same way ('P' 'F' / 'P' 'f') before a
// save.
//
// 'P' 'u' body: the 16-bit slot, a present byte (0: nothing follows), the
// 310-byte statistics block, the 16-bit animation id, the 16-bit count k of
// portrait icons and k 32-bit icons, the 384-byte saved-game record (its
// creature-data offset 701 + 4k counted from the body, and the data's size
// c), the c bytes of the creature file, then the 32-bit length t of the name
// text and the t bytes. A slot outside the party, an offset, size or count
// other than the body's, or a length past the end is refused whole; so is an
// answer from anyone but the character's controller or the host.
//
// 'P' 'F' body: the creature's controller id and its object id there; 'P'
// 'f' the same pair, then the timed effects as stored records of 264 bytes.
#include <cstring>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "WinTime.h"
#include "animations/GameAnimationType.h"
#include "base/TkReader.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffectList.h"
#include "game/GameAccess.h"
#include "game/GameSaveCharacter.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "rules/DerivedStats.h"
#include "screens/KestraScreenDoor.h"
#include "strings/TkTlkTable.h"
#include "ui/UIControlBase.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

using KestraMessageBody::Put16;
using KestraMessageBody::Put32;
using KestraMessageBody::PutText;

using M = CKestraMessage;

constexpr DWORD SLOT_PACKET = M::HEADER_LENGTH + 2;
constexpr DWORD STATS_AT = M::HEADER_LENGTH + 3;
constexpr DWORD ANIMATION_AT = STATS_AT + CDERIVEDSTATS_BLOCK_SIZE;
constexpr DWORD ICON_COUNT_AT = ANIMATION_AT + 2;
constexpr DWORD ICONS_AT = ICON_COUNT_AT + 2;
constexpr DWORD RECORD_SIZE = sizeof(CGameSaveCharacter);
constexpr DWORD EFFECTS_AT = M::HEADER_LENGTH + 8;
constexpr DWORD STORED_EFFECT_SIZE = 264;
// More icons than any creature shows: a count past it is a lie.
constexpr WORD MAX_ICONS = 256;
constexpr SHORT SEQUENCE_NONE = 10;
constexpr LONG STRREF_REQUESTING = 19714;
constexpr LONG STRREF_SENDING = 19715;
constexpr DWORD PROGRESS_PER_SLOT = 500000;
// How long a creature's effects are waited for.
constexpr DWORD EFFECTS_WAIT_MS = 5000;
// The search map's cells: a character is not jumped within one.
constexpr LONG CELL_W = 16;
constexpr LONG CELL_H = 12;

BOOL ValidSlot(LONG nSlot) { return nSlot >= 0 && nSlot < CVNTGAME_MAX_CHARACTERS; }

// The update thread's exclusive access, retried while another thread holds
// the object; null on any other refusal.
CGameSprite* DenySprite(CVntGame* pGame, LONG nId) {
    CGameObject* pObject = nullptr;
    if (nId == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
            CGameObjectArray::SUCCESS) {
        return nullptr;
    }
    if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE) {
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        return nullptr;
    }
    return static_cast<CGameSprite*>(pObject);
}

// The progress of a call that asks or sends for several slots.
class CSlotProgress {
public:
    CSlotProgress(BOOL bProgress, LONG nStrRef) : m_bShow(bProgress && SessionOpen() && !PlaysAlone()), m_nStrRef(nStrRef) {}
    void BeforeMessage() {
        if (!m_bShow || m_bShown || g_pKestraTalvik == nullptr) return;
        m_bShown = TRUE;
        g_pKestraTalvik->m_cProgressBar.m_nStatusValue = m_nStrRef;
        g_pKestraTalvik->m_cProgressBar.m_bStatusFlag = 1;
    }
    void AfterSlot(CVntGame* pGame) {
        if (m_bShow) pGame->AdvanceProgressBar(PROGRESS_PER_SLOT);
    }
    ~CSlotProgress() {
        if (!m_bShown) return;
        g_pKestraTalvik->m_cProgressBar.m_bStatusFlag = 0;
        g_pKestraTalvik->m_cProgressScreen.Reset();
    }

private:
    BOOL m_bShow;
    LONG m_nStrRef;
    BOOL m_bShown = FALSE;
};

// A 'P' 'u' body read and checked whole before anything changes.
struct SCharacterUpdate {
    SHORT nSlot = -1;
    BYTE bPresent = 0;
    const BYTE* pStats = nullptr;
    WORD nAnimation = 0;
    std::vector<LONG> aIcons;
    CGameSaveCharacter cRecord;
    const BYTE* pCreature = nullptr;
    const char* pName = nullptr;
    DWORD nName = 0;
};

BOOL ReadCharacterUpdate(const BYTE* pPacket, DWORD nSize, SCharacterUpdate& u) {
    CReader r(pPacket, nSize);
    WORD nRawSlot = 0;
    if (pPacket == nullptr || !r.WordAt(M::HEADER_LENGTH, nRawSlot) || !r.ByteAt(M::HEADER_LENGTH + 2, u.bPresent)) {
        return FALSE;
    }
    u.nSlot = static_cast<SHORT>(nRawSlot);
    if (!ValidSlot(u.nSlot)) return FALSE;
    if (u.bPresent != 1) return nSize == M::HEADER_LENGTH + 3;
    WORD nIcons = 0;
    if (!r.HasRoom(STATS_AT, CDERIVEDSTATS_BLOCK_SIZE) || !r.WordAt(ANIMATION_AT, u.nAnimation) ||
        !r.WordAt(ICON_COUNT_AT, nIcons) || nIcons > MAX_ICONS || !r.HasRoomFor(ICONS_AT, nIcons, 4)) {
        return FALSE;
    }
    u.pStats = pPacket + STATS_AT;
    for (WORD i = 0; i < nIcons; i++) {
        DWORD n = 0;
        r.DwordAt(ICONS_AT + 4u * i, n);
        u.aIcons.push_back(static_cast<LONG>(n));
    }
    const DWORD nRecordAt = ICONS_AT + 4u * nIcons;
    // The creature data's offset counts from the body.
    const DWORD nCreatureInBody = nRecordAt + RECORD_SIZE - M::HEADER_LENGTH;
    DWORD nText = 0;
    if (!r.Seek(nRecordAt) || !r.ReadBytes(&u.cRecord, RECORD_SIZE) || u.cRecord.m_creatureOffset != nCreatureInBody ||
        !r.HasRoom(nRecordAt + RECORD_SIZE, u.cRecord.m_creatureSize) ||
        !r.DwordAt(nRecordAt + RECORD_SIZE + u.cRecord.m_creatureSize, nText) ||
        nText != nSize - (nRecordAt + RECORD_SIZE + u.cRecord.m_creatureSize + 4)) {
        return FALSE;
    }
    u.pCreature = pPacket + nRecordAt + RECORD_SIZE;
    u.nName = nText;
    u.pName = reinterpret_cast<const char*>(pPacket + nSize - nText);
    return TRUE;
}

// What a character that is rebuilt keeps of the copy it replaces.
struct SKeptPlace {
    BOOL bFound = FALSE;
    LONG bInStore = 0;
    BOOL bSelected = FALSE;
    LONG nRemotePlayer = 0;
    LONG nRemoteObject = 0;
    CGameArea* pArea = nullptr;
    POINT pos = {-1, -1};
    LONG nHeight = 0;
    BYTE nListType = 0;
    POSITION posVertList = nullptr;
    SHORT nSequence = SEQUENCE_NONE;
    SHORT nFacing = 0;
    SHORT nHitPoints = 0;
    BYTE bCountedInDark = 0;
    SHORT nObjectValue = 0;
};

// The name text an override holds for the character's name reference;
// replaced whole so that the rename shows everywhere the same.
void TakeNameText(CGameSprite* pSprite, const char* pText, DWORD nText) {
    if (nText == 0 || g_pKestraTalvik == nullptr) return;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    const DWORD nRef = static_cast<DWORD>(pSprite->GetNameRef());
    CString sHeld;
    if (cTlk.FetchOverride(nRef, sHeld)) cTlk.RemoveOverride(nRef);
    STR_RES cRes;
    cRes.szText = CString(pText, static_cast<int>(nText));
    cTlk.AddOverride(nRef, cRes);
}

// The store screen leaves a slot's portrait alone while its button is off.
BOOL StoreHidesPortrait(SHORT nSlot) {
    if (g_pKestraTalvik == nullptr) return FALSE;
    CTalvikScreen* pActive = g_pKestraTalvik->GetActiveScreen();
    if (pActive == nullptr || pActive != g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE)) return FALSE;
    CUIPanel* pPanel = static_cast<CKestraScreenDoor*>(pActive)->GetManager()->GetPanel(KESTRASCREEN_PANEL_PORTRAITS);
    CUIControlBase* pButton = pPanel != nullptr ? pPanel->GetControl(static_cast<DWORD>(nSlot)) : nullptr;
    return pButton != nullptr && !pButton->m_bActive;
}

}  // namespace

// ---- 'P' 'U' / 'P' 'u' ----

BOOL CKestraMessage::RequestCharacterUpdates(BOOL bAll, int nCharacterSlot, BOOL bProgress) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr) return FALSE;
    if (!bAll && !ValidSlot(nCharacterSlot)) return FALSE;
    CSlotProgress cProgress(bProgress, STRREF_REQUESTING);
    BOOL bAnswered = FALSE;
    for (int nSlot = bAll ? 0 : nCharacterSlot; nSlot <= (bAll ? CVNTGAME_MAX_CHARACTERS - 1 : nCharacterSlot);
         nSlot++) {
        const LONG nId = pGame->GetCharacterSlot(nSlot);
        CGameSprite* pSprite = DenySprite(pGame, nId);
        if (pSprite == nullptr) continue;
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        const int nController = pGame->m_cMultiplayerSettings.GetCharacterControlledByPlayer(nSlot);
        if (nController >= 0 && pNet->GetPlayerID(nController) == pNet->GetLocalPlayerID()) continue;
        cProgress.BeforeMessage();
        BOOL bDone = nController >= 0 && SendCharacterUpdateRequest(static_cast<SHORT>(nSlot), nController) &&
                     AwaitCharacterUpdate(nController);
        // A client asks the host for a character whose player did not answer.
        const int nHost = GetHostSlot();
        if (!bDone && !Hosting() && nHost >= 0 && nHost != nController && SessionOpen()) {
            bDone = SendCharacterUpdateRequest(static_cast<SHORT>(nSlot), nHost) && AwaitCharacterUpdate(nHost);
        }
        bAnswered |= bDone;
        cProgress.AfterSlot(pGame);
    }
    return bAnswered;
}

BOOL CKestraMessage::AwaitCharacterUpdate(int nPlayerSlot) {
    CNetwork* pNet = Network();
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    const DWORD nPlayer = pNet->GetPlayerID(nPlayerSlot);
    // The wait ends when the player leaves (its slot then holds someone else
    // or no one), and a player silent past the client time-out is dropped
    // rather than hold this machine for ever.
    const DWORD nStart = GetTickCount();
    for (;;) {
        const ULONGLONG nSeen = ArrivalsSeen();
        if (!SessionWaitGoesOn() || nPlayer == 0 || pNet->GetPlayerID(nPlayerSlot) != nPlayer) return FALSE;
        if (pNet->PeekSpecificMessage(sName, 'P', 'u')) break;
        if (GetTickCount() - nStart >= static_cast<DWORD>(m_nClientTimeout) * 1000u) {
            DropSilentPeer(sName);
            return FALSE;
        }
        HandleBlockingMessages();
        WaitOnePoll(nSeen);
    }
    DWORD nSize = 0;
    BYTE* pPacket = pNet->FetchSpecificMessage(sName, 'P', 'u', nSize);
    if (pPacket == nullptr) return FALSE;
    const BOOL bTaken = OnCharacterUpdate(static_cast<SHORT>(nPlayerSlot), pPacket, nSize);
    delete[] pPacket;
    return bTaken;
}

BOOL CKestraMessage::SendCharacterUpdateRequest(SHORT nSlot, int nPlayerSlot) {
    CNetwork* pNet = Network();
    if (!SessionOpen() || pNet == nullptr || !ValidSlot(nSlot) || nPlayerSlot < 0 ||
        nPlayerSlot >= CNETWORK_MAX_PLAYERS) {
        return FALSE;
    }
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    if (sName.IsEmpty()) return FALSE;
    const BYTE aBody[2] = {static_cast<BYTE>(nSlot & 0xFF), static_cast<BYTE>((nSlot >> 8) & 0xFF)};
    return Send(sName, CNetwork::SEND_SPECIAL, 'P', 'U', aBody, 2);
}

BOOL CKestraMessage::OnCharacterUpdateRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr || !CheckSize(pPacket, nSize, SLOT_PACKET, FALSE)) {
        return FALSE;
    }
    const SHORT nSlot = static_cast<SHORT>(pPacket[3] | (pPacket[4] << 8));
    if (!ValidSlot(nSlot) || nPlayerSlot < 0 || nPlayerSlot >= CNETWORK_MAX_PLAYERS) {
        PeerLog("Update of character slot %d asked by player slot %d refused", nSlot, nPlayerSlot);
        return FALSE;
    }
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    // An empty name would send the answer to everyone.
    if (sName.IsEmpty()) return FALSE;
    return SendCharacterUpdate(sName, nSlot, pGame->GetCharacterSlot(nSlot) != CGameObjectArray::INVALID_INDEX);
}

BOOL CKestraMessage::BuildCharacterUpdate(SHORT nSlot, BOOL bPresent, std::vector<BYTE>& aBody) {
    CVntGame* pGame = Game();
    aBody.assign({static_cast<BYTE>(nSlot & 0xFF), static_cast<BYTE>((nSlot >> 8) & 0xFF), 0});
    if (pGame == nullptr || !ValidSlot(nSlot) || !bPresent) return FALSE;
    const LONG nId = pGame->GetCharacterSlot(nSlot);
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    BOOL bBuilt = FALSE;
    CGameSprite* pSprite =
        pObject->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(pObject) : nullptr;
    // A character without a body to show cannot be rebuilt anywhere: it is
    // sent as not readable rather than ending the program.
    if (pSprite != nullptr && pSprite->m_animation.m_animation != nullptr) {
        BYTE* pStats = nullptr;
        LONG nStats = 0;
        pSprite->m_derivedStats.Marshal(&pStats, &nStats);
        std::vector<LONG> aIcons;
        for (POSITION pos = pSprite->m_portraitIcons.GetHeadPosition(); pos != nullptr;) {
            aIcons.push_back(static_cast<LONG>(reinterpret_cast<intptr_t>(pSprite->m_portraitIcons.GetNext(pos))));
        }
        if (aIcons.size() > MAX_ICONS) aIcons.resize(MAX_ICONS);
        CGameSaveCharacter cRecord;
        std::vector<BYTE> aFile;
        pSprite->MarshalSaveCharacter(cRecord, aFile, TRUE);
        const DWORD nIcons = static_cast<DWORD>(aIcons.size());
        cRecord.m_creatureOffset = ICONS_AT + 4 * nIcons + RECORD_SIZE - HEADER_LENGTH;
        cRecord.m_creatureSize = static_cast<DWORD>(aFile.size());
        CString sText;
        if (g_pKestraTalvik != nullptr) {
            g_pKestraTalvik->m_cTlkTable.FetchOverride(static_cast<DWORD>(pSprite->GetNameRef()), sText);
        }
        aBody.reserve(ICONS_AT + 4 * nIcons + RECORD_SIZE + aFile.size() + 4 + sText.GetLength());
        aBody[2] = 1;
        aBody.insert(aBody.end(), pStats, pStats + nStats);
        delete[] pStats;
        Put16(aBody, pSprite->m_animation.GetAnimationId());
        Put16(aBody, static_cast<WORD>(nIcons));
        for (LONG n : aIcons) Put32(aBody, static_cast<DWORD>(n));
        const BYTE* pRecord = reinterpret_cast<const BYTE*>(&cRecord);
        aBody.insert(aBody.end(), pRecord, pRecord + RECORD_SIZE);
        aBody.insert(aBody.end(), aFile.begin(), aFile.end());
        PutText(aBody, sText);
        // The other players now hold the character as it is, displays and
        // all: what its effects show from here on is news to them.
        pSprite->m_effectsEvaluated = TRUE;
        bBuilt = TRUE;
    }
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return bBuilt;
}

BOOL CKestraMessage::SendCharacterUpdate(const CString& sPlayerName, SHORT nSlot, BOOL bPresent) {
    if (!SessionOpen() || !ValidSlot(nSlot)) return FALSE;
    std::vector<BYTE> aBody;
    BuildCharacterUpdate(nSlot, bPresent, aBody);
    const DWORD dwFlags = CNetwork::SEND_SPECIAL | (sPlayerName.IsEmpty() ? CNetwork::SEND_ALL_PLAYERS : 0);
    return Send(sPlayerName, dwFlags, 'P', 'u', aBody.data(), static_cast<DWORD>(aBody.size()));
}

BOOL CKestraMessage::SendCharacterUpdates(BOOL bAll, int nCharacterSlot, BOOL bProgress) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr) return FALSE;
    if (!bAll && !ValidSlot(nCharacterSlot)) return FALSE;
    CSlotProgress cProgress(bProgress, STRREF_SENDING);
    BOOL bSent = FALSE;
    for (int nSlot = bAll ? 0 : nCharacterSlot; nSlot <= (bAll ? CVNTGAME_MAX_CHARACTERS - 1 : nCharacterSlot);
         nSlot++) {
        const LONG nId = pGame->GetCharacterSlot(nSlot);
        CGameSprite* pSprite = DenySprite(pGame, nId);
        if (pSprite == nullptr) continue;
        const BOOL bLocal = pSprite->m_remotePlayerID == static_cast<LONG>(pNet->GetLocalPlayerID());
        // The copies are rebuilt from the whole state: the effects are
        // evaluated again before the next draw.
        pSprite->m_bEvaluateEffects = TRUE;
        pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
        if (!bLocal && !Hosting()) continue;
        cProgress.BeforeMessage();
        bSent |= SendCharacterUpdate(CString(), static_cast<SHORT>(nSlot), TRUE);
        cProgress.AfterSlot(pGame);
    }
    return bSent;
}

BOOL CKestraMessage::OnCharacterUpdate(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr) return FALSE;
    SCharacterUpdate u;
    if (!ReadCharacterUpdate(pPacket, nSize, u)) {
        PeerLog("Character update of %u bytes from player slot %d refused: its slot, offsets or sizes do not hold",
                nSize, nPlayerSlot);
        return FALSE;
    }
    const LONG nOldId = pGame->GetCharacterSlot(u.nSlot);
    // Only the machine that holds the character's state, or the host, may
    // replace it.
    const DWORD nSender = nPlayerSlot >= 0 && nPlayerSlot < CNETWORK_MAX_PLAYERS ? pNet->GetPlayerID(nPlayerSlot) : 0;
    const int nController = pGame->m_cMultiplayerSettings.GetCharacterControlledByPlayer(u.nSlot);
    const BOOL bFromController = nController >= 0 && nSender != 0 && pNet->GetPlayerID(nController) == nSender;
    if (!IsFromHost(nPlayerSlot) && !bFromController) {
        PeerLog("Character update of slot %d from player slot %d refused: it is not its controller", u.nSlot,
                nPlayerSlot);
        return FALSE;
    }
    if (u.bPresent != 1) return TRUE;
    if (!CGameAnimationType::IsKnownId(u.nAnimation)) {
        PeerLog("Character update of slot %d refused: animation %04X is unknown", u.nSlot, u.nAnimation);
        return FALSE;
    }
    // A slot empty here has no id for the character to take.
    if (nOldId == CGameObjectArray::INVALID_INDEX) {
        PeerLog("Character update of slot %d refused: the slot is empty here", u.nSlot);
        return FALSE;
    }
    // The creature file is checked before the copy leaves its place: one
    // refused after that would leave the character in no area.
    CCreatureFileLayout cLayout;
    CString sFault;
    if (!cLayout.Read(u.pCreature, u.cRecord.m_creatureSize, sFault)) {
        PeerLog("Character update of slot %d from player slot %d refused: its creature file %s", u.nSlot, nPlayerSlot,
                static_cast<LPCSTR>(sFault));
        return FALSE;
    }
    SKeptPlace k;
    if (CGameSprite* pOld = DenySprite(pGame, nOldId)) {
        k.bFound = TRUE;
        k.bInStore = pOld->m_bInStore;
        if (k.bInStore) pOld->SetInStore(0, FALSE);
        k.bSelected = pOld->m_bSelected != 0;
        if (k.bSelected) pOld->Unselect();
        k.nRemotePlayer = pOld->m_remotePlayerID;
        k.nRemoteObject = pOld->m_remoteObjectID;
        k.pArea = pOld->m_pArea;
        k.pos = pOld->m_pos;
        k.nHeight = pOld->m_posZ;
        k.nListType = pOld->m_listType;
        k.posVertList = pOld->m_posVertList;
        k.nSequence = pOld->m_nSequence;
        k.nFacing = pOld->m_nDirection;
        k.nHitPoints = static_cast<SHORT>(pOld->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS) |
                                          (pOld->BaseStat(CGAMESPRITE_BASESTATS_HITPOINTS + 1) << 8));
        k.bCountedInDark = pOld->m_bCountedInDark;
        k.nObjectValue = pOld->m_nObjectValue;
        if (k.pArea != nullptr) {
            // The copy keeps its list entry: the rebuilt character takes it.
            const LONG bGlobal = pOld->m_bGlobal;
            pOld->m_bGlobal = TRUE;
            pOld->LeaveArea();
            pOld->m_bGlobal = bGlobal;
        }
        pGame->m_cObjectArray.ReleaseDeny(nOldId, CGameObjectArray::THREAD_ASYNCH);
    }
    if (!k.bFound) {
        PeerLog("Character update of slot %d refused: its character cannot be had", u.nSlot);
        return FALSE;
    }

    m_bBuildingObject = 1;
    CGameSprite* pNew = new CGameSprite(u.pCreature, u.cRecord.m_creatureSize, 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                        0x7FFFFFFF, -1, -1, 0);
    if (pNew->m_id == CGameObjectArray::INVALID_INDEX) {
        m_bBuildingObject = 0;
        delete pNew;
        PeerLog("Character update of slot %d: the character could not be built", u.nSlot);
        return FALSE;
    }
    const BOOL bPortrait = !StoreHidesPortrait(u.nSlot);
    if (bPortrait) pGame->EnablePortrait(u.nSlot, TRUE);
    u.cRecord.m_creatureOffset += HEADER_LENGTH;
    // The copy is placed below where the old one stood, never by the
    // record: a record naming an area would load it and place a second copy.
    u.cRecord.m_wFlags |= CGameSaveCharacter::FLAG_NO_AREA;
    pNew->UnmarshalSaveCharacter(u.cRecord, TRUE, FALSE);
    pNew->SetInStore(static_cast<BYTE>(k.bInStore), FALSE);
    // The record's point is where the controller has it.
    const POINT ptSent = pNew->m_pos;
    // The new character takes the old one's id; the registry deletes the old.
    m_bRemovingObject = 1;
    pGame->m_cObjectArray.DeleteWaiting(pNew->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
    m_bRemovingObject = 0;
    BYTE nSubstituted;
    do {
        nSubstituted = pGame->m_cObjectArray.Substitute(nOldId, CGameObjectArray::THREAD_ASYNCH, pNew);
    } while (nSubstituted == CGameObjectArray::SHARED || nSubstituted == CGameObjectArray::DENIED);
    m_bBuildingObject = 0;
    if (nSubstituted != CGameObjectArray::SUCCESS) {
        PeerLog("Character update of slot %d: the old character's entry is gone", u.nSlot);
        delete pNew;
        return FALSE;
    }
    CGameSprite* pSprite = DenySprite(pGame, nOldId);
    if (pSprite == nullptr) return TRUE;
    pSprite->m_derivedStats.Unmarshal(u.pStats, CDERIVEDSTATS_BLOCK_SIZE);
    pSprite->UnequipAll(TRUE);
    CGameAnimationType* pBody = CGameAnimationType::Create(u.nAnimation, pSprite->GetColorRangeValues(),
                                                           static_cast<WORD>(pSprite->m_nDirection & 0xF));
    if (pBody != nullptr) pSprite->m_animation.SetAnimationType(pBody);
    pSprite->EquipAll();
    pSprite->m_liveType.m_nInstance = nOldId;
    pSprite->m_startType = pSprite->m_liveType;
    pSprite->m_nObjectValue = k.nObjectValue;
    pSprite->m_id = nOldId;
    pSprite->m_remotePlayerID = k.nRemotePlayer;
    pSprite->m_remoteObjectID = k.nRemoteObject;
    if (k.pArea != nullptr) {
        m_bBuildingObject = 1;
        pSprite->SetPosition(k.pArea, k.pos.x, k.pos.y, k.nHeight, k.nListType, k.posVertList, k.bCountedInDark);
        m_bBuildingObject = 0;
        if (k.nSequence != SEQUENCE_NONE) {
            BYTE nSequence = static_cast<BYTE>(k.nSequence);
            pSprite->SetSequenceFromMessage(&nSequence);
            pSprite->SetSequence(nSequence);
            pSprite->SetDirection(k.nFacing);
        }
        // Within one cell of the search map the two machines agree closely
        // enough; farther off the character goes where its controller has it.
        const BOOL bOtherCell = ptSent.x / CELL_W != k.pos.x / CELL_W || ptSent.y / CELL_H != k.pos.y / CELL_H;
        if (k.nHitPoints > 0 && bOtherCell && ptSent.x >= 0 && ptSent.y >= 0) pSprite->JumpToPoint(ptSent, FALSE);
    }
    if (k.bSelected) pSprite->Select();
    pSprite->m_portraitIcons.RemoveAll();
    for (LONG n : u.aIcons) pSprite->m_portraitIcons.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(n)));
    TakeNameText(pSprite, u.pName, u.nName);
    pGame->m_cObjectArray.ReleaseDeny(nOldId, CGameObjectArray::THREAD_ASYNCH);
    if (bPortrait && g_pKestraTalvik != nullptr) {
        if (auto* pActive = dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen())) {
            pActive->OnCharacterChanged(nOldId);
        }
    }
    return TRUE;
}

// ---- 'P' 'F' / 'P' 'f' ----

BOOL CKestraMessage::RequestCharacterEffects(LONG nObjectId) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr) return FALSE;
    CGameSprite* pSprite = DenySprite(pGame, nObjectId);
    if (pSprite == nullptr) return FALSE;
    const LONG nController = pSprite->m_remotePlayerID;
    const LONG nRemote = pSprite->m_remoteObjectID;
    pGame->m_cObjectArray.ReleaseDeny(nObjectId, CGameObjectArray::THREAD_ASYNCH);
    // The local copy of a creature controlled here is the real one.
    if (nController == static_cast<LONG>(pNet->GetLocalPlayerID())) return FALSE;
    const int nSlot = pNet->FindPlayerLocationByID(static_cast<DWORD>(nController), FALSE);
    CString sName;
    if (nSlot >= 0) pNet->GetPlayerName(nSlot, sName);
    if (sName.IsEmpty()) return FALSE;
    std::vector<BYTE> aBody;
    Put32(aBody, static_cast<DWORD>(nController));
    Put32(aBody, static_cast<DWORD>(nRemote));
    if (!Send(sName, CNetwork::SEND_SPECIAL, 'P', 'F', aBody.data(), static_cast<DWORD>(aBody.size()))) return FALSE;
    // A pass can end early on an arrival, so the limit is kept on the clock.
    const DWORD nStart = GetTickCount();
    for (;;) {
        const ULONGLONG nSeen = ArrivalsSeen();
        if (pNet->PeekSpecificMessage(sName, 'P', 'f')) break;
        if (!SessionWaitGoesOn() || GetTickCount() - nStart > EFFECTS_WAIT_MS) return FALSE;
        HandleBlockingMessages();
        WaitOnePoll(nSeen);
    }
    if (!SessionOpen()) return FALSE;
    DWORD nSize = 0;
    BYTE* pPacket = pNet->FetchSpecificMessage(sName, 'P', 'f', nSize);
    if (pPacket == nullptr) return FALSE;
    m_nEffectsAskedFor = nObjectId;
    OnCharacterEffects(static_cast<SHORT>(nSlot), pPacket, nSize);
    m_nEffectsAskedFor = CGameObjectArray::INVALID_INDEX;
    delete[] pPacket;
    return TRUE;
}

BOOL CKestraMessage::OnCharacterEffectsRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    CReader r(pPacket, nSize);
    DWORD nController = 0, nRemote = 0;
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr || pPacket == nullptr || nSize != EFFECTS_AT ||
        !r.DwordAt(HEADER_LENGTH, nController) || !r.DwordAt(HEADER_LENGTH + 4, nRemote)) {
        PeerLog("Effects request of %u bytes from player slot %d refused", nSize, nPlayerSlot);
        return FALSE;
    }
    LONG nLocal = CGameObjectArray::INVALID_INDEX;
    if (!pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nController), static_cast<LONG>(nRemote), &nLocal)) {
        return FALSE;
    }
    CString sName;
    if (nPlayerSlot >= 0 && nPlayerSlot < CNETWORK_MAX_PLAYERS) pNet->GetPlayerName(nPlayerSlot, sName);
    if (sName.IsEmpty()) return FALSE;
    return SendCharacterEffects(sName, nLocal);
}

BOOL CKestraMessage::SendCharacterEffects(const CString& sPlayerName, LONG nObjectId) {
    CVntGame* pGame = Game();
    if (!SessionOpen() || pGame == nullptr || sPlayerName.IsEmpty()) return FALSE;
    CGameSprite* pSprite = DenySprite(pGame, nObjectId);
    if (pSprite == nullptr) return FALSE;
    std::vector<BYTE> aBody;
    Put32(aBody, static_cast<DWORD>(pSprite->m_remotePlayerID));
    Put32(aBody, static_cast<DWORD>(pSprite->m_remoteObjectID));
    BYTE* pEffects = nullptr;
    const DWORD nEffects = pSprite->m_timedEffects.Marshal(&pEffects, TRUE, FALSE);
    if (nEffects > 0) {
        aBody.insert(aBody.end(), pEffects, pEffects + nEffects);
        delete[] pEffects;
    }
    pGame->m_cObjectArray.ReleaseDeny(nObjectId, CGameObjectArray::THREAD_ASYNCH);
    return Send(sPlayerName, CNetwork::SEND_SPECIAL, 'P', 'f', aBody.data(), static_cast<DWORD>(aBody.size()));
}

BOOL CKestraMessage::OnCharacterEffects(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr) return FALSE;
    CReader r(pPacket, nSize);
    DWORD nController = 0, nRemote = 0;
    if (pPacket == nullptr || !r.DwordAt(HEADER_LENGTH, nController) || !r.DwordAt(HEADER_LENGTH + 4, nRemote) ||
        (nSize - EFFECTS_AT) % STORED_EFFECT_SIZE != 0) {
        PeerLog("Effects of %u bytes from player slot %d refused", nSize, nPlayerSlot);
        return FALSE;
    }
    // Only the creature's controller answers for its effects, and only when
    // they were asked for: appended twice they would count twice.
    const DWORD nSender = nPlayerSlot >= 0 && nPlayerSlot < CNETWORK_MAX_PLAYERS ? pNet->GetPlayerID(nPlayerSlot) : 0;
    LONG nLocal = CGameObjectArray::INVALID_INDEX;
    if (nSender == 0 || nSender != nController ||
        !pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nController), static_cast<LONG>(nRemote), &nLocal) ||
        nLocal != m_nEffectsAskedFor) {
        PeerLog("Effects from player slot %d refused: they were not asked of it", nPlayerSlot);
        return FALSE;
    }
    CGameSprite* pSprite = DenySprite(pGame, nLocal);
    if (pSprite == nullptr) return FALSE;
    pSprite->m_timedEffects.Unmarshal(pPacket + EFFECTS_AT, nSize - EFFECTS_AT, pSprite, TRUE);
    pGame->m_cObjectArray.ReleaseDeny(nLocal, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}
