#include "screens/VntScreenWorldMap.h"

CScreenWorldMap::CScreenWorldMap() : m_nChatMessageCount(0) {}

CScreenWorldMap::~CScreenWorldMap() {}
