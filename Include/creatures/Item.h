// An item instance: the item resource ("ITM V1  ") it is a copy of, and the
// few values that differ between two copies of one item, kept as the 20-byte
// stored record that creature files, containers, stores, saved games and
// messages hold: three usage counts (the first is the number of items in a
// stack), a wear word carried unchanged and the instance's own flags. What
// the resource says of it is read from the resource at each question: the
// resource is demanded around each read only, so it may be unloaded between.
#pragma once

#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "res/TkResHandle.h"
#include "res/TkResRef.h"
#include "res/TkResTypes.h"

class CGameEffect;
class CResItem;
// The holder of the game's resource class for the type (KestraResTypes.h
// defines it the same way).
typedef CResHandleOf<CResItem, CRES_TYPE_ITM> CResHandleITM;
class CGameObject;
class CGameSprite;
struct CWeaponIdentification;

// A copy of one 56-byte ability record of an item: valid after the resource
// is given back.
struct CItemAbility {
    static constexpr DWORD SIZE = 56;
    BYTE m_data[SIZE];

    WORD GetWord(DWORD nOffset) const { return static_cast<WORD>(m_data[nOffset] | (m_data[nOffset + 1] << 8)); }
    // 1 melee, 2 ranged or ammunition, 4 launcher.
    BYTE GetType() const { return m_data[0x00]; }
    // Bit 0: offered only once the item is identified; bit 1: only before.
    BYTE GetIdentifyFlags() const { return m_data[0x01]; }
    // The list it is offered in: 1 weapon, 2 spell, 3 item, 4 innate.
    WORD GetLocation() const { return GetWord(0x02); }
    CResRef GetIcon() const { return CResRef(m_data + 0x04); }
    // 1 to 6: what it is aimed at.
    WORD GetTarget() const { return GetWord(0x0C); }
    WORD GetRange() const { return GetWord(0x0E); }
    // 0 none, 1 a bow, 2 a crossbow, 3 a sling.
    WORD GetLauncherKind() const { return GetWord(0x10); }
    // 32767 adds nothing.
    SHORT GetToHitBonus() const { return static_cast<SHORT>(GetWord(0x14)); }
    BYTE GetDiceSides() const { return m_data[0x16]; }
    BYTE GetSchool() const { return m_data[0x17]; }
    BYTE GetDiceCount() const { return m_data[0x18]; }
    BYTE GetSecondaryType() const { return m_data[0x19]; }
    SHORT GetDamageBonus() const { return static_cast<SHORT>(GetWord(0x1A)); }
    WORD GetFeatureCount() const { return GetWord(0x1E); }
    WORD GetFirstFeature() const { return GetWord(0x20); }
    WORD GetCharges() const { return GetWord(0x22); }
    WORD GetDepletion() const { return GetWord(0x24); }
    // The projectile an ability launches when used.
    WORD GetProjectileType() const { return GetWord(0x2A); }
    DWORD GetFlags() const { return GetWord(0x26) | (static_cast<DWORD>(GetWord(0x28)) << 16); }
    WORD GetAttackPercentage(int n) const { return GetWord(0x2C + 2 * static_cast<DWORD>(n)); }
};

class CItem {
public:
    // Instance flags.
    static constexpr DWORD FLAG_IDENTIFIED = 0x1;
    static constexpr DWORD FLAG_STOLEN = 0x4;
    // The item was not identified when it was made from a record or taken
    // from a store.
    static constexpr DWORD FLAG_UNIDENTIFIED_WHEN_MADE = 0x8;
    // Header flags.
    static constexpr DWORD ITEM_FLAGS_TWOHANDED = 0x2;
    static constexpr DWORD ITEM_FLAGS_OFF_HAND = 0x400;
    static constexpr DWORD ITEM_FLAGS_NOT_FOR_SALE = 0x800;
    // The category of a bag: the game keeps its contents as a store named
    // after the bag item.
    static constexpr WORD TYPE_BAG = 58;
    static constexpr WORD MAX_ITEM_TYPE = 59;
    // The launchers' categories.
    static constexpr WORD TYPE_BOW = 15;
    static constexpr WORD TYPE_SLING = 18;
    static constexpr WORD TYPE_CROSSBOW = 27;
    // The category of launcher an ability's launcher kind asks for; 0 for
    // a kind that names none.
    static constexpr WORD LauncherCategory(WORD nLauncherKind) {
        switch (nLauncherKind) {
            case 1:
                return TYPE_BOW;
            case 2:
                return TYPE_CROSSBOW;
            case 3:
                return TYPE_SLING;
            default:
                return 0;
        }
    }
    // Ability types: a ranged attack (it may need a launcher), and a
    // launcher (the ammunition gives the attack).
    static constexpr BYTE ABILITY_RANGED = 2;
    static constexpr BYTE ABILITY_LAUNCHER = 4;
    // An item of this category offers only its first weapon ability, and
    // not the item ability that teaches its spell.
    static constexpr WORD TYPE_SCROLL = 11;
    static constexpr int NUM_USAGE_COUNTS = 3;
    // The animation layers an item shows on.
    enum { LAYER_NONE = 0, LAYER_ARMOR = 1, LAYER_HELMET = 2, LAYER_SHIELD = 3, LAYER_WEAPON = 4 };
    // Effects built from an item name it as their source of this kind, and
    // take this casting level.
    static constexpr DWORD EFFECT_SOURCE_ITEM = 2;
    static constexpr LONG EFFECT_CASTING_LEVEL = 10;

    // No name, no resource, usage counts 1, 1, 1, wear and flags 0.
    CItem();
    // Bound to that name (with a background request), nothing else changed:
    // the holders that make an item of a name set its counts themselves.
    explicit CItem(const CResRef& cResRef);
    // From the fields of a stored record (creature files, containers, the
    // effects and the console that create items): the random-treasure and
    // gold rules apply, a stacking item's counts below 2 become 1, and the
    // identified flags are set from the lore the item needs.
    CItem(const CResRef& cResRef, WORD nUseCount1, WORD nUseCount2, WORD nUseCount3, WORD nWear, DWORD dwFlags);
    // The same from a 20-byte stored record of a creature or area file.
    explicit CItem(const CItemRecord& cRecord);
    // A new item (the caller owns it) from the 20-byte record a message
    // carries, by the same rules.
    static CItem* CItemFromMessage(const CItemRecord* pRecord);
    // A copy: counts, wear and flags, with the random-treasure and gold rules
    // applied to the name.
    CItem(const CItem& cOther);
    // Binds the other item's name and copies its counts, wear and flags;
    // nothing else.
    CItem& operator=(const CItem& cOther);
    virtual ~CItem() {}

    const CResRef& GetResRef() const { return m_cName; }
    // Binds the item to another resource: the current name changes nothing;
    // an empty or unknown name leaves the item without resource. The item
    // keeps an unknown name, so what holds it writes the item back as it
    // was read even when a resource has gone missing.
    void SetResRef(const CResRef& cResRef, BOOL bRequest);
    // Its stored record.
    void Marshal(CItemRecord& cRecord) const;

    // Whether the item is of that resource name, without regard to case
    // (a name is at most eight characters; the rest is not looked at).
    BOOL IsNamed(const CString& sName) const;
    // The name, and a stack's size after it ("QARROW x12"), for the log.
    CString DescribeForLog() const;

    // The header's fields; 0 (or the value named) for an item without name
    // or resource, or one whose resource cannot be read (logged once).
    LONG GetAbilityCount() const;
    WORD GetItemType() const;
    DWORD GetFlags() const;
    DWORD GetUsability() const;
    // Bytes 0x29, 0x2B, 0x2D and 0x2F, the first the highest.
    DWORD GetUsabilityBytes() const;
    // The two appearance characters as (first * 256) + second.
    WORD GetAnimationCode() const;
    // The identified name once the item is identified, else the
    // unidentified one.
    LONG GetName() const;
    // -1 without resource; the identified description once identified when
    // it has one, else the unidentified one.
    LONG GetDescription() const;
    CResRef GetDescriptionPicture() const;
    CResRef GetUsedUpItem() const;
    CResRef GetIcon() const;
    // "GSACK01" when the resource names none or cannot be read.
    CResRef GetGroundIcon() const;
    // The largest stack; above 1 the item stacks.
    WORD GetMaxStackable() const;
    DWORD GetPrice() const;
    WORD GetLoreToIdentify() const;
    // Of the whole stack for a stacking item (a count of 0 counts as 1).
    DWORD GetWeight() const;
    BYTE GetMinLevel() const;
    BYTE GetMinStrength() const;
    BYTE GetMinStrengthBonus() const;
    BYTE GetMinIntelligence() const;
    BYTE GetMinDexterity() const;
    BYTE GetMinWisdom() const;
    BYTE GetMinConstitution() const;
    BYTE GetMinCharisma() const;
    // Category, header flags, 0 and enchantment; the record is left as it
    // was without resource.
    void GetWeaponIdentification(CWeaponIdentification* pIdentification) const;

    // The usage count of ability n (that of ability 0 is also the stack
    // size); 0, or no change, for n outside the item's abilities.
    WORD GetUsageCount(int n) const;
    // The same for an ability n the caller has just read from the item
    // (GetAbility), so is known to be there: the file is not asked again.
    WORD GetKnownUsageCount(int n) const { return n == 1 ? m_useCount2 : n == 2 ? m_useCount3 : m_useCount1; }
    void SetUsageCount(int n, WORD nCount);
    // The charges ability n starts with; 0 for a stacking item, for an
    // ability without charges and for n outside the item's abilities.
    WORD GetMaxUsageCount(int n) const;

    // A copy of ability record n; FALSE, the record untouched, when n is
    // out of range or the resource cannot be read.
    BOOL GetAbility(LONG n, CItemAbility& cAbility) const;
    // A new effect (the caller owns it) from feature nFeature of ability
    // nAbility, stamped with the item as its source; a creature of the
    // ability's school makes it harder to resist. Null when there is no
    // such feature.
    CGameEffect* GetAbilityEffect(LONG nAbility, LONG nFeature, CGameObject* pCaster) const;

    // Puts the item on a creature in a slot: the animation layer it shows
    // on (a weapon in the shield slot as the off-hand one) and, unless
    // bAppearanceOnly, its equipping effects. Nothing for an item without
    // name or resource.
    void Equip(CGameSprite* pSprite, SHORT nSlot, BOOL bAppearanceOnly);
    // Takes it off again: its equipping effects out of the creature's
    // equipped effects (the effects are evaluated again) and its layer
    // cleared.
    void Unequip(CGameSprite* pSprite, SHORT nSlot, BOOL bProcessNow, BOOL bAppearanceOnly);

    // The animation layer the item shows on for this creature's animation
    // id and the appearance code it shows there; LAYER_NONE with an empty
    // code for an item without resource. A category the layer table does
    // not know (39, or above 59) is damaged data: no layer, logged once.
    int GetEquipLayer(CString& sCode, DWORD nAnimationId) const;

    WORD m_useCount1;
    WORD m_useCount2;
    WORD m_useCount3;
    WORD m_wear;
    DWORD m_flags;

private:
    // Applies what the record constructors share.
    void FromRecord(const CResRef& cResRef, WORD nUseCount1, WORD nUseCount2, WORD nUseCount3, WORD nWear,
                    DWORD dwFlags);
    // The random-treasure row a name stands for, then the gold draw.
    void ResolveName(CResRef& cResRef);
    // The bytes demanded and parsed (the header is whole), or null (logged
    // once); the caller releases in either case.
    const BYTE* DemandParsed() const;
    void Release() const;
    // The little-endian header field of nWidth bytes; nNone when the item
    // cannot be read.
    DWORD HeaderValue(DWORD nOffset, DWORD nWidth, DWORD nNone) const;
    CResRef HeaderName(DWORD nOffset) const;
    CGameEffect* MakeEffect(const BYTE* pFeature) const;
    // Equipping feature i as the effect it puts on a creature; null when
    // there is no such feature.
    CGameEffect* MakeEquippingEffect(LONG i, const CGameSprite* pSprite) const;
    LONG GetEquippingEffectCount() const;

    // Demands change only the resource's own count, so the const readers
    // may demand through it.
    mutable CResHandleITM m_cHandle;
    CResRef m_cName;
};
