/*
 * Sends an effect to an object on another machine as a body of fixed size and rebuilds it there.
 * Marshal writes the effect's fields, Unmarshal gathers them into an item entry from which the
 * effect factory makes a new effect, and Run gives that to the target. The message owns its effect
 * until Run hands it over, and deletes it in its destructor if that never happens. Marshal and
 * Unmarshal must keep the same order and widths.
 */
#include "messages/MessageEffect.h"

#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"

CMessageAddEffect::CMessageAddEffect(CGameEffect* pEffect, LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId), m_pEffect(pEffect) {}

CMessageAddEffect::CMessageAddEffect()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_pEffect(nullptr) {}

CMessageAddEffect::~CMessageAddEffect() { delete m_pEffect; }

// The timing word carries the record's two resistance flags in its high
// byte, as the entry of items and spells does, so that they survive the
// trip; the words at 28 and 32 carry the pair the effect's class gives back
// into an entry (its dice, or the level range of its target), which the
// receiver's factory reads back the same way for the same class.
void CMessageAddEffect::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    if (m_pEffect == nullptr) return;
    const CGameEffect& e = *m_pEffect;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Word(static_cast<WORD>(e.m_effectId));
    w.Byte(static_cast<BYTE>(e.m_targetType));
    w.Byte(static_cast<BYTE>(e.m_spellLevel));
    w.Dword(static_cast<DWORD>(e.m_effectAmount));
    w.Dword(static_cast<DWORD>(e.m_dwFlags));
    // Bits 8 and 9 of the timing are cleared to make room for the two low flag bits. Timing 1 with
    // both flags set is sent as 0x0301.
    w.Word(static_cast<WORD>((e.m_durationType & 0xFCFF) | ((e.m_flags & 0x3) << 8)));
    w.Dword(e.m_duration);
    w.Byte(static_cast<BYTE>(e.m_probabilityUpper));
    w.Byte(static_cast<BYTE>(e.m_probabilityLower));
    w.Bytes(e.m_res.GetData(), 8);
    w.Bytes(e.m_sourceRes.GetData(), 8);
    const BOOL bDice = e.UsesDice();
    // An effect that uses dice, say 2 with 6 sides, sends 2 and 6; any other sends its highest
    // level and then its lowest. The receiver puts both into numDice and diceSize either way.
    w.Dword(static_cast<DWORD>(bDice ? e.m_numDice : static_cast<LONG>(e.m_maxLevel)));
    w.Dword(static_cast<DWORD>(bDice ? e.m_diceSize : static_cast<LONG>(e.m_minLevel)));
    w.Dword(e.m_savingThrow);
    w.Dword(static_cast<DWORD>(e.m_saveMod));
    w.Dword(static_cast<DWORD>(e.m_special));
    w.Dword(static_cast<DWORD>(e.m_source.x));
    w.Dword(static_cast<DWORD>(e.m_source.y));
    CMessageScriptCoding::WriteAddress(w, e.m_sourceId, TRUE);
    w.Dword(static_cast<DWORD>(e.m_target.x));
    w.Dword(static_cast<DWORD>(e.m_target.y));
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageAddEffect::Unmarshal(const BYTE* pData, DWORD nSize) {
    // The body has one valid length, so it is compared before any reading.
    if (nSize != CMessage::BODY_OFFSET + BODY_SIZE) {
        PeerLog("Effect message of %u bytes dropped", nSize);
        return FALSE;
    }
    CReader r(pData, nSize);
    r.Seek(CMessage::BODY_OFFSET);
    // Kept in a local until the effect exists, so a message that is refused leaves m_targetId as
    // it was.
    LONG nTargetId = CGameObjectArray::INVALID_INDEX;
    if (!CMessageScriptCoding::ReadAddress(r, nTargetId, FALSE)) return FALSE;
    // The fields of an item or spell entry, with the source's name between
    // its resource name and its dice.
    ITEM_EFFECT cEntry;
    memset(static_cast<void*>(&cEntry), 0, sizeof(cEntry));
    WORD nOpcode = 0, nTiming = 0;
    BYTE nTargetType = 0, nPower = 0, nProbabilityUpper = 0, nProbabilityLower = 0;
    DWORD aValues[10] = {};
    BYTE aSourceRes[8] = {};
    r.ReadWord(nOpcode);
    r.ReadByte(nTargetType);
    r.ReadByte(nPower);
    r.ReadDword(aValues[0]);
    r.ReadDword(aValues[1]);
    r.ReadWord(nTiming);
    r.ReadDword(aValues[2]);
    r.ReadByte(nProbabilityUpper);
    r.ReadByte(nProbabilityLower);
    r.ReadBytes(cEntry.res, sizeof(cEntry.res));
    r.ReadBytes(aSourceRes, sizeof(aSourceRes));
    // Reads the dice or level pair, saving throw, its modifier, the special value and the source
    // point, as values 3 to 9. Values 0 to 2 were amount, flags and duration.
    for (int i = 3; i < 10; i++) r.ReadDword(aValues[i]);
    LONG nSourceId = CGameObjectArray::INVALID_INDEX;
    if (!CMessageScriptCoding::ReadAddress(r, nSourceId, TRUE)) return FALSE;
    DWORD nTargetX = 0, nTargetY = 0;
    r.ReadDword(nTargetX);
    r.ReadDword(nTargetY);
    // The single reads above are not tested one by one; this asks once for all of them, before any
    // value is used.
    if (r.HasFailed()) return FALSE;
    cEntry.effectID = nOpcode;
    cEntry.targetType = nTargetType;
    cEntry.spellLevel = nPower;
    cEntry.effectAmount = static_cast<LONG>(aValues[0]);
    cEntry.dwFlags = static_cast<LONG>(aValues[1]);
    cEntry.durationType = nTiming;
    cEntry.duration = aValues[2];
    cEntry.probabilityUpper = nProbabilityUpper;
    cEntry.probabilityLower = nProbabilityLower;
    cEntry.numDice = static_cast<LONG>(aValues[3]);
    cEntry.diceSize = static_cast<LONG>(aValues[4]);
    cEntry.savingThrow = aValues[5];
    cEntry.saveMod = static_cast<LONG>(aValues[6]);
    cEntry.special = static_cast<LONG>(aValues[7]);
    const POINT ptSource = {static_cast<LONG>(aValues[8]), static_cast<LONG>(aValues[9])};
    const POINT ptTarget = {static_cast<LONG>(nTargetX), static_cast<LONG>(nTargetY)};
    CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cEntry, ptSource, nSourceId, ptTarget);
    if (pEffect == nullptr) {
        PeerLog("Effect message with opcode %u, which has no effect, dropped", nOpcode);
        return FALSE;
    }
    // The old effect goes only now that its replacement exists, so a failure leaves the message
    // unchanged.
    delete m_pEffect;
    m_pEffect = pEffect;
    // The source's name is not among the values handed to the factory, so it is set afterwards.
    m_pEffect->m_sourceRes = CResRef(aSourceRes);
    m_targetId = nTargetId;
    return TRUE;
}

void CMessageAddEffect::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pEffect == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pObject = nullptr;
    const BYTE nResult = cObjects.GetDenyWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    if (nResult != CGameObjectArray::SUCCESS) return;
    // TYPE_AIBASE is tested as a bit, so several object types can match. For any other object the
    // effect stays with the message.
    if (pObject->GetObjectType() & CGameObject::TYPE_AIBASE) {
        CGameEffect* pEffect = m_pEffect;
        // Cleared before the effect is handed over, so that the destructor does not delete what
        // the target now has.
        m_pEffect = nullptr;
        static_cast<CGameAIBase*>(pObject)->AddEffect(pEffect, 1, FALSE, 1);
    }
    cObjects.ReleaseDeny(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}
