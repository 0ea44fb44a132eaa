#include "screens/VntScreenPriestSpell.h"

CScreenPriestSpell::CScreenPriestSpell() {}

CScreenPriestSpell::~CScreenPriestSpell() {}
