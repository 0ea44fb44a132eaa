#include "VntScreenWizSpell.h"

CScreenWizSpell::CScreenWizSpell() {}

CScreenWizSpell::~CScreenWizSpell() {}
