#include "VntScreenCreateChar.h"

CScreenCreateChar::CScreenCreateChar() {}

CScreenCreateChar::~CScreenCreateChar() {}
