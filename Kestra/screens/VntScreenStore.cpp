#include "VntScreenStore.h"

CScreenStore::CScreenStore() {}

CScreenStore::~CScreenStore() {}
