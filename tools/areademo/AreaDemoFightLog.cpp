/*
 * Turns repeated passes over an area's objects into log lines by comparing each object with the
 * record kept under its id. Watch sorts an object by kind, logs what differs and stores the new
 * values, marking creatures, projectiles, chunks and sparkles as seen. EndPass drops the marked
 * kinds' records that the pass did not reach and clears the marks, so it has to follow the last
 * Watch of a pass. Pile records carry no mark and stay. WatchTexts and WatchLinks compare against
 * state of their own and do not depend on the passes.
 */
#include "AreaDemoFightLog.h"

#include <cstring>

#include "WinDebug.h"
#include "KestraTalvik.h"
#include "animations/GameAnimationType.h"
#include "creatures/CreatureStates.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "effects/CreatureLinkTable.h"
#include "game/GameAccess.h"
#include "projectiles/GameChunk.h"
#include "projectiles/Particle.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileBAM.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "creatures/Item.h"
#include "screens/VntScreenWorld.h"
#include "script/Variable.h"

namespace {

// The sequence a creature falls in when it dies.
constexpr SHORT SEQUENCE_DIE = 5;

// Returns a copy, so the name can be kept in a record and compared in a later pass whatever the
// sound holds by then.
std::string SoundName(const CSound& cSound) {
    return static_cast<LPCSTR>(cSound.m_resWave.GetResRef().GetResRefString());
}

// Objects not seen in the pass just ended have gone; the others must be
// seen again in the next.
void ForgetUnseen(std::map<LONG, BOOL>& mapSeen) {
    for (auto it = mapSeen.begin(); it != mapSeen.end();) {
        if (!it->second) {
            // erase returns the next entry, so the loop goes on without touching the removed one.
            // An id that turns up again afterwards counts as new and is logged again.
            it = mapSeen.erase(it);
        } else {
            it->second = FALSE;
            ++it;
        }
    }
}

// A creature turned to stone or frozen solid has died as much as one that
// fell: it is dead from then on, and the fall it may come to later is the
// same death.
BOOL Killed(const CGameSprite* pSprite) {
    return (pSprite->m_derivedStats.m_generalState & CreatureStates::STATE_KILLED) != 0;
}

}  // namespace

// The kinds are tried in turn and each branch returns; what reaches the end is a projectile, and
// an object of no watched kind leaves no record.
void CAreaDemoFightLog::Watch(LONG nId, CGameObject* pObject) {
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        // A creature without a name of its own goes by its script name.
        CString sSpriteName = pSprite->GetName();
        if (sSpriteName.IsEmpty()) {
            // strnlen bounds the read to the array, as a script name that fills it need not end in
            // a zero byte.
            sSpriteName = CString(
                std::string(pSprite->m_scriptName, strnlen(pSprite->m_scriptName, sizeof(pSprite->m_scriptName)))
                    .c_str());
        }
        const LPCSTR szName = static_cast<LPCSTR>(sSpriteName);
        // Has to be asked before the next line, where operator[] creates the record and the id
        // would be found in any case.
        const bool bNew = m_creatures.find(nId) == m_creatures.end();
        SCreature& c = m_creatures[nId];
        c.bSeen = TRUE;
        c.ptPos = pSprite->m_pos;
        c.sName = szName;
        const SHORT nHitPoints = pSprite->GetBaseHitPoints();
        // The first sight of a creature sets its hit points and death state without a line for
        // either, so one that is already dead is not reported as dying.
        if (bNew) {
            c.nHitPoints = nHitPoints;
            c.bDead = Killed(pSprite);
            if (m_bFirstPassDone) {
                PlatformLog("Area demo: %s appears at %d,%d, id %d", szName, static_cast<int>(pSprite->m_pos.x),
                            static_cast<int>(pSprite->m_pos.y), static_cast<int>(nId));
            }
        } else if (nHitPoints != c.nHitPoints) {
            PlatformLog("Area demo: %s hit points %d", szName, static_cast<int>(nHitPoints));
            c.nHitPoints = nHitPoints;
        }
        CString sBody, sWeapon, sShield, sHelmet;
        if (pSprite->m_animation.m_animation != nullptr) {
            pSprite->m_animation.m_animation->GetCurrentResRefs(sBody, sWeapon, sShield, sHelmet);
        }
        // Without an animation the name stays empty and reads "none". A new creature gets this
        // line even then, though its empty name equals the record's default.
        if (std::string(static_cast<LPCSTR>(sWeapon)) != c.sWeapon || bNew) {
            PlatformLog("Area demo: %s draws weapon %s", szName, sWeapon.IsEmpty() ? "none" : static_cast<LPCSTR>(sWeapon));
            c.sWeapon = static_cast<LPCSTR>(sWeapon);
        }
        int nItems = 0;
        for (const CItem* pItem : pSprite->m_equipment.m_items) nItems += pItem != nullptr ? 1 : 0;
        // The record starts at -1, so the first pass logs the count even when it is 0.
        if (nItems != c.nItems) PlatformLog("Area demo: %s carries %d items", szName, nItems);
        c.nItems = nItems;
        WatchSlots(pSprite, szName, bNew, c);
        const std::string sChant = SoundName(pSprite->m_sndChant);
        // Silence is stored but not logged, so the same sound heard again after a silent pass is a
        // new line, while one that lasts over several passes shows once.
        if (sChant != c.sChant && !sChant.empty()) PlatformLog("Area demo: %s sound %s", szName, sChant.c_str());
        c.sChant = sChant;
        const std::string sCasting = SoundName(pSprite->m_sndCasting);
        if (sCasting != c.sCasting && !sCasting.empty()) {
            PlatformLog("Area demo: %s sound %s", szName, sCasting.c_str());
        }
        c.sCasting = sCasting;
        // Each hit sounds a variant other than the last, so every hit shows.
        const std::string sHitSound = static_cast<LPCSTR>(pSprite->m_sLastHitSound);
        if (sHitSound != c.sHitSound) PlatformLog("Area demo: %s hit sound %s", szName, sHitSound.c_str());
        c.sHitSound = sHitSound;
        // Compares with the state of the last pass, so the record may be updated only after this
        // test.
        if (!c.bDead && Killed(pSprite)) {
            PlatformLog("Area demo: %s dies at %d,%d", szName, static_cast<int>(pSprite->m_pos.x),
                        static_cast<int>(pSprite->m_pos.y));
        }
        c.bDead = Killed(pSprite);
        // The fall is tested apart from the death, since a statue may come to it later or not at
        // all. bFallShown is not cleared here, which limits the line to one for each record.
        if (c.bDead && !c.bFallShown && pSprite->m_nSequence == SEQUENCE_DIE) {
            PlatformLog("Area demo: %s falls in its death sequence", szName);
            c.bFallShown = TRUE;
        }
        // Asked on every pass while the creature is dead, so a count that changes after the death
        // is still caught.
        if (c.bDead) WatchDeadCount(pSprite, c);
        const int nFountains = static_cast<int>(pSprite->m_particles.GetCount());
        if (nFountains != c.nFountains) PlatformLog("Area demo: %s blood fountains %d", szName, nFountains);
        c.nFountains = nFountains;
        return;
    }
    if (const CGameContainer* pPile = dynamic_cast<const CGameContainer*>(pObject)) {
        // Containers of other kinds are left out.
        if (pPile->m_containerType != CGameContainer::KIND_PILE) return;
        // A pile shows what lies in it whenever that changes: what a body
        // dropped, what a member took.
        std::string sItems;
        for (POSITION pos = pPile->m_lstItems.GetHeadPosition(); pos != nullptr;) {
            const CItem* pItem = pPile->m_lstItems.GetNext(pos);
            // Each name brings its own leading space, which is why the format below has none
            // before its last %s.
            if (pItem != nullptr) sItems += std::string(" ") + static_cast<LPCSTR>(pItem->GetResRef().GetResRefString());
        }
        // A word for the empty pile lets it be logged at first sight and when its last item is
        // taken.
        if (sItems.empty()) sItems = " nothing";
        const auto it = m_piles.find(nId);
        if (it == m_piles.end() || it->second != sItems) {
            PlatformLog("Area demo: pile at %d,%d holds%s", static_cast<int>(pObject->m_pos.x),
                        static_cast<int>(pObject->m_pos.y), sItems.c_str());
        }
        m_piles[nId] = sItems;
        return;
    }
    if (dynamic_cast<const CGameChunk*>(pObject) != nullptr) {
        if (m_chunks.find(nId) == m_chunks.end()) {
            PlatformLog("Area demo: chunk at %d,%d", static_cast<int>(pObject->m_pos.x),
                        static_cast<int>(pObject->m_pos.y));
        }
        m_chunks[nId] = TRUE;
        return;
    }
    if (dynamic_cast<const CGameSparkle*>(pObject) != nullptr) {
        if (m_sparkles.find(nId) == m_sparkles.end()) {
            PlatformLog("Area demo: sparkle at %d,%d", static_cast<int>(pObject->m_pos.x),
                        static_cast<int>(pObject->m_pos.y));
        }
        m_sparkles[nId] = TRUE;
        return;
    }
    const CProjectile* pProjectile = dynamic_cast<const CProjectile*>(pObject);
    if (pProjectile == nullptr) return;
    // Looked up before operator[] adds the record. Inserting into a std::map leaves its iterators
    // valid, end() included, so "it" still tells below whether the projectile is new.
    const auto it = m_projectiles.find(nId);
    SProjectile& p = m_projectiles[nId];
    // The type number, as spells and items name it, is one more than the
    // index the projectile keeps.
    p.nType = static_cast<WORD>(pProjectile->m_wProjectileType + 1);
    // Kept for EndPass, which reports where the projectile was last seen when the object itself is
    // no longer at hand.
    p.ptLast = pObject->m_pos;
    p.nTargetId = pProjectile->m_targetId;
    p.bSeen = TRUE;
    if (it == m_projectiles.end()) {
        PlatformLog("Area demo: projectile %d at %d,%d", static_cast<int>(p.nType), static_cast<int>(p.ptLast.x),
                    static_cast<int>(p.ptLast.y));
        // Finds the target only if Watch has already recorded it; its position is from this pass
        // or the last, depending on which of the two objects came first.
        const auto itTarget = m_creatures.find(p.nTargetId);
        if (itTarget != m_creatures.end()) {
            PlatformLog("Area demo: projectile %d aimed at %s at %d,%d", static_cast<int>(p.nType),
                        itTarget->second.sName.c_str(), static_cast<int>(itTarget->second.ptPos.x),
                        static_cast<int>(itTarget->second.ptPos.y));
        }
    }
    // A flying projectile's facing changes as it follows its target or
    // rebounds: 16 facings, so a turn of 8 sends it back the way it came.
    const CProjectileBAM* pFlying = dynamic_cast<const CProjectileBAM*>(pProjectile);
    const SHORT nDirection = pFlying != nullptr ? pFlying->m_nDirection : -1;
    // Needs an earlier facing to compare with: a kept 4 and a present 12 log "turns from 4 to 12",
    // the turn of 8 that means straight back.
    if (it != m_projectiles.end() && nDirection != p.nDirection && p.nDirection != -1) {
        PlatformLog("Area demo: projectile %d turns from %d to %d at %d,%d", static_cast<int>(p.nType),
                    static_cast<int>(p.nDirection), static_cast<int>(nDirection), static_cast<int>(p.ptLast.x),
                    static_cast<int>(p.ptLast.y));
    }
    p.nDirection = nDirection;
}

// Compares slot by slot by item name. An emptied slot is stored without a line, so the same item
// put back later is logged again, while a swap for another item of the same name is not noticed.
void CAreaDemoFightLog::WatchSlots(const CGameSprite* pSprite, LPCSTR szName, bool bNew, SCreature& c) {
    typedef CGameSpriteEquipment E;
    for (SHORT nSlot = 0; nSlot < E::NUM_SLOTS; nSlot++) {
        const CItem* pItem = pSprite->m_equipment.m_items[nSlot];
        const std::string sItem = pItem != nullptr ? static_cast<LPCSTR>(pItem->GetResRef().GetResRefString()) : "";
        std::string& sWas = c.aSlots[static_cast<size_t>(nSlot)];
        // What a creature brings into the area is not news; what comes into
        // a slot afterwards is, wherever it came from.
        if (!bNew && !sItem.empty() && sItem != sWas) {
            // The number logged is the index among all slots, not the place within the backpack.
            const BOOL bBackpack = nSlot >= E::SLOT_BACKPACK && nSlot < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS;
            PlatformLog("Area demo: %s %s slot %d now holds %s", szName, bBackpack ? "backpack" : "equipment",
                        static_cast<int>(nSlot), sItem.c_str());
        }
        sWas = sItem;
    }
}

// Reads the game variable named SPRITE_IS_DEAD plus the script name. A variable that does not
// exist counts as 0, the record's starting value, so nothing is logged until there is a count.
// Creatures that share a script name share the variable, and each logs the change for itself.
void CAreaDemoFightLog::WatchDeadCount(const CGameSprite* pSprite, SCreature& c) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const std::string sScript(pSprite->m_scriptName, strnlen(pSprite->m_scriptName, sizeof(pSprite->m_scriptName)));
    const CString sName = CString(CGameAIBase::SPRITE_IS_DEAD) + sScript.c_str();
    const CVariable* pCount = pGame->GetVariables()->FindKey(sName);
    const LONG nCount = pCount != nullptr ? pCount->m_nValue : 0;
    if (nCount != c.nDeadCount) PlatformLog("Area demo: %s counts %d", static_cast<LPCSTR>(sName), static_cast<int>(nCount));
    c.nDeadCount = nCount;
}

void CAreaDemoFightLog::EndPass() {
    // From here on a creature without a record is one that came into the area later, and Watch
    // logs that it appears.
    m_bFirstPassDone = TRUE;
    // Projectiles go before creatures: a target that left in this same pass still has its record
    // here and can be named with its last position.
    for (auto it = m_projectiles.begin(); it != m_projectiles.end();) {
        if (!it->second.bSeen) {
            PlatformLog("Area demo: projectile %d gone at %d,%d", static_cast<int>(it->second.nType),
                        static_cast<int>(it->second.ptLast.x), static_cast<int>(it->second.ptLast.y));
            // Where the target stands as it lands: a missile that follows a
            // walking target lands beside it, not where it stood at the shot.
            const auto itTarget = m_creatures.find(it->second.nTargetId);
            if (itTarget != m_creatures.end()) {
                PlatformLog("Area demo: projectile %d target %s at %d,%d", static_cast<int>(it->second.nType),
                            itTarget->second.sName.c_str(), static_cast<int>(itTarget->second.ptPos.x),
                            static_cast<int>(itTarget->second.ptPos.y));
            }
            it = m_projectiles.erase(it);
        } else {
            it->second.bSeen = FALSE;
            ++it;
        }
    }
    ForgetUnseen(m_chunks);
    ForgetUnseen(m_sparkles);
    for (auto it = m_creatures.begin(); it != m_creatures.end();) {
        if (!it->second.bSeen) {
            // A creature that comes back after this starts a fresh record and is logged as
            // appearing.
            it = m_creatures.erase(it);
        } else {
            it->second.bSeen = FALSE;
            ++it;
        }
    }
}

void CAreaDemoFightLog::WatchTexts(const CScreenWorld* pWorld) {
    if (pWorld == nullptr || pWorld->m_nLastTextLineHandle == m_nLastTextLine) return;
    // The difference of the handles is taken as the number of new lines, and these are the last
    // ones in the list.
    const uintptr_t nNew = pWorld->m_nLastTextLineHandle - m_nLastTextLine;
    m_nLastTextLine = pWorld->m_nLastTextLineHandle;
    const size_t nLines = pWorld->m_lTextLines.size();
    // With 5 lines held and 3 new ones the loop starts at 2. If more came than the list holds, it
    // starts at 0 and logs what is left.
    for (size_t n = nNew < nLines ? nLines - nNew : 0; n < nLines; n++) {
        PlatformLog("Area demo: text %s", static_cast<LPCSTR>(pWorld->m_lTextLines[n]));
    }
}

// Writes the table as one string in slot order, such as " 12>40" for owner 12 and linked 40, and
// logs it when it differs from the last. A link that merely moves past another one therefore also
// counts as a change.
void CAreaDemoFightLog::WatchLinks() {
    std::string sLinks;
    for (const CCreatureLink& c : GetCreatureLinkTable()->m_aLinks) {
        // A slot with either id 0 is taken as free.
        if (c.m_nLinkedId == 0 || c.m_nOwnerId == 0) continue;
        sLinks += " " + std::to_string(c.m_nOwnerId) + ">" + std::to_string(c.m_nLinkedId);
    }
    if (sLinks.empty()) sLinks = " none";
    // m_sLinks is empty only before the first call, so a table that starts out without links logs
    // nothing, while one that loses its last link logs "none".
    if (sLinks != m_sLinks && !(m_sLinks.empty() && sLinks == " none")) {
        PlatformLog("Area demo: links%s", sLinks.c_str());
    }
    m_sLinks = sLinks;
}
