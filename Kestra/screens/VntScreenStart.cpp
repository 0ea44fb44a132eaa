#include "screens/VntScreenStart.h"

CScreenStart::CScreenStart() {}

CScreenStart::~CScreenStart() {}
