/*
 * Carries changes to doors, triggers and containers, lines of text and sounds between the machines
 * of a session, and applies them to the game here. Marshal writes an object's address followed by
 * plain fields, which Unmarshal reads into an empty message, accepting the body only if it ends
 * exactly there; Run then acts on the result. Nothing in a body names its fields, so the order in
 * Marshal and Unmarshal must stay the same. Where Run needs its object, it takes it from the
 * shared object array, checks its type before any cast and gives it back before returning.
 */
#include "messages/MessageDoor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageEffect.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTrigger.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"
#include "sound/TkSound.h"

namespace {

// The body after the packet's head starts with the target's address.
BOOL StartBody(CReader& r, LONG& nTargetId) {
    // The seek comes first because the reader starts at the packet's head. Messages that still
    // make sense without an object (texts and sounds) do not come through here but use
    // ReadAddressOrNone.
    return r.Seek(CMessage::BODY_OFFSET) && CMessageScriptCoding::ReadAddress(r, nTargetId, FALSE);
}

}  // namespace

// ---- Door status ----

CMessageDoorStatus::CMessageDoorStatus(LONG doorId, DWORD dwFlags, SHORT nTrapDetected, SHORT nTrapped, BYTE bOpen)
    : CMessage(doorId, doorId),
      m_dwFlags(dwFlags),
      m_nTrapDetected(nTrapDetected),
      m_nTrapped(nTrapped),
      m_bOpen(bOpen) {}

// An empty message for Unmarshal to fill. Until then both ids are INVALID_INDEX, so it names no
// object.
CMessageDoorStatus::CMessageDoorStatus()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_dwFlags(0),
      m_nTrapDetected(0),
      m_nTrapped(0),
      m_bOpen(0) {}

void CMessageDoorStatus::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    // The size was set to 0 above and is replaced only after the last field, so a door that cannot
    // be addressed leaves a size of 0.
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Byte(m_bOpen);
    w.Dword(m_dwFlags);
    // The trap state goes before its detection, the reverse of the constructor's parameter order.
    // Unmarshal reads the two words in this same order.
    w.Word(static_cast<WORD>(m_nTrapped));
    w.Word(static_cast<WORD>(m_nTrapDetected));
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageDoorStatus::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    WORD nDetected = 0, nTrapped = 0;
    // The tests run from left to right and stop at the first that fails, so a short body ends the
    // reading there. The last test refuses a body with bytes left over.
    if (!StartBody(r, m_targetId) || !r.ReadByte(m_bOpen) || !r.ReadDword(m_dwFlags) || !r.ReadWord(nTrapped) ||
        !r.ReadWord(nDetected) || r.GetRemaining() != 0) {
        PeerLog("Door status of %u bytes dropped", nSize);
        return FALSE;
    }
    // The source is not sent. It is set to the door itself, as the constructor with values does.
    m_sourceId = m_targetId;
    // The words travel unsigned and get their sign back here: -1 is sent as 0xFFFF and becomes -1
    // again.
    m_nTrapDetected = static_cast<SHORT>(nDetected);
    m_nTrapped = static_cast<SHORT>(nTrapped);
    return TRUE;
}

void CMessageDoorStatus::Run() {
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    // Without an object nothing is held, so this return must not release. Past this point each
    // path has to reach ReleaseDeny, also when the object turns out not to be a door.
    if (pTarget == nullptr) return;
    if (pTarget->GetObjectType() == CGameObject::TYPE_DOOR) {
        static_cast<CGameDoor*>(pTarget)->SetDoorState(m_bOpen != 0, m_dwFlags, m_nTrapped, m_nTrapDetected);
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

// ---- Door toggle ----

CMessageToggleDoor::CMessageToggleDoor(LONG doorId, LONG sourceId, BYTE bOpen)
    : CMessage(sourceId, doorId), m_bOpen(bOpen) {}

CMessageToggleDoor::CMessageToggleDoor()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_bOpen(0) {}

void CMessageToggleDoor::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    // Unlike the door, the opener is written with TRUE as its last argument, and Unmarshal reads
    // it with the same value. The two calls have to agree.
    if (!CMessageScriptCoding::WriteAddress(w, m_sourceId, TRUE)) return;
    w.Byte(m_bOpen);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageToggleDoor::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    if (!StartBody(r, m_targetId) || !CMessageScriptCoding::ReadAddress(r, m_sourceId, TRUE) || !r.ReadByte(m_bOpen) ||
        r.GetRemaining() != 0) {
        PeerLog("Door toggle of %u bytes dropped", nSize);
        return FALSE;
    }
    return TRUE;
}

void CMessageToggleDoor::Run() {
    // The actor's specifier is read before the door is taken, so that no two
    // objects are held at once. A door is toggled only for an opener that
    // is here: without one there is nobody to try its lock for.
    CAIObjectType cActor;
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_sourceId == CGameObjectArray::INVALID_INDEX) return;
    CGameObject* pSource = nullptr;
    if (pGame->m_cObjectArray.GetShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource, INFINITE) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    // The type is copied by value while the share is held, since pSource may not be used once the
    // share is released.
    cActor = *pSource->GetAIType();
    pGame->m_cObjectArray.ReleaseShare(m_sourceId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    if (pTarget == nullptr) return;
    if (pTarget->GetObjectType() == CGameObject::TYPE_DOOR) {
        CGameDoor* pDoor = static_cast<CGameDoor*>(pTarget);
        // ToggleDoor flips the door, so it is called only when the state differs from the one
        // asked for. If the door is open and m_bOpen is 1, nothing happens, and the same message
        // arriving twice does not close it again. Both sides are reduced to true or false first,
        // because any value but 0 counts as open.
        if ((pDoor->IsOpen() != 0) != (m_bOpen != 0)) pDoor->ToggleDoor(cActor, FALSE);
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

// ---- Highlight time ----

CMessageSetHighlightTime::CMessageSetHighlightTime(LONG objectId, SHORT nTime)
    : CMessage(objectId, objectId), m_nTime(nTime) {}

CMessageSetHighlightTime::CMessageSetHighlightTime()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_nTime(0) {}

void CMessageSetHighlightTime::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    // The signed time passes as its 16 raw bits; Unmarshal casts it back, so negative times
    // survive.
    w.Word(static_cast<WORD>(m_nTime));
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageSetHighlightTime::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    WORD nTime = 0;
    if (!StartBody(r, m_targetId) || !r.ReadWord(nTime) || r.GetRemaining() != 0) {
        PeerLog("Highlight message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    m_nTime = static_cast<SHORT>(nTime);
    return TRUE;
}

void CMessageSetHighlightTime::Run() {
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    if (pTarget == nullptr) return;
    BYTE& bReplaying = g_pKestraTalvik->m_cKestraMessage.m_bReplayingHighlight;
    // The flag stands only while the setter below runs, marking the change as one replayed from a
    // message. There must be no return between here and the reset, or later highlight changes
    // would count as replayed too.
    bReplaying = 1;
    switch (pTarget->GetObjectType()) {
        case CGameObject::TYPE_DOOR:
            static_cast<CGameDoor*>(pTarget)->SetHighlightTime(m_nTime);
            break;
        case CGameObject::TYPE_TRIGGER:
            static_cast<CGameTrigger*>(pTarget)->SetHighlightTime(m_nTime);
            break;
        case CGameObject::TYPE_CONTAINER:
            static_cast<CGameContainer*>(pTarget)->SetHighlightTime(m_nTime);
            break;
        // Other types have no highlight time to set here, but they still go on to the reset of the
        // flag and the release.
        default:
            break;
    }
    bReplaying = 0;
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

// ---- Container status ----

CMessageContainerStatus::CMessageContainerStatus(LONG containerId, DWORD dwFlags, WORD nTrapped, WORD nTrapDetected)
    : CMessage(containerId, containerId), m_dwFlags(dwFlags), m_nTrapped(nTrapped), m_nTrapDetected(nTrapDetected) {}

CMessageContainerStatus::CMessageContainerStatus()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_dwFlags(0),
      m_nTrapped(0),
      m_nTrapDetected(0) {}

void CMessageContainerStatus::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Dword(m_dwFlags);
    w.Word(m_nTrapped);
    w.Word(m_nTrapDetected);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageContainerStatus::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // The order is flags, trap state, detection, as Marshal writes them. The fields are read
    // straight into the members, so after a FALSE some of them may already have changed and the
    // message should not be run.
    if (!StartBody(r, m_targetId) || !r.ReadDword(m_dwFlags) || !r.ReadWord(m_nTrapped) ||
        !r.ReadWord(m_nTrapDetected) || r.GetRemaining() != 0) {
        PeerLog("Container status of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    return TRUE;
}

void CMessageContainerStatus::Run() {
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    if (pTarget == nullptr) return;
    if (pTarget->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pTarget);
        // The three setters run under one denial, so whoever takes the container next finds flags
        // and trap state that belong together.
        pContainer->SetFlags(m_dwFlags);
        pContainer->SetTrapActivated(m_nTrapped);
        pContainer->SetTrapDetected(m_nTrapDetected);
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

// ---- Texts ----

CMessageDisplayTextRef::CMessageDisplayTextRef(BYTE nSubType, LONG targetId, LONG sourceId, LONG nNameRef,
                                               LONG nTextRef, DWORD nNameColor, DWORD nTextColor, LONG nMarker,
                                               BYTE nFlag)
    : CMessage(sourceId, targetId),
      m_nSubType(nSubType),
      m_nNameRef(nNameRef),
      m_nTextRef(nTextRef),
      m_nNameColor(nNameColor),
      m_nTextColor(nTextColor),
      m_nMarker(nMarker),
      m_nFlag(nFlag) {}

// Both references start at -1, which lies outside the range from -7 to -2 that GetNameText takes
// for character slots.
CMessageDisplayTextRef::CMessageDisplayTextRef(BYTE nSubType)
    : CMessageDisplayTextRef(nSubType, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, -1, -1, 0, 0,
                             -1) {}

// The line is shown whether or not its object is known: one gone travels as
// the pair of no object.
void CMessageDisplayTextRef::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    // The result is not tested, unlike in the door messages: a line without an object is still
    // worth sending.
    CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE);
    w.Dword(static_cast<DWORD>(m_nNameRef));
    w.Dword(static_cast<DWORD>(m_nTextRef));
    w.Dword(m_nNameColor);
    w.Dword(m_nTextColor);
    w.Dword(static_cast<DWORD>(m_nMarker));
    w.Byte(m_nFlag);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageDisplayTextRef::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // Takes the five double words in the order Marshal writes them: name reference, text
    // reference, name color, text color, marker.
    DWORD a[5] = {};
    BOOL bRead = r.Seek(CMessage::BODY_OFFSET) && CMessageScriptCoding::ReadAddressOrNone(r, m_targetId);
    // Once a read has failed, bRead stays FALSE and the remaining reads are skipped, so one test
    // after the loop is enough.
    for (DWORD& n : a) bRead = bRead && r.ReadDword(n);
    bRead = bRead && r.ReadByte(m_nFlag);
    if (!bRead || r.GetRemaining() != 0) {
        PeerLog("Text message of %u bytes dropped", nSize);
        return FALSE;
    }
    // The body holds no source, so on this side the source is the target, whatever the sender's
    // message had.
    m_sourceId = m_targetId;
    m_nNameRef = static_cast<LONG>(a[0]);
    m_nTextRef = static_cast<LONG>(a[1]);
    m_nNameColor = a[2];
    m_nTextColor = a[3];
    m_nMarker = static_cast<LONG>(a[4]);
    return TRUE;
}

// Turns a name reference into text. Values from -7 to -2 stand for the six character slots and
// give the name of the sprite found there; any other value is looked up in the talk table.
// Whatever cannot be found gives an empty string, so the caller can show the line without a name.
CString CMessageDisplayTextRef::GetNameText(LONG nNameRef) {
    if (g_pKestraTalvik == nullptr) return CString();
    if (nNameRef >= -7 && nNameRef <= -2) {
        CVntGame* pGame = Game();
        if (pGame == nullptr) return CString();
        // Maps -2 to slot 0, -3 to slot 1 and so on down to -7, which is slot 5.
        const LONG nId = pGame->GetCharacterSlot(static_cast<int>(-2 - nNameRef));
        CGameObject* pObject = nullptr;
        CString sName;
        if (nId == CGameObjectArray::INVALID_INDEX ||
            pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                CGameObjectArray::SUCCESS) {
            return sName;
        }
        // The name is copied while the share is held. An object that is no sprite leaves it empty
        // and is still released below.
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) sName = static_cast<CGameSprite*>(pObject)->GetName();
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return sName;
    }
    STR_RES cName;
    // The cast makes a negative reference a very large one: -1 is looked up as 0xFFFFFFFF.
    if (!g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nNameRef), cName)) return CString();
    return cName.szText;
}

void CMessageDisplayTextRef::Run() {
    if (g_pKestraTalvik == nullptr) return;
    // The name is fetched before the target is shared, because GetNameText may itself take a share
    // on a character and release it again. This way the two are not held together.
    const CString sName = GetNameText(m_nNameRef);
    // The voice sounds where the target stands; without a target the text
    // alone is shown.
    CString sText;
    CVntGame* pGame = Game();
    CGameObject* pTarget = nullptr;
    if (pGame != nullptr && pGame->m_cObjectArray.GetShareWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pTarget) ==
                                CGameObjectArray::SUCCESS) {
        const POINT ptAt = pTarget->m_pos;
        // The share is kept over this call, as it works with the target's area and position.
        sText = FetchVoicedString(m_nTextRef, CHANNEL_VOICE, pTarget->m_pArea, &ptAt);
        pGame->m_cObjectArray.ReleaseShare(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    } else {
        sText = FetchString(m_nTextRef);
    }
    CScreenWorldDoor* pWorld = World();
    // With no world screen there is nowhere to show the line, and it is dropped. By then the voice
    // may already have been started above.
    if (pWorld != nullptr) {
        pWorld->DisplayTextColored(sName, sText, m_nNameColor, m_nTextColor, m_nMarker, m_nFlag != 0);
    }
}

CMessageDisplayText::CMessageDisplayText(LONG targetId, LONG sourceId, const CString& sName, const CString& sText,
                                         DWORD nNameColor, DWORD nTextColor, LONG nMarker, BYTE nFlag)
    : CMessage(sourceId, targetId),
      m_sName(sName),
      m_sText(sText),
      m_nNameColor(nNameColor),
      m_nTextColor(nTextColor),
      m_nMarker(nMarker),
      m_nFlag(nFlag) {}

CMessageDisplayText::CMessageDisplayText()
    : CMessageDisplayText(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, CString(), CString(), 0, 0,
                          -1, 0) {}

void CMessageDisplayText::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE);
    // A string the writer refuses ends the message with a size of 0, so no line goes out with half
    // its text.
    if (!w.String(m_sName) || !w.String(m_sText)) return;
    w.Dword(m_nNameColor);
    w.Dword(m_nTextColor);
    w.Dword(static_cast<DWORD>(m_nMarker));
    w.Byte(m_nFlag);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageDisplayText::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    DWORD a[3] = {};
    // Name and text come before the numbers, in Marshal's order. As in the loop below, the first
    // failure stops all further reading.
    BOOL bRead = r.Seek(CMessage::BODY_OFFSET) && CMessageScriptCoding::ReadAddressOrNone(r, m_targetId) &&
                 CMessageScriptCoding::ReadString(r, m_sName) && CMessageScriptCoding::ReadString(r, m_sText);
    for (DWORD& n : a) bRead = bRead && r.ReadDword(n);
    bRead = bRead && r.ReadByte(m_nFlag);
    if (!bRead || r.GetRemaining() != 0) {
        PeerLog("Text line message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    m_nNameColor = a[0];
    m_nTextColor = a[1];
    m_nMarker = static_cast<LONG>(a[2]);
    return TRUE;
}

// The texts arrive complete, so the target is not looked up, and the line appears whether or not
// that object exists here.
void CMessageDisplayText::Run() {
    if (g_pKestraTalvik == nullptr) return;
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) {
        pWorld->DisplayTextColored(m_sName, m_sText, m_nNameColor, m_nTextColor, m_nMarker, m_nFlag != 0);
    }
}

// ---- Sounds ----

CMessagePlaySound::CMessagePlaySound(LONG objectId, const CResRef& cSound, BYTE nChannel, BYTE nFlag)
    : CMessage(objectId, objectId), m_cSound(cSound), m_nChannel(nChannel), m_nFlag(nFlag) {}

CMessagePlaySound::CMessagePlaySound()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_nChannel(0), m_nFlag(0) {}

void CMessagePlaySound::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE)) return;
    // One byte longer than the longest name and zeroed, so the text is terminated for strlen even
    // when the name fills all CRESREF_SIZE characters.
    char szName[CRESREF_SIZE + 1] = {};
    m_cSound.CopyToText(szName);
    const size_t nName = strlen(szName);
    // The name is sent as a length byte and its characters, without the terminator. An empty name
    // is one byte of 0.
    w.Byte(static_cast<BYTE>(nName));
    w.Bytes(szName, nName);
    w.Byte(m_nChannel);
    w.Byte(m_nFlag);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessagePlaySound::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    BYTE nName = 0;
    // Zeroed and one byte longer than a name may be. The length is checked against CRESREF_SIZE
    // before the characters are read, so the buffer cannot overflow and stays terminated for the
    // CResRef built from it.
    char szName[CRESREF_SIZE + 1] = {};
    // A sound whose object is not known here plays unplaced.
    if (!r.Seek(CMessage::BODY_OFFSET) || !CMessageScriptCoding::ReadAddressOrNone(r, m_targetId) ||
        !r.ReadByte(nName) || nName > CRESREF_SIZE || !r.ReadBytes(szName, nName) || !r.ReadByte(m_nChannel) ||
        !r.ReadByte(m_nFlag) || r.GetRemaining() != 0) {
        PeerLog("Sound message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    m_cSound = CResRef(static_cast<LPCSTR>(szName));
    return TRUE;
}

// The sound plays once where the object stands, or without position when
// it is gone here; its channel object lives for the sound's length in the
// mixer.
void CMessagePlaySound::Run() {
    if (g_pKestraTalvik == nullptr || m_cSound.IsEmpty()) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObject* pObject = nullptr;
    // When this is TRUE a share on the object is held and must be released in the branch below;
    // when it is FALSE nothing is held.
    const BOOL bHere = m_targetId != CGameObjectArray::INVALID_INDEX &&
                       pGame->m_cObjectArray.GetShareWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
                           CGameObjectArray::SUCCESS;
    CSound cSound(m_cSound, 1, GetPlayChannel(bHere), FALSE, 0);
    // cSound is a local and is destroyed as soon as this method returns, just after the start of
    // playing. Without this setting the sound would be tied to that short life.
    cSound.SetKeepPlayingOnDestroy(TRUE);
    if (bHere) {
        // Position and area are copied out first so that the share can be given back before the
        // sound is set up and started.
        const POINT pt = pObject->m_pos;
        CGameArea* pArea = pObject->m_pArea;
        pGame->m_cObjectArray.ReleaseShare(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        cSound.SetChannel(GetPlayChannel(TRUE), pArea);
        cSound.PlayAtPosition(pt.x, pt.y, 0, FALSE);
    } else {
        // Without an object there is no area to take from it, so the visible one is used.
        cSound.SetChannel(GetPlayChannel(FALSE), pGame->GetVisibleArea());
        cSound.Play(FALSE);
    }
}

// ---- Container items ----

namespace {

// The least an item record takes: an empty name and its counts.
constexpr DWORD ITEM_RECORD_LEAST = 13;

// What a container holds once its slots changed, named by its place: its
// id differs from machine to machine in a session. A peer's message may
// change it as often as the peer likes.
void LogContents(CGameContainer* pContainer, LPCSTR szHow) {
    PeerLogOfKind(static_cast<DWORD>(pContainer->GetId()), "Container at %ld,%ld %s: holds %s",
                  static_cast<long>(pContainer->m_pos.x), static_cast<long>(pContainer->m_pos.y), szHow,
                  static_cast<LPCSTR>(pContainer->DescribeItems()));
}

}  // namespace

CMessageSetContainerItem::CMessageSetContainerItem(LONG containerId, const CItem* pItem, SHORT nSlot, BYTE bCompress)
    : CMessage(containerId, containerId),
      m_bHasItem(pItem != nullptr ? 1 : 0),
      m_item{},
      m_nSlot(nSlot),
      m_bCompress(bCompress) {
    // The item is copied into a record, so the message keeps no pointer to it and does not own it.
    // Without an item the record stays zeroed.
    if (pItem != nullptr) pItem->Marshal(m_item);
}

CMessageSetContainerItem::CMessageSetContainerItem()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_bHasItem(0),
      m_item{},
      m_nSlot(0),
      m_bCompress(0) {}

void CMessageSetContainerItem::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Word(static_cast<WORD>(m_nSlot));
    w.Byte(m_bCompress);
    // The body has no flag for an absent item. An emptied slot is sent as a zeroed record, whose
    // empty name tells the receiver.
    CMessageAddItem::WriteItemRecord(w, m_bHasItem != 0 ? m_item : CItemRecord{});
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageSetContainerItem::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // The slot is read unsigned and then tested as a signed number: 0x8000 and above would be
    // negative as a SHORT and are refused.
    WORD nSlot = 0;
    if (!StartBody(r, m_targetId) || !r.ReadWord(nSlot) || !r.ReadByte(m_bCompress) ||
        !CMessageAddItem::ReadItemRecord(r, m_item) || r.GetRemaining() != 0 || static_cast<SHORT>(nSlot) < 0) {
        PeerLog("Container item message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    m_nSlot = static_cast<SHORT>(nSlot);
    // An empty resource name means that the slot is to be emptied, the counterpart of the zeroed
    // record in Marshal.
    m_bHasItem = m_item.m_resRef[0] != 0 ? 1 : 0;
    return TRUE;
}

void CMessageSetContainerItem::Run() {
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    if (pTarget == nullptr) return;
    if (pTarget->GetObjectType() == CGameObject::TYPE_CONTAINER && m_nSlot >= 0) {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pTarget);
        // A null pItem from here on stands for emptying the slot.
        CItem* pItem = m_bHasItem != 0 && m_item.m_resRef[0] != 0 ? CItem::CItemFromMessage(&m_item) : nullptr;
        // Two moves of one tick may name the same slot: the item already
        // there is kept (the new one goes to the end), or, when the slot is
        // to be emptied, handed to the game to end; never dropped unowned.
        CItem* pThere = pContainer->GetItem(m_nSlot);
        // If slot 2 is taken and a new item names slot 2, the new one is appended and both stay.
        // If slot 2 is free, or is to be emptied, the slot number is used as it came.
        SHORT nSlot = m_nSlot;
        if (pThere != nullptr && pItem != nullptr) {
            nSlot = CGameContainer::SLOT_APPEND;
        } else if (pThere != nullptr && Game() != nullptr) {
            Game()->AddDisposableItem(pThere);
        } else if (pThere != nullptr) {
            // Without a game there is nobody to hand the item to, so it is deleted here. SetItem
            // below then replaces the pointer in the slot before the container is released.
            delete pThere;
        }
        pContainer->SetItem(nSlot, pItem);
        // Only the value 1 closes the gaps, and in that case no contents message is sent. With any
        // other value the slots keep their numbers, and an open session is told the full contents.
        if (m_bCompress == 1) {
            pContainer->CompressContents();
        } else if (SessionOpen()) {
            // Built after SetItem and while the container is still denied, so the message holds
            // the new contents, and nobody can change them during the copying.
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageContainerContents(pContainer), 0);
            // What the other machines are told the container holds.
            LogContents(pContainer, "changed here");
        }
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

// Copies the contents into records, so the message stays valid after the container changes. The
// caller must hold the container meanwhile, as CMessageSetContainerItem::Run does.
CMessageContainerContents::CMessageContainerContents(CGameContainer* pContainer)
    : CMessage(pContainer->m_id, pContainer->m_id) {
    for (SHORT i = 0; i < static_cast<SHORT>(pContainer->m_lstItems.GetCount()); i++) {
        CItem* pItem = pContainer->GetItem(i);
        CItemRecord c{};
        if (pItem != nullptr) pItem->Marshal(c);
        // Empty slots get an entry too: both arrays have the same length, and an index in them is
        // the slot number.
        m_aPresent.push_back(pItem != nullptr ? 1 : 0);
        m_aItems.push_back(c);
    }
}

CMessageContainerContents::CMessageContainerContents()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

// The slot count, then only the slots that hold an item, each with its
// index, in slot order.
void CMessageContainerContents::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    if (m_aItems.size() > MAX_SLOTS) return;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    WORD nHeld = 0;
    // Counted in a pass of its own because the number goes before the records. With slots of item,
    // empty, item the body has 3 slots, 2 held, then the records for 0 and 2.
    for (size_t i = 0; i < m_aItems.size(); i++) nHeld = static_cast<WORD>(nHeld + (m_aPresent[i] != 0 ? 1 : 0));
    w.Word(static_cast<WORD>(m_aItems.size()));
    w.Word(nHeld);
    for (size_t i = 0; i < m_aItems.size(); i++) {
        if (m_aPresent[i] == 0) continue;
        w.Word(static_cast<WORD>(i));
        CMessageAddItem::WriteItemRecord(w, m_aItems[i]);
    }
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageContainerContents::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    WORD nSlots = 0;
    WORD nHeld = 0;
    // Both counts are checked before anything is allocated or looped over. A held slot takes at
    // least 2 bytes for its index and 13 for its record, so with 45 bytes left no more than 3 can
    // be announced.
    BOOL bRead = StartBody(r, m_targetId) && r.ReadWord(nSlots) && nSlots <= MAX_SLOTS && r.ReadWord(nHeld) &&
                 nHeld <= r.GetRemaining() / (2 + ITEM_RECORD_LEAST);
    if (bRead) {
        // Each slot starts out empty, and those not named in the body remain so. A slot count of 0
        // is valid and means an empty container.
        m_aPresent.assign(nSlots, 0);
        m_aItems.assign(nSlots, CItemRecord{});
    }
    for (WORD i = 0; bRead && i < nHeld; i++) {
        WORD nSlot = 0;
        CItemRecord c{};
        bRead = r.ReadWord(nSlot) && CMessageAddItem::ReadItemRecord(r, c);
        // A slot past the count names no slot of the container: passed over.
        if (!bRead || nSlot >= nSlots) continue;
        // A record with an empty name counts as no item. If a slot is named twice, the later
        // record wins.
        m_aPresent[nSlot] = c.m_resRef[0] != 0 ? 1 : 0;
        m_aItems[nSlot] = c;
    }
    if (!bRead || r.GetRemaining() != 0) {
        PeerLog("Container items message of %u bytes dropped", nSize);
        // Records read before the failure are cleared away, so a dropped message does not keep
        // part of the contents.
        m_aPresent.clear();
        m_aItems.clear();
        return FALSE;
    }
    m_sourceId = m_targetId;
    return TRUE;
}

// The items replaced are deleted at once: the drawing reads a container's
// items only while it shares the container, which the denial here waits
// for, and the pile's pictures the container copies under its lock.
void CMessageContainerContents::Run() {
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    if (pTarget == nullptr) return;
    if (pTarget->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pTarget);
        const size_t nOld = static_cast<size_t>(pContainer->m_lstItems.GetCount());
        // The longer of the two lists counts, so that old items past the new end go as well. With
        // 5 slots here and 3 in the message, slots 3 and 4 get a null pointer and their items are
        // deleted.
        const size_t nAll = std::max(nOld, m_aItems.size());
        std::vector<CItem*> aNew(nAll, nullptr);
        std::vector<const CItem*> aBefore(nAll, nullptr);
        for (size_t i = 0; i < nAll; i++) {
            if (i < m_aItems.size() && m_aPresent[i] != 0) aNew[i] = CItem::CItemFromMessage(&m_aItems[i]);
            aBefore[i] = pContainer->GetItem(static_cast<SHORT>(i));
        }
        // What left the container and what came to it, for the ledger of
        // what its controller may give on.
        if (g_pKestraTalvik != nullptr) {
            // This has to come before the loop below, as aBefore points to the very items which
            // that loop deletes.
            g_pKestraTalvik->m_cKestraMessage.m_cItemLedger.NoteChange(
                m_nSenderSlot, aBefore, std::vector<const CItem*>(aNew.begin(), aNew.end()));
        }
        for (size_t i = 0; i < nAll; i++) {
            CItem* pOld = pContainer->GetItem(static_cast<SHORT>(i));
            // The new item, now the container's own, replaces the old pointer before the old item
            // is deleted, so the slot does not point to a deleted item.
            pContainer->SetItem(static_cast<SHORT>(i), aNew[i]);
            delete pOld;
        }
        LogContents(pContainer, "sent by its controller");
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}
