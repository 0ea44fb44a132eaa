#include "screens/VntScreenSave.h"

CScreenSave::CScreenSave() {}

CScreenSave::~CScreenSave() {}
