#include "VntGame.h"

CVntGame::CVntGame() {}
CVntGame::~CVntGame() {}

// There is no search map yet, so there is nothing for a search thread to serve.
void CVntGame::StartSearchThread() {}
