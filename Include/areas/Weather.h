// The weather of the visible area: on each whole game hour rain or snow may
// begin by the area's probabilities; it grows through three phases to a
// storm, holds, and fades out again, tinting the view grey, moving and
// drawing up to 250 rain drops or snow flakes over the view and, for rain,
// playing two looping sounds and passing the lightning level to the view. In a
// session the host decides and its state travels as a 16-bit weather word.
//
// Threads: the update thread runs the phases and moves the particles; the
// main thread draws them. Each particle set's lock is held while it is
// drawn, moved and cleared.
#pragma once

#include <vector>

#include "WinSync.h"
#include "WinTypes.h"
#include "game/TimerWorld.h"
#include "sound/TkSound.h"

class CGameArea;
class CVidMode;

// One drop or flake: ground position and height in 1/1024 pixel (ground y is
// screen y times 4/3), the last step, and its state.
struct CWeatherParticle {
    LONG m_nX = 0;
    LONG m_nY = 0;
    LONG m_nZ = 0;
    LONG m_nDX = 0;
    LONG m_nDY = 0;
    LONG m_nDZ = 0;
    // Drops: bounces left. Flakes: steps in the current drift, and the drift
    // period.
    SHORT m_nBounces = 0;
    SHORT m_nSteps = 0;
    SHORT m_nPeriod = 5;
    // Flakes: ticks lying on the ground, and the drift to come back to.
    SHORT m_nLying = 0;
    LONG m_nDrift = 0;
};

// A set of 250 drops (bSnow clear) or flakes.
class CWeatherStorm {
public:
    static constexpr int PARTICLES = 250;
    static constexpr LONG UNITS = 1024;

    explicit CWeatherStorm(BOOL bSnow) : m_bSnow(bSnow), m_nActive(0), m_rView{0, 0, 0, 0} {}

    // Particles over the area rectangle the view shows.
    void Init(const RECT& rView);
    void Clear();
    BOOL HasParticles();
    // One tick: the particles follow the view when it moved, move, and those
    // done start again at the top.
    void AIUpdate(const RECT& rView);
    // The first active particles, drawn over the view rectangle rScreen that
    // shows the area rectangle rArea.
    void Render(CVidMode* pMode, const RECT& rScreen, const RECT& rArea, DWORD rgbColor);
    void SetActive(int n);
    int GetActive() const { return m_nActive; }
    // The screen point of a particle in area pixels.
    static POINT ScreenPoint(const CWeatherParticle& p) { return {p.m_nX / UNITS, (p.m_nY * 3 / 4 - p.m_nZ) / UNITS}; }
    std::vector<CWeatherParticle> m_aParticles;

private:
    void Reset(CWeatherParticle& p, const RECT& rView);
    // TRUE when the particle is done.
    BOOL Step(CWeatherParticle& p);

    BOOL m_bSnow;
    int m_nActive;
    RECT m_rView;
    CCriticalSection m_csLock;
};

class CWeather {
public:
    static constexpr WORD TYPE_NONE = 0;
    static constexpr WORD TYPE_RAIN = 1;
    static constexpr WORD TYPE_SNOW = 2;
    static constexpr DWORD PHASE_LENGTH = 150;
    static constexpr DWORD STORM_LENGTH = 5400;
    static constexpr DWORD HOUR = CTimerWorld::TICKS_PER_HOUR;
    static constexpr DWORD DAY = CTimerWorld::TICKS_PER_DAY;
    static constexpr DWORD GREY = 180;

    CWeather();
    // Stops both sounds.
    ~CWeather();
    CWeather(const CWeather&) = delete;
    CWeather& operator=(const CWeather&) = delete;

    void AIUpdate();
    void CompressTime();
    void StartWeather(CGameArea* pArea, DWORD nTime, WORD nType);
    void EndWeather(CGameArea* pArea, DWORD nTime);
    // The host of a session tells every player the weather word after a
    // start or an end, so their weather follows its own.
    void TellPlayers();
    // A word from the host; ignored on the host.
    void SetWeather(CGameArea* pArea, WORD nBits);
    WORD GetWeatherBits() const;
    void SetWeatherBits(WORD nBits);
    void ApplyWeatherBits(CGameArea* pArea);
    void ResetWeather(BOOL bStop);
    BYTE GetAmbientVolume() const { return m_bRainAmbiencePlaying ? 0 : 100; }

    // The phase machine of one tick of rain or snow.
    void UpdateRain(BOOL bSnow);
    void CheckWeatherStart();
    void SetRainSound(WORD nKind, DWORD nRamp);
    void SetRainAmbience(WORD nKind, DWORD nRamp, BOOL bRestore);
    static WORD GetRainAmbienceKind(WORD nPhase) { return nPhase == 0 ? 0 : nPhase == 4 ? 32 : 48; }
    // The lightning level of an area's lightning probability.
    static WORD LightningOfProbability(WORD nPercent);

    WORD m_nLightning;
    WORD m_nWeatherType;
    WORD m_nPhase;
    DWORD m_nEndTime;
    DWORD m_nPhaseEnd;
    DWORD m_nStormLength;
    DWORD m_nLastUpdate;
    WORD m_nRainAmbienceKind;
    DWORD m_rgbTint;
    DWORD m_nProgress;
    CWeatherStorm m_cSnow;
    CWeatherStorm m_cRain;
    CSound m_sndRain;
    CSound m_sndRainAmbience;
    BOOL m_bRainAmbiencePlaying;
    BYTE m_bRising;
    DWORD m_nNextStart;
    DWORD m_nRainRamp;
    DWORD m_nAmbienceRamp;
    BYTE m_bChanged;
    // The kind and strength last logged as going on: the host's word that
    // repeats them adds no line.
    WORD m_nLoggedType = 0;
    WORD m_nLoggedPhase = 0xFFFF;

private:
    static CGameArea* VisibleArea();
    static DWORD Now();
    static BOOL WeatherOn();
    static BOOL HasWeatherFlag(CGameArea* pArea);
    DWORD RollStormLength() const;
    void TellView(CGameArea* pArea, WORD nLightning);
    CWeatherStorm& Storm() { return m_nWeatherType == TYPE_SNOW ? m_cSnow : m_cRain; }
    // Restarts the current phase after a time jump or a word from the host.
    void RestartPhase(CGameArea* pArea, DWORD nNow);
    static DWORD Grey(DWORD n) { return n | (n << 8) | (n << 16); }
};
