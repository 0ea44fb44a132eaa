#include "screens/VntScreenWizSpell.h"

CScreenWizSpell::CScreenWizSpell() {}

CScreenWizSpell::~CScreenWizSpell() {}
