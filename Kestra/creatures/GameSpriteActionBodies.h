// Action bodies of the creature's dispatch that live beside the class: each
// runs the acting creature's current action and answers its status (-1
// done, -2 failed, 1 to be run again).
#pragma once

#include "WinTypes.h"

class CGameObject;
class CGameSprite;

namespace CreatureActionBodies {

// Actions 194 and 219 (GameSpriteShapeChange.cpp): the creature named by the
// first string takes the actor's place, facing, hit points and timed
// effects; an actor outside the party leaves on its next tick. -2 for no
// such creature, 1 when it could not be made or taken (none is left
// behind), -1 when done; 194 marks the change with three visuals.
SHORT ChangeIntoCreature(CGameSprite& cActor);

// Action 15 (GameSpriteItemsOut.cpp): the item of the first string, from a
// slot or else a bag, handed to the target creature (a party member's
// receipt is shown); -2 without a target or such an item, else -1.
SHORT GiveItemToTarget(CGameSprite& cActor, CGameObject* pTarget);
// Action 11: the equipping effects of the first item of that name off
// (first integer not 0) or on again, the item staying where it is; -2 for
// no such item, else -1.
SHORT ApplyItemEquipEffects(CGameSprite& cActor);
// Action 111: the hit-point guarantees of the items that give them off.
void RemoveMinHitPointItemEffects(CGameSprite& cActor);

// Action 150 (GameSpriteStatistics.cpp): the store of the first string
// opened for the target (in a session for the party's speaker) when it is a
// party member, with the actor as proprietor; else a line that only members
// trade. -2 without a target, else -1.
SHORT OpenStore(CGameSprite& cActor, CGameObject* pTarget);

// Actions 137 and 198 (GameSpriteDialog.cpp): the actor's dialog (for 137
// first made the one of the first string) runs with the target at once,
// wherever it stands; -2 without a target, for a mute one or an actor that
// may not talk, or when the world screen refuses; 0 while the host's answer
// is awaited; else -1.
SHORT StartDialogNow(CGameSprite& cActor, CGameObject* pTarget);
// Action 168: the actor's second dialog runs with the target at once, mute
// or not; -2 without a target or when the world screen refuses.
SHORT StartSecondDialog(CGameSprite& cActor, CGameObject* pTarget);
// Action 138: the first string becomes the actor's dialog on every
// machine; -1.
SHORT SetDialog(CGameSprite& cActor);

}  // namespace CreatureActionBodies
