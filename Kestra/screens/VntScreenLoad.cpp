#include "screens/VntScreenLoad.h"

CScreenLoad::CScreenLoad() : m_bLoading(0) {}

CScreenLoad::~CScreenLoad() {}
