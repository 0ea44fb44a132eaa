#include "screens/VntScreenCreateChar.h"

CScreenCreateChar::CScreenCreateChar() {}

CScreenCreateChar::~CScreenCreateChar() {}
