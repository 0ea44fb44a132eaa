// The creatures bound to an owner: those it summoned and those it turned to
// its side, six links at most for the whole game. What stands here is the
// table and the count that scripts ask for; adding, removing, the cap and
// carrying links through saves come with the effects that make them.
#pragma once

#include "WinTypes.h"

// One link: the bound creature, its owner (an id of 0 is none) and whether
// the bound creature stays when the link ends (1) or leaves the game (0).
struct CCreatureLink {
    LONG m_nLinkedId;
    LONG m_nOwnerId;
    BYTE m_nKind;
};

class CCreatureLinkTable {
public:
    static constexpr int NUM_LINKS = 6;

    // Six empty links.
    CCreatureLinkTable();

    // The links whose bound creature and owner are both set.
    LONG CountOccupiedLinks() const;
    // Empties the link that binds the creature, if any.
    void RemoveLinkOf(LONG nLinkedId);

    CCreatureLink m_aLinks[NUM_LINKS];
};

// The game's one table, made on first use; the update thread's.
CCreatureLinkTable* GetCreatureLinkTable();
// Deletes it; the game object does so as it ends.
void FreeCreatureLinkTable();
