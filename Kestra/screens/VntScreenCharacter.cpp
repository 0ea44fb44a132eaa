#include "screens/VntScreenCharacter.h"

CScreenCharacter::CScreenCharacter() {}

CScreenCharacter::~CScreenCharacter() {}
