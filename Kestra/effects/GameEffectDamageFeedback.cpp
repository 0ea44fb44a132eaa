// What a hit tells: the hit sound by damage type and by what the target
// wears or is, and the feedback line with the amount, what was resisted and
// who dealt it.
#include <cstdio>
#include <cstdlib>
#include <iterator>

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
// Tested only against amounts above zero; a hit that did no damage is reported whatever this
// option says.
constexpr LONG FEEDBACK_DAMAGE = 0x2;

// The variants of each sound, by prefix and material.
const char* const s_aszMaterials[] = {"CL", "LR", "Ch", "PT", "BN", "MS", "MM", "ML"};
// The counts run parallel to s_aszMaterials, so both must keep the same order. Each count must be
// from 1 to 9: the random pick divides by it, and the variant is written as one digit.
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
    // Nine bytes fit exactly: "H_", a three-letter prefix, a two-letter material, one digit and
    // the terminator. Slashing on material 3 with nDigit 0 gives "H_SL_PT1". A longer prefix or
    // material would push the digit out of the buffer.
    char szName[9];
    snprintf(szName, sizeof(szName), "H_%s%s%c", cSounds.m_szPrefix, s_aszMaterials[nMaterial], '1' + nDigit);
    return szName;
}

// The material of the target: its armour when it wears one, else its kind;
// -1 for armour that makes no sound.
int Material(CGameSprite* pSprite) {
    const CItem* pArmor = pSprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_ARMOR];
    const WORD nCode = pArmor != nullptr ? pArmor->GetAnimationCode() : 0;
    // The low byte holds the code's first character and the high byte its second. 0x3241 reads as
    // 'A' then '2' and gives index 1, "LR". Codes that don't start with 'A' fall through to the
    // body below.
    if (nCode != 0 && (nCode & 0xFF) == 'A') {
        const char c = static_cast<char>(nCode >> 8);
        return c >= '1' && c <= '4' ? c - '1' : -1;
    }
    const WORD nId = pSprite->m_animation.GetAnimationId();
    // These three animations take "BN" before size is looked at; the rest are sorted by personal
    // space: under 3 is "MS", 3 to 5 "MM", above that "ML".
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
    // The name is taken while the share is held, since pObject must not be used after the release.
    // sName stays untouched when the object is not a creature.
    if (bCreature) sName = static_cast<CGameSprite*>(pObject)->GetName();
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return bCreature;
}

CString Number(LONG n) {
    // The longest value, -2147483648, needs 11 characters and the terminator.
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
        // The type must equal a table entry exactly, so any other type, or several combined, plays
        // nothing.
        if (pSounds == nullptr) return;
        const int nMaterial = Material(pSprite);
        if (nMaterial < 0) return;
        const int nVariants = pSounds->m_anVariants[nMaterial];
        const int nDigit = WinRand() % nVariants;
        sName = HitSoundName(*pSounds, nMaterial, nDigit);
        // Avoids playing the same name twice running on one creature by stepping to the next
        // variant, wrapping at the end: with 3 variants, a repeated draw of 2 becomes 0, the sound
        // ending in '1'.
        if (pSprite->m_sLastHitSound == sName) sName = HitSoundName(*pSounds, nMaterial, (nDigit + 1) % nVariants);
        pSprite->m_sLastHitSound = sName;
    }
    PlaySoundAtCreature(CResRef(sName), pSprite);
}

// Builds names through the same helper and table as PlayHitSound, so the list covers whatever that
// can pick: 119 variants plus the non-lethal sound.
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
        // Harmless hits are told only when someone else dealt them. The line is then spoken by the
        // source, with the target as DAMAGEE.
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
        // A missing default ends the report even where a more specific line would have been chosen
        // below.
        if (nDefault == -1) return;
        nStrRef = nDefault;
        if (m_sourceId != -1) {
            const BOOL bSelf = m_sourceId == pSprite->GetId();
            bValues = TRUE;
            if (bSelf) {
                // The sign of nResisted picks the line: negative, zero or positive, with separate
                // sets for self-inflicted and foreign damage.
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
            cTlk.SetToken("AMOUNT", Number(m_effectAmount));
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
    // The entry's sound plays even if its text is empty and no line follows.
    if (cSound.IsValid()) PlaySoundAtCreature(cSound, pSprite);
    if (cRes.szText.IsEmpty()) return;
    CString sText = cRes.szText;
    // The default line had no tokens set for it, so the amount is appended: 7 points add " (7)".
    if (!bNone && !bValues) {
        sSpeaker = pSprite->GetName();
        char sz[16];
        snprintf(sz, sizeof(sz), " (%d)", static_cast<int>(m_effectAmount));
        sText += sz;
    }
    // The name colour is the target's, even when the speaker is the source.
    EffectSupport::Post(new CMessageDisplayText(pSprite->GetId(), pSprite->GetId(), sSpeaker, sText,
                                                pSprite->GetNameColor(), TEXT_COLOR, -1, 0));
}
