// qvres: prints what a creature file (.CRE), an item (.ITM), a spell (.SPL)
// or a store (.STO, a stale copy "STOO" included) holds, as the game reads it, for modders checking their
// files. The kind comes from the file's signature.
//
//   qvres <file>
//
// The exit status is 0 for a file the game reads, 1 for one it refuses (the
// reason is printed), 2 for a wrong command line, a file that cannot be
// opened or one of no kind qvres knows.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "KestraResTypes.h"
#include "base/TkReader.h"
#include "creatures/CreatureFile.h"
#include "creatures/Store.h"

namespace {

// Sizes, special values and some offsets come by name from the game's creature layout; the bare
// numbers in PrintCreature are byte offsets from the start of the file.
typedef CCreatureFileLayout L;

// A name field of full length has no terminating zero, so its 8 bytes go into a zeroed buffer of
// nine. An empty name prints as "-" to keep its place in the line. The caller must have 8 readable
// bytes at p.
CString Name(const BYTE* p) {
    char sz[9] = {};
    memcpy(sz, p, 8);
    return sz[0] != 0 ? CString(sz) : CString("-");
}

// Copied with memcpy because a field may sit at an offset that is no multiple of 4, such as the
// duration at 14 in the short effect record. Neither this nor Word checks the offset, so both are
// used only after the file's reader has accepted it.
DWORD Dword(const std::vector<BYTE>& a, DWORD n) {
    DWORD v = 0;
    memcpy(&v, &a[n], 4);
    return v;
}
// Low byte first: the bytes 0x34 0x12 give 0x1234.
WORD Word(const std::vector<BYTE>& a, DWORD n) { return static_cast<WORD>(a[n] | (a[n + 1] << 8)); }
// Signed, so that a reference of 0xFFFFFFFF prints as -1. The effect parameters are read through
// it for the same reason.
LONG StrRef(const std::vector<BYTE>& a, DWORD n) { return static_cast<LONG>(Dword(a, n)); }

// Used for known spells and for memorisation levels, which store the same type values. Another
// value still prints, as "unknown", and the listing goes on.
const char* SpellKind(WORD nType) {
    switch (nType) {
        case L::TYPE_PRIEST:
            return "priest";
        case L::TYPE_WIZARD:
            return "wizard";
        case L::TYPE_INNATE:
            return "innate";
        default:
            return "unknown";
    }
}

// The slot each slot-table entry fills, and the slots' names.
const int SLOT_OF_ENTRY[L::SLOT_ENTRIES] = {6,  1,  9,  5,  7,  8,  0,  2,  3,  35, 36, 37, 38,
                                            11, 12, 13, 14, 4,  15, 16, 17, 18, 19, 20, 21, 22,
                                            23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
CString SlotName(int nSlot) {
    static const char* const WORN[10] = {"amulet", "armour", "belt",       "boots",       "cloak",
                                         "gauntlets", "helmet", "left ring", "right ring", "shield"};
    CString s;
    // The branches after this one test only an upper bound, so their order matters. Slot 11 is
    // quiver 1, slot 15 is quick item 1, slots 18 to 33 are the backpack and slot 35 is weapon 1.
    if (nSlot >= 0 && nSlot < 10) {
        s.Format("slot %d (%s)", nSlot, WORN[nSlot]);
    } else if (nSlot == 10) {
        s = "slot 10 (fist)";
    } else if (nSlot <= 14) {
        s.Format("slot %d (quiver %d)", nSlot, nSlot - 10);
    } else if (nSlot <= 17) {
        s.Format("slot %d (quick item %d)", nSlot, nSlot - 14);
    } else if (nSlot <= 33) {
        s.Format("slot %d (backpack)", nSlot);
    } else if (nSlot == 34) {
        s = "slot 34 (created weapon)";
    } else {
        s.Format("slot %d (weapon %d)", nSlot, nSlot - 34);
    }
    return s;
}

// Read has to succeed before anything else is printed: besides refusing bad files it supplies the
// table offsets and counts that all the loops below walk by.
int PrintCreature(const std::vector<BYTE>& a) {
    CCreatureFileLayout c;
    CString sWhy;
    if (!c.Read(a.data(), static_cast<DWORD>(a.size()), sWhy)) {
        printf("creature file: refused: the file %s\n", static_cast<LPCSTR>(sWhy));
        return 1;
    }
    // One byte more than the field, so that a script name of all 32 characters still ends in a
    // zero.
    char szScript[33] = {};
    memcpy(szScript, &a[L::SCRIPT_NAME], 32);
    printf("creature file (CRE V9.0), %zu bytes\n", a.size());
    printf("name %d, short name %d, script name \"%s\", dialog %s\n", StrRef(a, 8), StrRef(a, 12), szScript,
           static_cast<LPCSTR>(Name(&a[L::DIALOG])));
    printf("flags 0x%X, state 0x%X, experience %u, experience value %u, gold %u\n", Dword(a, 16), Dword(a, 32),
           Dword(a, 24), Dword(a, 20), Dword(a, 28));
    // Hit points, armour class and THAC0 can be negative, so they are cast to signed types before
    // printing: an armour class stored as 0xFFFB shows as -5. THAC0 is a single byte and needs the
    // signed char.
    printf("hit points %d of %d, armour class %d, THAC0 %d, attacks %u\n", static_cast<SHORT>(Word(a, 36)),
           static_cast<SHORT>(Word(a, 38)), static_cast<SHORT>(Word(a, 72)), static_cast<signed char>(a[82]), a[83]);
    printf("animation 0x%04X, colours %u %u %u %u %u %u %u\n", Word(a, 40), a[44], a[45], a[46], a[47], a[48], a[49],
           a[50]);
    printf("levels %u/%u/%u; strength %u/%u, intelligence %u, wisdom %u, dexterity %u, constitution %u, charisma %u\n",
           a[564], a[565], a[566], a[568], a[569], a[570], a[571], a[572], a[573], a[574]);
    printf("specifier: allegiance %u, general %u, race %u, class %u, specifics %u, gender %u, alignment 0x%02X\n",
           a[728], a[729], a[730], a[731], a[732], a[733], a[739]);
    printf("scripts: %s %s %s %s %s\n", static_cast<LPCSTR>(Name(&a[584])), static_cast<LPCSTR>(Name(&a[592])),
           static_cast<LPCSTR>(Name(&a[600])), static_cast<LPCSTR>(Name(&a[608])),
           static_cast<LPCSTR>(Name(&a[616])));
    if (a[727] & 1) printf("made harder for Nightmare Mode\n");

    printf("known spells: %u at %u\n", c.m_nKnownSpells, c.m_nKnownSpellOffset);
    for (DWORD i = 0; i < c.m_nKnownSpells; i++) {
        const DWORD n = c.m_nKnownSpellOffset + i * L::KNOWN_SPELL_SIZE;
        // Spell levels are stored from 0, so a stored 0 prints as level 1; the memorisation levels
        // below do the same.
        printf("  %s level %u: %s\n", SpellKind(Word(a, n + 10)), Word(a, n + 8) + 1,
               static_cast<LPCSTR>(Name(&a[n])));
    }
    printf("memorisation levels: %u at %u, memorised spells at %u\n", c.m_nMemorizationLevels,
           c.m_nMemorizationLevelOffset, c.m_nMemorizedSpellOffset);
    for (DWORD i = 0; i < c.m_nMemorizationLevels; i++) {
        const DWORD n = c.m_nMemorizationLevelOffset + i * L::MEMORIZATION_LEVEL_SIZE;
        // Each level owns a run of the one memorised spell table, given as first index and count.
        // A first of 3 and a count of 2 mean records 3 and 4 of that table, not of a table of the
        // level's own.
        const DWORD nFirst = Dword(a, n + 8);
        const DWORD nCount = Dword(a, n + 12);
        printf("  %s level %u: at most %u, %u memorised", SpellKind(Word(a, n + 6)), Word(a, n) + 1, Word(a, n + 2),
               nCount);
        for (DWORD j = 0; j < nCount; j++) {
            const DWORD m = c.m_nMemorizedSpellOffset + (nFirst + j) * L::MEMORIZED_SPELL_SIZE;
            const WORD nFlags = Word(a, m + 8);
            // The first spell follows a colon and later ones a comma, so a level with nothing
            // memorised ends cleanly after its count.
            printf("%s %s%s%s", j == 0 ? ":" : ",", static_cast<LPCSTR>(Name(&a[m])), (nFlags & 1) ? " (ready)" : "",
                   (nFlags & 2) ? " (disabled)" : "");
        }
        printf("\n");
    }
    const DWORD nSlots = c.m_nSlotTableOffset;
    // Entries are words, so an entry number is doubled to get its byte offset. The selected weapon
    // and its ability are entries of this same table.
    const WORD nSelected = Word(a, nSlots + 2 * L::SLOT_ENTRY_SELECTED);
    printf("slot table at %u: ", nSlots);
    // The fist has a value of its own and must be sorted out first. Other values count weapon
    // slots from 35: a stored 0 is slot 35, shown as weapon 1.
    if (nSelected == L::SELECTED_FIST) {
        printf("the fist selected\n");
    } else {
        printf("selected %s, ability %u\n",
               static_cast<LPCSTR>(SlotName(35 + static_cast<SHORT>(nSelected))),
               Word(a, nSlots + 2 * L::SLOT_ENTRY_ABILITY));
    }
    printf("items: %u at %u\n", c.m_nItems, c.m_nItemOffset);
    // Items are reached through the slot table, so they print in the order of its entries rather
    // than of the item records, and a record no entry points to is counted above but not listed.
    for (int e = 0; e < L::SLOT_ENTRIES; e++) {
        const WORD nIndex = Word(a, nSlots + 2 * static_cast<DWORD>(e));
        if (nIndex == L::SLOT_EMPTY) continue;
        const DWORD n = c.m_nItemOffset + nIndex * L::ITEM_SIZE;
        // The entry number is not the slot number: entry 0 is slot 6, the helmet, and entry 9 is
        // slot 35, weapon 1.
        printf("  %s: %s, counts %u/%u/%u, wear %u, flags 0x%X\n", static_cast<LPCSTR>(SlotName(SLOT_OF_ENTRY[e])),
               static_cast<LPCSTR>(Name(&a[n])), Word(a, n + 10), Word(a, n + 12), Word(a, n + 14), Word(a, n + 8),
               Dword(a, n + 16));
    }
    printf("effects: %u at %u, %u-byte records\n", c.m_nEffects, c.m_nEffectOffset, c.m_nEffectSize);
    for (DWORD i = 0; i < c.m_nEffects; i++) {
        const DWORD n = c.m_nEffectOffset + i * c.m_nEffectSize;
        // A creature file holds its effects in one of two record forms, and the size found by Read
        // tells which. The long form has the opcode as four bytes at 8 and names a source at 140;
        // the short one has the opcode as a word at 0 and prints no source.
        if (c.m_nEffectSize == L::EFFECT_SIZE) {
            printf("  opcode %u, timing %u, duration %u, parameters %d %d, source %s\n", Dword(a, n + 8),
                   Dword(a, n + 28), Dword(a, n + 32), StrRef(a, n + 20), StrRef(a, n + 24),
                   static_cast<LPCSTR>(Name(&a[n + 140])));
        } else {
            printf("  opcode %u, timing %u, duration %u, parameters %d %d\n", Word(a, n), Word(a, n + 12),
                   Dword(a, n + 14), StrRef(a, n + 4), StrRef(a, n + 8));
        }
    }
    return 0;
}

// The resource name of a file: its base name without the extension, as the
// game would name it, so that a refusal names the file.
CResRef NameOfFile(const char* szPath) {
    const char* szBase = strrchr(szPath, '/');
    CString sName(szBase != nullptr ? szBase + 1 : szPath);
    const int nDot = sName.ReverseFind('.');
    // Only the last extension goes, so "A.B.ITM" becomes "A.B". A dot in first place is kept, as
    // cutting there would leave an empty name.
    if (nDot > 0) sName = sName.Left(nDot);
    return CResRef(sName);
}

// An item or spell read by the game's own resource class from the bytes.
template <class TRes>
class CLoaded : public TRes {
public:
    // Fills in by hand the data pointer and sizes that Parse and the getters work from, using
    // bytes already in memory. The copy belongs to the object and does not depend on the vector
    // afterwards.
    CLoaded(const std::vector<BYTE>& a, const CResRef& cName) : m_cName(cName) {
        // The base class depends on TRes, so its members are found only through this->. The extra
        // byte means the array has at least one element even for an empty file.
        this->m_pData = new BYTE[a.size() + 1];
        if (!a.empty()) memcpy(this->m_pData, a.data(), a.size());
        this->m_nResSize = static_cast<DWORD>(a.size());
        this->m_nResSizeActual = static_cast<DWORD>(a.size());
    }
    CResRef GetResRef() override { return m_cName; }

private:
    CResRef m_cName;
};

// A negative nAbility asks for the features of the whole item or spell, any other value for those
// of that ability. Both kinds share one record layout, so the printing below serves items and
// spells alike.
template <class TRes>
void PrintFeatures(TRes& r, LONG nAbility, WORD nCount) {
    for (LONG j = 0; j < nCount; j++) {
        const BYTE* p = nAbility < 0 ? r.GetGlobalEffect(j) : r.GetAbilityEffect(nAbility, j);
        // A feature the resource does not give is passed over, and the next one keeps its own
        // number, so a gap shows in the listing.
        if (p == nullptr) continue;
        LONG n1 = 0;
        LONG n2 = 0;
        memcpy(&n1, p + 4, 4);
        memcpy(&n2, p + 8, 4);
        printf("    feature %ld: opcode %u, target %u, parameters %ld %ld, timing %u\n", static_cast<long>(j),
               p[0] | (p[1] << 8), p[2], static_cast<long>(n1), static_cast<long>(n2), p[12] | (p[13] << 8));
    }
}

// Parse must accept the bytes before the getters are used. Header fields are then read straight
// from the file's bytes, while features and abilities come from the resource class.
int PrintItem(const std::vector<BYTE>& a, const CResRef& cName) {
    CLoaded<CResItem> r(a, cName);
    if (!r.Parse(r.m_pData)) {
        printf("item: refused (the log line above says why)\n");
        return 1;
    }
    printf("item (ITM V1), %zu bytes\n", a.size());
    // A zero byte in the appearance code is printed as a space, since %c would otherwise put a NUL
    // character in the output.
    printf("name %d (unidentified %d), category %u, flags 0x%X, appearance \"%c%c\"\n", StrRef(a, 0x0C),
           StrRef(a, 0x08), Word(a, 0x1C), Dword(a, 0x18), a[0x22] != 0 ? a[0x22] : ' ', a[0x23] != 0 ? a[0x23] : ' ');
    printf("price %u, largest stack %u, lore %u, weight %u, icon %s, ground icon %s\n", Dword(a, 0x34),
           Word(a, 0x38), Word(a, 0x42), Dword(a, 0x4C), static_cast<LPCSTR>(Name(&a[0x3A])),
           static_cast<LPCSTR>(Name(&a[0x44])));
    const LONG nEquipping = r.GetGlobalEffectCount();
    printf("equipping features: %ld\n", static_cast<long>(nEquipping));
    PrintFeatures(r, -1, static_cast<WORD>(nEquipping));
    printf("abilities: %u\n", r.GetAbilityCount());
    for (LONG i = 0; i < r.GetAbilityCount(); i++) {
        const BYTE* p = r.GetAbility(i);
        const WORD nFeatures = r.GetAbilityEffectCount(i);
        // p points at single bytes, so two-byte fields such as range and launcher are put together
        // low byte first.
        printf("  ability %ld: type %u, range %u, launcher %u, dice %ux%u, charges %u, %u features\n",
               static_cast<long>(i), p[0], p[0x0E] | (p[0x0F] << 8), p[0x10] | (p[0x11] << 8), p[0x18], p[0x16],
               p[0x22] | (p[0x23] << 8), nFeatures);
        PrintFeatures(r, i, nFeatures);
    }
    return 0;
}

// Takes the same path as PrintItem with the spell's own resource class; the global features are
// here the casting ones.
int PrintSpell(const std::vector<BYTE>& a, const CResRef& cName) {
    CLoaded<CResSpell> r(a, cName);
    if (!r.Parse(r.m_pData)) {
        printf("spell: refused (the log line above says why)\n");
        return 1;
    }
    printf("spell (SPL V1), %zu bytes\n", a.size());
    printf("name %d, description %d, type %u, level %u, school %u, flags 0x%X, icon %s\n", StrRef(a, 0x08),
           StrRef(a, 0x50), Word(a, 0x1C), Word(a, 0x34), a[0x25], Dword(a, 0x18),
           static_cast<LPCSTR>(Name(&a[0x3A])));
    const LONG nCasting = r.GetGlobalEffectCount();
    printf("casting features: %ld\n", static_cast<long>(nCasting));
    PrintFeatures(r, -1, static_cast<WORD>(nCasting));
    printf("abilities: %u\n", r.GetAbilityCount());
    for (LONG i = 0; i < r.GetAbilityCount(); i++) {
        // The ability record has its own offsets here: the target is a word at 0x0C and the lowest
        // caster level a word at 0x10.
        const BYTE* p = r.GetAbility(i);
        const WORD nFeatures = r.GetAbilityEffectCount(i);
        printf("  ability %ld: from caster level %u, target %u, range %u, %u features\n", static_cast<long>(i),
               p[0x10] | (p[0x11] << 8), p[0x0C] | (p[0x0D] << 8), p[0x0E] | (p[0x0F] << 8), nFeatures);
        PrintFeatures(r, i, nFeatures);
    }
    return 0;
}

int PrintStore(const std::vector<BYTE>& a, const CResRef& cName) {
    // Tested before the store is parsed, because a stale copy counts as a readable, empty store:
    // it prints one line and ends with status 0.
    if (CStore::IsStaleCopy(a.data(), static_cast<DWORD>(a.size()))) {
        printf("store (STOO, a stale copy), %zu bytes: read as an empty store\n", a.size());
        return 0;
    }
    CStore c;
    // Set before the data is read, so that a refusal can name the file.
    c.m_resRef = cName;
    if (!c.UnmarshalData(a.data(), static_cast<DWORD>(a.size()))) {
        printf("store: refused (the log line above says why)\n");
        return 1;
    }
    static const char* const TYPES[6] = {"shop", "tavern", "inn", "temple", "bag", "no pages"};
    const DWORD nType = c.GetType();
    // The type is compared with the table's length first, so a value of 6 or more prints "unknown"
    // instead of reading past TYPES.
    printf("store (STORV9.0), %zu bytes, type %u (%s), name %d, flags 0x%X\n", a.size(), nType,
           nType < 6 ? TYPES[nType] : "unknown", StrRef(a, 0x0C), Dword(a, 0x10));
    printf("sells at %u %%, buys at %u %%, depreciation %u, lore %u, capacity %u\n", Dword(a, 0x14), Dword(a, 0x18),
           Dword(a, 0x1C), Dword(a, 0x3C), Word(a, 0x9C));
    printf("stock: %ld lines\n", static_cast<long>(c.GetNumUniqueItems()));
    for (const CStoreItem& cLine : c.m_aItems) {
        // The stored name is 8 bytes with no room for a terminator, hence the zeroed buffer of
        // nine, here and for the spells below.
        char sz[9] = {};
        memcpy(sz, cLine.m_resRef.GetData(), 8);
        // An unlimited line has no meaningful stock number, so only its usage counts are shown.
        if ((cLine.m_dwFlags & CStore::ITEM_FLAG_UNLIMITED) != 0) {
            printf("  %s, counts %u/%u/%u: unlimited\n", sz, cLine.m_usageCount[0], cLine.m_usageCount[1],
                   cLine.m_usageCount[2]);
        } else {
            printf("  %s, counts %u/%u/%u: %u in stock\n", sz, cLine.m_usageCount[0], cLine.m_usageCount[1],
                   cLine.m_usageCount[2], cLine.m_nInStock);
        }
    }
    printf("buys categories:");
    for (DWORD n : c.m_aBuyTypes) printf(" %u", n);
    // The leading line break closes the category list, which may have printed no numbers at all.
    printf("\ndrinks: %zu, healing spells: %zu\n", c.m_aDrinks.size(), c.m_aSpells.size());
    for (const CStoreSpell& cSpell : c.m_aSpells) {
        char sz[9] = {};
        memcpy(sz, cSpell.m_resRef.GetData(), 8);
        printf("  %s for %u\n", sz, cSpell.m_nPrice);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool bHelp = argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0);
    // Anything starting with a dash is taken for a switch, so a file with such a name has to be
    // given as "./-name". Help that was asked for goes to stdout with status 0, a wrong command
    // line to stderr with status 2.
    if (bHelp || argc != 2 || argv[1][0] == '-') {
        fprintf(bHelp ? stdout : stderr, "usage: qvres <creature, item, spell or store file>\n");
        return bHelp ? 0 : 2;
    }
    std::ifstream cIn(argv[1], std::ios::binary);
    if (!cIn) {
        fprintf(stderr, "qvres: %s cannot be opened\n", argv[1]);
        return 2;
    }
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::vector<BYTE> a((std::istreambuf_iterator<char>(cIn)), std::istreambuf_iterator<char>());
    CReader r(a.data(), static_cast<DWORD>(a.size()));
    // The signature alone picks the printer, whatever the file's extension. Each printer's result
    // becomes the exit status, so it must return 0 for a file that was read and 1 for a refused
    // one.
    if (r.Matches(0, "CRE ", 4)) return PrintCreature(a);
    if (r.Matches(0, "ITM ", 4)) return PrintItem(a, NameOfFile(argv[1]));
    if (r.Matches(0, "SPL ", 4)) return PrintSpell(a, NameOfFile(argv[1]));
    // Both store signatures go to the same printer, which tells the stale copy apart itself.
    if (r.Matches(0, "STOR", 4) || r.Matches(0, "STOO", 4)) return PrintStore(a, NameOfFile(argv[1]));
    fprintf(stderr, "qvres: %s is no creature, item, spell or store file\n", argv[1]);
    return 2;
}
