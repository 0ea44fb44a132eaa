/*
 * Defines the names of the interface's fixed sounds and the table of inventory sound pairs; it is
 * constant data with no logic. The single sounds are used by name, as CUIControlButton does for
 * its presses, and a pair is reached by row and member index. A row number is a pair's sole
 * identity, so inserting or swapping rows changes what the rows after it give. Counting from 0,
 * the leather pair stands in rows 2 and 55, and a change to that sound has to be made in both.
 */
#include "sound/KestraSoundNames.h"

// The header has to declare these names extern, since a const at namespace scope is otherwise
// private to its source file. CUIControlButton plays this one when it takes a left press, and
// again when the pointer returns over a button it had left during the press.
const CResRef g_cSoundButtonHighlight("GAM_09");
// CUIControlButton plays this when it takes a right press; a left press uses the highlight sound
// instead.
const CResRef g_cSoundButtonPress("GAM_10");
const CResRef g_cSoundPopupShow("GAM_03");
const CResRef g_cSoundPopupHide("GAM_04");
const CResRef g_cSoundSpellLevel("GAM_05");
const CResRef g_cSoundPageTurn("GAM_06");

// The boots have one sound for both members; the leather pair exists twice,
// as two categories use it.
const CResRef g_aInventorySounds[KESTRA_INVENTORY_SOUND_PAIRS][2] = {
    {CResRef("GAM_21A"), CResRef("GAM_21B")},   {CResRef("G_Neck1"), CResRef("G_Neck2")},
    {CResRef("G_Lethr1"), CResRef("G_Lethr2")}, {CResRef("G_Chain1"), CResRef("G_Chain2")},
    {CResRef("G_Plate1"), CResRef("G_Plate2")}, {CResRef("G_Belt1"), CResRef("G_Belt2")},
    {CResRef("G_Glove1"), CResRef("G_Glove2")}, {CResRef("G_Boot1"), CResRef("G_Boot1")},
    {CResRef("G_Arrw1"), CResRef("G_Arrw2")},   {CResRef("G_Helm1"), CResRef("G_Helm2")},
    {CResRef("G_Key1"), CResRef("G_Key2")},     {CResRef("G_Potn1"), CResRef("G_Potn2")},
    {CResRef("G_Scrol1"), CResRef("G_Scrol2")}, {CResRef("G_Bullt1"), CResRef("G_Bullt2")},
    {CResRef("G_Bow1"), CResRef("G_Bow2")},     {CResRef("G_Daggr1"), CResRef("G_Daggr2")},
    {CResRef("G_Mace1"), CResRef("G_Mace2")},   {CResRef("G_Sling1"), CResRef("G_Sling2")},
    {CResRef("G_HalB1"), CResRef("G_HalB2")},   {CResRef("G_Hammr1"), CResRef("G_Hammr2")},
    {CResRef("G_Axe1"), CResRef("G_Axe2")},     {CResRef("G_Flail1"), CResRef("G_Flail2")},
    {CResRef("G_Cloak1"), CResRef("G_Cloak2")}, {CResRef("G_Gold1"), CResRef("G_Gold2")},
    {CResRef("G_Gem1"), CResRef("G_Gem2")},     {CResRef("G_Spear1"), CResRef("G_Spear2")},
    {CResRef("G_Staff1"), CResRef("G_Staff2")}, {CResRef("G_Wand1"), CResRef("G_Wand2")},
    {CResRef("G_CrosB1"), CResRef("G_CrosB2")}, {CResRef("G_MStar1"), CResRef("G_MStar2")},
    {CResRef("G_SmSwd1"), CResRef("G_SmSwd2")}, {CResRef("G_LgSwd1"), CResRef("G_LgSwd2")},
    {CResRef("G_Ring1"), CResRef("G_Ring2")},   {CResRef("G_B_Arm1"), CResRef("G_B_Arm2")},
    {CResRef("G_B_Shd1"), CResRef("G_B_Shd2")}, {CResRef("G_B_Wpn1"), CResRef("G_B_Wpn2")},
    {CResRef("G_Bolt1"), CResRef("G_Bolt2")},   {CResRef("G_Brokn1"), CResRef("G_Brokn2")},
    {CResRef("G_Buckr1"), CResRef("G_Buckr2")}, {CResRef("G_Cand1"), CResRef("G_Cand2")},
    {CResRef("G_Child1"), CResRef("G_Child2")}, {CResRef("G_Club1"), CResRef("G_Club2")},
    {CResRef("G_Dart1"), CResRef("G_Dart2")},   {CResRef("G_Fem1"), CResRef("G_Fem2")},
    {CResRef("G_Keys1"), CResRef("G_Keys2")},   {CResRef("G_LgSld1"), CResRef("G_LgSld2")},
    {CResRef("G_Male1"), CResRef("G_Male2")},   {CResRef("G_MdSld1"), CResRef("G_MdSld2")},
    {CResRef("G_Papr1"), CResRef("G_Papr2")},   {CResRef("G_Rod1"), CResRef("G_Rod2")},
    {CResRef("G_Skull1"), CResRef("G_Skull2")}, {CResRef("G_SmSld1"), CResRef("G_SmSld2")},
    {CResRef("G_Spidr1"), CResRef("G_Spidr2")}, {CResRef("G_Tele1"), CResRef("G_Tele2")},
    {CResRef("G_Wine1"), CResRef("G_Wine2")},   {CResRef("G_Lethr1"), CResRef("G_Lethr2")},
};
