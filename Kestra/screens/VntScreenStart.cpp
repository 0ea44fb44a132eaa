#include "VntScreenStart.h"

CScreenStart::CScreenStart() {}

CScreenStart::~CScreenStart() {}
