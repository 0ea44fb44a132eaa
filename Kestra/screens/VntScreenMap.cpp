#include "screens/VntScreenMap.h"

CScreenMap::CScreenMap() {}

CScreenMap::~CScreenMap() {}
