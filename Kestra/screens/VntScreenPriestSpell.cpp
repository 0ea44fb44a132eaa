#include "VntScreenPriestSpell.h"

CScreenPriestSpell::CScreenPriestSpell() {}

CScreenPriestSpell::~CScreenPriestSpell() {}
