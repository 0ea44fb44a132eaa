// What the area demo reports of a fight, so that a test (or a player
// reading the log) can follow a cast from its first sound to what it did:
// each sound a creature's chant and casting channels take up, each
// projectile as it appears, turns and goes (and where its target stands then), each chunk a body throws, each
// sparkle, each creature that comes into the area once it is up (a
// summoning), the creature link table whenever it changes, each creature's
// hit points, hit sounds and death (its fall in the death sequence and the
// game's count of it), the fountains of blood it sprays, each item that comes into one of its slots, each
// ground pile's items, and each line the world screen shows.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "creatures/GameSpriteEquipment.h"
#include "objects/GameObject.h"

class CGameSprite;
class CScreenWorld;

class CAreaDemoFightLog {
public:
    // Called for each object of the area's lists in one pass, under shared
    // access to it, on the update thread.
    void Watch(LONG nId, CGameObject* pObject);
    // Called once the pass has seen every object: what was not seen again
    // has gone.
    void EndPass();
    // Logs the lines the world screen has shown since the last call.
    void WatchTexts(const CScreenWorld* pWorld);
    // Logs the creature link table's occupied slots when they change; on
    // the update thread, where effects change the table.
    void WatchLinks();

private:
    struct SCreature {
        std::string sChant;
        std::string sCasting;
        std::string sHitSound;
        SHORT nHitPoints = 0;
        BOOL bDead = FALSE;
        BOOL bFallShown = FALSE;
        LONG nDeadCount = 0;
        BOOL bSeen = FALSE;
        // How many fountains of blood it sprays.
        int nFountains = 0;
        // Where it stood in the last pass, and by what name it goes.
        POINT ptPos = {0, 0};
        std::string sName;
        // The weapon its animation draws and how many items it carries;
        // -1 before the first pass.
        std::string sWeapon;
        int nItems = -1;
        // The item each of its slots held in the last pass (empty for none).
        std::array<std::string, CGameSpriteEquipment::NUM_SLOTS> aSlots;
    };
    struct SProjectile {
        WORD nType = 0;
        POINT ptLast = {0, 0};
        // -1 for a projectile that does not fly by facings.
        SHORT nDirection = -1;
        // The object it flies at.
        LONG nTargetId = -1;
        BOOL bSeen = FALSE;
    };
    // Logs the game's death count of a dead creature's script name when it
    // changes.
    void WatchDeadCount(const CGameSprite* pSprite, SCreature& c);
    // Logs each item that comes into a slot of the creature's once it is in
    // the area: a member that takes an item from a pile shows it there.
    static void WatchSlots(const CGameSprite* pSprite, LPCSTR szName, bool bNew, SCreature& c);

    std::map<LONG, SCreature> m_creatures;
    std::map<LONG, SProjectile> m_projectiles;
    std::map<LONG, BOOL> m_chunks;
    std::map<LONG, BOOL> m_sparkles;
    // The items of each ground pile as last logged.
    std::map<LONG, std::string> m_piles;
    uintptr_t m_nLastTextLine = 0;
    // The creatures of the first pass stood in the area from its file.
    BOOL m_bFirstPassDone = FALSE;
    std::string m_sLinks;
};
