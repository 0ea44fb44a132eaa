// Action bodies of the scripted base's dispatch that live beside the class
// (GameAIBaseActionsParty.cpp): each runs the acting object's current action
// and answers its status (-1 done, -2 failed); the dispatch takes and
// releases the target, null when none was found.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CGameAIBase;
class CGameObject;
class CGameSprite;

namespace ScriptedActionBodies {

// Action 68: the view of the actor's area glides to the creature, and the
// creature dies (a death effect of kind 0x100, by message).
SHORT KillTargetInView(CGameAIBase& cActor, CGameObject* pTarget);
// Action 131: a living creature loses the item effects that keep it on its
// feet and dies of a death effect of its own (kind 4).
SHORT SlayTarget(CGameAIBase& cActor, CGameObject* pTarget);
// Actions 121 (bOn 1) and 122: every machine starts or ends a cut scene.
SHORT SetCutSceneMode(CGameAIBase& cActor, BYTE bOn);
// Action 199: the text table of the first string on the chapter screen,
// here and for the other players.
SHORT ShowChapterText(CGameAIBase& cActor);
// Action 266: the line of the first integer in every machine's message
// area. Done, and recorded as failed.
SHORT ShowScriptString(CGameAIBase& cActor);
// Action 238: the party experience the row of the first string of
// "EXPTABLE" gives, with the line of the first integer (0: none); -2 when no
// row bears the name.
SHORT AwardTableExperience(CGameAIBase& cActor);
// Actions 230 (bChecked clear) and 258: the party rests; 258 only where the
// party may, until healed, and shows the refusal otherwise.
SHORT RestParty(CGameAIBase& cActor, BOOL bChecked);
// Action 260: the creature is put at the action's point at once. Recorded
// as failed.
SHORT JumpTargetToPoint(CGameAIBase& cActor, CGameObject* pTarget);
// Action 267: every player's character of the party written as the
// character of the first string followed by 1, 2 and on. Recorded as failed.
SHORT ExportPartyMembers(CGameAIBase& cActor);
// Actions 268 (every player's character of the party) and 270 (the
// creature): the item effects made again from what is worn. Recorded as
// failed.
SHORT RebuildPartyEquipment(CGameAIBase& cActor);
SHORT RebuildTargetEquipment(CGameAIBase& cActor, CGameObject* pTarget);
// The equipped-effect list emptied, everything taken off and put on again.

}  // namespace ScriptedActionBodies
