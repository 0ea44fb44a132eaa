// What a creature shows and sounds while it casts: the chant, the glow sound
// and glow effect and the spell's casting features when a cast starts, and
// the release sound just before the spell leaves. Every sound plays here
// and goes to the other machines; every effect goes through a message.
#include <cmath>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Spell.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr int CHANNEL_CHANT = 2;
constexpr int CHANNEL_CASTING = 4;
constexpr WORD OPCODE_NONE = 0;
constexpr WORD OPCODE_SPARKLE = 41;
constexpr WORD OPCODE_SCHOOL_GLOW = 235;
constexpr DWORD TIMING_ABSOLUTE = 4096;
constexpr DWORD GLOW_EXTRA_TICKS = 4;
// A cast this short after the caster's speed is spoken without a chant.
constexpr LONG SHORTEST_CHANTED_CAST = 3;
constexpr BYTE GENDER_FEMALE = 2;
constexpr BYTE FIRST_CHANTING_RACE = 1;
constexpr BYTE LAST_CHANTING_RACE = 6;
constexpr WORD FIRST_SCHOOL_GRAPHIC = 9;
constexpr WORD LAST_SCHOOL_GRAPHIC = 16;
constexpr WORD FIRST_SPARKLE_GRAPHIC = 17;
constexpr WORD LAST_SPARKLE_GRAPHIC = 34;
constexpr WORD SPARKLE_GRAPHICS_A_ROW = 9;
constexpr LONG SPARKLE_KIND = 3;
constexpr LONG SPARKLE_STEP = 15;

struct SSchoolGraphic {
    const char* szChant;
    const char* szGlow;  // also the release sound's digits
    LONG nSchool;
};
// Casting graphics 9 to 16.
const SSchoolGraphic SCHOOL_GRAPHICS[] = {
    {"13", "07", 7}, {"15", "08", 8}, {"09", "05", 4}, {"03", "02", 1},
    {"01", "01", 5}, {"05", "03", 2}, {"11", "06", 6}, {"07", "04", 3},
};
// The sparkle colour of casting graphics 17 to 25 (and again 26 to 34).
const LONG SPARKLE_COLOURS[SPARKLE_GRAPHICS_A_ROW] = {2, 1, 2, 4, 5, 11, 6, 7, 8};

const SSchoolGraphic* SchoolGraphic(WORD nGraphic) {
    if (nGraphic < FIRST_SCHOOL_GRAPHIC || nGraphic > LAST_SCHOOL_GRAPHIC) return nullptr;
    return &SCHOOL_GRAPHICS[nGraphic - FIRST_SCHOOL_GRAPHIC];
}

using MessagePosting::Post;

const char* TypeLetter(CSpell* pSpell) { return pSpell->GetSpellType() == CSpell::TYPE_PRIEST ? "P" : "M"; }

LONG CastingTimeLessSpeed(const CGameSprite* pSprite, const CSpellAbility* pAbility) {
    const LONG t = static_cast<LONG>(pAbility->GetCastingTime()) - pSprite->m_derivedStats.m_nMentalSpeed;
    return t < 0 ? 0 : t;
}

}  // namespace

// Plays a sound of the creature here and on the other machines.
static void PlayCastSound(CGameSprite* pSprite, CSound& cSound, int nChannel, const CString& sName) {
    const CResRef cName(sName);
    cSound.SetChannel(nChannel, pSprite->m_pArea);
    if (cSound.m_resWave.GetResRef().IsNotEqual(cName)) cSound.m_resWave.SetResRef(cName, TRUE, TRUE);
    cSound.PlayAtPosition(pSprite->m_pos.x, pSprite->m_pos.y, pSprite->m_posZ, FALSE);
    Post(new CMessagePlaySound(pSprite->GetId(), cName, static_cast<BYTE>(nChannel), 1));
}

void CGameSprite::PlayCastingChant(CSpell* pSpell, const CSpellAbility* pAbility, const POINT& ptTarget) {
    if (pSpell == nullptr || pAbility == nullptr) return;
    const LONG t = CastingTimeLessSpeed(this, pAbility);
    const CString sType = TypeLetter(pSpell);
    const WORD nGraphic = pSpell->GetCastingGraphic();
    const SSchoolGraphic* pSchool = SchoolGraphic(nGraphic);

    const BYTE nRace = m_typeAI.m_nRace;
    if (t >= SHORTEST_CHANTED_CAST && nRace >= FIRST_CHANTING_RACE && nRace <= LAST_CHANTING_RACE) {
        CString sChant = CString("CHA_") + (m_typeAI.m_nGender == GENDER_FEMALE ? "F" : "M") + sType;
        if (pSchool != nullptr) sChant += pSchool->szChant;
        PlayCastSound(this, m_sndChant, CHANNEL_CHANT, sChant);
    }
    PlayCastSound(this, m_sndCasting, CHANNEL_CASTING, "PRE_" + sType + (pSchool != nullptr ? pSchool->szGlow : "01"));

    ITEM_EFFECT cRecord;
    CGameEffect::ClearItemEffect(&cRecord, OPCODE_NONE);
    memset(cRecord.res, 0, sizeof(cRecord.res));
    if (nGraphic >= FIRST_SCHOOL_GRAPHIC && nGraphic <= LAST_SPARKLE_GRAPHIC) {
        if (pSchool != nullptr) {
            cRecord.effectID = OPCODE_SCHOOL_GLOW;
            cRecord.dwFlags = pSchool->nSchool;
        } else {
            cRecord.effectID = OPCODE_SPARKLE;
            cRecord.effectAmount = SPARKLE_COLOURS[(nGraphic - FIRST_SPARKLE_GRAPHIC) % SPARKLE_GRAPHICS_A_ROW];
            cRecord.dwFlags = SPARKLE_KIND;
        }
        CVntGame* pGame = Game();
        cRecord.durationType = TIMING_ABSOLUTE;
        cRecord.duration = (pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0) + static_cast<DWORD>(t * 100 / 10);
    }
    cRecord.duration += GLOW_EXTRA_TICKS;
    if (CGameEffect* pGlow = CGameEffect::CreateFromItemEffect(&cRecord, ptTarget, m_id, POINT{-1, -1})) {
        Post(new CMessageAddEffect(pGlow, m_id, m_id));
    }

    const WORD nFeatures = pSpell->GetCastingEffectCount();
    for (WORD n = 0; n < nFeatures; n++) {
        CGameEffect* pEffect = pSpell->GetCastingEffect(n);
        if (pEffect == nullptr) continue;
        pEffect->m_source = m_pos;
        pEffect->m_target = m_pos;
        pEffect->m_sourceId = m_id;
        switch (pEffect->m_targetType) {
            case 1:
                Post(new CMessageAddEffect(pEffect, m_id, m_id));
                continue;
            default:
                // The spell's target (2) has no meaning while the spell is
                // still being cast: such a feature is dropped. The caster
                // stands for the target, so 7 reaches its own group.
                SendEffectToMany(*pEffect, this);
                break;
        }
        delete pEffect;
    }
}

void CGameSprite::PlayCastingSound(CSpell* pSpell, const CSpellAbility* pAbility) {
    if (pSpell == nullptr || pAbility == nullptr) return;
    const SSchoolGraphic* pSchool = SchoolGraphic(pSpell->GetCastingGraphic());
    if (pSchool == nullptr) return;
    m_sndCasting.Stop();
    PlayCastSound(this, m_sndCasting, CHANNEL_CASTING, CString("CAS_") + TypeLetter(pSpell) + pSchool->szGlow);
}

void CGameSprite::GetVectorToward(POINT& ptOut, const POINT& pt) {
    const long long vx = static_cast<long long>(pt.x) - m_pos.x;
    const long long vy = static_cast<long long>(pt.y) - m_pos.y;
    // In floating point: the squares of two 33-bit differences overflow a
    // 64-bit sum.
    long long n = static_cast<long long>(std::hypot(static_cast<double>(vx), static_cast<double>(vy)));
    if (n < 1) n = 1;
    ptOut.x = static_cast<LONG>(vx * SPARKLE_STEP / n);
    ptOut.y = static_cast<LONG>(vy * SPARKLE_STEP / n);
}
