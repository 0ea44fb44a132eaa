/*
 * Runs one weather at a time over the visible area: rain or snow that climbs through phases 0, 4,
 * 8 and 12 and then eases back down. CWeather::AIUpdate follows the game clock: with no weather it
 * rolls for a start, otherwise UpdateRain moves the phase, tint, sounds and particle count, and
 * the matching CWeatherStorm moves its particles. Where DecidesHere holds, the state goes out to
 * the players as packed bits; elsewhere it comes in through SetWeather. A storm needs Init before
 * SetActive can show anything, and a lock guards its particles, its count and its last view.
 */
#include "areas/Weather.h"

#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"
#include "video/TkParticle.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

namespace {

const char* const RAIN_SOUND = "Amb_E11";
const char* const RAIN_AMBIENCE = "Amb_E02b";
// The ambient channel: the rain follows the ambient volume the player sets.
const int WEATHER_CHANNEL = 1;
// Drops fall from this many pixels above the ground.
const LONG DROP_HEIGHT = 100;
// Added to a drop's sideways speed each tick until that speed reaches UNITS.
const LONG DROP_SIDEWAYS_STEP = 100;
const LONG FLAKE_FALL = 500;
const SHORT FLAKE_LYING_TICKS = 30;


// The area rectangle the area's view shows.
RECT ViewRect(CGameArea* pArea) {
    // Without an area a 640 by 480 rectangle is used, so that a storm can still be laid out.
    if (pArea == nullptr) return {0, 0, 640, 480};
    const CVantorel& v = pArea->m_cVantorel;
    // The view position gives the corner and the viewport only the size: a view at x 300 with a
    // viewport from 0 to 640 spans 300 to 940.
    return {v.m_ptViewPos.x, v.m_ptViewPos.y, v.m_ptViewPos.x + (v.m_rViewport.right - v.m_rViewport.left),
            v.m_ptViewPos.y + (v.m_rViewport.bottom - v.m_rViewport.top)};
}

// Gives 0 to n - 1. A zero or negative n gives 0 instead of a division by zero.
LONG RandBelow(LONG n) { return n > 0 ? WinRand() % n : 0; }

// Whatever is not snow reads as rain, so callers ask only while a weather is set or starting.
const char* KindName(WORD nType) { return nType == CWeather::TYPE_SNOW ? "snow" : "rain"; }

// An area being read has no name yet: the name comes once it is built.
CString AreaName(CGameArea* pArea) {
    if (pArea == nullptr) return CString("no area");
    const CString sName = pArea->m_resRef.GetResRefString();
    return sName.IsEmpty() ? CString("the area being read") : sName;
}

}  // namespace

// ---------------------------------------------------------------------------
// Particles

void CWeatherStorm::Reset(CWeatherParticle& p, const RECT& rView) {
    // An empty or inverted view counts as one pixel each way.
    const LONG w = std::max<LONG>(rView.right - rView.left, 1);
    const LONG h = std::max<LONG>(rView.bottom - rView.top, 1);
    p = CWeatherParticle();
    p.m_nX = (rView.left + RandBelow(w)) * UNITS;
    // Ground y is stretched to 4/3 of the view's rows: 480 rows make 640 of ground. The drop
    // height goes into y as well as into z, and Init keeps the two in step when it lowers a
    // particle.
    p.m_nY = (rView.top * 4 / 3 + RandBelow(h * 4 / 3) + DROP_HEIGHT) * UNITS;
    p.m_nZ = DROP_HEIGHT * UNITS;
    p.m_nBounces = 1;
    if (m_bSnow) {
        // A flake sets out to either side with even chance and changes its drift after 5 to 9
        // steps.
        p.m_nDX = WinRand() % 2 == 0 ? UNITS : -UNITS;
        p.m_nPeriod = static_cast<SHORT>(5 + RandBelow(5));
        p.m_nDZ = -FLAKE_FALL;
    }
}

// Holds the lock for the whole fill, since Reset and Step take none themselves and count on their
// caller having it. The active count is not touched: after Clear it is 0, so nothing is drawn
// until SetActive raises it.
void CWeatherStorm::Init(const RECT& rView) {
    CSingleLock lock(&m_csLock, TRUE);
    m_aParticles.assign(PARTICLES, CWeatherParticle());
    for (CWeatherParticle& p : m_aParticles) {
        Reset(p, rView);
        // Spread the first heights so that the particles do not land together.
        const LONG h = RandBelow(DROP_HEIGHT);
        // Height and ground y go down by the same amount: with h = 30 the particle drops from
        // height 100 to 30 and its y falls by 70.
        p.m_nY += (h - p.m_nZ / UNITS) * UNITS;
        p.m_nZ = h * UNITS;
    }
    m_rView = rView;
}

// The count goes to 0 together with the particles, so a later Init does not come up at the old
// strength.
void CWeatherStorm::Clear() {
    CSingleLock lock(&m_csLock, TRUE);
    m_aParticles.clear();
    m_nActive = 0;
}

BOOL CWeatherStorm::HasParticles() {
    CSingleLock lock(&m_csLock, TRUE);
    return !m_aParticles.empty();
}

void CWeatherStorm::SetActive(int n) {
    CSingleLock lock(&m_csLock, TRUE);
    m_nActive = std::clamp(n, 0, PARTICLES);
}

// One step of a particle: it falls (a drop faster each tick, a flake at one
// speed), never below the ground, and moves sideways only while it is in the
// air. A drop that reaches the ground spends its one bounce lying there and is
// done at its next landing; a flake lies a while before it is done.
BOOL CWeatherStorm::Step(CWeatherParticle& p) {
    // A grounded flake only counts its steps. On the 30th it is done, and AIUpdate puts it back in
    // the air through Reset.
    if (m_bSnow && p.m_nZ <= 0) return ++p.m_nLying >= FLAKE_LYING_TICKS;
    if (m_bSnow) {
        p.m_nZ -= FLAKE_FALL;
    } else {
        if (p.m_nDX < UNITS) p.m_nDX += DROP_SIDEWAYS_STEP;
        // The fall gains one pixel a tick: starting at rest from height 100, a drop has fallen 91
        // after 13 steps and reaches the ground on the 14th, at 105.
        p.m_nDZ -= UNITS;
        p.m_nZ += p.m_nDZ;
    }
    if (p.m_nZ <= 0) {
        p.m_nZ = 0;
        // The bounce count is tested before it is lowered. The first landing sees 1, gives FALSE
        // and leaves 0; the speed is kept, so the next step lands again at once, sees 0 and gives
        // TRUE.
        return !m_bSnow && p.m_nBounces-- <= 0;
    }
    p.m_nX += p.m_nDX;
    p.m_nY += p.m_nDY;
    // The sideways drift cycles: with a period of 5 a flake goes 5 steps one way, 5 straight down,
    // 5 the other way and 5 straight down. m_nDrift remembers the last direction during the
    // straight part.
    if (m_bSnow && ++p.m_nSteps >= p.m_nPeriod) {
        p.m_nSteps = 0;
        if (p.m_nDX != 0) {
            p.m_nDrift = p.m_nDX;
            p.m_nDX = 0;
        } else {
            p.m_nDX = -p.m_nDrift;
        }
        // This does not stop the flake, whose fall is taken from FLAKE_FALL and not from m_nDZ.
        p.m_nDZ = 0;
        p.m_nDY = 0;
    }
    return FALSE;
}

void CWeatherStorm::AIUpdate(const RECT& rView) {
    CSingleLock lock(&m_csLock, TRUE);
    if (m_aParticles.empty()) return;
    const BOOL bMoved = !EqualRect(&rView, &m_rView);
    const LONG w = rView.right - rView.left;
    const LONG h = rView.bottom - rView.top;
    // While the world clock is stopped the particles hang still, but they are still wrapped when
    // the view scrolls.
    const BOOL bRuns = Game() != nullptr &&
                       Game()->m_worldTime.m_active;
    for (CWeatherParticle& p : m_aParticles) {
        // The wrapping loops advance by w and h, so an empty view would keep them running forever.
        if (bMoved && w > 0 && h > 0) {
            // A particle the view left behind comes in on the other side.
            LONG x = p.m_nX / UNITS;
            while (x < rView.left) x += w;
            while (x >= rView.right) x -= w;
            // Whole pixels wrap and the remainder keeps the fraction. In a view from 100 to 740,
            // an x of 50 comes back at 690.
            p.m_nX = x * UNITS + p.m_nX % UNITS;
            LONG y = ScreenPoint(p).y;
            LONG nShift = 0;
            while (y + nShift < rView.top) nShift += h;
            while (y + nShift >= rView.bottom) nShift -= h;
            // The test is made on the screen row but the correction goes into ground y, hence the
            // 4/3: a shift of 480 rows adds 640.
            p.m_nY += nShift * 4 / 3 * UNITS;
        }
        if (bRuns && Step(p)) Reset(p, rView);
    }
    m_rView = rView;
}

// Strength is shown by number: only the first m_nActive particles are drawn, while AIUpdate keeps
// moving the others unseen.
void CWeatherStorm::Render(CVidMode* pMode, const RECT& rScreen, const RECT& rArea, DWORD rgbColor) {
    CVidVnt* pVnt = dynamic_cast<CVidVnt*>(pMode);
    if (pVnt == nullptr) return;
    CSingleLock lock(&m_csLock, TRUE);
    if (m_aParticles.empty()) return;
    if (m_bSnow) {
        DWORD n = 0;
        // Dims each of the three low color bytes to 230/256, so 255 becomes 229. The top byte is
        // dropped.
        for (int c = 0; c < 3; c++) n |= (((rgbColor >> (8 * c)) & 0xFF) * 230 / 256) << (8 * c);
        rgbColor = n;
    }
    // Once the lock is held, no path may leave before UnlockBackSurface below.
    if (!pVnt->LockBackSurface(rScreen)) return;
    // The area position moves to the screen's by x and by the height, which
    // keeps the ground y and with it the trail's fall.
    const LONG nShiftX = (rScreen.left - rArea.left) * UNITS;
    // Height draws upward, so an area top of 500 shown at screen row 0 adds 500 to each height.
    const LONG nShiftZ = (rArea.top - rScreen.top) * UNITS;
    const WORD nStyle = m_bSnow ? CPointParticle::STYLE_POINTS : CPointParticle::STYLE_LINES;
    const int nCount = std::min<int>(m_nActive, static_cast<int>(m_aParticles.size()));
    for (int i = 0; i < nCount; i++) {
        const CWeatherParticle& p = m_aParticles[static_cast<size_t>(i)];
        // A drop streaks along its last steps while it has a bounce left; a
        // flake is its one point.
        const SHORT nTrail = m_bSnow ? 0 : p.m_nBounces;
        CPointParticle cDrawn(p.m_nX + nShiftX, p.m_nY, p.m_nZ + nShiftZ, p.m_nDX, p.m_nDY, p.m_nDZ, rgbColor, nTrail,
                              CPOINTPARTICLE_GRAVITY, m_bSnow ? CPointParticle::FLAG_CONSTANT_FALL : 0);
        cDrawn.m_nSteps = nTrail;
        pVnt->RenderParticleOnBack(&cDrawn, rScreen, nStyle, 5);
    }
    pVnt->UnlockBackSurface();
}

// ---------------------------------------------------------------------------
// The weather

CWeather::CWeather()
    : m_nLightning(0),
      m_nWeatherType(TYPE_NONE),
      m_nPhase(0),
      m_nEndTime(0),
      m_nPhaseEnd(0),
      m_nStormLength(STORM_LENGTH),
      m_nLastUpdate(0),
      m_nRainAmbienceKind(0),
      m_rgbTint(CVantorel::RGB_WHITE),
      m_nProgress(0),
      m_cSnow(TRUE),
      m_cRain(FALSE),
      m_bRainAmbiencePlaying(FALSE),
      m_bRising(0),
      m_nNextStart(0),
      m_nRainRamp(0),
      m_nAmbienceRamp(0),
      m_bChanged(0) {}

CWeather::~CWeather() {
    m_sndRain.Stop();
    m_sndRainAmbience.Stop();
}

CGameArea* CWeather::VisibleArea() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
}

// Without a game the time is 0, which the "last update" tests in CheckWeatherStart and UpdateRain
// treat as no time passed.
DWORD CWeather::Now() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
}

BOOL CWeather::WeatherOn() {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->m_cOptions.m_bWeather;
}

BOOL CWeather::HasWeatherFlag(CGameArea* pArea) {
    return pArea != nullptr && (pArea->m_header.m_areaType & CVantorel::AREA_TYPE_WEATHER) != 0;
}

// With a session open the length is fixed, so machines that count the same storm agree on it
// although the weather bits carry no length. Otherwise 0 to 899 is added.
DWORD CWeather::RollStormLength() const {
    return SessionOpen() ? STORM_LENGTH : STORM_LENGTH + static_cast<DWORD>(WinRand() % 900);
}

// The steps 64, 128 and 192 fill the 0xC0 bits of the weather word: 20 percent gives 64, 50 gives
// 128 and 80 gives 192.
WORD CWeather::LightningOfProbability(WORD nPercent) {
    if (nPercent == 0) return 0;
    if (nPercent <= 32) return 64;
    if (nPercent <= 65) return 128;
    return 192;
}

// An area without the weather flag, or no area at all, is passed over.
void CWeather::TellView(CGameArea* pArea, WORD nLightning) {
    if (HasWeatherFlag(pArea)) pArea->m_cVantorel.SetWeather(m_rgbTint, m_nWeatherType, m_nPhase, nLightning);
}

// Packs the type in bits 0 and 1, the phase in 2 and 3, the lightning in 6 and 7 and the rising
// flag in 8. Type 1 rising at phase 8 with lightning 128 gives 1 + 8 + 128 + 256 = 393. No times
// are packed, so the receiver restarts the phase.
WORD CWeather::GetWeatherBits() const {
    return static_cast<WORD>((m_nWeatherType & 3) | ((m_nPhase & 12)) | ((m_nLightning & 0xC0)) |
                             ((m_bRising & 1) << 8));
}

void CWeather::SetWeatherBits(WORD nBits) {
    m_nWeatherType = nBits & 3;
    m_nPhase = nBits & 12;
    m_nLightning = nBits & 0xC0;
    m_bRising = static_cast<BYTE>((nBits >> 8) & 1);
    // Marks the bits as not yet applied; ApplyWeatherBits acts only on this mark and RestartPhase
    // clears it.
    m_bChanged = 1;
}

void CWeather::AIUpdate() {
    if (m_nWeatherType == TYPE_NONE) {
        CheckWeatherStart();
        return;
    }
    if (!WeatherOn()) {
        EndWeather(VisibleArea(), Now());
        return;
    }
    // Read before UpdateRain, which may end the weather and clear the type. The type is tested
    // again below for the same reason.
    const BOOL bSnow = m_nWeatherType == TYPE_SNOW;
    UpdateRain(bSnow);
    CGameArea* pArea = VisibleArea();
    if (m_nWeatherType != TYPE_NONE && m_nPhase != 0 && HasWeatherFlag(pArea)) {
        (bSnow ? m_cSnow : m_cRain).AIUpdate(ViewRect(pArea));
    }
}

void CWeather::CheckWeatherStart() {
    CGameArea* pArea = VisibleArea();
    const DWORD nNow = Now();
    if (!WeatherOn() || pArea == nullptr || m_nLastUpdate >= nNow) return;
    if (nNow < m_nNextStart || !HasWeatherFlag(pArea)) return;
    // Marks this moment as checked, so several updates at the same game time make one roll.
    m_nLastUpdate = nNow;
    // The roll happens only on the exact tick of a full hour.
    if (nNow % HOUR != 0) return;
    const WORD nRain = pArea->m_header.m_rainProbability;
    const WORD nSnow = pArea->m_header.m_snowProbability;
    // Snow is rolled only when rain fails: with rain at 30 and snow at 50, snow starts in 50
    // percent of the remaining 70, which is 35 percent.
    if (nRain > 0 && WinRand() % 100 < nRain) {
        StartWeather(pArea, nNow, TYPE_RAIN);
    } else if (nSnow > 0 && WinRand() % 100 < nSnow) {
        StartWeather(pArea, nNow, TYPE_SNOW);
    }
}

void CWeather::StartWeather(CGameArea* pArea, DWORD nTime, WORD nType) {
    if (!DecidesHere()) return;
    // A running weather is ended first. TYPE_NONE also comes this way to end it and is turned back
    // by the next test.
    if (m_nWeatherType != TYPE_NONE || nType == TYPE_NONE) EndWeather(pArea, nTime);
    if (!WeatherOn() || (nType != TYPE_RAIN && nType != TYPE_SNOW)) return;
    m_nWeatherType = nType;
    if (nType == TYPE_RAIN) {
        m_nLightning = LightningOfProbability(pArea != nullptr ? pArea->m_header.m_lightningProbability : 0);
        m_cRain.Init(ViewRect(pArea));
    } else {
        m_nLightning = 0;
        m_cSnow.Init(ViewRect(pArea));
    }
    m_nPhase = 0;
    m_bRising = 1;
    m_nPhaseEnd = nTime + PHASE_LENGTH;
    m_nStormLength = RollStormLength();
    // The six phases are 0, 4 and 8 on the way up and 8, 4 and 0 on the way down, with the storm's
    // own length at phase 12 between them.
    m_nEndTime = nTime + m_nStormLength + 6 * PHASE_LENGTH;
    m_nProgress = 0;
    m_rgbTint = CVantorel::RGB_WHITE;
    // Sent only after the fields above are set, since the message is packed from them.
    TellPlayers();
    TellView(pArea, 0);
    m_nLastUpdate = nTime;
    PlatformLog("Weather: %s starts in %s", KindName(nType), static_cast<LPCSTR>(AreaName(pArea)));
}

void CWeather::TellPlayers() {
    if (SessionOpen() && DecidesHere()) {
        MessageLayer()->SendWeather(GetWeatherBits());
    }
}

void CWeather::EndWeather(CGameArea* pArea, DWORD nTime) {
    // Without an area it is the game that ends, not the weather of a place:
    // a game started again from its own save (the party screen's start)
    // brings the same weather back, so the log tells no end.
    if (m_nWeatherType != TYPE_NONE && pArea != nullptr) {
        PlatformLog("Weather: %s ends in %s", KindName(m_nWeatherType), static_cast<LPCSTR>(AreaName(pArea)));
    }
    m_cRain.Clear();
    m_cSnow.Clear();
    m_rgbTint = CVantorel::RGB_WHITE;
    // Type, lightning and phase are cleared before TellView and TellPlayers below, which read them
    // and so report the end.
    m_nWeatherType = TYPE_NONE;
    m_nLightning = 0;
    SetRainSound(0, 0);
    SetRainAmbience(0, 0, TRUE);
    // SetRainSound and SetRainAmbience leave the stored ramps alone when they stop, so they are
    // cleared here.
    m_nRainRamp = 0;
    m_nAmbienceRamp = 0;
    m_nPhase = 0;
    // Also without an area: a game that ends hands the next one a clock
    // that may run behind this one, and a last update left ahead of it
    // would hold off every hourly check until the clock caught up.
    m_nLastUpdate = nTime;
    if (pArea != nullptr) {
        // The next start is an absolute game time, as stored games hold it.
        m_nNextStart = HOUR + static_cast<DWORD>(WinRand()) % DAY;
        TellView(pArea, 0);
        TellPlayers();
    }
}

void CWeather::UpdateRain(BOOL bSnow) {
    const DWORD nNow = Now();
    CGameArea* pArea = VisibleArea();
    if (m_nLastUpdate >= nNow) return;
    // Catches a clock that has run past the whole weather, whatever phase it was in.
    if (m_nEndTime + 1 < nNow) {
        EndWeather(pArea, nNow);
        return;
    }
    const DWORD nElapsed = nNow - m_nLastUpdate;
    CWeatherStorm& cStorm = bSnow ? m_cSnow : m_cRain;
    BOOL bChanged = FALSE;
    const DWORD p = std::min(m_nProgress, PHASE_LENGTH);
    // Enters a phase with a full length counted from now, not from the planned end, and with no
    // progress. bChanged makes the change reach the log and the view below.
    auto endPhase = [&](WORD nPhase) {
        m_nPhase = nPhase;
        m_nPhaseEnd = nNow + PHASE_LENGTH;
        m_nProgress = 0;
        bChanged = TRUE;
    };
    switch (m_nPhase) {
        case 0:
            if (nNow < m_nPhaseEnd) {
                // Rising, the grey goes from 255 down to 180. Easing, the value is negative and
                // wraps in the byte: at the start 0 - 76 gives 180, at the end 75 - 76 gives 255.
                m_rgbTint = m_bRising ? Grey(255 - p * 75 / PHASE_LENGTH)
                                      : Grey(static_cast<BYTE>(static_cast<LONG>(p * 75 / PHASE_LENGTH) - 76));
                if (!bSnow) SetRainAmbience(0, 0, TRUE);
                m_nProgress += nElapsed;
            } else if (m_bRising) {
                endPhase(4);
                m_rgbTint = Grey(GREY);
            } else {
                // EndWeather sets the last update and tells the view itself, so the code after the
                // switch is skipped.
                EndWeather(pArea, nNow);
                return;
            }
            break;
        case 4:
            if (nNow < m_nPhaseEnd) {
                m_nProgress += nElapsed;
                const DWORD q = std::min(m_nProgress, PHASE_LENGTH);
                // The ramp grows while rising and shrinks while easing, so one volume rule serves
                // both directions.
                const DWORD nRamp = m_bRising ? q : PHASE_LENGTH - q;
                if (!bSnow) {
                    SetRainAmbience(32, nRamp, FALSE);
                    SetRainSound(8, nRamp);
                }
                // Rising shows 0 to 50 particles and easing 50 to 0. Phase 8 carries on from 50 to
                // 150, so the count meets at the border.
                cStorm.SetActive(static_cast<int>(m_bRising ? q * 50 / PHASE_LENGTH : 50 - q * 50 / PHASE_LENGTH));
            } else if (m_bRising) {
                endPhase(8);
            } else {
                endPhase(0);
                if (!bSnow) SetRainSound(0, 0);
            }
            break;
        case 8:
            if (nNow < m_nPhaseEnd) {
                m_nProgress += nElapsed;
                const DWORD q = std::min(m_nProgress, PHASE_LENGTH);
                const DWORD nRamp = m_bRising ? q : PHASE_LENGTH - q;
                if (!bSnow) {
                    SetRainAmbience(48, nRamp, FALSE);
                    SetRainSound(12, nRamp);
                }
                cStorm.SetActive(
                    static_cast<int>(m_bRising ? 50 + q * 100 / PHASE_LENGTH : 150 - q * 100 / PHASE_LENGTH));
            } else if (m_bRising) {
                // Set by hand because the peak lasts the storm's length and not PHASE_LENGTH, as
                // endPhase would have it.
                m_nPhase = 12;
                cStorm.SetActive(CWeatherStorm::PARTICLES);
                m_nPhaseEnd = nNow + m_nStormLength;
                m_nProgress = 0;
                bChanged = TRUE;
            } else {
                endPhase(4);
                cStorm.SetActive(50);
            }
            break;
        default:
            if (nNow < m_nPhaseEnd) {
                const WORD nChance = pArea != nullptr ? pArea->m_header.m_rainProbability : 0;
                // Outside a session each full hour at the peak may renew the storm. The end time
                // then leaves room for the three easing phases.
                if (nNow % HOUR == 0 && !SessionOpen() && nChance > 0 && WinRand() % 100 < nChance) {
                    m_nStormLength = RollStormLength();
                    m_nPhaseEnd = nNow + m_nStormLength;
                    m_nEndTime = nNow + m_nStormLength + 3 * PHASE_LENGTH;
                }
            } else {
                endPhase(8);
                m_bRising = 0;
                cStorm.SetActive(150);
            }
            break;
    }
    if (bChanged) {
        PlatformLog("Weather: %s in %s at strength %u, %s, %d %s falling", KindName(m_nWeatherType),
                    static_cast<LPCSTR>(AreaName(pArea)), m_nPhase, m_bRising ? "rising" : "easing",
                    cStorm.GetActive(), bSnow ? "flakes" : "drops");
    }
    // In phase 0 the tint shifts with every step, so the view is told each time, without
    // lightning; later phases tell it only on a change.
    if (bChanged || m_nPhase == 0) TellView(pArea, m_nPhase == 0 ? 0 : m_nLightning);
    m_nLastUpdate = nNow;
}

void CWeather::SetRainSound(WORD nKind, DWORD nRamp) {
    if (nKind == 0) {
        if (m_sndRain.IsPlaying()) m_sndRain.Stop();
        m_sndRain.m_resWave.SetResRef(CResRef(), FALSE, FALSE);
        return;
    }
    // Stored before the area test, so that ResetWeather can pick up at this loudness once an area
    // with weather is in view.
    m_nRainRamp = nRamp;
    if (!HasWeatherFlag(VisibleArea())) return;
    m_sndRain.m_resWave.SetResRef(CResRef(RAIN_SOUND), TRUE, FALSE);
    m_sndRain.SetChannel(WEATHER_CHANNEL, nullptr);
    m_sndRain.SetLooping(TRUE);
    // The kind sets the full volume and the ramp the share of it: kind 8 halfway through gives 25.
    const DWORD nFull = nKind == 4 ? 20 : nKind == 8 ? 50 : 100;
    m_sndRain.SetVolume(static_cast<int>(std::min(nRamp, PHASE_LENGTH) * nFull / PHASE_LENGTH));
    if (!m_sndRain.IsPlaying()) m_sndRain.Play(FALSE);
}

void CWeather::SetRainAmbience(WORD nKind, DWORD nRamp, BOOL bRestore) {
    m_nRainAmbienceKind = nKind;
    if (nKind == 0) {
        if (m_sndRainAmbience.IsPlaying()) m_sndRainAmbience.Stop();
        // The area's own ambience comes back only if the rain had silenced it.
        if (m_bRainAmbiencePlaying && bRestore && VisibleArea() != nullptr) VisibleArea()->SetAmbientVolume(100);
        m_bRainAmbiencePlaying = FALSE;
        return;
    }
    m_nAmbienceRamp = nRamp;
    CGameArea* pArea = VisibleArea();
    if (!HasWeatherFlag(pArea)) return;
    m_sndRainAmbience.m_resWave.SetResRef(CResRef(RAIN_AMBIENCE), TRUE, FALSE);
    m_sndRainAmbience.SetChannel(WEATHER_CHANNEL, nullptr);
    m_sndRainAmbience.SetLooping(TRUE);
    const DWORD nFull = nKind == 32 ? 50 : 100;
    m_sndRainAmbience.SetVolume(static_cast<int>(std::min(nRamp, PHASE_LENGTH) * nFull / PHASE_LENGTH));
    if (!m_sndRainAmbience.IsPlaying()) m_sndRainAmbience.Play(FALSE);
    // Silences the area's ambience once, when the rain's begins; the flag keeps later ramp calls
    // from doing it again.
    if (!m_bRainAmbiencePlaying) pArea->SetAmbientVolume(0);
    m_bRainAmbiencePlaying = TRUE;
}

// Stops the rain's sounds, or starts again those that are not playing, at the ramps last stored.
// Sounds already playing are left as they are.
void CWeather::ResetWeather(BOOL bStop) {
    if (m_nWeatherType != TYPE_RAIN) return;
    if (!bStop && HasWeatherFlag(VisibleArea())) {
        if (!m_sndRain.IsPlaying() && m_nPhase != 0) SetRainSound(m_nPhase, m_nRainRamp);
        const WORD nKind = GetRainAmbienceKind(m_nPhase);
        if (!m_sndRainAmbience.IsPlaying() && nKind != 0) SetRainAmbience(nKind, m_nAmbienceRamp, FALSE);
    } else {
        SetRainSound(0, 0);
        SetRainAmbience(0, 0, TRUE);
    }
}

// Begins the current phase afresh: m_nPhase and m_bRising must already be set, and the time
// already spent in the phase is not kept.
void CWeather::RestartPhase(CGameArea* pArea, DWORD nNow) {
    m_nPhaseEnd = nNow + PHASE_LENGTH;
    m_nProgress = 0;
    m_nStormLength = RollStormLength();
    int nCount = 0;
    switch (m_nPhase) {
        case 0:
            // The end time counts the phases still to come, this one included: 6, 5 and 4 on the
            // way up, 3 at the peak, then 3, 2 and 1 on the way down.
            m_nEndTime = m_bRising ? nNow + m_nStormLength + 6 * PHASE_LENGTH : nNow + PHASE_LENGTH;
            m_rgbTint = m_bRising ? CVantorel::RGB_WHITE : Grey(GREY);
            break;
        case 4:
            m_nEndTime = m_bRising ? nNow + m_nStormLength + 5 * PHASE_LENGTH : nNow + 2 * PHASE_LENGTH;
            m_rgbTint = Grey(GREY);
            // The count UpdateRain would show at the start of this phase, so the next tick makes
            // no jump.
            nCount = m_bRising ? 0 : 50;
            break;
        case 8:
            m_nEndTime = m_bRising ? nNow + m_nStormLength + 4 * PHASE_LENGTH : nNow + 3 * PHASE_LENGTH;
            m_rgbTint = Grey(GREY);
            nCount = m_bRising ? 50 : 150;
            break;
        default:
            m_nEndTime = nNow + m_nStormLength + 3 * PHASE_LENGTH;
            m_nPhaseEnd = nNow + m_nStormLength;
            m_rgbTint = Grey(GREY);
            nCount = CWeatherStorm::PARTICLES;
            break;
    }
    CWeatherStorm& cStorm = Storm();
    // Particles already in the air are kept; only an empty storm is filled.
    if (!cStorm.HasParticles()) cStorm.Init(ViewRect(pArea));
    cStorm.SetActive(nCount);
    // UpdateRain does not touch the sounds at the peak, so they are started here at full ramp.
    if (m_nWeatherType == TYPE_RAIN && m_nPhase == 12) {
        SetRainAmbience(48, PHASE_LENGTH, FALSE);
        SetRainSound(12, PHASE_LENGTH);
    }
    m_nLastUpdate = nNow;
    m_bChanged = 0;
    TellView(pArea, 0);
    // Repeated restarts in the same type and phase are logged once. All state is already set by
    // this point.
    if (m_nLoggedType == m_nWeatherType && m_nLoggedPhase == m_nPhase) return;
    m_nLoggedType = m_nWeatherType;
    m_nLoggedPhase = m_nPhase;
    PlatformLog("Weather: %s in %s goes on at strength %u, %s, %d %s falling", KindName(m_nWeatherType),
                static_cast<LPCSTR>(AreaName(pArea)), m_nPhase, m_bRising ? "rising" : "easing", cStorm.GetActive(),
                m_nWeatherType == TYPE_SNOW ? "flakes" : "drops");
}

void CWeather::ApplyWeatherBits(CGameArea* pArea) {
    if (m_nWeatherType == TYPE_NONE || pArea == nullptr || pArea != VisibleArea()) return;
    // Weather received for an area that cannot have any is ended, not held.
    if (!HasWeatherFlag(pArea)) {
        EndWeather(pArea, Now());
        return;
    }
    if (!WeatherOn() || !m_bChanged) return;
    RestartPhase(pArea, Now());
}

void CWeather::SetWeather(CGameArea* pArea, WORD nBits) {
    if (DecidesHere()) return;
    // Clears the old particles and sounds first, so RestartPhase fills the storm anew. It sends
    // nothing, as this machine does not decide.
    EndWeather(pArea, Now());
    if (!WeatherOn()) return;
    SetWeatherBits(nBits);
    ApplyWeatherBits(pArea);
}

// Finds the phase that belongs to the present time after the clock has moved, instead of stepping
// through the phases between.
void CWeather::CompressTime() {
    if (m_nWeatherType == TYPE_NONE) return;
    const DWORD nNow = Now();
    CGameArea* pArea = VisibleArea();
    if (m_nEndTime < nNow) {
        EndWeather(pArea, nNow);
        return;
    }
    // Time since the weather's start, worked back from its end. Adding before subtracting keeps
    // the unsigned value from going below zero. With 2.5 phase lengths gone the result is phase 8,
    // rising.
    const DWORD nElapsed = nNow + 6 * PHASE_LENGTH + m_nStormLength - m_nEndTime;
    const DWORD s = m_nStormLength;
    if (nElapsed < PHASE_LENGTH) {
        m_nPhase = 0;
        m_bRising = 1;
    } else if (nElapsed < 2 * PHASE_LENGTH) {
        m_nPhase = 4;
        m_bRising = 1;
    } else if (nElapsed < 3 * PHASE_LENGTH) {
        m_nPhase = 8;
        m_bRising = 1;
    } else if (nElapsed < 3 * PHASE_LENGTH + s) {
        m_nPhase = 12;
        m_bRising = 1;
    } else if (nElapsed < s + 4 * PHASE_LENGTH) {
        m_nPhase = 8;
        m_bRising = 0;
    } else if (nElapsed < s + 5 * PHASE_LENGTH) {
        m_nPhase = 4;
        m_bRising = 0;
    } else if (nElapsed < s + 6 * PHASE_LENGTH) {
        m_nPhase = 0;
        m_bRising = 0;
    } else {
        // Reached when the end time is exactly now.
        EndWeather(pArea, nNow);
        return;
    }
    RestartPhase(pArea, nNow);
}
