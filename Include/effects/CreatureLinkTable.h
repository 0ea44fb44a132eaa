// The creatures bound to an owner: those it summoned and those it turned to
// its side, six links at most for the whole game. Only owners of allegiance
// 2 are given links and capped; for any other owner adding does nothing and
// the cap never refuses. The links travel through a save in the creatures
// themselves (their link-slot, link-kind and owner-mark bytes) and come back
// as the creatures enter their areas after a load.
//
// Threads: the update thread's alone (effects, messages, creature updates,
// save and load); the table takes no lock of its own.
#pragma once

#include "AfxArray.h"
#include "WinTypes.h"

class CGameSprite;

// The creature's link bytes in its base statistics (file offsets): the slot
// it is linked in plus 1 (0 none), one owner mark per slot (1 when it owns
// that slot's link), and the kind of its link.
#define CGAMESPRITE_BASESTATS_LINK_SLOT 0x2C5
#define CGAMESPRITE_BASESTATS_LINK_OWNER_MARKS 0x2C6
#define CGAMESPRITE_BASESTATS_LINK_KIND 0x2D3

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
    static constexpr BYTE KIND_REMOVABLE = 0;
    static constexpr BYTE KIND_KEPT = 1;
    // The one allegiance whose owners get links.
    static constexpr BYTE OWNER_ALLEGIANCE = 2;
    // The expansion projectile a removed creature leaves in (type 4118).
    static constexpr LONG REMOVAL_PROJECTILE_INDEX = 21;

    // Six empty links.
    CCreatureLinkTable();

    // The links whose bound creature and owner are both set.
    LONG CountOccupiedLinks() const;
    // The first link not in use; -1 when all six are.
    int FindFreeSlot() const;
    // Whether the owner may have one more link: always for an owner of
    // another allegiance than 2.
    BOOL CanAddLink(CGameSprite* pOwner) const;
    // Binds the creature to the owner in the first free link, removable or
    // kept; nothing for another allegiance or with no free link.
    void AddLink(CGameSprite* pOwner, LONG nLinkedId);
    void AddQuietLink(CGameSprite* pOwner, LONG nLinkedId);
    // Ends the creature's removable link: the creature leaves in its
    // projectile and is taken out of the game. A kept link, or none, is
    // left alone.
    void RemoveLinkOf(CGameSprite* pSprite);
    // Ends the creature's kept link; a removable link, or none, is left.
    void RemoveQuietLinkOf(LONG nLinkedId);
    // Ends every link the owner holds, telling the other players; a linked
    // creature that is gone is passed over.
    void RemoveLinksOwnedBy(LONG nOwnerId);
    // The linked ids of the links in use, in slot order; owned by the caller.
    CDWordArray* GetLinkedIds() const;

    // Before a save: writes each link into its two creatures. A creature
    // that is gone is passed over and the others are still written.
    void StoreInCreatures();
    // Before a load: all six links empty.
    void Clear();
    // As a creature enters an area: the link bytes it was saved with become
    // links again and are cleared. A link-slot byte outside 1 to 6 is
    // cleared and ignored.
    void RestoreFromCreature(CGameSprite* pSprite);

    CCreatureLink m_aLinks[NUM_LINKS];

private:
    void Add(CGameSprite* pOwner, LONG nLinkedId, BYTE nKind);
};

// The game's one table, made on first use; the update thread's.
CCreatureLinkTable* GetCreatureLinkTable();
// Deletes it; the game object does so as it ends.
void FreeCreatureLinkTable();
