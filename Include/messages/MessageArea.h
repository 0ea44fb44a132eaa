// Messages about an area.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

// 'C' 94: the host started an area's song; every other player plays the
// song of that kind in the same area. Source and target are the area's
// script object. Its body: the object's remote address and the song kind.
class CMessagePlayAreaSong : public CMessage {
public:
    static constexpr DWORD BODY_SIZE = 12;
    // What the players' areas are asked for: a change another player made.
    static constexpr LONG TRANSITION = 0x101F4;

    CMessagePlayAreaSong(LONG targetId, LONG sourceId, LONG nKind);
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 94; }
    // Nothing to send (size 0) when the script object is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of another size or an object not known here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Plays the kind in the area of the script object; nothing when it is
    // gone or in no area.
    void Run() override;

    LONG m_nKind;
};
