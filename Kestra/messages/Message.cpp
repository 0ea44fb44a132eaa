/*
 * Turns a subtype byte into an empty message object, and turns object ids into a form that another
 * machine can look up. A local id means nothing elsewhere, so an object travels as a pair: the
 * player id and the object id held in its remote fields. MarshalTargetAddress writes that pair
 * from the local object array, and UnmarshalAddress takes such a pair back to a local id through
 * the remote object array. CreateFromSubType sees the subtype alone, so the object it returns
 * holds nothing from a received body yet. The base Marshal yields an empty body.
 */
#include "messages/Message.h"

#include "KestraTalvik.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageArea.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageCreatureLink.h"
#include "messages/MessageChapterDone.h"
#include "messages/MessageCutScene.h"
#include "messages/MessageHideInterface.h"
#include "messages/MessageSlotViewed.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageSetInventory.h"
#include "messages/MessageDialog.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageObjectActive.h"
#include "messages/MessageSpriteEffects.h"
#include "messages/MessageParty.h"
#include "messages/MessageResourceNotes.h"
#include "messages/MessageScreenFade.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteLists.h"
#include "messages/MessageSpriteLook.h"
#include "messages/MessageSpriteState.h"
#include "messages/MessageSpriteValues.h"
#include "messages/MessageScreenShake.h"
#include "messages/MessageStopView.h"
#include "messages/MessageStore.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

// The base version stands for a message with no body: it hands back a null pointer and a size of
// zero. A caller must therefore accept null data together with size 0.
void CMessage::Marshal(BYTE** ppData, DWORD* pnSize) {
    // Either out pointer may be null, and each is tested by itself, so a caller can ask for the
    // size alone or the data alone.
    if (ppData != nullptr) *ppData = nullptr;
    if (pnSize != nullptr) *pnSize = 0;
}

// The subtypes whose bodies travel; any other subtype makes no message.
CMessage* CMessage::CreateFromSubType(BYTE nSubType) {
    // The order of the cases has no effect, but their values must all differ. The named SUBTYPE
    // constants share one number space with the plain numbers, so a new subtype that repeats
    // either kind stops the build. For example, 13 gives a CMessageContainerContents. Each match
    // allocates a new object and no pointer to it is kept here, so the caller must take charge of
    // the result.
    switch (nSubType) {
        case 0:
            return new CMessageInsertAction();
        case CMessageAddCreatureLink::SUBTYPE:
            return new CMessageAddCreatureLink();
        case CMessageAddQuietCreatureLink::SUBTYPE:
            return new CMessageAddQuietCreatureLink();
        case CMessageRemoveCreatureLink::SUBTYPE:
            return new CMessageRemoveCreatureLink();
        case CMessageRemoveQuietCreatureLink::SUBTYPE:
            return new CMessageRemoveQuietCreatureLink();
        case 1:
            return new CMessageAddEffect();
        case 5:
            return new CMessageClearActions();
        case 6:
            return new CMessageEndCurrentAction();
        case 8:
            return new CMessageClearTriggers();
        case 29:
            return new CMessageJoinParty();
        case 12:
            return new CMessageSetContainerItem();
        case 13:
            return new CMessageContainerContents();
        case 14:
            return new CMessageContainerStatus();
        case 15:
            return new CMessageCutSceneMode();
        case 16:
            return new CMessageDisplayText();
        case 36:
            return new CMessageChangeReputation();
        case 74:
            return new CMessageStartTextScreen();
        case 98:
            return new CMessageLeaveChapterScreen();
        case CMessageSlotBeingViewed::SUBTYPE:
            return new CMessageSlotBeingViewed();
        case CMessageHideInterface::SUBTYPE:
            return new CMessageHideInterface();
        case 21:
            return new CMessageDialogState();
        case 22:
            return new CMessageStartDialog();
        case 24:
            return new CMessageEndDialog();
        case 30:
            return new CMessageLoadDialog();
        case 31:
            return new CMessagePartyGold();
        case 7:
            return new CMessageDeleteGameEntry();
        case 81:
            return new CMessageRemoveFromNamePool();
        case 35:
            return new CMessageDialogReply();
        case 17:
            // This constructor is told its subtype, so the case label alone does not settle which
            // one the object carries.
            return new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY);
        case 18:
            return new CMessageToggleDoor();
        case 19:
            return new CMessageDoorStatus();
        case 27:
            return new CMessageAddAction();
        case 28:
            return new CMessageInsertResponse();
        case 43:
            return new CMessageRequestScriptPass();
        case 45:
            return new CMessageSetScriptsOff();
        case 42:
            return new CMessageSetHighlightTime();
        case 33:
            return new CMessagePlaySound();
        case 34:
            return new CMessageDestroySlotItem();
        case 55:
            return new CMessageSetInventory();
        case 46:
            return new CMessageSetLastAttacker();
        case 47:
            return new CMessageSetTriggerObject();
        case 52:
            return new CMessageAddTrigger();
        case 53:
            return new CMessageSetVariable();
        case 62:
            return new CMessageTrapStatus();
        case 63:
            return new CMessageSetObjectFlags();
        case 64:
            return new CMessageSetRatingBase();
        case 72:
            return new CMessageMoveToArea();
        case 75:
            return new CMessageSetSpawnActive();
        case 76:
            return new CMessageSpawnNow();
        case 77:
            return new CMessageSetStaticActive();
        case 94:
            // No object is known before the body is read, so INVALID_INDEX fills both id arguments
            // and the last one starts at 0.
            return new CMessagePlayAreaSong(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, 0);
        case 70:
            return new CMessageDisplayTextRefOwner();
        case 101:
            return new CMessageSetInStore(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, 0, 0);
        case 10:
            return new CMessageResetColors();
        case 20:
            return new CMessageClearPath();
        case 38:
            return new CMessageSetUpdateMask();
        case 41:
            return new CMessageSetDirectionToward();
        case 48:
            return new CMessageSetDialogCount();
        case 50:
            return new CMessageSetSequence();
        case 67:
            return new CMessageSetOverlay();
        case 68:
            return new CMessageSetDialog();
        case 71:
            return new CMessageSetRecordedAction();
        case 107:
            return new CMessageSetActionFlag();
        case 2:
            return new CMessageAddItem();
        case 3:
            return new CMessageChangeAnimation();
        case 4:
            return new CMessageSetDirection();
        case 9:
            return new CMessageSetColors();
        case 11:
            return new CMessageColorUpdate();
        case 69:
            return new CMessageSetBusyFlag();
        case 80:
            return new CMessageSetFamiliar();
        case 82:
            return new CMessageClearBusyFlag();
        case 26:
            return new CMessageFireProjectile();
        case 59:
            return new CMessageMoveView();
        case 60:
            return new CMessageStopCreature();
        case 99:
            return new CMessageScreenShake();
        case 73:
            return new CMessageScreenFade();
        case 66:
            return new CMessageSetViewer();
        case 90:
            return new CMessageSetDeactivated();
        case 91:
            return new CMessageFloatingText();
        case 92:
            return new CMessageSetVisualRange();
        case 83:
            return new CMessageResourceNote();
        case 84:
            return new CMessageResourceNoteB();
        case 85:
            return new CMessageValueNote();
        case 86:
            return new CMessageProjectileNote();
        case 97:
            return new CMessageSetScript();
        case 102:
            return new CMessageSetWeaponImmunities();
        case 104:
            return new CMessageSetProjectileImmunities();
        case 105:
            return new CMessageAddEffectBatch();
        case 78:
            return new CMessageStoreAddItem();
        case 79:
            return new CMessageStoreRemoveItem();
        case 87:
            return new CMessageStoreRelease();
        case 100:
            return new CMessageStoreDemand();
        case 23:
            return new CMessageStartStore();
        case 25:
            return new CMessageStopStore();
        case 37:
            return new CMessageSetActive();
        case 54:
            return new CMessageApplyDeathEffect();
        case 56:
            return new CMessageApplyStateEffect();
        case 65:
            return new CMessagePlayVoice();
        case 32:
            return new CMessagePlayVoiceKind();
        case 39:
            return new CMessageSetDialogCountdown();
        case 40:
            return new CMessageSetAttention();
        case 44:
            return new CMessageSetReactionValue();
        case 58:
            return new CMessageSetWaitSignal();
        case 61:
            return new CMessageClearWaitSignal();
        case 93:
            return new CMessageSetProtagonist();
        case 49:
            return new CMessageSetPath();
        case 51:
            return new CMessageRequestPath();
        case 57:
            // With only the subtype known there is no sprite data to pass, so the first argument
            // is null and both ids are INVALID_INDEX.
            return new CMessageSpriteUpdate(nullptr, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX);
        default:
            // An unlisted subtype, for example 255, ends here, so the caller must test for null
            // before using the result.
            return nullptr;
    }
}

// Writes exactly 8 bytes at pData, which must have room for them; there is no check of the pointer
// or its size. On FALSE nothing has been written, so the buffer must not be sent as if it held an
// address.
BOOL CMessage::MarshalTargetAddress(BYTE* pData) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CGameObject* pObject = nullptr;
    // The object is borrowed under a share taken for THREAD_ASYNCH. The release further down must
    // name the same id and the same thread.
    const BYTE nResult = pGame->m_cObjectArray.GetShareWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    // No share is held when the result is not SUCCESS, so this return must come without a release.
    if (nResult != CGameObjectArray::SUCCESS) return FALSE;
    // Both ids are copied while the share is held, because pObject must not be read after the
    // release. Converting to DWORD keeps the bits: -1 becomes 0xFFFFFFFF.
    const DWORD aValues[2] = {static_cast<DWORD>(pObject->m_remotePlayerID),
                              static_cast<DWORD>(pObject->m_remoteObjectID)};
    pGame->m_cObjectArray.ReleaseShare(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    // The first pass fills bytes 0 to 3 with the player id, the second fills bytes 4 to 7 with the
    // object id.
    for (int n = 0; n < 2; n++) {
        // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02
        // 01. For n = 1 and i = 2 the target is pData[6], which gets bits 16 to 23 of the object
        // id.
        for (int i = 0; i < 4; i++) pData[4 * n + i] = static_cast<BYTE>(aValues[n] >> (8 * i));
    }
    return TRUE;
}

// Reads the pair in the order MarshalTargetAddress writes it, player first. Use localId only when
// the result is TRUE.
BOOL CMessage::UnmarshalAddress(CReader& r, LONG& localId) {
    CVntGame* pGame = Game();
    DWORD nPlayer = 0, nRemote = 0;
    // The tests run left to right: without a game nothing is read from r, and a body that ends
    // after the player id fails at the second read.
    if (pGame == nullptr || !r.ReadDword(nPlayer) || !r.ReadDword(nRemote)) return FALSE;
    // The casts to LONG restore negative ids, so 0xFFFFFFFF is looked up as -1. A pair that Find
    // does not report as TRUE makes the whole read fail, even though its bytes were read well.
    return pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nPlayer), static_cast<LONG>(nRemote), &localId) == TRUE;
}
