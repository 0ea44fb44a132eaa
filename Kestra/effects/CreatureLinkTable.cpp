/*
 * Keeps a fixed table of links between a creature and its owner, recording new ones only for
 * owners of one allegiance. Links enter through AddLink or AddQuietLink, which differ in the kind
 * they store, and that kind decides whether RemoveLinkOf or RemoveQuietLinkOf empties the entry;
 * RemoveLinksOwnedBy tries both. StoreInCreatures writes the table into the creatures' own base
 * stats, and RestoreFromCreature builds it up again from those bytes, one creature at a time. A
 * single table, made on first use, is shared through GetCreatureLinkTable.
 */
#include "effects/CreatureLinkTable.h"

#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/EffectSupport.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageCreatureLink.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"

namespace {

CCreatureLinkTable* s_pLinkTable = nullptr;

constexpr BYTE EA_ALLY = 4;

BOOL InUse(const CCreatureLink& c) { return c.m_nLinkedId != 0 && c.m_nOwnerId != 0; }

BYTE AllegianceOf(CGameSprite* pSprite) { return pSprite->GetAIType()->m_nEA; }

// The registry of the running game; null without one (a tool, a test
// without a game).
CGameObjectArray* Registry() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cObjectArray : nullptr;
}

}  // namespace

CCreatureLinkTable::CCreatureLinkTable() { Clear(); }

LONG CCreatureLinkTable::CountOccupiedLinks() const {
    LONG nCount = 0;
    for (const CCreatureLink& cLink : m_aLinks) {
        if (InUse(cLink)) nCount++;
    }
    return nCount;
}

int CCreatureLinkTable::FindFreeSlot() const {
    for (int i = 0; i < NUM_LINKS; i++) {
        if (!InUse(m_aLinks[i])) return i;
    }
    return -1;
}

// Owners of another allegiance always get TRUE because Add records nothing for them and so uses no
// slot. For the rest, one more link must still fit: with five of six in use 6 <= 6 holds, with all
// six in use 7 <= 6 does not.
BOOL CCreatureLinkTable::CanAddLink(CGameSprite* pOwner) const {
    if (AllegianceOf(pOwner) != OWNER_ALLEGIANCE) return TRUE;
    return CountOccupiedLinks() + 1 <= NUM_LINKS;
}

// Drops the link without a word when the table is full, so a caller that needs it recorded has to
// ask CanAddLink first.
void CCreatureLinkTable::Add(CGameSprite* pOwner, LONG nLinkedId, BYTE nKind) {
    if (AllegianceOf(pOwner) != OWNER_ALLEGIANCE) return;
    const int nSlot = FindFreeSlot();
    if (nSlot < 0) return;
    m_aLinks[nSlot] = CCreatureLink{nLinkedId, pOwner->m_id, nKind};
}

void CCreatureLinkTable::AddLink(CGameSprite* pOwner, LONG nLinkedId) { Add(pOwner, nLinkedId, KIND_REMOVABLE); }

void CCreatureLinkTable::AddQuietLink(CGameSprite* pOwner, LONG nLinkedId) { Add(pOwner, nLinkedId, KIND_KEPT); }

void CCreatureLinkTable::RemoveLinkOf(CGameSprite* pSprite) {
    const LONG nId = pSprite->m_id;
    CCreatureLink* pLink = nullptr;
    // An empty entry names id 0 twice: it is no link of the creature that
    // has id 0. An owner may have id 0.
    for (CCreatureLink& cLink : m_aLinks) {
        const BOOL bEmpty = cLink.m_nLinkedId == 0 && cLink.m_nOwnerId == 0;
        if (!bEmpty && cLink.m_nLinkedId == nId) {
            pLink = &cLink;
            break;
        }
    }
    // A kept link ends the call before anything is touched: the entry stays and the creature is
    // neither deactivated nor marked for removal. A creature with no link is left alone in the
    // same way.
    if (pLink == nullptr || pLink->m_nKind == KIND_KEPT) return;
    *pLink = CCreatureLink{0, 0, 0};
    // Only the departure visual needs an area; a creature outside one is still taken out of play
    // below.
    if (pSprite->m_pArea != nullptr) {
        CProjectile* pLeave = CProjectile::CreateExpansionProjectile(REMOVAL_PROJECTILE_INDEX, nullptr);
        if (pLeave != nullptr) {
            EffectSupport::Post(new CMessageFireProjectile(static_cast<WORD>(pLeave->m_wProjectileType + 1),
                                                           pSprite->m_pos, 0, nId, nId, 0));
            pLeave->Fire(pSprite->m_pArea, nId, nId, pSprite->m_pos.x, pSprite->m_pos.y, 0, 0);
        }
    }
    pSprite->SetDeactivated(TRUE);
    pSprite->m_bRemovePending = TRUE;
}

// Stops at the first entry naming the creature, whatever its kind, so a removable link is left in
// place. It touches only the table, not the creature itself.
void CCreatureLinkTable::RemoveQuietLinkOf(LONG nLinkedId) {
    for (CCreatureLink& cLink : m_aLinks) {
        if (cLink.m_nLinkedId != nLinkedId) continue;
        if (cLink.m_nKind == KIND_KEPT) cLink = CCreatureLink{0, 0, 0};
        return;
    }
}

// A linked creature that another thread holds for a moment is waited for,
// so that it cannot outlive its owner in a slot; only one that is gone is
// passed over.
void CCreatureLinkTable::RemoveLinksOwnedBy(LONG nOwnerId) {
    CGameObjectArray* pRegistry = Registry();
    for (CCreatureLink& cLink : m_aLinks) {
        if (cLink.m_nOwnerId != nOwnerId || cLink.m_nLinkedId == 0) continue;
        // Copied because RemoveLinkOf and RemoveQuietLinkOf empty the very entry cLink refers to,
        // while the messages and the release below still need the id.
        const LONG nLinked = cLink.m_nLinkedId;
        CGameObject* pObject = nullptr;
        const BYTE nResult = pRegistry != nullptr
                                 ? pRegistry->GetDenyWaiting(nLinked, CGameObjectArray::THREAD_ASYNCH, &pObject)
                                 : CGameObjectArray::BAD_INDEX;
        // Without a registry the result is BAD_INDEX, so each link is skipped here and pRegistry
        // is not null from this point on. A skipped link keeps its entry.
        if (nResult != CGameObjectArray::SUCCESS) continue;
        if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
            CGameSprite* pLinked = static_cast<CGameSprite*>(pObject);
            // Both removals are run without looking at the kind: the first acts on a removable
            // link and the second on a kept one, and the other finds nothing to do. Each is
            // followed by its message for the other players.
            RemoveLinkOf(pLinked);
            EffectSupport::Post(new CMessageRemoveCreatureLink(nLinked, nLinked, nLinked));
            RemoveQuietLinkOf(nLinked);
            EffectSupport::Post(new CMessageRemoveQuietCreatureLink(nLinked, nLinked, nLinked));
        }
        // Pairs with the successful GetDenyWaiting and stands outside the type test, so that an
        // object that is no sprite is released too.
        pRegistry->ReleaseDeny(nLinked, CGameObjectArray::THREAD_ASYNCH);
    }
}

// The array is newly allocated and the caller must delete it. With no links it is empty, not null.
CDWordArray* CCreatureLinkTable::GetLinkedIds() const {
    CDWordArray* pIds = new CDWordArray();
    for (const CCreatureLink& cLink : m_aLinks) {
        if (InUse(cLink)) pIds->Add(static_cast<DWORD>(cLink.m_nLinkedId));
    }
    return pIds;
}

// A creature that cannot be had is passed over rather than ending the pass:
// the links after it are still written, so that one vanished creature does
// not cost the others their links while the save reports success.
void CCreatureLinkTable::StoreInCreatures() {
    CGameObjectArray* pRegistry = Registry();
    if (pRegistry == nullptr) return;
    for (int i = 0; i < NUM_LINKS; i++) {
        const CCreatureLink& cLink = m_aLinks[i];
        if (cLink.m_nLinkedId != 0) {
            CGameObject* pShared =
                pRegistry->Share(cLink.m_nLinkedId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE);
            if (CGameSprite* pLinked = static_cast<CGameSprite*>(pShared)) {
                // The slot is stored one higher than its index so that 0 can mean no link: entry 2
                // is written as 3, and RestoreFromCreature turns 3 back into m_aLinks[2].
                pLinked->BaseStat(CGAMESPRITE_BASESTATS_LINK_SLOT) = static_cast<BYTE>(i + 1);
                pLinked->BaseStat(CGAMESPRITE_BASESTATS_LINK_KIND) = cLink.m_nKind;
                pRegistry->ReleaseShare(cLink.m_nLinkedId, CGameObjectArray::THREAD_ASYNCH);
            } else {
                PlatformLog("Saving link %d: creature %d is gone; its link is not saved", i, cLink.m_nLinkedId);
            }
        }
        // The owner gets one mark byte per slot instead of a single number, since one creature may
        // own several links at once. An owner of entries 0 and 3 has marks 0 and 3 set.
        if (cLink.m_nOwnerId != 0) {
            CGameObject* pShared =
                pRegistry->Share(cLink.m_nOwnerId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE);
            if (CGameSprite* pOwner = static_cast<CGameSprite*>(pShared)) {
                pOwner->BaseStat(CGAMESPRITE_BASESTATS_LINK_OWNER_MARKS + i) = 1;
                pRegistry->ReleaseShare(cLink.m_nOwnerId, CGameObjectArray::THREAD_ASYNCH);
            } else {
                PlatformLog("Saving link %d: owner %d is gone; its mark is not saved", i, cLink.m_nOwnerId);
            }
        }
    }
}

void CCreatureLinkTable::Clear() {
    for (CCreatureLink& cLink : m_aLinks) cLink = CCreatureLink{0, 0, 0};
}

// The bytes come from a creature file (a save, an area, another player), so
// a slot outside the six is refused rather than indexed.
void CCreatureLinkTable::RestoreFromCreature(CGameSprite* pSprite) {
    // These are references into the creature's base stats, so setting them to 0 below uses up the
    // stored link; restoring the same creature again then claims no slot.
    BYTE& nSlot = pSprite->BaseStat(CGAMESPRITE_BASESTATS_LINK_SLOT);
    BYTE& nKind = pSprite->BaseStat(CGAMESPRITE_BASESTATS_LINK_KIND);
    if (nSlot > NUM_LINKS) {
        PlatformLog("Creature %s: link slot %u is none of the six; cleared",
                    static_cast<LPCSTR>(pSprite->GetResRef().GetResRefString()), nSlot);
        nSlot = 0;
        nKind = 0;
    } else if (nSlot != 0) {
        CCreatureLink& cLink = m_aLinks[nSlot - 1];
        // Any stored kind other than 0 comes back as KIND_KEPT, so an unexpected byte cannot put
        // an unknown kind in the table.
        const BYTE nLinkKind = nKind > 0 ? KIND_KEPT : KIND_REMOVABLE;
        // Only the linked creature's half of the entry is filled here; the owner id comes from the
        // owner's marks when that creature is restored. The two may come in either order, but
        // InUse counts the entry as free until both are there.
        cLink.m_nLinkedId = pSprite->m_id;
        cLink.m_nKind = nLinkKind;
        nSlot = 0;
        nKind = 0;
        if (CVntGame* pGame = Game()) pGame->AddCharacterToAllies(pSprite->m_id);
        CAIObjectType cType(*pSprite->GetAIType());
        cType.m_nEA = EA_ALLY;
        pSprite->SetAITypeAll(cType, FALSE, FALSE);
        pSprite->m_liveType.m_nEA = EA_ALLY;
        // A kept link makes the creature an ally in its current types only and leaves the
        // allegiance in m_startType as it was loaded.
        if (nLinkKind == KIND_REMOVABLE) pSprite->m_startType.m_nEA = EA_ALLY;
    }
    // Runs for every creature, linked or not, because one creature can be both linked to an owner
    // and an owner itself.
    for (int i = 0; i < NUM_LINKS; i++) {
        BYTE& nMark = pSprite->BaseStat(CGAMESPRITE_BASESTATS_LINK_OWNER_MARKS + i);
        if (nMark == 0) continue;
        m_aLinks[i].m_nOwnerId = pSprite->m_id;
        nMark = 0;
    }
}

CCreatureLinkTable* GetCreatureLinkTable() {
    if (s_pLinkTable == nullptr) s_pLinkTable = new CCreatureLinkTable();
    return s_pLinkTable;
}

// Clearing the pointer lets the next GetCreatureLinkTable make a fresh, empty table. Pointers
// obtained earlier must not be used after this call.
void FreeCreatureLinkTable() {
    delete s_pLinkTable;
    s_pLinkTable = nullptr;
}
