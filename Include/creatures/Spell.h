// A spell by name: the spell resource ("SPL V1  ") it names, read on demand.
// A spell has no state of its own; creatures keep their known and memorised
// spells as names and open a CSpell whenever they need what the resource
// says. Every accessor demands the resource and gives it back, so a CSpell
// may be kept for a long time without holding the bytes.
#pragma once

#include "WinTypes.h"
#include "res/TkResHandle.h"
#include "res/TkResRef.h"
#include "res/TkResTypes.h"

class CGameEffect;
class CResSpell;
// The holder of the game's spell resource class, the one a CSpell keeps.
class CResHandleSPL : public CResHandleOf<CResSpell, CRES_TYPE_SPL> {
public:
    CResHandleSPL() {}
    // Bound to that name with a background request; an empty name, or one
    // the resource manager does not know, leaves it without resource.
    static CResHandleSPL CResHandleSPLFromResRef(const CResRef& cName) { return CResHandleSPL(cName); }

private:
    explicit CResHandleSPL(const CResRef& cName);
};
class CGameObject;

// A copy of one 40-byte ability record of a spell: valid after the resource
// is given back.
struct CSpellAbility {
    static constexpr DWORD SIZE = 40;
    BYTE m_data[SIZE];

    WORD GetWord(DWORD nOffset) const { return static_cast<WORD>(m_data[nOffset] | (m_data[nOffset + 1] << 8)); }
    // The bar list it is offered in: 2 spells, 4 innate abilities.
    WORD GetLocation() const { return GetWord(0x02); }
    CResRef GetIcon() const { return CResRef(m_data + 0x04); }
    // 1 and 3 need an object picked, 4 a point, 5 the caster itself.
    WORD GetTarget() const { return GetWord(0x0C); }
    // In search-map squares.
    WORD GetRange() const { return GetWord(0x0E); }
    WORD GetMinCasterLevel() const { return GetWord(0x10); }
    WORD GetCastingTime() const { return GetWord(0x12); }
    WORD GetFeatureCount() const { return GetWord(0x1E); }
    WORD GetFirstFeature() const { return GetWord(0x20); }
    WORD GetProjectileType() const { return GetWord(0x26); }
};

class CSpell {
public:
    static constexpr WORD TYPE_WIZARD = 1;
    static constexpr WORD TYPE_PRIEST = 2;
    static constexpr WORD TYPE_INNATE = 4;
    // Effects built from a spell name it as their source of this kind.
    static constexpr DWORD EFFECT_SOURCE_SPELL = 1;
    // How much a caster's own school makes the spell harder to resist.
    static constexpr LONG OWN_SCHOOL_SAVE_PENALTY = 2;

    CSpell() {}
    // Bound to that name with a background request.
    explicit CSpell(const CResRef& cName) : m_cHandle(CResHandleSPL::CResHandleSPLFromResRef(cName)) {}
    CSpell(const CSpell&) = delete;
    CSpell& operator=(const CSpell&) = delete;

    // Binds the spell to a spell resource. The current name changes nothing;
    // an empty name, or one the resource manager does not know, leaves the
    // spell without resource; bRequest asks for background loading.
    void SetResRef(const CResRef& cName, BOOL bRequest, BOOL bCreate);
    const CResRef& GetResRef() const { return m_cHandle.GetResRef(); }

    // Holds one demand; TRUE when the bytes are a readable spell. Every
    // Demand is matched by a Release, whatever it answered.
    BOOL Demand();
    // FALSE for a spell without resource.
    BOOL Release();

    // The header's fields; the value after "none" for a spell without name
    // or resource, or one that cannot be read (logged once).
    WORD GetAbilityCount();        // 0
    LONG GetName();                // -1: string reference
    LONG GetDescription();         // -1: string reference
    WORD GetLevel();               // 0
    WORD GetSpellType();           // 0: TYPE_WIZARD, TYPE_PRIEST, TYPE_INNATE
    DWORD GetFlags();              // 0: bit 0x800 needs no line of sight
    DWORD GetExclusionFlags();     // 0
    BYTE GetSchool();              // 0
    WORD GetCastingGraphic();      // 0
    WORD GetCastingEffectCount();  // 0
    // FALSE for a spell without name; otherwise TRUE, with the icon's name
    // (upper case) filled in when the resource can be read.
    BOOL GetIcon(CResRef& cIcon);

    // A copy of ability record n; FALSE, the record untouched, when n is
    // out of range or the resource cannot be read.
    BOOL GetAbility(LONG n, CSpellAbility& cAbility);
    // The ability a caster of that level uses: walking the abilities in
    // order, the last one before the first that needs a higher level; -1
    // when the first already does (or the spell has none).
    LONG ChooseAbility(WORD nCasterLevel, CSpellAbility* pAbility = nullptr);

    // A new effect (the caller owns it) from feature nFeature of ability
    // nAbility, stamped with the spell as its source; a creature caster sets
    // the casting level and makes its own school harder to resist, any other
    // caster casts at level 1. Null when there is no such feature.
    CGameEffect* GetAbilityEffect(LONG nAbility, LONG nFeature, CGameObject* pCaster);
    // A new effect from casting feature n (what shows while the spell is
    // being cast); null when there is no such feature.
    CGameEffect* GetCastingEffect(LONG n);

private:
    // The bytes of the resource demanded and parsed (their header is whole),
    // or null (logged once); the caller releases in either case.
    const BYTE* DemandParsed();
    // The little-endian header field of nWidth bytes; nNone when the spell
    // cannot be read.
    DWORD HeaderValue(DWORD nOffset, DWORD nWidth, DWORD nNone);

    CResHandleSPL m_cHandle;
};
