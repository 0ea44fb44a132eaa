// The area projectiles that differ from the base only in the values their
// constructors set: blocks, sounds, radius, pulse timing, a travelling
// animation.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameStatic.h"
#include "projectiles/ExpansionAreaKindsSupport.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "res/TkResRef.h"

using namespace ExpansionAreaKinds;

// ---- The configured areas ----

#define QV_CONFIGURED_AREA(NAME, ...)                        \
    NAME::NAME() : CExpansionProjectileArea(256) {           \
        static constexpr SAreaValues VALUES = {__VA_ARGS__}; \
        Configure(*this, VALUES);                            \
    }
// The values are positional and fill SAreaValues in field order, so two swapped neighbours of the
// same type compile without a word. The first row reads: radius 200, centre animation "AStormX"
// without a sound, no spread (null name, flag 0, flame limit 0), linger "AStormA" with sound
// "ARE_M04", no wander, random sequence, play once, base chance 250, period 10, hit interval
// 10000, duration 45, blended.
QV_CONFIGURED_AREA(CExpansionAreaAStorm, 200, "AStormX", nullptr, nullptr, 0, 0, "AStormA", "ARE_M04", 0, 1, 1, 250, 10,
                   10000, 45, 1)
QV_CONFIGURED_AREA(CExpansionAreaCloudK, 150, "CloudKX", "RNG_M01", "CloudKR", 1, 13, "CloudKA", "ARE_M02", 1, 1, 0,
                   500, 10, 10, 1000, 1)
QV_CONFIGURED_AREA(CExpansionAreaEntang, 200, "EntangX", nullptr, nullptr, 0, 0, "EntangA", "ARE_P01", 1, 1, 0, 450, 10,
                   10, 1000, 1)
QV_CONFIGURED_AREA(CExpansionAreaFStorm, 250, "FStormX", "EFF_P45", nullptr, 0, 0, "FStormA", "ARE_P03", 1, 1, 0, 250,
                   10, 10000, 100, 1)
QV_CONFIGURED_AREA(CExpansionAreaGrease, 100, "GreaseX", "EFF_M31b", nullptr, 0, 0, "GreaseA", "ARE_M01", 1, 1, 0, 1000,
                   10, 10, 1000, 1)
QV_CONFIGURED_AREA(CExpansionAreaIStorm, 200, "IStormX", nullptr, nullptr, 0, 0, "IStormA", "ARE_M04", 1, 1, 0, 250, 10,
                   10000, 100, 1)
QV_CONFIGURED_AREA(CExpansionAreaIPlagu, 250, "IPlaguX", "RNG_P01", "IPlaguR", 1, 13, "IPlaguA", "ARE_P02", 1, 1, 0,
                   250, 10, 10, 1500, 1)
QV_CONFIGURED_AREA(CExpansionAreaDFog, 250, "DFogX", "RNG_M01", "DFogR", 1, 26, "DFogA", "ARE_M02", 1, 1, 0, 500, 10,
                   10, 2000, 1)
QV_CONFIGURED_AREA(CExpansionAreaPFire, 60, "PFireX", "EFF_P45", nullptr, 0, 0, "PFireA", "ARE_P03", 1, 1, 0, 750, 10,
                   10000, 100, 1)
QV_CONFIGURED_AREA(CExpansionAreaSStone, 150, "SStoneA", "EFF_P48", nullptr, 0, 0, "SStoneA", "ARE_P04", 1, 1, 0, 500,
                   10, 10, 1200, 0)
QV_CONFIGURED_AREA(CExpansionAreaSCloud, 100, "SCloudX", "RNG_M01", "SCloudR", 1, 13, "SCloudA", "ARE_M02", 1, 1, 0,
                   1000, 10, 10, 1000, 1)
QV_CONFIGURED_AREA(CExpansionAreaWeb, 150, "WebX", "EFF_M19", nullptr, 0, 0, "WebA", "ARE_M03", 1, 1, 0, 450, 10, 10,
                   1500, 1)
#undef QV_CONFIGURED_AREA

CExpansionAreaFireba::CExpansionAreaFireba() : CExpansionProjectileArea(256) {
    // Against the AStorm row the two timings trade places: the period is 10000 and the hit
    // interval 10, with the same duration of 45. The only null name is the linger sound, so the
    // linger animation is set without one.
    static constexpr SAreaValues VALUES = {200, "FirebaX", "RNG_M03", "FirebaR", 1,     20, "FirebaA", nullptr,
                                           1,   1,         1,         250,       10000, 10, 45,        1};
    Configure(*this, VALUES);
    // The value table has no place for travel, so the travelling animation, sequence mode, fire
    // sound and draw flag are set on the object itself.
    SetTravelAnimation(CResRef("FirebaT"));
    m_nSequenceMode = 16;
    m_fireSound = CResRef("TRA_06");
    m_drawOptions.SetFlagBit9(1);
}

CExpansionAreaSSSwar::CExpansionAreaSSSwar() : CExpansionProjectileArea(256) {
    // Both linger names are null, so no linger animation or sound is set, and the base chance of 0
    // keeps the block's own instead of setting zero.
    static constexpr SAreaValues VALUES = {250, "SSSwarX", "RNG_M02", "SSSwarR", 1,     26, nullptr, nullptr,
                                           0,   0,         0,         0,         10000, 10, 45,      1};
    Configure(*this, VALUES);
    SetTravelAnimation(CResRef("SSSwarT"));
    m_nSequenceMode = 16;
    m_fireSound = CResRef("TRA_18");
    m_drawOptions.SetFlagBit9(1);
}

CExpansionAreaFSeeds::CExpansionAreaFSeeds() : CExpansionProjectileArea(256) {
    // Neither spread nor linger is named: what shows on arrival is the blended centre animation
    // with its sound.
    static constexpr SAreaValues VALUES = {70, "FSeedsX", "EFF_P45", nullptr, 0,     0,  nullptr, nullptr,
                                           0,  0,         0,         0,       10000, 10, 45,      1};
    Configure(*this, VALUES);
    // No fire sound or draw flag follows here, unlike the two constructors above, so both stay as
    // the base constructor left them.
    SetTravelAnimation(CResRef("MagicStn"));
    m_nSequenceMode = 16;
}
