// The light the area is drawn in: the colour of the time of day stepped
// through dawn and dusk, the weather's grey and the lightning's flash; the
// switch between an area's day and night tiles; lightning flashes, bolts and
// thunder; rain and snow drawn after the objects; and a picture with a text
// shown in place of the area for a while.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "areas/Weather.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "net/TkNetwork.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "ui/UIControlInfo.h"
#include "ui/UIControlLabel.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidMode.h"
#include "video/TkVidPrim3d.h"
#include "video/TkVideo.h"

// One weather object serves all areas, as the pointer is static. It starts null, so
// RenderAfterObjects tests it before drawing rain or snow.
CWeather* CVantorel::s_pWeather = nullptr;

namespace {

// Red sits in the lowest byte, so Rgb(255, 200, 200) is 0xC8C8FF. Channel counts in the same
// order: 0 is red, 1 green, 2 blue.
constexpr DWORD Rgb(DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); }

// These colours are the fixed points that DawnStep and DuskStep blend between; SetDay and SetNight
// use the end points directly.
const DWORD RGB_NIGHT = Rgb(100, 100, 200);
const DWORD RGB_DAWN = Rgb(180, 200, 255);
const DWORD RGB_DUSK = Rgb(255, 200, 200);
const DWORD RGB_AMBIENT_DAY = Rgb(110, 110, 110);
const DWORD RGB_AMBIENT_NIGHT = Rgb(70, 70, 90);
const DWORD RGB_AMBIENT_TWILIGHT = Rgb(90, 90, 100);
const DWORD RGB_BOLT_MIDDLE = Rgb(0, 200, 255);
const DWORD RGB_BOLT_OUTER = Rgb(0, 50, 200);
// Counted in AIUpdate calls with the world clock running, so a pause also holds the bolt on the
// screen.
const LONG BOLT_TICKS = 30;
const char* const THUNDER_SOUNDS[3] = {"Amb_E13a", "Amb_E13b", "Amb_E13f"};
// The sound channel of the weather's sounds.
const int THUNDER_CHANNEL = 15;
// The picture display's text: wrapped, every line centred, the block centred.
const char* const PICTURE_FONT = "VIRAZO";
const WORD PICTURE_LABEL_FLAGS = 326;

// The result is signed because LerpColor subtracts channels and the difference may be negative.
LONG Channel(DWORD rgb, int c) { return static_cast<LONG>((rgb >> (8 * c)) & 0xFF); }

CVidMode* Mode() { return g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr; }

// A session is open and this machine does not host it.
}  // namespace

// Blends each channel by t / 256, where t = 0 gives rgbFrom and t = 256 gives rgbTo exactly. From
// 100 to 180 with t = 128 the channel becomes 100 + (80 * 128 >> 8) = 140. A falling channel
// rounds down: 255 to 200 with t = 1 already gives 254.
DWORD CVantorel::LerpColor(DWORD rgbFrom, DWORD rgbTo, LONG t) {
    DWORD n = 0;
    for (int c = 0; c < 3; c++) {
        const LONG a = Channel(rgbFrom, c);
        const LONG b = Channel(rgbTo, c);
        n |= static_cast<DWORD>((a + (((b - a) * t) >> 8)) & 0xFF) << (8 * c);
    }
    return n;
}

// Takes the darker of weather and time of day for each channel, then adds the flash on top. With
// weather 200, night 100 and flash 120 the channel is 100 + 120 = 220. Grey weather therefore does
// not darken a night that is already darker.
DWORD CVantorel::GetGlobalTint() const {
    DWORD n = 0;
    for (int c = 0; c < 3; c++) {
        LONG v = std::min(Channel(m_rgbWeather, c), Channel(m_rgbDayNight, c)) + Channel(m_rgbFlash, c);
        // Full daylight plus a flash passes 255 and would carry into the next colour's byte
        // without this cap.
        if (v > 254) v = 255;
        n |= static_cast<DWORD>(v) << (8 * c);
    }
    CVidMode* pMode = Mode();
    // The fade scales the finished sum, so a lightning flash darkens with the rest of the picture.
    return pMode != nullptr ? pMode->ScaleByFadeLevel(n) : n;
}

void CVantorel::ApplyGlobalTint() {
    CVidMode* pMode = Mode();
    if (pMode != nullptr) pMode->m_nTintColor = GetGlobalTint();
}

// Jumps to full day at once. The tile set is only requested through m_nTileSetWanted; nothing is
// loaded here.
void CVantorel::SetDay() {
    // Cleared before the area type is tested, so that areas without day and night may play their
    // next twilight movie too.
    m_bMoviePlayed = FALSE;
    if ((m_wAreaType & AREA_TYPE_DAYNIGHT) == 0) return;
    m_nLightState = LIGHT_DAY;
    m_nTileSetWanted = TILESET_DAY;
    m_nDaylight = 255;
    m_rgbDayNight = RGB_WHITE;
    m_rgbAmbient = RGB_AMBIENT_DAY;
}

// The night counterpart of SetDay, with the same early return for areas that have no day and
// night. It too clears the movie flag before that return.
void CVantorel::SetNight() {
    m_bMoviePlayed = FALSE;
    if ((m_wAreaType & AREA_TYPE_DAYNIGHT) == 0) return;
    m_nLightState = LIGHT_NIGHT;
    m_nTileSetWanted = TILESET_NIGHT;
    m_nDaylight = 0;
    m_rgbDayNight = RGB_NIGHT;
    m_rgbAmbient = RGB_AMBIENT_NIGHT;
}

namespace {

// The sunrise or sunset through the world screen, when movies may play and
// the world screen shows; TRUE when the world screen took it (it then
// switches the light after the movie, or the host's word does on a client).
BOOL StartTwilightMovie(const char* szMovie, BOOL bAllowMovie) {
    // FALSE tells the caller that no movie was started and that it has to switch the light itself.
    if (!bAllowMovie || g_pKestraTalvik == nullptr) return FALSE;
    CScreenWorldDoor* pWorld = World();
    if (pWorld == nullptr || g_pKestraTalvik->GetActiveScreen() != WorldScreen()) return FALSE;
    pWorld->PlayMovie(CResRef(szMovie), FALSE);
    return TRUE;
}

// A hosted session with some loaded area of long nights.
BOOL HostWithLongNights() {
    if (g_pKestraTalvik == nullptr || !SessionOpen() || !Hosting()) {
        return FALSE;
    }
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    // Slots of the area list may be null, and an area that is not loaded does not count.
    for (CGameArea* pArea : pGame->m_gameAreas) {
        if (pArea != nullptr && pArea->m_bLoaded &&
            (pArea->m_cVantorel.m_wAreaType & CVantorel::AREA_TYPE_EXTENDED_NIGHT) != 0) {
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

// Plays only in the bright half of the scale, from level 128 up, and once until the flag is
// cleared again, as SetDay and SetNight do.
void CVantorel::PlaySunriseOnce(BYTE nLevel) {
    if (nLevel < 128 || m_bMoviePlayed) return;
    if (g_pKestraTalvik != nullptr && World() != nullptr) {
        World()->PlayMovie(CResRef("KFSUNRIS"), FALSE);
    }
    // Set even when there was no world screen to play on, so the movie does not turn up late on a
    // following step.
    m_bMoviePlayed = TRUE;
}

// The sunset belongs to the dark half, below level 128. It shares m_bMoviePlayed with the sunrise,
// so one of them blocks the other until the flag is cleared.
void CVantorel::PlaySunsetOnce(BYTE nLevel) {
    if (nLevel >= 128 || m_bMoviePlayed) return;
    if (g_pKestraTalvik != nullptr && World() != nullptr) {
        World()->PlayMovie(CResRef("KFSUNSET"), FALSE);
    }
    m_bMoviePlayed = TRUE;
}

// Sets the colours for one daylight level of the morning, in two halves that meet at RGB_DAWN:
// levels 0 to 127 blend from night to dawn, 128 to 255 from dawn to white. At level 64, t is 128
// and red is halfway from 100 to 180, at 140.
void CVantorel::DawnStep(BYTE nLevel, BOOL bAllowMovie) {
    if ((m_wAreaType & AREA_TYPE_DAYNIGHT) == 0) {
        // An area with no day and night of its own keeps its colours; it only plays the movie on
        // behalf of the host's areas of long nights.
        if (HostWithLongNights()) PlaySunriseOnce(nLevel);
        return;
    }
    const BOOL bExtended = (m_wAreaType & AREA_TYPE_EXTENDED_NIGHT) != 0;
    if (nLevel >= 128) {
        // SetDay writes the full day's colours, so it has to come before the blend below, which
        // replaces them with those of this level. Called afterwards it would make the light jump.
        if (bExtended && m_nLightState != LIGHT_DAY && !StartTwilightMovie("KFSUNRIS", bAllowMovie)) SetDay();
        // Stretches levels 128 to 255 over t = 0 to 254.
        const LONG t = 2 * nLevel - 256;
        m_rgbDayNight = LerpColor(RGB_DAWN, RGB_WHITE, t);
        m_rgbAmbient = LerpColor(RGB_AMBIENT_TWILIGHT, RGB_AMBIENT_DAY, t);
    } else {
        // Levels 124 to 127 keep the tiles the area has, so a level just short of the middle does
        // not force the night tiles back.
        if (bExtended && m_nTileSetWanted != TILESET_NIGHT && nLevel < 124) SetNight();
        const LONG t = 2 * nLevel;
        m_rgbDayNight = LerpColor(RGB_NIGHT, RGB_DAWN, t);
        m_rgbAmbient = LerpColor(RGB_AMBIENT_NIGHT, RGB_AMBIENT_TWILIGHT, t);
    }
    m_nDaylight = nLevel;
}

// The evening counterpart of DawnStep, with RGB_DUSK as the middle colour. The blends still start
// from the darker colour, because t grows with the level: at level 64, t is 128 and red is 100 +
// (155 * 128 >> 8) = 177.
void CVantorel::DuskStep(BYTE nLevel, BOOL bAllowMovie) {
    if ((m_wAreaType & AREA_TYPE_DAYNIGHT) == 0) {
        if (HostWithLongNights()) PlaySunsetOnce(nLevel);
        return;
    }
    const BOOL bExtended = (m_wAreaType & AREA_TYPE_EXTENDED_NIGHT) != 0;
    if (nLevel >= 128) {
        // Levels 128 to 132 keep the present tiles, the same kind of margin that DawnStep has
        // below the middle.
        if (bExtended && m_nTileSetWanted != TILESET_DAY && nLevel > 132) SetDay();
        const LONG t = 2 * nLevel - 256;
        m_rgbDayNight = LerpColor(RGB_DUSK, RGB_WHITE, t);
        m_rgbAmbient = LerpColor(RGB_AMBIENT_TWILIGHT, RGB_AMBIENT_DAY, t);
    } else {
        // As in the morning, the switch precedes the blend, which then overwrites the full night
        // colours that SetNight stored.
        if (bExtended && m_nLightState != LIGHT_NIGHT && !StartTwilightMovie("KFSUNSET", bAllowMovie)) SetNight();
        const LONG t = 2 * nLevel;
        m_rgbDayNight = LerpColor(RGB_NIGHT, RGB_DUSK, t);
        m_rgbAmbient = LerpColor(RGB_AMBIENT_NIGHT, RGB_AMBIENT_TWILIGHT, t);
    }
    m_nDaylight = nLevel;
}

// Changes only the fields of the given weather type: snow leaves rain and lightning alone, and
// rain leaves the snow alone. The tint is taken over for every type, even an unknown one.
void CVantorel::SetWeather(DWORD rgbTint, WORD nType, WORD nStrength, WORD nLightningLevel) {
    switch (nType) {
        case CVANTOREL_WEATHER_TYPE_NOWEATHER:
            m_nLightningLevel = 0;
            // With level 0 and countdown -1, AIUpdate rolls no new timer. A flash already showing
            // runs out on its own ticks.
            m_nLightningCountdown = -1;
            m_nRainStrength = nStrength;
            break;
        case CVANTOREL_WEATHER_TYPE_RAIN:
            if (nLightningLevel == 0) {
                m_nLightningLevel = 0;
                // AIUpdate ends a flash only when its ticks reach zero by counting. Zeroing them
                // here skips that, so m_bFlashEnd has to ask for the clean-up, or the flash colour
                // would stay on.
                if (m_nFlashTicks > 0) {
                    m_nFlashTicks = 0;
                    m_bFlashEnd = TRUE;
                }
            } else {
                m_nLightningCountdown = 0;
                m_nLightningLevel = nLightningLevel;
            }
            // The strength also picks the volume of the thunder in AIUpdate.
            m_nRainStrength = nStrength;
            break;
        case CVANTOREL_WEATHER_TYPE_SNOW:
            m_nSnowStrength = nStrength;
            break;
        default:
            break;
    }
    m_rgbWeather = rgbTint;
}

// Asks for a strike at an area point. AIUpdate turns m_bStrike into flash and thunder, while
// RenderAfterObjects draws the bolt as long as m_bBolt holds. Strikes from the countdown set only
// m_bStrike and so flash without a bolt.
void CVantorel::StrikeLightning(LONG x, LONG y) {
    m_bStrike = TRUE;
    m_bBolt = TRUE;
    m_nBoltTicks = BOLT_TICKS;
    m_ptBolt = {x, y};
}

// Walks the straight line pixel by pixel with an integer error term and turns every tenth step
// into a randomly shifted corner. The caller owns the array and frees it with delete[]. When
// memory runs out the count is 0 and the pointer null.
int CVantorel::BuildJaggedLine(POINT a, POINT b, POINT** ppPoints) {
    // The walk only ever steps y upward in value, so the line must start at the smaller y. The
    // points therefore run from top to bottom, whichever end was given first.
    if (a.y > b.y) std::swap(a, b);
    const LONG dx = std::labs(b.x - a.x);
    const LONG dy = b.y - a.y;
    const LONG nMajor = std::max(dx, dy);
    // One corner for each ten steps plus both ends: 95 steps give 9 + 2 = 11 points. A line of no
    // length still has 2.
    const int nCount = static_cast<int>(nMajor / 10 + 2);
    POINT* p = new (std::nothrow) POINT[static_cast<size_t>(nCount)];
    *ppPoints = p;
    if (p == nullptr) return 0;
    p[0] = a;
    const BOOL bXMajor = dy < dx;
    const LONG nMinor = bXMajor ? dy : dx;
    const LONG sx = b.x >= a.x ? 1 : -1;
    LONG x = a.x;
    LONG y = a.y;
    LONG nError = 2 * nMinor - nMajor;
    int n = 1;
    for (LONG i = 1; i <= nMajor && n < nCount - 1; i++) {
        if (nError >= 0) {
            if (bXMajor) {
                y++;
            } else {
                x += sx;
            }
            nError -= 2 * nMajor;
        }
        nError += 2 * nMinor;
        if (bXMajor) {
            x += sx;
        } else {
            y++;
        }
        if (i % 10 != 0) continue;
        const LONG nLeft = nMajor - i;
        POINT q = {x, y};
        // Far from the end a corner moves by up to 9 pixels on both axes. Within the last ten
        // steps it moves only across the line and by less than the steps left, so it cannot stray
        // far from the end point. The test for nLeft > 0 also avoids a remainder by zero.
        if (nLeft > 10) {
            q.x += WinRand() % 10;
            q.y += WinRand() % 10 + (bXMajor ? 0 : 1);
        } else if (nLeft > 0) {
            if (bXMajor) {
                q.y += WinRand() % nLeft;
            } else {
                q.x += WinRand() % nLeft;
            }
        }
        p[n++] = q;
    }
    while (n < nCount) p[n++] = b;
    // Both ends stay unshifted, so that neighbouring pieces of a bolt join without a gap.
    p[nCount - 1] = b;
    return nCount;
}

// Splits the bolt at three shifted points into four jagged pieces and draws them in three layers.
// Everything random is rolled anew on each call, so a bolt changes its shape from frame to frame.
BOOL CVantorel::DrawLightning(UINT nSurface, const RECT& rClip, LONG x1, LONG y1, LONG x2, LONG y2, DWORD rgbCore,
                              DWORD rgbMiddle, DWORD rgbOuter) {
    CVidMode* pMode = m_pVidMode != nullptr ? m_pVidMode : Mode();
    POINT aBreak[5];
    aBreak[0] = {x1, y1};
    aBreak[4] = {x2, y2};
    for (int i = 1; i < 4; i++) {
        // Each break lies a quarter of the remaining way on, so the pieces grow longer toward the
        // end. From 0 to 400 the breaks fall at 100, 175 and 231.
        aBreak[i] = {aBreak[i - 1].x + (x2 - aBreak[i - 1].x) / 4, aBreak[i - 1].y + (y2 - aBreak[i - 1].y) / 4};
    }
    const LONG s = std::labs((x2 - x1) / 4) + std::labs((y2 - y1) / 4);
    // A bolt shorter than four pixels on both axes gives s = 0, and the remainder by s would fail.
    // For a vertical bolt of 400 pixels s is 100 and the shifts run from -50 to 49.
    if (s > 0) {
        for (int i = 1; i < 4; i++) {
            aBreak[i].x += WinRand() % s - s / 2;
            aBreak[i].y += WinRand() % s - s / 2;
        }
    }
    POINT* aLines[4] = {};
    int aCounts[4] = {};
    // The pieces are built once, before the layers, so that all three widths follow the same path.
    for (int i = 0; i < 4; i++) aCounts[i] = BuildJaggedLine(aBreak[i], aBreak[i + 1], &aLines[i]);
    if (pMode != nullptr) {
        const DWORD aColors[3] = {rgbOuter, rgbMiddle, rgbCore};
        const int aWidths[3] = {5, 3, 1};
        // The whole bolt is drawn in one colour before the next, widest first. Going piece by
        // piece would let the outer glow of one piece cover the bright core of its neighbour where
        // they meet.
        for (int k = 0; k < 3; k++) {
            for (int i = 0; i < 4; i++) {
                if (aLines[i] != nullptr && aCounts[i] > 1) {
                    pMode->DrawPolylineThick(nSurface, rClip, aLines[i], aCounts[i], aColors[k], aWidths[k]);
                }
            }
        }
    }
    // A piece that could not be allocated is null, which delete[] accepts.
    for (POINT* p : aLines) delete[] p;
    return TRUE;
}

// Draws rain, snow, bolt and fade in that order over the finished objects. Returns 0 without a
// video mode, otherwise 1.
int CVantorel::RenderAfterObjects(CVidMode* pMode, int nSurface) {
    // Kept because DrawLightning prefers this mode to the current one.
    m_pVidMode = pMode;
    if (pMode == nullptr) return 0;
    // The visible part in area coordinates, taken from the position last rendered and as large as
    // the view.
    const RECT rArea = {m_ptLastRendered.x, m_ptLastRendered.y,
                        m_ptLastRendered.x + (m_rViewport.right - m_rViewport.left),
                        m_ptLastRendered.y + (m_rViewport.bottom - m_rViewport.top)};
    if (s_pWeather != nullptr) {
        if (m_bRain != 0 && s_pWeather->m_cRain.HasParticles()) {
            // Rain has its own colour, white during a flash, and must be scaled by the fade here.
            // Snow uses GetGlobalTint, which already contains the fade.
            const DWORD rgb = pMode->ApplyBrightnessCorrection(pMode->ScaleByFadeLevel(m_rgbRain));
            s_pWeather->m_cRain.Render(pMode, m_rViewport, rArea, rgb);
        }
        if (m_nSnowStrength != 0 && s_pWeather->m_cSnow.HasParticles()) {
            s_pWeather->m_cSnow.Render(pMode, m_rViewport, rArea, pMode->ApplyBrightnessCorrection(GetGlobalTint()));
        }
    }
    if (m_bBolt) {
        const POINT pt = WorldToScreen(m_ptBolt);
        // Both coordinates at -1 is the answer of WorldToScreen for a point out of view, and then
        // no bolt is drawn. Otherwise it falls straight from the view's top edge to the point.
        if (pt.x != -1 || pt.y != -1) {
            DrawLightning(static_cast<UINT>(nSurface), m_rViewport, pt.x, m_rViewport.top, pt.x, pt.y, RGB_WHITE,
                          RGB_BOLT_MIDDLE, RGB_BOLT_OUTER);
        }
    }
    // The fade goes last so that it covers the weather and the bolt as well.
    if (pMode->m_nFadeLevel != FADE_FULL && g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated()) {
        DrawFade3d();
    }
    return 1;
}

// Advances everything here by one tick. The picture, scroll ramp, listener and fade go on while
// the world clock stands; flashes, bolts and thunder wait for it.
void CVantorel::AIUpdate() {
    // The signed difference stays right when the tick counter wraps: with the end at 0x10 and the
    // time at 0xFFFFFFF0 it is -32, so the picture stays. An end of -1 means no time limit.
    if (m_bPicture && m_nPictureEnd != -1 &&
        static_cast<LONG>(GetTickCount() - static_cast<DWORD>(m_nPictureEnd)) >= 0) {
        HidePicture();
    }
    if (m_nScrollRamp > 0) m_nScrollRamp--;
    // Positional sounds are heard from the middle of the view wherever it
    // has been moved since.
    if (m_bPositionChanged) {
        m_bPositionChanged = FALSE;
        if (m_pArea != nullptr) m_pArea->UpdateListenerPosition();
    }
    CVidMode* pMode = Mode();
    if (pMode != nullptr) {
        if (pMode->m_bFading) {
            if (pMode->m_nFadeLevel > 0) pMode->m_nFadeLevel--;
        } else if (pMode->m_nFadeLevel < FADE_FULL) {
            pMode->m_nFadeLevel++;
        }
    }
    CVntGame* pGame = Game();
    // Each value is atomic by itself, but relaxed order does not promise a reader on another
    // thread that the two belong to the same update.
    m_nAnimationClock.store(pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0, std::memory_order_relaxed);
    m_bClockRuns.store(pGame != nullptr && pGame->m_worldTime.m_active, std::memory_order_relaxed);
    if (pGame == nullptr || !pGame->m_worldTime.m_active) return;

    // Counting down comes before a new strike is handled, so even a flash of one tick lasts until
    // the next update.
    if (m_nFlashTicks > 0 && --m_nFlashTicks == 0) {
        m_bFlashEnd = TRUE;
        m_nLightningCountdown = -1;
    }
    if (m_nBoltTicks >= 0 && --m_nBoltTicks <= 0) {
        m_nBoltTicks = -1;
        m_bBolt = FALSE;
    }
    if (m_nLightningCountdown == -1) {
        // Only these three levels roll a timer, and the higher the level the shorter the wait: 150
        // to 1149 updates at 64, 45 to 244 at 192. With any other level the countdown stays at -1
        // and no strike follows.
        switch (m_nLightningLevel) {
            case 64:
                m_nLightningCountdown = 150 + WinRand() % 1000;
                break;
            case 128:
                m_nLightningCountdown = 100 + WinRand() % 700;
                break;
            case 192:
                m_nLightningCountdown = 45 + WinRand() % 200;
                break;
            default:
                break;
        }
    } else if (--m_nLightningCountdown <= 0) {
        // A countdown the weather set to 0 rolls a fresh timer rather than
        // striking at once.
        if (m_nLightningCountdown == 0) m_bStrike = TRUE;
        m_nLightningCountdown = -1;
    }
    if (m_bStrike) {
        m_bStrike = FALSE;
        // One grey value from 0 to 154 for all three channels, so flashes differ in brightness but
        // not in hue.
        const DWORD g = static_cast<DWORD>(WinRand() % 155);
        m_rgbFlash = Rgb(g, g, g);
        m_rgbRain = RGB_WHITE;
        m_sndThunder.m_resWave.SetResRef(CResRef(THUNDER_SOUNDS[WinRand() % 3]), TRUE, FALSE);
        m_sndThunder.SetChannel(THUNDER_CHANNEL, nullptr);
        // Heavier rain brings louder thunder. A strength not listed keeps the volume set before.
        switch (m_nRainStrength) {
            case 0:
                m_sndThunder.SetVolume(40 + WinRand() % 10);
                break;
            case 4:
                m_sndThunder.SetVolume(50 + WinRand() % 10);
                break;
            case 8:
                m_sndThunder.SetVolume(80 + WinRand() % 10);
                break;
            case 12:
                m_sndThunder.SetVolume(90 + WinRand() % 10);
                break;
            default:
                break;
        }
        // Of the volumes set above, strength 12 always passes with 90 to 99, strength 8 only with
        // 86 to 89, and the lower two never. A session's guest does not pick a victim itself.
        if (!SessionGuest() && pGame->m_cOptions.m_bWeather && m_sndThunder.GetVolume() > 85) {
            // A loud strike may hit something in the area; the area decides
            // what.
            if (WinRand() % 100 <= m_nStrikeChance && m_pArea != nullptr) m_pArea->StrikeRandomCreature();
        }
        m_sndThunder.Play(FALSE);
        m_nFlashTicks = 1 + WinRand() % 15;
    }
    // Handles both a flash that ran out and one that SetWeather cut short. The rain goes back to
    // the ambient light, and the countdown of -1 makes a later update roll a new timer.
    if (m_bFlashEnd) {
        m_bFlashEnd = FALSE;
        m_rgbFlash = 0;
        m_rgbRain = m_rgbAmbient;
        m_nLightningCountdown = -1;
    }
}

// Stores what RenderPicture is to draw. The duration is in milliseconds; a negative one keeps the
// picture until HidePicture is called, and a text reference of -1 shows no text.
void CVantorel::ShowPicture(const CResRef& cBitmap, LONG nStrRef, LONG nDuration) {
    const BOOL bDouble = g_pKestraTalvik != nullptr && g_pKestraTalvik->m_bDoubleSize;
    m_vbPicture.SetResRef(cBitmap, bDouble);
    if (cBitmap.IsValid()) m_nPictureRequests++;
    m_strrefPicture = nStrRef;
    m_nPictureEnd = nDuration >= 0 ? static_cast<LONG>(GetTickCount() + static_cast<DWORD>(nDuration)) : -1;
    m_bPicture = TRUE;
}

void CVantorel::HidePicture() {
    m_bPicture = FALSE;
    m_nPictureEnd = -1;
    m_vbPicture.SetResRef(CResRef(), FALSE);
    m_nPictureRequests = 0;
}

// Returns 2 once the view was filled and 0 when there was nothing to draw on. A missing surface is
// accepted only with 3D acceleration.
int CVantorel::RenderPicture(CVidMode* pMode, int nSurface) {
    if (pMode == nullptr || pMode->GetSurface(static_cast<UINT>(nSurface)) == nullptr) {
        if (pMode == nullptr || !(g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated())) return 0;
    }
    BOOL bDrawn = FALSE;
    if (!m_vbPicture.m_sName.IsEmpty()) {
        bDrawn =
            m_vbPicture.Render(static_cast<UINT>(nSurface), m_rViewport.left, m_rViewport.top, m_rViewport, 0, FALSE);
    }
    // Without a usable picture the view is filled with colour 0, so that the text does not stand
    // on an old frame.
    if (!bDrawn) {
        pMode->FillRect(static_cast<UINT>(nSurface), pMode->ApplyBrightnessCorrection(0), 0, &m_rViewport);
    }
    if (m_strrefPicture != -1 && g_pKestraTalvik != nullptr) {
        // The text is a label of a panel over the view for this one drawing:
        // wrapped to the view's width and centred in it.
        CUIManager cManager;
        UI_PANEL_INFO cPanelInfo = {};
        cPanelInfo.m_nX = static_cast<WORD>(m_rViewport.left);
        cPanelInfo.m_nY = static_cast<WORD>(m_rViewport.top);
        cPanelInfo.m_nWidth = static_cast<WORD>(m_rViewport.right - m_rViewport.left);
        cPanelInfo.m_nHeight = static_cast<WORD>(m_rViewport.bottom - m_rViewport.top);
        CUIPanel cPanel(&cManager, &cPanelInfo);
        UI_CONTROL_INFO cLabelInfo;
        cLabelInfo.m_nID = 0;
        cLabelInfo.m_nX = 1;
        cLabelInfo.m_nY = 1;
        // A view of no width would give -1, which becomes 65535 in a WORD.
        cLabelInfo.m_nWidth = static_cast<WORD>(std::max<LONG>(0, cPanelInfo.m_nWidth - 1));
        cLabelInfo.m_nHeight = static_cast<WORD>(std::max<LONG>(0, cPanelInfo.m_nHeight - 1));
        UI_LABEL_INFO cLabel = {};
        cLabel.m_nStrRef = static_cast<DWORD>(m_strrefPicture);
        cLabel.m_refTextFont = CResRef(PICTURE_FONT);
        cLabel.m_nFlags = PICTURE_LABEL_FLAGS;
        cLabelInfo.SetLabel(cLabel);
        // The locals are destroyed in reverse order, label, panel, manager, so each outlives the
        // one built on it. Keep this order of declaration.
        CUIControlLabel cText(&cPanel, &cLabelInfo);
        // The label is drawn directly, so its clip rectangle is set by hand to its whole area.
        cText.m_rClip = cText.GetScreenRect();
        cText.Render(TRUE);
    }
    return 2;
}
