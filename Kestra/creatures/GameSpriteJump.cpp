// Putting a creature at a point of its area at once: its mark leaves the
// search map, it lands on the nearest cell free for its size, the mark and
// the party's view follow, and its walking sound keeps to what it does.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteState.h"
#include "script/AIObjectAccess.h"
#include "messages/MessageHandler.h"

namespace {

constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr SHORT STAT_PLACE_EXACTLY = 75;
constexpr DWORD STATE_NO_MOVEMENT_SOUNDS = 0x1000;

using MessagePosting::Post;

// Sequences during which the creature makes no walking sound.
BOOL SilentSequence(SHORT nSequence) {
    return nSequence == 1 || nSequence == 5 || nSequence == 9 || nSequence == 10 || nSequence == 17;
}

}  // namespace

SHORT CGameSprite::JumpToPoint(LONG x, LONG y, BOOL bSend) {
    if (m_pArea == nullptr) return ACTION_ERROR;
    const POINT ptAsked = {x, y};
    const POINT ptAskedCell = {x / CELL_WIDTH, y / CELL_HEIGHT};
    // An area without a layout has no edge to be past.
    if (m_pArea->GetWidth() > 0 && x > m_pArea->GetWidth()) x = 0;
    if (m_pArea->GetHeight() > 0 && y > m_pArea->GetHeight()) y = 0;
    // A point on or past an edge, or before the origin, would name a cell
    // outside the maps: the nearest cell inside stands in for it.
    CSearchBitmap& cSearch = m_pArea->m_cSearchBitmap;
    const SIZE& szGrid = cSearch.GetGridSize();
    POINT ptCell = {x / CELL_WIDTH, y / CELL_HEIGHT};
    if (x < 0) ptCell.x = 0;
    if (y < 0) ptCell.y = 0;
    if (szGrid.cx > 0 && ptCell.x >= szGrid.cx) ptCell.x = szGrid.cx - 1;
    if (szGrid.cy > 0 && ptCell.y >= szGrid.cy) ptCell.y = szGrid.cy - 1;

    if (m_pPath != nullptr) Post(new CMessageClearPath(m_id, m_id));
    const BOOL bMarked = m_searchMapState != 0;
    RemoveSearchMark();
    // An area without a search map has no free cell to look for.
    const BOOL bHasGrid = szGrid.cx > 0 && szGrid.cy > 0;
    if (m_derivedStats.GetStat(STAT_PLACE_EXACTLY) == 0 && m_animation.m_animation != nullptr && bHasGrid) {
        const WORD nAnimation = m_animation.GetAnimationId();
        const BOOL bSightTable = (nAnimation & 0xF000) == 0x4000 && nAnimation >= 0x4400;
        POINT ptFree = ptCell;
        cSearch.GetNearestOpenSquare(ptFree, ptCell.x, ptCell.y, bSightTable ? m_visibleTerrainTable : m_terrainTable,
                                     m_animation.GetPersonalSpace(), -1);
        ptCell = ptFree;
    }
    if (ptCell.x != ptAskedCell.x || ptCell.y != ptAskedCell.y) {
        m_pos = {ptCell.x * CELL_WIDTH, ptCell.y * CELL_HEIGHT};
    } else {
        m_pos = ptAsked;
    }
    m_posFixed = {m_pos.x * 1024, (m_pos.y * 4096) / 3};
    UpdateLaunchPoint();
    if (bMarked) AddSearchMark();

    CVntGame* pGame = Game();
    const BOOL bParty = pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1;
    if (bParty) {
        m_pArea->m_cVisibility.UpdateCharacter(m_posLastVisibility, m_pos, m_id, m_visibleTerrainTable);
        m_posLastVisibility = m_pos;
    }
    NoteMovedOnMap();

    const BOOL bQuiet = (m_derivedStats.m_generalState & STATE_NO_MOVEMENT_SOUNDS) != 0 ||
                        (bParty && pGame != nullptr && !pGame->m_cOptions.m_bFootsteps) ||
                        SilentSequence(m_nSequence);
    if (bQuiet) {
        m_sndWalk.Stop();
    } else if (!m_sndWalk.IsPlaying()) {
        StartMovementSound();
    }
    if (bSend && (!SessionOpen() || IsControlledHere())) Post(new CMessageSpriteUpdate(this, m_id, m_id));
    return ACTION_DONE;
}
