/*
 * Selects video mode 0 on construction; rendering fills a surface and flips, or does nothing
 * without a mode.
 */
#include "VntScreenStartUp.h"

#include "TkVideo.h"

CScreenStartUp::CScreenStartUp() { SelectVideoMode(0); }

CScreenStartUp::~CScreenStartUp() {}

void CScreenStartUp::RenderScreen() {
    if (m_pVidMode == nullptr) return;
    m_pVidMode->FillSurface(0, 0);
    m_pVidMode->Flip(TRUE);
}
