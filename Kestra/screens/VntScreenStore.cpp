#include "screens/VntScreenStore.h"

CScreenStore::CScreenStore() {}

CScreenStore::~CScreenStore() {}
