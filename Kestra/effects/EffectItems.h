// What the effects that conjure and take away items share: emptying a slot
// as the game empties it when an item is taken from a creature. Private to
// the effects; the update thread's.
#pragma once

#include "WinTypes.h"

class CGameSprite;

namespace EffectItems {

// Empties the slot: the item is taken off the creature and handed to the
// game for deletion, and a creature that wielded it takes up its best melee
// weapon. An empty slot or one outside 0 to 38 is left alone.
void RemoveSlotItem(CGameSprite* pSprite, SHORT nSlot);

}  // namespace EffectItems
