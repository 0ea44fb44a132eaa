#include <cmath>

#include "creatures/GameSprite.h"

SHORT GetDirectionBetweenPoints(const POINT& ptFrom, const POINT& ptTo) {
    const double dx = static_cast<double>(ptTo.x - ptFrom.x);
    const double dy = static_cast<double>(ptTo.y - ptFrom.y);
    if (dx == 0.0 && dy == 0.0) return 0;
    // Facing 0 looks down the screen (+y) and the facings grow towards -x.
    const double dSteps = std::atan2(-dx, dy) * 16.0 / (2.0 * 3.14159265358979323846);
    const LONG nStep = static_cast<LONG>(std::lround(dSteps));
    return static_cast<SHORT>(((nStep % 16) + 16) % 16);
}
