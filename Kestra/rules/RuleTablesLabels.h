// The fixed labels that the rule lookups ask of their tables again and
// again; the table set gives them to its tables, which find their indices
// whenever their contents change.
#pragma once

#include "res/types/Tk2DArray.h"

namespace RuleTablesLabels {

// The five save rows, CRULETABLES_SAVE_COUNT labels.
const C2DArrayLabel* SaveKeys();
// The thief skills' columns, CRULETABLES_THIEF_SKILL_COUNT labels.
const C2DArrayLabel* SkillColumns();

}  // namespace RuleTablesLabels
