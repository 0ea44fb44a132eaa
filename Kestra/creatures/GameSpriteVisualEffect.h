// A creature's overlays by name, drawn by a visual effect of the creature's
// own: made from the VEF of the first name added, kept by its id
// (CGameSprite::m_visualEffectId), and asked to add, restart, remove and
// finish overlays. Update thread; the caller holds the creature.
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"

class CGameSprite;

namespace SpriteVisualEffect {

// Adds the overlay of that VVC name, making the creature's visual effect
// from the VEF of the same name when it has none yet, or restarts a finished
// one of the name; FALSE when neither happened. A new overlay is told to the
// other players.
BOOL AddOverlay(CGameSprite& cSprite, const CResRef& cName);
// Takes the first overlay of the name away.
void RemoveOverlay(CGameSprite& cSprite, const CResRef& cName);
// Marks every overlay finished: those not added again before the visual
// effect's next update go.
void FinishOverlays(CGameSprite& cSprite);

}  // namespace SpriteVisualEffect
