#include "screens/VntScreenOptions.h"

#include "KestraTalvik.h"
#include "game/VntGame.h"

CScreenOptions::CScreenOptions() {}

CScreenOptions::~CScreenOptions() {}

void CScreenOptions::OnActivated() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame != nullptr) pGame->LoadKeymap();
}

void CScreenOptions::OnDeactivated() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame != nullptr) pGame->SaveOptions();
}
