#include "KestraTalvik.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScreenShake.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "projectiles/ProjectileShapes.h"

namespace {

constexpr SHORT SHAKE_TICKS = 30;
constexpr signed char SHAKE_X = 10;
constexpr signed char SHAKE_Y = -20;
constexpr SHORT STRIKE_TICKS = 28;
// The column stands as long as the area pulses under it.
constexpr SHORT SUNRAY_TICKS = 325;

}  // namespace

void CExpansionProjectileArea::PostScreenShake(LONG nId) {
    if (g_pKestraTalvik == nullptr) return;
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageScreenShake(SHAKE_TICKS, SHAKE_X, SHAKE_Y, 0, nId, nId),
                                                  TRUE);
}

CExpansionAreaFStrike::CExpansionAreaFStrike() : CExpansionProjectileArea(256) {
    m_nRadius = 70;
    SetCentreSound("EFF_P16");
    SetPeriod(10000);
    SetCountdown(0);
    SetHitInterval(10);
    SetDuration(45);
}

// Without an area the column would stand registered where nobody updates
// it, so only the area's own launch runs (and lets it go).
void CExpansionAreaFStrike::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                                 BYTE nVariant) {
    if (pArea != nullptr) {
        CProjectileColumn* pColumn = new CProjectileColumn(CResRef("FStrikH"), CResRef(), 255, 1, 0, STRIKE_TICKS);
        pColumn->CProjectileColumn::Fire(pArea, sourceId, targetId, x, y, nHeight, nVariant);
    }
    CExpansionProjectileArea::Fire(pArea, sourceId, targetId, x, y, nHeight, nVariant);
}

CExpansionAreaSunray::CExpansionAreaSunray() : CExpansionProjectileArea(256) {
    m_nRadius = 150;
    SetPeriod(10);
    SetCountdown(0);
    SetHitInterval(10);
    SetDuration(SUNRAY_TICKS);
}

void CExpansionAreaSunray::OnArrival() {
    CProjectileSunray* pRay = new CProjectileSunray(CResRef("SunrayX"), CResRef(), 255, 1, 0, SUNRAY_TICKS);
    pRay->CProjectileSunray::Fire(m_pFireArea, m_sourceId, m_targetId, m_pos.x, m_pos.y, 0, 0);
    CExpansionProjectileArea::OnArrival();
}

CExpansionAreaQuake::CExpansionAreaQuake() : CExpansionProjectileArea(256) {
    m_nRadius = 350;
    SetCentreSound("ARE_P27");
}

// The shake is felt even when the area then cannot be placed.
void CExpansionAreaQuake::Fire(CGameArea* pArea, LONG sourceId, LONG targetId, LONG x, LONG y, SHORT nHeight,
                               BYTE nVariant) {
    PostScreenShake(sourceId);
    CExpansionProjectileArea::Fire(pArea, sourceId, targetId, x, y, nHeight, nVariant);
}
