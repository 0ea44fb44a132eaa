#include "VntScreenMap.h"

CScreenMap::CScreenMap() {}

CScreenMap::~CScreenMap() {}
