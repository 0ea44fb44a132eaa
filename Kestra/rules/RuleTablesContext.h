// What the rule lookups read of the running game besides their tables: the
// game object's options and start choice, and the string table. Every one
// answers as a game without them would when no application is running, so
// the lookups work on a table set of their own.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "game/GameAccess.h"

class CVntGame;

namespace RuleTablesContext {

// The game's "Maximum HP" option; off without a game.
BOOL IsMaxHP();
// The game's expansion-start byte; 0 without a game.
BYTE GetExpansionStart();
// The global "CHAPTER" variable; 0 without a game.
LONG GetCurrentChapter();
// The text of a string reference; empty when it has none.
void FetchText(LONG nStrRef, CString& sText);
// Raises the string table's token flag, then sets the token.
void SetToken(const CString& sName, const CString& sValue);

}  // namespace RuleTablesContext
