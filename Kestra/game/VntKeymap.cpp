/*
 * Ties keyboard actions to keys: a fixed table gives each action its profile section, key name,
 * default key and tooltip string, and a profile file can override the defaults. Loading turns the
 * first character of each value into a virtual-key code and stores it in m_aKeymap at the action's
 * table position. That position then joins the two searches: a key code is looked up in m_aKeymap
 * to get an action, and a tooltip string is looked up in the table to get the key to show. Both
 * read what the last LoadKeymap stored, and code 0 means no key throughout.
 */
#include "game/VntKeymap.h"

#include <cstring>
#include <string>
#include <vector>

#include "AfxString.h"
#include "WinProfile.h"
#include "game/VntGame.h"

namespace {

// Section in which the rows at positions 0 to 54 are looked up. A table row holds the section, the
// key name, the default key text (nullptr for none) and the tooltip string number (0 for none).
// Its position is also its index in m_aKeymap, so a row inserted in the middle renumbers the
// actions after it.
const char* const KEYMAP = "Keymap";
// Section of the priest rows. The same words are also a key name inside the Keymap section, at
// position 10; the lookup passes section and key together, so the two uses do not meet.
const char* const PRIEST = "Priest Spells";
// Section of the wizard rows, and likewise a key name at position 9. A spell in both lists, such
// as Dispel Magic, has two rows and two separate keys.
const char* const WIZARD = "Wizard Spells";

// Positions 0 to 54 are interface actions, 55 to 173 priest spells, 174 to
// 300 wizard spells; the order is part of the file's meaning.
const SKeymapAction s_aActions[CVNTGAME_KEYMAP_ACTIONS] = {
    {KEYMAP, "Multiselect 1-2", "7", 0},            // 0
    {KEYMAP, "Multiselect 3-4", "8", 0},            // 1
    {KEYMAP, "Multiselect 5-6", "9", 0},            // 2
    {KEYMAP, "Multiselect 1-3", "0", 0},            // 3
    {KEYMAP, "Multiselect 4-6", "-", 0},            // 4
    {KEYMAP, "Multiselect All", "=", 10485},        // 5
    {KEYMAP, "Inventory", "I", 16307},              // 6
    {KEYMAP, "Journal", "J", 16308},                // 7
    {KEYMAP, "Map", "M", 16310},                    // 8
    {KEYMAP, "Wizard Spells", "W", 16309},          // 9
    {KEYMAP, "Priest Spells", "P", 14930},          // 10
    {KEYMAP, "Options", "O", 16311},                // 11
    {KEYMAP, "Character Record", "R", 16306},       // 12
    {KEYMAP, "Toggle AI", "A", 15918},              // 13
    {KEYMAP, "Character Arbitration", "C", 16312},  // 14
    {KEYMAP, "Quick Save", "Q", 0},                 // 15
    {KEYMAP, "Return To Game", "G", 16313},         // 16
    {KEYMAP, "Chat Window", "T", 0},                // 17
    {KEYMAP, "Location", "X", 0},                   // 18
    {KEYMAP, "Quick Load", "L", 0},                 // 19
    {KEYMAP, "Toggle Portrait HP", ".", 0},         // 20
    {KEYMAP, "Hide Interface", nullptr, 0},         // 21
    {KEYMAP, "Left Interface", nullptr, 0},         // 22
    {KEYMAP, "Right Interface", nullptr, 0},        // 23
    {KEYMAP, "Battle Song", nullptr, 4918},         // 24
    {KEYMAP, "Thieving", nullptr, 4971},            // 25
    {KEYMAP, "Quick Spell Slot1", nullptr, 0},      // 26
    {KEYMAP, "Quick Spell Slot2", nullptr, 0},      // 27
    {KEYMAP, "Quick Spell Slot3", nullptr, 0},      // 28
    {KEYMAP, "Cast Spell", nullptr, 4688},          // 29
    {KEYMAP, "Quick Weapon Slot1", nullptr, 0},     // 30
    {KEYMAP, "Quick Weapon Slot2", nullptr, 0},     // 31
    {KEYMAP, "Quick Weapon Slot3", nullptr, 0},     // 32
    {KEYMAP, "Quick Weapon Slot4", nullptr, 0},     // 33
    {KEYMAP, "Guard / Protect", nullptr, 15925},    // 34
    {KEYMAP, "Dialog", nullptr, 4933},              // 35
    {KEYMAP, "Turn Undead", nullptr, 4974},         // 36
    {KEYMAP, "Stealth", nullptr, 4968},             // 37
    {KEYMAP, "Trap detection", nullptr, 4927},      // 38
    {KEYMAP, "Group Stop", nullptr, 15924},         // 39
    {KEYMAP, "Group Attack", nullptr, 4666},        // 40
    {KEYMAP, "Special Abilities", nullptr, 4954},   // 41
    {KEYMAP, "Use Item", nullptr, 4978},            // 42
    {KEYMAP, "Quick Item Slot1", nullptr, 0},       // 43
    {KEYMAP, "Quick Item Slot2", nullptr, 0},       // 44
    {KEYMAP, "Quick Item Slot3", nullptr, 0},       // 45
    {KEYMAP, "Equip Melee Weapon", nullptr, 0},     // 46
    {KEYMAP, "Equip Range Weapon", nullptr, 0},     // 47
    {KEYMAP, "Formation", nullptr, 0},              // 48
    {KEYMAP, "Quick Formation Slot1", nullptr, 0},  // 49
    {KEYMAP, "Quick Formation Slot2", nullptr, 0},  // 50
    {KEYMAP, "Quick Formation Slot3", nullptr, 0},  // 51
    {KEYMAP, "Quick Formation Slot4", nullptr, 0},  // 52
    {KEYMAP, "Quick Formation Slot5", nullptr, 0},  // 53
    {KEYMAP, "Rest", nullptr, 11942},               // 54
    {PRIEST, "Cast Priest Spell: Bless", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Command", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cure Light Wounds", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Detect Evil", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Entangle", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Magical Stone", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Protection from Evil", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Remove Fear", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Sanctuary", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Shillelagh", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Curse", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cause Light Wounds", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Sunscorch", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Aid", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Barkskin", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Chant", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Charm Person or Mammal", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Find Traps", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Flame Blade", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Goodberry", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Hold Person", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Know Alignment", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Resist Fire/Cold", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Silence 15' Radius", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Slow Poison", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Spiritual Hammer", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cure Moderate Wounds", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Draw Upon Holy Might", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Alicorn Lance", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Beast Claw", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cause Moderate Wounds", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Animate Dead", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Call Lightning", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Dispel Magic", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Glyph of Warding", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Hold Animal", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Protection from Fire", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Remove Curse", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Remove Paralysis", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Invisibility Purge", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Miscast Magic", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Rigid Thinking", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Strength of One", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Prayer", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cure Disease", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cause Disease", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Exaltation", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Moonblade", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Circle of Bones", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Spike Growth", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cloudburst", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Mold Touch", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Storm Shell", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Holy Smite", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Unholy Blight", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cure Serious Wounds", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Animal Summoning I", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Free Action", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Neutralize Poison", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Mental Domination", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Defensive Harmony", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Protection From Lightning", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Protection From Evil 10' Radius", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cloak of Fear", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Giant Insect", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Produce Fire", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Static Charge", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Recitation", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Blood Rage", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cause Serious Wounds", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cloud of Pestilence", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Poison", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Unfailing Endurance", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Star Metal Cudgel", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Smashing Wave", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Thorn Spray", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Wall of Moonlight", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Animal Summoning II", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cure Critical Wounds", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Flame Strike", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Raise Dead", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Champion's Strength", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Chaotic Commands", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Insect Plague", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Righteous Wrath of the Faithful", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Spike Stones", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Cause Critical Wounds", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Shield of Velmarin", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Slay Living", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Undead Ward", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Animal Rage", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Greater Command", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Magic Resistance", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Animal Summoning III", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Conjure Fire Elemental", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Fire Seeds", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Heal", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Sol's Searing Orb", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Entropy Shield", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Blade Barrier", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Harm", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Spiritual Wrath", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Whirlwind", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Conjure Earth Elemental", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Creeping Doom", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Fire Storm", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Sunray", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Confusion", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Resurrection", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Symbol of Pain", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Symbol of Hopelessness", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Impervious Sanctity of Mind", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Destruction", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Greater Shield of Velmarin", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Earthquake", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Mist of Quessa", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Holy Word", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Unholy Word", nullptr, 0},
    {PRIEST, "Cast Priest Spell: Stalker", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Grease", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Armor", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Burning Hands", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Charm Person", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Color Spray", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Friends", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Protection from Petrification", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Infravision", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Magic Missile", nullptr, 2968},
    {WIZARD, "Cast Wizard Spell: Protection from Evil", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Shield", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Shocking Grasp", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Sleep", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Chill Touch", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Chromatic Orb", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Durmast's Minor Drain", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Blur", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Detect Evil", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Detect Invisibility", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Horror", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Invisibility", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Knock", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Know Alignment", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Luck", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Resist Fear", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Pellor's Acid Arrow", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Mirror Image", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Stinking Cloud", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Strength", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Web", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Ostravan's Scorcher", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Ghoul Touch", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Vocalize", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Brimmet's Snowball Swarm", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Decastave", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Blindness", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Cat's Grace", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Dispel Magic", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Flame Arrow", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Fireball", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Haste", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Hold Person", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Lightning Bolt", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Monster Summoning I", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Nondetection", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Protection from Normal Missiles", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Slow", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Skull Trap", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Vampiric Touch", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Dire Charm", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Ghost Armor", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Icelance", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Lance of Disruption", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Confusion", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Dimension Door", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Ice Storm", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Improved Invisibility", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Minor Globe of Invulnerability", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Monster Summoning II", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Stoneskin", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Remove Curse", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Emotion: Hopelessness", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Greater Malison", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Varrigan's Resilient Sphere", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Spirit Armor", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Corwyth's Burning Blood", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Shadow Monsters", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Emotion: Courage", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Emotion: Fear", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Emotion: Hope", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Gandrevar's Force Missiles", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Shout", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Vitriolic Sphere", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Animate Dead", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Cloudkill", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Cone of Cold", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Monster Summoning III", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Domination", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Hold Monster", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Chaos", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Feeblemind", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Shroud of Flame", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Demishadow Monsters", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Summon Shadow", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Conjure Fire Elemental", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Conjure Earth Elemental", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Conjure Water Elemental", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Contact Other Plane", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Lower Resistance", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Sunfire", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Antimagic Shell", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Chain Lightning", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Death Fog", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Death Spell", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Disintegrate", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Globe of Invulnerability", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Invisible Stalker", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Lich Touch", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Monster Summoning IV", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Varrigan's Freezing Sphere", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Shades", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Stone to Flesh", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Flesh to Stone", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Grendik's Transformation", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Power Word Silence", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Darts of Bone", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Soul Eater", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Trollish Fortitude", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Finger of Death", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Monster Summoning V", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Gandrevar's Sword", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Power Word Stun", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Prismatic Spray", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Yssolar's Rage", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Acid Storm", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Mass Invisibility", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Seven Eyes", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Suffocate", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Incendiary Cloud", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Monster Summoning VI", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Mind Blank", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Kervannish's Horrid Wilting", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Great Shout", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Iron Body", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Power Word Blind", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Monster Summoning VII", nullptr, 0},
    {WIZARD, "Cast Wizard Spell: Power Word Kill", nullptr, 0},
};

// The punctuation keys of a US keyboard and their virtual-key codes.
struct SPunctuation {
    char m_cText;
    // Unsigned because the codes run from 186 to 222, beyond what a signed char can hold.
    BYTE m_nCode;
};
// Letters and digits need no entry, because their virtual-key codes equal their upper-case
// character codes: 'I' is 73 and '7' is 55 in both. Punctuation differs: the character '.' is 46,
// which as a virtual key is Delete, while the period key is 190. Both conversions below read this
// one table, so a pair added here works in both directions; characters and codes must each stay
// unique, as the first match wins.
const SPunctuation s_aPunctuation[] = {{';', 186}, {'=', 187}, {',', 188},  {'-', 189}, {'.', 190}, {'/', 191},
                                       {'`', 192}, {'[', 219}, {'\\', 220}, {']', 221}, {'\'', 222}};

}  // namespace

// Gives nullptr outside 0 to CVNTGAME_KEYMAP_ACTIONS - 1, so the -1 of FindKeymapAction may be
// passed straight in if the result is then checked. The pointer leads into the static table: it
// stays valid for the whole run and must not be freed.
const SKeymapAction* CVntKeymap::GetAction(int nPosition) {
    if (nPosition < 0 || nPosition >= CVNTGAME_KEYMAP_ACTIONS) return nullptr;
    return &s_aActions[nPosition];
}

// Turns a value from the file, or a default from the table, into a virtual-key code. The first
// character alone counts: "F1" gives 70, the F key, and not the function key. The result is 0 for
// no key.
BYTE CVntKeymap::KeyCodeFromText(const char* szValue) {
    // Null and empty text both mean no key. The null test has to come first, since the second one
    // reads through the pointer.
    if (szValue == nullptr || szValue[0] == 0) return 0;
    // Signed on purpose: bytes of 128 and above are not lower-case letters
    // and are kept as they are.
    signed char c = static_cast<signed char>(szValue[0]);
    // 'i' is 105 and becomes 73, the same as 'I', so either case works in the file. Left as it is,
    // 'a' would be 97, which is the virtual key of 1 on the numeric keypad.
    if (c >= 'a' && c <= 'z') return static_cast<BYTE>(c - 32);
    for (const SPunctuation& p : s_aPunctuation) {
        if (p.m_cText == c) return p.m_nCode;
    }
    // Upper-case letters, digits and characters not in the table pass unchanged. The cast also
    // restores high bytes: 233 is held in c as -23 and leaves as 233 again.
    return static_cast<BYTE>(c);
}

// Undoes KeyCodeFromText for letters, digits and the listed punctuation: 190 gives '.', 73 gives
// 'I'. A letter written in lower case comes back in upper case. Code 0 would give a null
// character, so GetKeymapText deals with it before calling.
char CVntKeymap::TextFromKeyCode(BYTE nCode) {
    for (const SPunctuation& p : s_aPunctuation) {
        if (p.m_nCode == nCode) return p.m_cText;
    }
    // For letters and digits the code is the character. Other keys would come out as something
    // unrelated, such as F1, code 112, as 'p'; KeyCodeFromText never yields 112, because it turns
    // 'p' into 80.
    return static_cast<char>(nCode);
}

// Uses the file that CVntKeymap names; the overload below does the work for whatever file it is
// given.
void CVntGame::LoadKeymap() { LoadKeymap(CVntKeymap::GetFileName()); }

// Rebuilds the whole of m_aKeymap, so nothing of an earlier load survives. For each action the
// file's value comes first, then the table's default, then no key. Two actions may end up on one
// key: nothing is rejected here, and FindKeymapAction settles it by position.
void CVntGame::LoadKeymap(const char* szFileName) {
    // The loop below fills only the first CVNTGAME_KEYMAP_ACTIONS slots, so this is what gives any
    // further slot the value for no key. The sizeof covers the whole map only while m_aKeymap is a
    // true array member; for a pointer it would be the size of the pointer.
    memset(m_aKeymap, 0, sizeof(m_aKeymap));
    // The file is read once for every action, not once an action (a game
    // start read and split it a hundred times); each action finds what a
    // profile lookup finds: the first section and the first key of its
    // name, in any case.
    const std::vector<CProfileSection> aSections = ReadProfileSections(szFileName);
    for (int nPosition = 0; nPosition < CVNTGAME_KEYMAP_ACTIONS; nPosition++) {
        const SKeymapAction& a = s_aActions[nPosition];
        // With Inventory set to K in the Keymap section, position 6 gets 75 in place of its
        // default 73. A null result is taken to mean that the file has no such entry.
        const std::string* pValue = FindProfileValue(aSections, a.m_szSection, a.m_szKey);
        // The default applies only when no entry was found. An entry that is found but empty gives
        // code 0, so the file can take a default key away. From position 21 on the table has no
        // defaults, and those actions have no key until the file gives them one.
        const char* szValue = pValue != nullptr ? pValue->c_str() : (a.m_szDefault != nullptr ? a.m_szDefault : "");
        m_aKeymap[nPosition] = CVntKeymap::KeyCodeFromText(szValue);
    }
}

// Text to append to a tooltip: a space and the key in brackets, or nothing. String 16307 belongs
// to Inventory at position 6; with its default key, stored as 73, the result is " (I)".
CString CVntGame::GetKeymapText(LONG nTooltipStrRef) const {
    // Rows without a tooltip string carry 0. Without this test 0 would match position 0, and the
    // tooltip would show the key of Multiselect 1-2, by default " (7)".
    if (nTooltipStrRef == 0) return CString();
    for (int nPosition = 0; nPosition < CVNTGAME_KEYMAP_ACTIONS; nPosition++) {
        // Each nonzero string number occurs once in the table, so the first match is the only one.
        // A new row that reused a number would stay hidden behind the earlier row.
        if (s_aActions[nPosition].m_nTooltipStrRef != nTooltipStrRef) continue;
        // The action exists but has no key, so the search ends here and no empty brackets are
        // shown.
        if (m_aKeymap[nPosition] == 0) return CString();
        // The first operand has to be a CString: a bare literal plus a char would move a pointer
        // instead of joining text.
        return CString(" (") + CVntKeymap::TextFromKeyCode(m_aKeymap[nPosition]) + ")";
    }
    return CString();
}

// Gives the table position of the action on this virtual-key code, or -1. Position 0 is a real
// action, Multiselect 1-2, so callers must compare with -1 and not test the result as true or
// false. With the default keys, code 55 gives 0 and code 73 gives 6.
int CVntGame::FindKeymapAction(BYTE nKeyCode) const {
    // Slots without a key hold 0, so a search for 0 would find one of them: with the defaults
    // alone, position 21, Hide Interface.
    if (nKeyCode == 0) return -1;
    // The bound here is CVNTGAME_KEYMAP_SIZE, not the number of actions used by the other loops. A
    // slot that LoadKeymap only cleared holds 0 and cannot match, since nKeyCode is not 0 by now.
    for (int nPosition = 0; nPosition < CVNTGAME_KEYMAP_SIZE; nPosition++) {
        // When actions share a key the lowest position wins and the others cannot be reached by
        // this search: with J given to Cast Spell (29) as well as Journal (7), the answer is 7.
        // The default keys all differ, so sharing comes only from values in the file.
        if (m_aKeymap[nPosition] == nKeyCode) return nPosition;
    }
    return -1;
}
