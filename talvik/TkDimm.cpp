/*
 * Sets the disc prompt's starting state and wakes the application's resource thread, doing nothing
 * while the application object or the thread handle is null.
 */
#include "TkDimm.h"

#include "TkTalvik.h"
#include "WinThread.h"

CDimm::CDimm()
    : m_bPromptActive(FALSE), m_bAbortPrompt(FALSE), m_nPromptDisc(0), m_bPromptSingleMedia(FALSE),
      m_bVolumeFound(FALSE) {}

CDimm::~CDimm() { DestroyKeyTable(); }

void CDimm::ServiceRequests() {}

void CDimm::ResumeLoader() {
    if (g_pTalvik != nullptr && g_pTalvik->m_hResourceThread != nullptr) ResumeThread(g_pTalvik->m_hResourceThread);
}

BOOL CDimm::ReadKeyTable() { return TRUE; }

void CDimm::DestroyKeyTable() {}
