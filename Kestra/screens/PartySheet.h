// What the two party screens share: shared access to a party creature,
// the name and portrait of a slot's character, the character sheet's two
// columns (identity, class lines and abilities; skills, proficiencies,
// items and spells), and when the party may be taken into the game.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CGameSprite;
class CKestraScreen;
class CUIControlTextDisplay;
class CVntGame;

// The character's name and small portrait under shared access; FALSE when
// the creature cannot be had.
BOOL ReadPartyCharacter(CVntGame* pGame, LONG nId, CString& sName, CResRef& cPortrait);
// The classes of a class's sheet lines into pParts (room for three): the
// new then the former class of a dual class, else the parts of a
// multi-class or the class itself; none for a class outside 1..18.
int GetPartySheetClassParts(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE* pParts);
// One line per class part: "CLASS" and "LEVEL" set, text 11293 printed.
void PrintPartyClassLevels(CKestraScreen& cScreen, CUIControlTextDisplay* pText, CGameSprite& cSprite);
void PrintPartyClassLevel(CKestraScreen& cScreen, CUIControlTextDisplay* pText, CGameSprite& cSprite, BYTE nClass,
                          BYTE nPart);
// The sheet's left column for the creature.
void PrintPartySheetLeft(CKestraScreen& cScreen, CUIControlTextDisplay* pLeft, CGameSprite& cSprite);
// The sheet's right column: the thief skills of the classes that have
// them, the weapon proficiencies, the items carried and the known wizard
// and priest spells of the classes that cast them.
void PrintPartySheetRight(CKestraScreen& cScreen, CUIControlTextDisplay* pRight, CGameSprite& cSprite);
// One proficiency line, the name and a plus sign a point; none for a value
// outside 1..19.
void PrintPartyProficiency(CKestraScreen& cScreen, CUIControlTextDisplay* pText, int nValue, LONG nName);

// Whether a party screen's Done may take the party into the game: in mode
// 2 (party formation during play) always; in mode 1 when this machine has
// not joined, every player is ready, no slot is being created, in a network
// game every character is ready, a client waits for no arbitration, and the
// first slot holds a character.
BOOL IsPartyFormationDone(CVntGame* pGame, int nPartyMode);
