// What a hit tells: the hit sound by damage type and by what the target
// wears or is, and the feedback line with the amount, what was resisted and
// who dealt it.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "KestraTalvik.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "effects/EffectSupport.h"
#include "effects/DamageTypes.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "objects/GameObjectArray.h"

namespace {

using namespace DamageTypes;
constexpr LONG FEEDBACK_DAMAGE = 0x2;

// The variants of each sound, by prefix and material.
const char* const s_aszMaterials[] = {"CL", "LR", "Ch", "PT", "BN", "MS", "MM", "ML"};
struct CHitSounds {
    DWORD m_nType;
    const char* m_szPrefix;
    int m_anVariants[8];
};
const CHitSounds s_aHitSounds[] = {
    {TYPE_CRUSHING, "BL_", {3, 3, 4, 3, 3, 3, 3, 4}},
    {TYPE_PIERCING, "PC_", {4, 3, 4, 5, 3, 5, 4, 4}},
    {TYPE_MISSILE, "ML_", {4, 3, 5, 5, 4, 5, 4, 5}},
    {TYPE_SLASHING, "SL_", {3, 3, 3, 4, 3, 4, 3, 3}},
};
// Non-lethal damage has the one sound whatever the target.
const char* const s_szNonLethalHitSound = "HIT_03A";

// The name of variant nDigit (from 0) of a prefix's sound on a material.
CString HitSoundName(const CHitSounds& cSounds, int nMaterial, int nDigit) {
    char szName[9];
    snprintf(szName, sizeof(szName), "H_%s%s%c", cSounds.m_szPrefix, s_aszMaterials[nMaterial], '1' + nDigit);
    return szName;
}

// The material of the target: its armour when it wears one, else its kind;
// -1 for armour that makes no sound.
int Material(CGameSprite* pSprite) {
    const CItem* pArmor = pSprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR];
    const WORD nCode = pArmor != nullptr ? pArmor->GetAnimationCode() : 0;
    if (nCode != 0 && (nCode & 0xFF) == 'A') {
        const char c = static_cast<char>(nCode >> 8);
        return c >= '1' && c <= '4' ? c - '1' : -1;
    }
    const WORD nId = pSprite->m_animation.GetAnimationId();
    if (nId == 0x6403 || nId == 0xE62C || nId == 0xF019) return 4;
    const BYTE nSpace = pSprite->m_animation.GetPersonalSpace();
    return nSpace < 3 ? 5 : (nSpace <= 5 ? 6 : 7);
}

// The name of a creature held for reading; FALSE when it cannot be had or is
// not a creature.
BOOL SourceName(LONG nId, CString& sName) {
    CVntGame* pGame = Game();
    CGameObject* pObject = nullptr;
    if (pGame == nullptr || pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, 0) !=
                                CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    const BOOL bCreature = pObject->GetObjectType() == CGameObject::TYPE_SPRITE;
    if (bCreature) sName = static_cast<CGameSprite*>(pObject)->GetName();
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return bCreature;
}

CString Number(LONG n) {
    char sz[16];
    snprintf(sz, sizeof(sz), "%d", static_cast<int>(n));
    return sz;
}

}  // namespace

void CGameEffectDamage::PlayHitSound(DWORD nType, CGameSprite* pSprite) {
    CString sName;
    if (nType == TYPE_NON_LETHAL) {
        sName = s_szNonLethalHitSound;
    } else {
        const CHitSounds* pSounds = nullptr;
        for (const CHitSounds& c : s_aHitSounds) {
            if (c.m_nType == nType) pSounds = &c;
        }
        if (pSounds == nullptr) return;
        const int nMaterial = Material(pSprite);
        if (nMaterial < 0) return;
        const int nVariants = pSounds->m_anVariants[nMaterial];
        const int nDigit = WinRand() % nVariants;
        sName = HitSoundName(*pSounds, nMaterial, nDigit);
        if (pSprite->m_sLastHitSound == sName) sName = HitSoundName(*pSounds, nMaterial, (nDigit + 1) % nVariants);
        pSprite->m_sLastHitSound = sName;
    }
    PlaySoundAtCreature(CResRef(sName), pSprite);
}

std::vector<CString> CGameEffectDamage::GetHitSoundNames() {
    std::vector<CString> aNames = {s_szNonLethalHitSound};
    for (const CHitSounds& c : s_aHitSounds) {
        for (int nMaterial = 0; nMaterial < static_cast<int>(std::size(s_aszMaterials)); nMaterial++) {
            for (int nDigit = 0; nDigit < c.m_anVariants[nMaterial]; nDigit++) {
                aNames.push_back(HitSoundName(c, nMaterial, nDigit));
            }
        }
    }
    return aNames;
}

namespace {

// A line for unnamed damage on one creature, once per this many ticks.
constexpr DWORD LINGERING_DAMAGE_TICKS = 5 * CGameEffect::TICKS_PER_SECOND;

// What a held-back line says, kept so that the harm can still be told when
// its source ends inside the window: the text and, for named harm, the
// values it shows.
struct SLingeringText {
    LONG nStrRef = -1;
    BOOL bNamed = FALSE;
    LONG nResisted = 0;
    CString sType;
};

struct SLingeringLine {
    DWORD nShownAt;
    LONG nHeld;
    SLingeringText cText;
};

// By creature (its object and id, so that a new creature under an old id
// starts afresh) and source; the effects run on the update thread, the lock
// keeps tests that apply them elsewhere sound.
using LingeringKey = std::tuple<const CGameSprite*, LONG, LONG>;
std::mutex s_lingeringLock;
std::map<LingeringKey, SLingeringLine> s_lingering;

// Whether a line for nAmount more of lasting or unnamed damage to the
// creature from the source shows now; when it does, nAmount becomes the sum
// since the last line shown.
BOOL LingeringDamageDue(const CGameSprite* pSprite, LONG nSource, DWORD nNow, LONG& nAmount,
                        const SLingeringText& cText) {
    std::lock_guard<std::mutex> lock(s_lingeringLock);
    const LingeringKey cKey(pSprite, pSprite->GetId(), nSource);
    auto it = s_lingering.find(cKey);
    if (it != s_lingering.end() && nNow >= it->second.nShownAt && nNow - it->second.nShownAt < LINGERING_DAMAGE_TICKS) {
        it->second.nHeld += nAmount;
        it->second.cText = cText;
        return FALSE;
    }
    if (it != s_lingering.end()) nAmount += it->second.nHeld;
    // Entries whose time is past go once there are many, so creatures long
    // gone cost nothing.
    if (s_lingering.size() > 256) {
        for (auto i = s_lingering.begin(); i != s_lingering.end();) {
            i = nNow < i->second.nShownAt || nNow - i->second.nShownAt >= LINGERING_DAMAGE_TICKS ? s_lingering.erase(i)
                                                                                                 : std::next(i);
        }
    }
    s_lingering[cKey] = {nNow, 0, cText};
    return TRUE;
}

// The line of lasting or unnamed harm: a named source's text with its values,
// else the creature's own line with the sum.
void PostLingeringLine(CGameSprite* pSprite, LONG nSource, LONG nAmount, const SLingeringText& cText) {
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    if (cText.bNamed) {
        const BOOL bSelf = nSource == pSprite->GetId();
        if (!bSelf) {
            CString sName;
            if (!SourceName(nSource, sName) || sName.IsEmpty()) return;
            cTlk.SetToken("DAMAGER", sName);
        }
        cTlk.SetToken("AMOUNT", Number(nAmount));
        cTlk.SetToken("RESISTED", Number(bSelf ? cText.nResisted : std::labs(cText.nResisted)));
        cTlk.SetToken("TYPE", cText.sType);
    }
    STR_RES cRes;
    if (!cTlk.Fetch(static_cast<DWORD>(cText.nStrRef), cRes) || cRes.szText.IsEmpty()) return;
    CString sText = cRes.szText;
    if (!cText.bNamed) {
        char sz[16];
        snprintf(sz, sizeof(sz), " (%d)", static_cast<int>(nAmount));
        sText += sz;
    }
    EffectSupport::Post(new CMessageDisplayText(pSprite->GetId(), pSprite->GetId(), pSprite->GetName(), sText,
                                                pSprite->GetNameColor(), CGameEffect::TEXT_COLOR, -1, 0));
}

}  // namespace

void CGameEffectDamage::ReportDamage(CGameSprite* pSprite, LONG nResisted) {
    if (g_pKestraTalvik == nullptr) return;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    CString sSpeaker = pSprite->GetName();
    BOOL bValues = FALSE;
    BOOL bNone = FALSE;
    LONG nStrRef = -1;
    if ((EffectSupport::FeedbackOptions() & FEEDBACK_DAMAGE) == 0 && m_effectAmount > 0) return;
    if (m_effectAmount <= 0) {
        bNone = TRUE;
        nStrRef = 25038;
        if (m_sourceId == -1 || m_sourceId == pSprite->GetId()) return;
        cTlk.SetToken("DAMAGEE", pSprite->GetName());
        cTlk.SetToken("TYPE", GetDamageTypeName());
        CString sName;
        if (!SourceName(m_sourceId, sName) || sName.IsEmpty()) return;
        sSpeaker = sName;
    } else {
        CVntGame* pGame = Game();
        if (pGame == nullptr) return;
        const LONG nDefault = C2DArray::ParseLong(pGame->m_cRuleTables.m_tEFFTEXT.GetAt("STRREF", "12"));
        if (nDefault == -1) return;
        nStrRef = nDefault;
        if (m_sourceId != -1) {
            const BOOL bSelf = m_sourceId == pSprite->GetId();
            bValues = TRUE;
            if (bSelf) {
                nStrRef = nResisted < 0 ? 26222 : (nResisted == 0 ? 25039 : 25040);
            } else {
                nStrRef = nResisted < 0 ? 26223 : (nResisted == 0 ? 25028 : 25017);
            }
            CString sName;
            if (!bSelf && (!SourceName(m_sourceId, sName) || sName.IsEmpty())) {
                // A source that cannot be named is told as unnamed harm.
                bValues = FALSE;
                nStrRef = nDefault;
            }
        }
        if (bValues) {
            const BOOL bSelf = m_sourceId == pSprite->GetId();
            // A poison's point a second from someone named is told with the
            // rest of the few seconds' harm it did, as unnamed harm is.
            LONG nAmount = m_effectAmount;
            const SLingeringText cText = {nStrRef, TRUE, nResisted, GetDamageTypeName()};
            if (m_bLasting && !LingeringDamageDue(pSprite, m_sourceId, EffectSupport::GameTime(), nAmount, cText)) {
                return;
            }
            cTlk.SetToken("AMOUNT", Number(nAmount));
            cTlk.SetToken("RESISTED", Number(bSelf ? nResisted : std::labs(nResisted)));
            cTlk.SetToken("TYPE", GetDamageTypeName());
            if (!bSelf) {
                CString sName;
                SourceName(m_sourceId, sName);
                cTlk.SetToken("DAMAGER", sName);
            }
        }
    }
    STR_RES cRes;
    if (!cTlk.Fetch(static_cast<DWORD>(nStrRef), cRes)) return;
    const CResRef& cSound = cRes.cSound.m_resWave.GetResRef();
    if (cSound.IsValid()) PlaySoundAtCreature(cSound, pSprite);
    if (cRes.szText.IsEmpty()) return;
    CString sText = cRes.szText;
    if (!bNone && !bValues) {
        // Lasting harm nobody is named for comes a point a second: one line
        // per creature over a few seconds, with what fell meanwhile, keeps
        // the window readable, and the end of the entry tells what is left.
        // A hit that is not lasting is told at once.
        LONG nAmount = m_effectAmount;
        const SLingeringText cText = {nStrRef, FALSE, 0, CString()};
        if (m_bLasting && !LingeringDamageDue(pSprite, -1, EffectSupport::GameTime(), nAmount, cText)) return;
        sSpeaker = pSprite->GetName();
        char sz[16];
        snprintf(sz, sizeof(sz), " (%d)", static_cast<int>(nAmount));
        sText += sz;
    }
    EffectSupport::Post(new CMessageDisplayText(pSprite->GetId(), pSprite->GetId(), sSpeaker, sText,
                                                pSprite->GetNameColor(), TEXT_COLOR, -1, 0));
}

void CGameEffectDamage::TellHeldDamage(CGameSprite* pSprite, LONG nSource) {
    if (g_pKestraTalvik == nullptr || pSprite == nullptr) return;
    SLingeringLine cLine = {};
    {
        std::lock_guard<std::mutex> lock(s_lingeringLock);
        auto it = s_lingering.find(LingeringKey(pSprite, pSprite->GetId(), nSource));
        if (it == s_lingering.end() || it->second.nHeld == 0) return;
        cLine = it->second;
        s_lingering.erase(it);
    }
    PostLingeringLine(pSprite, nSource, cLine.nHeld, cLine.cText);
}
