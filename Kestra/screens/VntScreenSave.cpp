#include "VntScreenSave.h"

CScreenSave::CScreenSave() {}

CScreenSave::~CScreenSave() {}
