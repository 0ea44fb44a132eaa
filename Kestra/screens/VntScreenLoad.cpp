#include "screens/VntScreenLoad.h"

CScreenLoad::CScreenLoad() {}

CScreenLoad::~CScreenLoad() {}
