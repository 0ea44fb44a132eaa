#include "objects/GameText.h"

#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

CGameText::CGameText(CGameArea* pArea, const POINT& pt, BYTE nTimeFactor, BYTE nFade, const CString& sText)
    : m_sText(sText), m_nTimeFactor(nTimeFactor), m_nFade(nFade), m_nLines(1) {
    m_objectType = TYPE_NONE;
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || pArea == nullptr) return;
    if (pGame->m_cObjectArray.Add(&m_id, this, INFINITE) != CGameObjectArray::SUCCESS) return;
    AddToArea(pArea, pt, 0, LIST_TEXT);
}

CGameText::~CGameText() {}

void CGameText::SetPosition(const POINT& pt) { m_pos = pt; }
