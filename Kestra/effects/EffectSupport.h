// What the effect classes share of the game around them: the game's clock
// and options, the message queue, and the creature's services that several
// effects call the same way. Private to the effects.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "game/GameAccess.h"
#include "messages/MessageHandler.h"

class CGameEffect;
class CGameSprite;
class CMessage;
class CVntGame;

namespace EffectSupport {

// The game clock's tick count; 0 without a game.
DWORD GameTime();
// The game options' feedback bits; 0 without a game.
LONG FeedbackOptions();
// Posts a message for this machine and the others; without an application
// the message is deleted.
using MessagePosting::Post;
// The text of a string reference; empty when there is none.
CString FetchText(LONG nStrRef);

// The creature's mirror images.
BYTE GetMirrorImages(const CGameSprite* pSprite);
// The feedback of the creature's event about a resource's name: the text
// 26818 with the token "RESOURCE" set to the name's text.
void FeedbackWithResource(CGameSprite* pSprite, LONG nNameRef);
// A colour effect on every colour range of the creature's animation, and
// clearing them all.
void SetColorEffectAll(CGameSprite* pSprite, BYTE nKind, DWORD nColor, BYTE nPeriod);
void ClearColorEffectsAll(CGameSprite* pSprite);
// The creature's hit effect of a kind (1 fire, 2 electricity).
void PlayHitEffect(CGameSprite* pSprite, BYTE nKind, BYTE nSize, LONG nExtraTicks, BOOL bFlag);
// The blood of a hit on the creature, sprayed towards a facing.
void ShowHitBlood(CGameSprite* pSprite, SHORT nFacing, SHORT nSize);
// The bookkeeping of a creature's death: kill counts and the like.
void RecordDeath(CGameSprite* pSprite);
// Whether violent deaths show as such (the game option "Tovani Range"); 0
// without a game.
LONG Gore();
// An effect of the opcode as an effect record with these values gives it,
// from the source, aimed at no point; the caller owns it.
CGameEffect* MakeEffect(WORD nOpcode, LONG nParam1, LONG nParam2, WORD nTiming, const POINT& ptSource,
                        LONG nSourceId);
// After a change of its hit points or its life: the creature's portrait
// redrawn and, where this machine runs the creature, its new state sent to
// the other players' copies.
void ShowNewState(CGameSprite* pSprite);
// Marks the creature for another evaluation of its effects.
void RequestEvaluation(CGameSprite* pSprite);

}  // namespace EffectSupport
