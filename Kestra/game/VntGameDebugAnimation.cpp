// A developer's aid on the debug keys and the debug action: the leader
// steps through a fixed list of creature animations and armour levels, or
// runs every listed animation through every sequence, direction and frame.
#include "KestraTalvik.h"
#include "animations/GameAnimationType.h"
#include "creatures/GameSprite.h"
#include "effects/EffectIdentity.h"
#include "game/DebugAnimations.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"

namespace {

// One step of the list: the id that is tested and turned into an animation, and the text shown for
// it. The names are string literals, so a pointer to one stays valid for the life of the program.
struct SDebugAnimation {
    WORD nId;
    const char* szName;
};

// The order is the stepping order; two entries are the same animation.
const SDebugAnimation DEBUG_ANIMATIONS[] = {
    {0x2300, "DEATH_KNIGHT"}, {0x4000, "STATIC_NOBLE_MAN_CHAIR"}, {0x4002, "STATIC_NOBLE_MAN_MATTE"},
    {0x4010, "STATIC_NOBLE_WOMAN_CHAIR"}, {0x4012, "STATIC_NOBLE_WOMAN_MATTE"}, {0x4100, "STATIC_PEASANT_MAN_CHAIR"},
    {0x4101, "STATIC_PEASANT_MAN_STOOL"}, {0x4102, "STATIC_PEASANT_MAN_MATTE"},
    {0x4110, "STATIC_PEASANT_WOMAN_CHAIR"}, {0x4112, "STATIC_PEASANT_WOMAN_MATTE"},
    {0x4200, "STATIC_HUMANCLERIC_MAN_CHAIR"}, {0x4400, "SLEEPING_MAN_HUMAN"}, {0x4410, "SLEEPING_WOMAN_HUMAN"},
    {0x4500, "SLEEPING_FAT_MAN_HUMAN"}, {0x4600, "SLEEPING_DWARF"}, {0x4700, "SLEEPING_MAN_ELF"},
    {0x4710, "SLEEPING_WOMAN_ELF"}, {0x4800, "SLEEPING_MAN_HALFLING"}, {0x6000, "CLERIC_MALE_HUMAN"},
    {0x6001, "CLERIC_MALE_ELF"}, {0x6002, "CLERIC_MALE_DWARF"}, {0x6003, "CLERIC_MALE_HALFLING"},
    {0x6010, "CLERIC_FEMALE_HUMAN"}, {0x6011, "CLERIC_FEMALE_ELF"}, {0x6012, "CLERIC_FEMALE_DWARF"},
    {0x6013, "CLERIC_FEMALE_HALFLING"}, {0x6100, "FIGHTER_MALE_HUMAN"}, {0x6101, "FIGHTER_MALE_ELF"},
    {0x6102, "FIGHTER_MALE_DWARF"}, {0x6103, "FIGHTER_MALE_HALFLING"}, {0x6110, "FIGHTER_FEMALE_HUMAN"},
    {0x6111, "FIGHTER_FEMALE_ELF"}, {0x6112, "FIGHTER_FEMALE_DWARF"}, {0x6113, "FIGHTER_FEMALE_HALFLING"},
    {0x6200, "MAGE_MALE_HUMAN"}, {0x6201, "MAGE_MALE_ELF"}, {0x6202, "MAGE_MALE_DWARF"},
    {0x6210, "MAGE_FEMALE_HUMAN"}, {0x6211, "MAGE_FEMALE_ELF"}, {0x6212, "MAGE_FEMALE_DWARF"},
    {0x6300, "THIEF_MALE_HUMAN"}, {0x6301, "THIEF_MALE_ELF"}, {0x6302, "THIEF_MALE_DWARF"},
    {0x6303, "THIEF_MALE_HALFLING"}, {0x6310, "THIEF_FEMALE_HUMAN"}, {0x6311, "THIEF_FEMALE_ELF"},
    {0x6312, "THIEF_FEMALE_DWARF"}, {0x6313, "THIEF_FEMALE_HALFLING"}, {0x6402, "MONK"}, {0x6403, "SKELETON"},
    {0x6405, "DOOM_GUARD"}, {0x7200, "BEAR_BLACK"}, {0x7201, "BEAR_BROWN"}, {0x7202, "BEAR_CAVE"},
    {0x7203, "BEAR_POLAR"}, {0x7A00, "SPIDER_GIANT"}, {0x7A01, "SPIDER_HUGE"}, {0x7A02, "SPIDER_PHASE"},
    {0x7A03, "SPIDER_SWORD"}, {0x7A04, "SPIDER_WRAITH"}, {0x7B00, "WOLF"}, {0x7B03, "WOLF_WINTER"},
    {0x7E01, "WEREWOLF_GREATER"}, {0x9000, "OGRE"}, {0xA100, "CARRION_CRAWLER"}, {0xB000, "COW"},
    {0xB200, "STATIC_BEGGAR_MAN"}, {0xB210, "STATIC_HARLOT_WOMAN"}, {0xB300, "STATIC_BOY"}, {0xB310, "STATIC_GIRL"},
    {0xB400, "STATIC_FAT_MAN"}, {0xB410, "STATIC_FAT_WOMAN"}, {0xB500, "STATIC_PEASANT_MAN"},
    {0xB510, "STATIC_PEASANT_WOMAN"}, {0xB600, "STATIC_NOBLE_MAN"}, {0xB610, "STATIC_NOBLE_WOMAN"},
    {0xB700, "STATIC_SLAVE"}, {0xC000, "BAT_INSIDE"}, {0xC100, "CAT"}, {0xC200, "CHICKEN"}, {0xC300, "RAT"},
    {0xC400, "SQUIRREL"}, {0xC500, "BAT_OUTSIDE"}, {0xC600, "BEGGAR_MAN"}, {0xC610, "HARLOT_WOMAN"}, {0xC700, "BOY"},
    {0xC710, "GIRL"}, {0xC800, "FAT_MAN"}, {0xC810, "FAT_WOMAN"}, {0xC900, "PEASANT_MAN"}, {0xC910, "PEASANT_WOMAN"},
    {0xCA00, "NOBLE_MAN"}, {0xCA10, "NOBLE_WOMAN"}, {0xCB00, "SLAVE"}, {0xD000, "EAGLE"}, {0xD200, "VULTURE"},
    {0xD300, "BIRD"}, {0xD400, "BIRD_INSIDE"}, {0xE000, "BEETLE"}, {0xE000, "BEETLE"}, {0xE012, "BEETLE_BOMBADIER"},
    {0xE022, "BEETLE_BORING"}, {0xE038, "BEETLE_FIRE"}, {0xE048, "BEETLE_RHINOCEROUS"}, {0xE108, "CYCLOPS"},
    {0xE118, "ETTIN"}, {0xF308, "GIANT_FIRE"}, {0xE138, "GIANT_FROST"}, {0xE148, "VERBEEG"},
    {0xE218, "ELEMENTAL_EARTH"}, {0xE228, "ELEMENTAL_FIRE"}, {0xE238, "ELEMENTAL_WATER"}, {0xE308, "GHOUL"},
    {0xE318, "GHOUL_2"}, {0xE329, "WIGHT"}, {0xE338, "ZOMBIE"}, {0xE348, "ZOMBIE_2"}, {0xE359, "WIGHT_2"},
    {0xE369, "WIGHT_3"}, {0xE388, "MUMMY"}, {0xE39C, "MUMMY_HISTACHII"}, {0xE408, "GOBLIN_W_AXE"},
    {0xE412, "GOBLIN_W_BOW"}, {0xE428, "GOBLIN_ELITE_W_AXE"}, {0xE432, "GOBLIN_ELITE_W_BOW"},
    {0xE449, "SVIRFNEBLIN"}, {0xE518, "GOLEM_IRON"}, {0xE62C, "SKELETON_BONEGUARD"}, {0xE708, "MINOTAUR"},
    {0xE718, "TROLL"}, {0xE728, "TROLL_ICE"}, {0xE738, "TROLL_SNOW"}, {0xE759, "UMBER_HULK"},
    {0xE768, "TUNDRA_YETI"}, {0xE818, "ORC_W_AXE"}, {0xE822, "ORC_W_BOW"}, {0xE838, "ORC_ELITE_W_AXE"},
    {0xE842, "ORC_ELITE_W_BOW"}, {0xE859, "ORC_SHAMAN"}, {0xE868, "OROG_"}, {0xE878, "OROG_ELITE"},
    {0xE888, "OROG_CHIEFTAN"}, {0xE89A, "LIZARD_MAN_KING"}, {0xE8A1, "YUAN_TI_PRIEST"}, {0xE908, "SHADOW"},
    {0xE918, "SHADOW_BUFF"}, {0xE921, "GHOST"}, {0xEB08, "ANIMATED_PLATE"}, {0xEB18, "ANIMATED_PLATE_2"},
    {0xEB20, "ANIMATED_PLATE_3"}, {0xEB39, "MORDUSEN"}, {0xEB49, "MORDUSEN_PRIEST"}, {0xEB79, "LICH_TOVASK"},
    {0xEB99, "MYCONID_RED"}, {0xEBA9, "MYCONID_BLUE"}, {0xEBB1, "SHRIEKER"}, {0xEBCD, "TANARI"},
    {0xEBDC, "SALAMANDER"}, {0xEBEC, "SALAMANDER_FROST"}, {0xF008, "SKELETON_ARMORED"}, {0xF10E, "YUAN_TI"},
    {0xF11E, "YUAN_TI_ELITE"}, {0xF019, "SKELETON_TATTERED"}, {0xF208, "LIZARD_MAN_2H"}, {0xF218, "LIZARD_MAN_1H"},
    {0xEBF1, "HESKARN"}, {0xEA20, "CREEPING_DOOM"}, {0xEB69, "LICH_WHITE"}, {0xE459, "SVIRVNEBLIN_NOAXE"},
    {0xF778, "BARBARIAN_1"}, {0xF788, "BARBARIAN_2"}, {0xF798, "BARBARIAN_3"}, {0xE771, "BARBARIAN_SHAMAN_1"},
    {0xE781, "BARBARIAN_SHAMAN_2"}, {0xE791, "BARBARIAN_SHAMAN_3"}, {0xE7AC, "BARBARIAN_VELMIRAXON"},
    {0xED09, "CORNUGON"}, {0xEC0B, "DRAGON_WHITE"}, {0xE3A8, "DROWNED_DEAD"}, {0xED19, "GLABREZU"},
    {0xE528, "GOLEM_ICE"}, {0xE050, "REMORHAZ"}, {0xF40B, "SAHUAGIN"}, {0xF41B, "SAHUAGIN_LARGE"}, {0xEB51, "SEER"},
    {0x7302, "ELEMENTAL_SHAMBLING_MOUND"}, {0xE7E8, "TROLL_SCRAG"}, {0xE7F9, "UMBER_HULK_VODYANOI"},
    {0xE3BB, "WAILING_VIRGIN"}, {0xE252, "WATER_WEIRD"}, {0xF029, "WIGHT_BARROW"}, {0xA000, "WYVERN"},
    {0x1001, "WYVERN_BIG_WHITE"}, {0x7400, "DOG_WILD"}, {0x7401, "DOG_WAR"}, {0x7402, "DOG_MOON"}, {0xE249, "HARPY"},
    {0x7F06, "DJINNI"}, {0x7F02, "BEHOLDER"}, {0x7F10, "RAKSHASA"}, {0x7900, "SLIME_GREEN"}, {0x7901, "SLIME_OLIVE"},
    {0x7902, "SLIME_MUSTARD"}, {0x7903, "SLIME_OCHRE"}};
// Held as a SHORT like the position it is compared with. Adding or removing an entry also means
// changing the number in the assertion below, or the build stops.
constexpr SHORT DEBUG_ANIMATION_COUNT = static_cast<SHORT>(sizeof(DEBUG_ANIMATIONS) / sizeof(DEBUG_ANIMATIONS[0]));
static_assert(DEBUG_ANIMATION_COUNT == 204, "the debug animation list");

// The armour level character and the place in the list: debug state of the
// program, touched only on the update thread.
SHORT s_nArmorLevel = '1';
// -1 means that nothing has been stepped to yet; after a step this is an index from 0 to 203.
SHORT s_nListPosition = -1;
// One fixed count serves all animations and sequences; the real length of a sequence is not asked
// for.
constexpr SHORT FRAMES_PER_DIRECTION = 40;

// The text is dropped silently when there is no world screen to show it, so callers need no test
// of their own.
void Show(const CString& sText) {
    CScreenWorldDoor* pWorld = World();
    if (pWorld != nullptr) pWorld->DisplayText(CString(), sText, -1, FALSE);
}

// Every frame of every listed animation once, in sequences 1 to 15 but 8
// (or 8 alone); nothing is drawn.
void RunThroughAll(CGameSprite* pSprite, bool bOnlyEight) {
    // One animation costs 14 sequences by 16 directions by 40 frames, which is 8960 frame queries,
    // or 640 for sequence 8 alone. The caller keeps the creature denied for the whole run.
    for (const SDebugAnimation& e : DEBUG_ANIMATIONS) {
        // The id is tested first, so Create is not called for one that IsKnownId rejects. Each new
        // animation is given the creature's own colour values.
        CGameAnimationType* pNew = CGameAnimationType::IsKnownId(e.nId)
                                       ? CGameAnimationType::Create(e.nId, pSprite->GetColorRangeValues(), 0)
                                       : nullptr;
        // Skipping here, before the sprite is touched, leaves its present animation and equipment
        // as they are when there is nothing to replace them with.
        if (pNew == nullptr) continue;
        // The equipment comes off while the old animation is still set and goes back on once the
        // new one is in place, so no item stays equipped across the change of type.
        pSprite->UnequipAll(TRUE);
        pSprite->m_animation.SetAnimationType(pNew);
        pSprite->EquipAll();
        for (SHORT nSequence = 1; nSequence <= 15; nSequence++) {
            // With bOnlyEight false, sequence 8 gives true != false and is skipped while the
            // others run; with it true, sequence 3 gives false != true and is skipped, and 8 runs.
            if ((nSequence == 8) != bOnlyEight) continue;
            pSprite->m_animation.SetSequence(nSequence);
            for (SHORT nDirection = 0; nDirection < 16; nDirection++) {
                pSprite->m_animation.SetDirection(nDirection);
                for (SHORT nFrame = 0; nFrame < FRAMES_PER_DIRECTION; nFrame++) {
                    // Both results are discarded; what counts is that the query is made for the
                    // frame.
                    RECT rFrame;
                    POINT ptCentre;
                    pSprite->m_animation.GetCurrentFrameRect(rFrame, ptCentre, 0);
                    // The frame advances after the query, so the first query of a direction sees
                    // the frame that is current once SetDirection returns.
                    pSprite->m_animation.IncrementFrame();
                }
            }
        }
    }
}

}  // namespace

// Gives an empty string, not null, for a position outside the list. That includes the -1 held
// before the first step, so DebugAnimationPosition's result can be passed in unchecked. The caller
// does not own the text.
const char* DebugAnimationName(SHORT nEntry) {
    return nEntry >= 0 && nEntry < DEBUG_ANIMATION_COUNT ? DEBUG_ANIMATIONS[nEntry].szName : "";
}

// An index into the list, or -1 when no animation has been stepped to since the start or the last
// reset.
SHORT DebugAnimationPosition() { return s_nListPosition; }

// Puts back the starting values of the stepping state. A creature that was already changed keeps
// its animation and armour.
void ResetDebugAnimationCycle() {
    s_nArmorLevel = '1';
    s_nListPosition = -1;
}

// The debug animation commands of the leader: '1' the next armour level,
// '6' and '7' the previous and next animation of the list, '4' and '5' every
// listed animation run through; other characters nothing.
void CVntGame::RunTestRoutine(char cCommand) {
    // Turning other characters away here keeps them from taking the deny on the leader, and it is
    // also why the default case of the switch below sees '4' and '5' alone.
    if (cCommand != '1' && cCommand != '4' && cCommand != '5' && cCommand != '6' && cCommand != '7') return;
    CGameGroup* pGroup = GetGroup();
    // An empty group has no leader to look up.
    if (pGroup == nullptr || pGroup->GetCount() == 0) return;
    const LONG nLeader = pGroup->GetLeader();
    CGameObject* pObject = nullptr;
    BYTE nResult;
    // The deny is asked for again as long as another holder shares or denies the object, with no
    // pause and no limit on the tries. The calling thread therefore must not hold the leader
    // itself.
    do {
        nResult = m_cObjectArray.GetDeny(nLeader, CGameObjectArray::THREAD_ASYNCH, &pObject);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    // Other failures, such as an object that is not there, end the command with nothing to
    // release.
    if (nResult != CGameObjectArray::SUCCESS) return;
    // The leader is changed only if it is a creature that already has an animation. Otherwise the
    // switch is skipped, but control still reaches the release at the end.
    CGameSprite* pSprite = dynamic_cast<CGameSprite*>(pObject);
    if (pSprite != nullptr && pSprite->m_animation.m_animation != nullptr) {
        switch (cCommand) {
            case '1': {
                SHORT& nLevel = s_nArmorLevel;
                // The level is a character running from '1' to '4'. It advances before it is used,
                // so the first press shows level 2; from '4' the sum is past the end and it
                // returns to '1'.
                nLevel = static_cast<SHORT>(nLevel + 1 > '4' ? '1' : nLevel + 1);
                pSprite->m_animation.EquipArmor(static_cast<char>(nLevel), pSprite->GetColorRangeValues());
                Show(CString("Armor Level ") + CString(static_cast<char>(nLevel), 1));
                break;
            }
            case '6':
            case '7': {
                SHORT& nEntry = s_nListPosition;
                // The step comes first and the wrap after it. From the starting -1, '7' gives 0,
                // the first entry, while '6' gives -2, which wraps to 203, the last. From 203, '7'
                // gives 204 and wraps to 0.
                nEntry = static_cast<SHORT>(nEntry + (cCommand == '6' ? -1 : 1));
                if (nEntry < 0) nEntry = DEBUG_ANIMATION_COUNT - 1;
                if (nEntry >= DEBUG_ANIMATION_COUNT) nEntry = 0;
                // Read before the rebuild so that the new animation can be put into the sequence
                // the creature was in.
                const SHORT nSequence = pSprite->m_nSequence;
                // The footprint moves with the animation unless the creature
                // stands where none is kept.
                const BOOL bMarks = pSprite->GetVertListType() != CGameObject::LIST_TEXT;
                if (RebuildSpriteAnimation(pSprite, DEBUG_ANIMATIONS[nEntry].nId, bMarks)) {
                    pSprite->m_animation.SetSequence(nSequence);
                }
                // The name is shown even when the rebuild failed, so the tester can see which
                // entry the list stands at.
                Show(DEBUG_ANIMATIONS[nEntry].szName);
                break;
            }
            default:
                // '5' runs sequence 8 alone and '4' the other fourteen.
                RunThroughAll(pSprite, cCommand == '5');
                break;
        }
    }
    // Each path after a successful deny must come through here, so a case added above has to leave
    // by break and not by return.
    m_cObjectArray.ReleaseDeny(nLeader, CGameObjectArray::THREAD_ASYNCH);
}
