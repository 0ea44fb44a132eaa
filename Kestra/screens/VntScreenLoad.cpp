#include "VntScreenLoad.h"

CScreenLoad::CScreenLoad() {}

CScreenLoad::~CScreenLoad() {}
