#include "VntScreenCharacter.h"

CScreenCharacter::CScreenCharacter() {}

CScreenCharacter::~CScreenCharacter() {}
