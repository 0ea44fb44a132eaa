// Messages that change what every player's screen shows outside the area:
// the cut-scene input mode ('C' 15) and a text screen a script starts
// ('C' 74).
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"
#include "res/TkResRef.h"

// 'C' 15: a cut scene begins (on) or ends. Body: the acting object's remote
// address and the on byte.
class CMessageCutSceneMode : public CMessage {
public:
    static constexpr WORD INPUT_MODE_CUTSCENE = 0x142;

    CMessageCutSceneMode(BYTE bOn, LONG sourceId, LONG targetId) : CMessage(sourceId, targetId), m_bOn(bOn) {}
    CMessageCutSceneMode();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 15; }
    // Nothing is sent when the object is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of another size or an object not known here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // A conversation keeps its input mode: only the cut-scene flag clears.
    // On: play resumes (the host unpauses), the world screen shows with the
    // cut-scene input mode. Off: the free input mode and the action bar
    // come back when the cut scene had the input.
    void Run() override;

    BYTE m_bOn;
};

// 'C' 74: the other machines show the text screen of a text resource.
// Body: the target's remote address ((0, -1) for none), the name's length
// (at most 8) and its characters.
class CMessageStartTextScreen : public CMessage {
public:
    CMessageStartTextScreen(const CResRef& cText, LONG sourceId, LONG targetId)
        : CMessage(sourceId, targetId), m_cText(cText) {}
    CMessageStartTextScreen();
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 74; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a short or long body or a name over 8 characters; an
    // unmapped target is none.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // The chapter screen tells the text.
    void Run() override;

    CResRef m_cText;
};
