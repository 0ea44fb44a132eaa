/*
 * Builds items from a name, three use counts, wear and flags, and answers questions about them by
 * reading the header of the item's resource at fixed offsets. Items made from a record pass
 * through FromRecord, which settles random names and gold amounts before the resource is looked
 * at. The getters go through HeaderValue or HeaderName, which demand the resource, copy what they
 * need and release it, so a header pointer may only be used between DemandParsed and Release. An
 * item that cannot be read gives fallback values instead of an error. GetEquipLayer turns category
 * and appearance code into the animation layer the item is drawn on.
 */
#include "creatures/Item.h"

#include <cstring>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "base/TkAssert.h"
#include "base/TkReader.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/Immunities.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObject.h"
#include "rules/RuleTables.h"

namespace {

// Where the item header keeps what items are asked about.
constexpr DWORD ITEM_UNIDENTIFIED_NAME = 0x08;
constexpr DWORD ITEM_IDENTIFIED_NAME = 0x0C;
constexpr DWORD ITEM_USED_UP = 0x10;
constexpr DWORD ITEM_FLAGS = 0x18;
constexpr DWORD ITEM_CATEGORY = 0x1C;
constexpr DWORD ITEM_USABILITY = 0x1E;
constexpr DWORD ITEM_APPEARANCE = 0x22;
constexpr DWORD ITEM_MIN_LEVEL = 0x24;
constexpr DWORD ITEM_MIN_STRENGTH = 0x26;
// The minimums are read one byte wide although they stand two apart: the bytes between, at 0x29,
// 0x2B, 0x2D and 0x2F, are the ones GetUsabilityBytes joins.
constexpr DWORD ITEM_MIN_STRENGTH_BONUS = 0x28;
constexpr DWORD ITEM_MIN_INTELLIGENCE = 0x2A;
constexpr DWORD ITEM_MIN_DEXTERITY = 0x2C;
constexpr DWORD ITEM_MIN_WISDOM = 0x2E;
constexpr DWORD ITEM_MIN_CONSTITUTION = 0x30;
constexpr DWORD ITEM_MIN_CHARISMA = 0x32;
constexpr DWORD ITEM_PRICE = 0x34;
constexpr DWORD ITEM_MAX_STACK = 0x38;
constexpr DWORD ITEM_ICON = 0x3A;
constexpr DWORD ITEM_LORE = 0x42;
constexpr DWORD ITEM_GROUND_ICON = 0x44;
constexpr DWORD ITEM_WEIGHT = 0x4C;
constexpr DWORD ITEM_UNIDENTIFIED_DESCRIPTION = 0x50;
constexpr DWORD ITEM_IDENTIFIED_DESCRIPTION = 0x54;
constexpr DWORD ITEM_DESCRIPTION_PICTURE = 0x58;
constexpr DWORD ITEM_ENCHANTMENT = 0x60;

const char* const DEFAULT_GROUND_ICON = "GSACK01";
// The party's gold: a record names a base and a range for the stack size.
const char* const GOLD_ITEM = "MISC07";
const POINT NO_POINT = {-1, -1};

// The appearance codes a category-0 item shows on the weapon layer with.
const char* const WEAPON_CODES[] = {"S1", "FS", "S2", "AX", "BW", "CL", "FL", "WH", "HB",
                                    "MC", "MS", "SP", "SL", "CB", "DD", "QS", "SS"};
// The part of an animation id that tells the armour appearance apart.
constexpr DWORD ANIMATION_KIND_MASK = 0xF00;
// An animation id of 0x6210 masks to 0x200 and counts as wide; 0x6110 masks to 0x100 and does not.
constexpr DWORD ANIMATION_KIND_WIDE = 0x200;

// A little-endian field of the header, which the parse has checked is whole.
DWORD ValueAt(const BYTE* pHeader, DWORD nOffset, DWORD nWidth) {
    // The bytes 2C 01 read two wide give 0x2C + 0x100 = 300. A width above 4 would shift past the
    // end of a DWORD.
    DWORD nValue = 0;
    for (DWORD i = 0; i < nWidth; i++) nValue |= static_cast<DWORD>(pHeader[nOffset + i]) << (8 * i);
    return nValue;
}

// Null while there is no game; ResolveName then leaves treasure list names as they are.
const CRuleTables* Rules() {
    CVntGame* pGame = Game();
    return pGame != nullptr ? &pGame->m_cRuleTables : nullptr;
}

}  // namespace

// The other constructors start from these values or set the fields themselves, because SetResRef
// compares the new name with the one already held.
CItem::CItem() : m_useCount1(1), m_useCount2(1), m_useCount3(1), m_wear(0), m_flags(0) {}

// Takes the name as given: no treasure pick, no gold amount and no lore check, unlike an item made
// from a record.
CItem::CItem(const CResRef& cResRef) : CItem() { SetResRef(cResRef, TRUE); }

CItem::CItem(const CResRef& cResRef, WORD nUseCount1, WORD nUseCount2, WORD nUseCount3, WORD nWear, DWORD dwFlags)
    : CItem() {
    FromRecord(cResRef, nUseCount1, nUseCount2, nUseCount3, nWear, dwFlags);
}

CItem::CItem(const CItemRecord& cRecord) : CItem() {
    FromRecord(CResRef(cRecord.m_resRef), cRecord.m_usageCount[0], cRecord.m_usageCount[1], cRecord.m_usageCount[2],
               cRecord.m_wValue, cRecord.m_dwFlags);
}

// The caller owns the new item and must pass a record.
CItem* CItem::CItemFromMessage(const CItemRecord* pRecord) {
    TK_ASSERT(pRecord != NULL);
    return new CItem(*pRecord);
}

CItem::CItem(const CItem& cOther)
    : m_useCount1(cOther.m_useCount1),
      m_useCount2(cOther.m_useCount2),
      m_useCount3(cOther.m_useCount3),
      m_wear(cOther.m_wear),
      m_flags(cOther.m_flags) {
    // The counts are copied before this point because ResolveName reads and rewrites them for
    // gold. Gold leaves FromRecord with 0 or 1 as its second count, and neither adds anything, so
    // a copy of 37 pieces stays at 37.
    CResRef cName = cOther.GetResRef();
    ResolveName(cName);
    SetResRef(cName, TRUE);
    if (GetLoreToIdentify() == 0) m_flags |= FLAG_IDENTIFIED;
}

// Unlike the copy constructor, this takes name, counts and flags over exactly, with no new
// resolving and no lore check.
CItem& CItem::operator=(const CItem& cOther) {
    if (this == &cOther) return *this;
    SetResRef(cOther.GetResRef(), TRUE);
    m_useCount1 = cOther.m_useCount1;
    m_useCount2 = cOther.m_useCount2;
    m_useCount3 = cOther.m_useCount3;
    m_wear = cOther.m_wear;
    m_flags = cOther.m_flags;
    return *this;
}

void CItem::FromRecord(const CResRef& cResRef, WORD nUseCount1, WORD nUseCount2, WORD nUseCount3, WORD nWear,
                       DWORD dwFlags) {
    // Set first: for gold, ResolveName takes the first two counts as base and range.
    m_useCount1 = nUseCount1;
    m_useCount2 = nUseCount2;
    m_useCount3 = nUseCount3;
    CResRef cName = cResRef;
    ResolveName(cName);
    SetResRef(cName, TRUE);
    // Both fields under one demand: every item of every creature read
    // comes through here.
    WORD nMaxStack = 0;
    // An item that cannot be read keeps 0 in both fields, so it is treated as not stackable and,
    // further down, as identified.
    WORD nLore = 0;
    if (const BYTE* pHeader = DemandParsed()) {
        nMaxStack = static_cast<WORD>(ValueAt(pHeader, ITEM_MAX_STACK, 2));
        nLore = static_cast<WORD>(ValueAt(pHeader, ITEM_LORE, 2));
    }
    Release();
    // For an item that stacks, a count is an amount and may not be 0: a record with 0, 0, 0
    // becomes 1, 1, 1. An item that does not stack keeps its 0.
    if (nMaxStack > 1) {
        for (WORD* pCount : {&m_useCount1, &m_useCount2, &m_useCount3}) {
            if (*pCount < 2) *pCount = 1;
        }
    }
    m_wear = nWear;
    m_flags = dwFlags;
    // An item that takes no lore is identified from the start. Any other that the record does not
    // call identified is marked as made unidentified.
    if (nLore == 0) m_flags |= FLAG_IDENTIFIED;
    if ((m_flags & FLAG_IDENTIFIED) == 0) m_flags |= FLAG_UNIDENTIFIED_WHEN_MADE;
}

// The list pick comes before the gold test, so gold picked from a treasure list gets its amount
// worked out too.
void CItem::ResolveName(CResRef& cResRef) {
    if (const CRuleTables* pRules = Rules()) {
        char szName[CRESREF_SIZE + 1];
        cResRef.CopyToText(szName);
        // Every item of every container and creature read comes through
        // here and nearly no name is a treasure list: only a list's name is
        // made a string for the pick to replace.
        if (pRules->m_tRndtres.FindRow(szName) >= 0) {
            CString sName(szName);
            pRules->GetRandomTreasure(sName);
            cResRef = CResRef(sName);
        } else {
            cResRef = CResRef(szName);
        }
    }
    if (cResRef.IsEqualText(GOLD_ITEM)) {
        const WORD nBase = m_useCount1;
        const WORD nRange = m_useCount2;
        // A base of 10 with a range of 5 gives 10 to 14. A base of 0 gives 1 whatever the range,
        // and a range of 0 is caught before the division.
        m_useCount1 = nBase == 0 ? 1 : static_cast<WORD>(nBase + (nRange != 0 ? WinRand() % nRange : 0));
        // The range is used up here; left in place, the next copy of the item would add to the
        // amount again.
        m_useCount2 = 0;
    }
}

// The name and the handle change together. An unchanged name returns early and leaves the handle
// as it is.
void CItem::SetResRef(const CResRef& cResRef, BOOL bRequest) {
    if (!cResRef.IsNotEqual(m_cName)) return;
    m_cName = cResRef;
    m_cHandle.SetResRef(cResRef, bRequest, TRUE);
}

void CItem::Marshal(CItemRecord& cRecord) const {
    // Cleared first, so that bytes no field below fills are 0 and not leftover memory.
    memset(static_cast<void*>(&cRecord), 0, sizeof(cRecord));
    GetResRef().CopyToBytes(cRecord.m_resRef);
    // The record's value field carries the wear, which is also how the constructor from a record
    // reads it.
    cRecord.m_wValue = m_wear;
    cRecord.m_usageCount[0] = m_useCount1;
    cRecord.m_usageCount[1] = m_useCount2;
    cRecord.m_usageCount[2] = m_useCount3;
    cRecord.m_dwFlags = m_flags;
}

BOOL CItem::IsNamed(const CString& sName) const { return GetResRef().IsEqualText(sName); }

// Only a stackable item shows its first count, as in "NAME x5"; for other items the name stands
// alone.
CString CItem::DescribeForLog() const {
    CString s = GetResRef().GetResRefString();
    if (GetMaxStackable() > 1) s.AppendFormat(" x%u", static_cast<unsigned>(m_useCount1));
    return s;
}

// Null for an item without a name, without a resource or with data that cannot be read; only the
// last is logged. Callers in this class call Release in each case, so a release must be accepted
// even when nothing was demanded.
const BYTE* CItem::DemandParsed() const {
    if (m_cHandle.GetResRef().IsEmpty() || m_cHandle.GetRes() == nullptr) return nullptr;
    if (const BYTE* pData = m_cHandle.Demand()) return pData;
    // A damaged item file is data a modder can fix: the item reads as none.
    PlatformLogOnce("item %s cannot be read; it is taken as an item of no kind",
                    static_cast<LPCSTR>(GetResRef().GetResRefString()));
    return nullptr;
}

void CItem::Release() const { m_cHandle.Release(); }

// nNone is what an unreadable item answers. The value is copied out before the release, so callers
// hold no demand.
DWORD CItem::HeaderValue(DWORD nOffset, DWORD nWidth, DWORD nNone) const {
    DWORD nValue = nNone;
    if (const BYTE* pHeader = DemandParsed()) nValue = ValueAt(pHeader, nOffset, nWidth);
    Release();
    return nValue;
}

CResRef CItem::HeaderName(DWORD nOffset) const {
    CResRef cName;
    // The name is built from the header bytes while the demand still holds them.
    if (const BYTE* pHeader = DemandParsed()) cName = CResRef(pHeader + nOffset);
    Release();
    return cName;
}

LONG CItem::GetAbilityCount() const {
    LONG nCount = 0;
    // The resource is asked only after the demand succeeded, which also rules out a null GetRes.
    if (DemandParsed() != nullptr) nCount = m_cHandle.GetRes()->GetAbilityCount();
    Release();
    return nCount;
}

WORD CItem::GetItemType() const { return static_cast<WORD>(HeaderValue(ITEM_CATEGORY, 2, 0)); }
DWORD CItem::GetFlags() const { return HeaderValue(ITEM_FLAGS, 4, 0); }
DWORD CItem::GetUsability() const { return HeaderValue(ITEM_USABILITY, 4, 0); }

// The first byte ends up highest, the reverse of ValueAt: 1, 2, 3, 4 give 0x01020304.
DWORD CItem::GetUsabilityBytes() const {
    return (HeaderValue(0x29, 1, 0) << 24) | (HeaderValue(0x2B, 1, 0) << 16) | (HeaderValue(0x2D, 1, 0) << 8) |
           HeaderValue(0x2F, 1, 0);
}

// The code's first character goes in the high byte: "S1" becomes 0x5331, where a plain two-byte
// read would give 0x3153.
WORD CItem::GetAnimationCode() const {
    return static_cast<WORD>((HeaderValue(ITEM_APPEARANCE, 1, 0) << 8) | HeaderValue(ITEM_APPEARANCE + 1, 1, 0));
}

// An unreadable item answers 0 here, while GetDescription answers -1.
LONG CItem::GetName() const {
    return static_cast<LONG>(
        HeaderValue((m_flags & FLAG_IDENTIFIED) != 0 ? ITEM_IDENTIFIED_NAME : ITEM_UNIDENTIFIED_NAME, 4, 0));
}

LONG CItem::GetDescription() const {
    const LONG nNone = -1;
    if ((m_flags & FLAG_IDENTIFIED) != 0) {
        // An identified item whose own text is -1 falls through to the unidentified text.
        const LONG nIdentified = static_cast<LONG>(HeaderValue(ITEM_IDENTIFIED_DESCRIPTION, 4, 0xFFFFFFFFu));
        if (nIdentified != nNone) return nIdentified;
    }
    return static_cast<LONG>(HeaderValue(ITEM_UNIDENTIFIED_DESCRIPTION, 4, 0xFFFFFFFFu));
}

CResRef CItem::GetDescriptionPicture() const { return HeaderName(ITEM_DESCRIPTION_PICTURE); }
CResRef CItem::GetUsedUpItem() const { return HeaderName(ITEM_USED_UP); }
CResRef CItem::GetIcon() const { return HeaderName(ITEM_ICON); }

CResRef CItem::GetGroundIcon() const {
    const CResRef cIcon = HeaderName(ITEM_GROUND_ICON);
    return cIcon.IsEmpty() ? CResRef(DEFAULT_GROUND_ICON) : cIcon;
}

WORD CItem::GetMaxStackable() const { return static_cast<WORD>(HeaderValue(ITEM_MAX_STACK, 2, 0)); }
DWORD CItem::GetPrice() const { return HeaderValue(ITEM_PRICE, 4, 0); }
WORD CItem::GetLoreToIdentify() const { return static_cast<WORD>(HeaderValue(ITEM_LORE, 2, 0)); }

// A stack weighs its count, with 0 taken as one piece: weight 2 and count 20 give 40. For an item
// that does not stack the count is left out, so charges add no weight.
DWORD CItem::GetWeight() const {
    const DWORD nWeight = HeaderValue(ITEM_WEIGHT, 4, 0);
    if (GetMaxStackable() <= 1) return nWeight;
    return nWeight * (m_useCount1 == 0 ? 1u : m_useCount1);
}

// The minimums read as 0 for an item that cannot be read.
BYTE CItem::GetMinLevel() const { return static_cast<BYTE>(HeaderValue(ITEM_MIN_LEVEL, 1, 0)); }
BYTE CItem::GetMinStrength() const { return static_cast<BYTE>(HeaderValue(ITEM_MIN_STRENGTH, 1, 0)); }
BYTE CItem::GetMinStrengthBonus() const { return static_cast<BYTE>(HeaderValue(ITEM_MIN_STRENGTH_BONUS, 1, 0)); }
BYTE CItem::GetMinIntelligence() const { return static_cast<BYTE>(HeaderValue(ITEM_MIN_INTELLIGENCE, 1, 0)); }
BYTE CItem::GetMinDexterity() const { return static_cast<BYTE>(HeaderValue(ITEM_MIN_DEXTERITY, 1, 0)); }
BYTE CItem::GetMinWisdom() const { return static_cast<BYTE>(HeaderValue(ITEM_MIN_WISDOM, 1, 0)); }
BYTE CItem::GetMinConstitution() const { return static_cast<BYTE>(HeaderValue(ITEM_MIN_CONSTITUTION, 1, 0)); }
BYTE CItem::GetMinCharisma() const { return static_cast<BYTE>(HeaderValue(ITEM_MIN_CHARISMA, 1, 0)); }

void CItem::GetWeaponIdentification(CWeaponIdentification* pIdentification) const {
    // Tested before any field is written: if the item cannot be read, the caller's structure keeps
    // what it held.
    if (pIdentification == nullptr || DemandParsed() == nullptr) {
        Release();
        return;
    }
    Release();
    pIdentification->m_itemType = GetItemType();
    pIdentification->m_itemFlags = GetFlags();
    pIdentification->m_flagMask = 0;
    pIdentification->m_enchantment = HeaderValue(ITEM_ENCHANTMENT, 4, 0);
}

// An unreadable item has no abilities, so every index is out of range and gives 0.
WORD CItem::GetUsageCount(int n) const {
    if (n < 0 || n >= GetAbilityCount()) return 0;
    return GetKnownUsageCount(n);
}

// There are three counts only: ability 1 writes the second and ability 2 the third, while 0 and
// any index from 3 on write the first.
void CItem::SetUsageCount(int n, WORD nCount) {
    if (n < 0 || n >= GetAbilityCount()) return;
    (n == 1 ? m_useCount2 : n == 2 ? m_useCount3 : m_useCount1) = nCount;
}

// Answers 0 for a stackable item, whose counts are amounts and not charges.
WORD CItem::GetMaxUsageCount(int n) const {
    if (n < 0 || n >= GetAbilityCount() || GetMaxStackable() > 1) return 0;
    CItemAbility cAbility;
    return GetAbility(n, cAbility) ? cAbility.GetCharges() : 0;
}

// Copies the ability out, so cAbility can be used after the release.
BOOL CItem::GetAbility(LONG n, CItemAbility& cAbility) const {
    const BOOL bFound =
        DemandParsed() != nullptr && m_cHandle.GetRes()->CopyAbility(n, cAbility.m_data, CItemAbility::SIZE);
    Release();
    return bFound;
}

// Returns a new effect the caller owns, or null if the ability or the feature is not there.
CGameEffect* CItem::GetAbilityEffect(LONG nAbility, LONG nFeature, CGameObject* pCaster) const {
    CItemAbility cAbility;
    if (!GetAbility(nAbility, cAbility)) return nullptr;
    CGameEffect* pEffect = nullptr;
    if (DemandParsed() != nullptr) {
        if (const BYTE* pFeature = m_cHandle.GetRes()->GetAbilityEffect(nAbility, nFeature)) {
            // Copied into a local record, so the resource bytes need no particular alignment.
            ITEM_EFFECT cFeature;
            memcpy(&cFeature, pFeature, sizeof(cFeature));
            pEffect = CGameEffect::CreateFromItemEffect(&cFeature, NO_POINT, -1, NO_POINT);
        }
    }
    Release();
    if (pEffect == nullptr) return nullptr;
    // School, secondary type and flags belong to the ability, not to the single feature, so they
    // are filled in afterwards.
    pEffect->m_school = cAbility.GetSchool();
    pEffect->m_secondaryType = cAbility.GetSecondaryType();
    pEffect->m_sourceType = EFFECT_SOURCE_ITEM;
    pEffect->m_sourceRes = GetResRef();
    pEffect->m_sourceFlags = cAbility.GetFlags();
    pEffect->m_casterLevel = EFFECT_CASTING_LEVEL;
    // The caster may be null. Its type is tested before the cast because only a sprite has a kit.
    if (pCaster != nullptr && pCaster->GetObjectType() == CGameObject::TYPE_SPRITE &&
        CRuleTables::CastsInOwnSchool(static_cast<CGameSprite*>(pCaster)->GetKit(), pEffect->m_school)) {
        pEffect->m_saveMod -= 2;
    }
    return pEffect;
}

int CItem::GetEquipLayer(CString& sCode, DWORD nAnimationId) const {
    // Emptied first, so the returns that set no code hand back an empty one.
    sCode.Empty();
    const BYTE* pHeader = DemandParsed();
    if (pHeader == nullptr) {
        Release();
        return LAYER_NONE;
    }
    char szCode[3] = {static_cast<char>(pHeader[ITEM_APPEARANCE]), 0, 0};
    // A zero first byte makes the code empty, whatever the second byte holds.
    if (szCode[0] != 0) szCode[1] = static_cast<char>(pHeader[ITEM_APPEARANCE + 1]);
    const WORD nType = static_cast<WORD>(pHeader[ITEM_CATEGORY] | (pHeader[ITEM_CATEGORY + 1] << 8));
    Release();
    CString sRaw(szCode);
    // A code padded with a space, such as "S ", has to be trimmed to compare and draw as "S".
    sRaw.TrimLeft();
    sRaw.TrimRight();
    switch (nType) {
        case 0:
            for (const char* szWeapon : WEAPON_CODES) {
                if (sRaw == szWeapon) {
                    sCode = sRaw;
                    return LAYER_WEAPON;
                }
            }
            return LAYER_NONE;
        case 2: {
            // Two body shapes wear armour differently: the code's second
            // character says which shape the first character is for.
            const BOOL bWide = (nAnimationId & ANIMATION_KIND_MASK) == ANIMATION_KIND_WIDE;
            const BOOL bForWide = sRaw.GetLength() > 1 && sRaw[1] == 'W';
            // "2W" gives "2" on a wide body and "1" on any other; "3" gives "3" on a normal body
            // and "1" on a wide one.
            if (bForWide != bWide || sRaw.IsEmpty()) {
                sCode = "1";
            } else {
                sCode = sRaw.Left(1);
            }
            return LAYER_ARMOR;
        }
        case 7:
            sCode = sRaw;
            return LAYER_HELMET;
        case 41:
        case 47:
        case 49:
        case 53:
            sCode = sRaw;
            return LAYER_SHIELD;
        // These two categories use the weapon layer but pass on no code.
        case 24:
        case 28:
            return LAYER_WEAPON;
        default:
            break;
    }
    if ((nType >= 15 && nType <= 23) || (nType >= 25 && nType <= 27) || nType == 29 || nType == 30 || nType == 44 ||
        nType == 57) {
        sCode = sRaw;
        return LAYER_WEAPON;
    }
    // Reached by the categories no case took. Only 39 and those above the highest known are
    // logged; the rest show on no layer without a message.
    if (nType == 39 || nType > MAX_ITEM_TYPE) {
        PlatformLogOnce("item %s is of category %u, which no animation layer takes; shown on none",
                        static_cast<LPCSTR>(GetResRef().GetResRefString()), static_cast<unsigned>(nType));
    }
    return LAYER_NONE;
}
