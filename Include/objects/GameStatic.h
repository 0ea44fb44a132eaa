// A static animation placed in an area: an animation cell that loops during
// chosen hours of the day. Built from a static animation record of the area
// file, which it keeps and writes back; it registers itself, stands in its
// area's front list at its base point (the record's y plus its height) and is
// named in the area's table of named objects.
//
// It animates while it is shown, its hour is active and the world timer
// runs; the static animations of an area share one due decision a tick.
#pragma once

#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "objects/GameObject.h"
#include "video/image/TkVidCell.h"

class CGameArea;

class CGameStatic : public CGameObject {
public:
    static constexpr DWORD FLAG_SHOWN = 0x1;
    static constexpr DWORD FLAG_BRIGHTEST = 0x2;
    static constexpr DWORD FLAG_TINTED = 0x4;
    static constexpr DWORD FLAG_FROZEN = 0x8;

    // Builds the animation from its record, registers it, places it and
    // names it. When the registry refuses it, m_id stays INVALID_INDEX, the
    // area is left as it was and the caller deletes it.
    CGameStatic(CGameArea* pArea, const CAreaFileStaticObject& cRecord);
    ~CGameStatic() override;

    // The record, its y the base point again.
    void Marshal(CAreaFileStaticObject& cRecord) const;

    // Whether it shows in the present game hour.
    BOOL IsActiveNow() const;
    BOOL IsProcessed(BOOL bTimerRunning, DWORD nTick) override;
    // The next frame, unless frozen or another object holds the stage.
    void AIUpdate() override;
    // Draws nothing while hidden, out of its hours, on unexplored ground or
    // outside the view.
    void Render(CGameArea* pArea, CVidMode* pVidMode, INT nSurface) override;
    BOOL CanSaveGame(LONG& strRef) override;
    BOOL CompressTime(DWORD deltaTime) override;
    // Leaves the area, unregisters and deletes the animation.
    void RemoveFromArea() override;

    // The record, with its y raised by the height while the object lives.
    CAreaFileStaticObject m_staticObject;
    CVidCell m_cell;
};
