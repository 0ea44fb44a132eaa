// The resource manager: finds resources by name and type through the key
// table, loads and frees them under a memory budget, in the foreground or on
// the resource thread.
#pragma once

#include <atomic>

#include "AfxString.h"
#include "WinTypes.h"

class CDimm {
public:
    CDimm();
    ~CDimm();

    // The resource thread's pass over the waiting requests.
    void ServiceRequests();
    // Wakes the resource thread when requests wait and memory allows.
    void ResumeLoader();
    BOOL ReadKeyTable();
    void DestroyKeyTable();

    // Disc prompt state, read by the render step and the window procedure.
    std::atomic<BOOL> m_bPromptActive;
    std::atomic<BOOL> m_bAbortPrompt;
    int m_nPromptDisc;
    CString m_sPromptDrive;
    BOOL m_bPromptSingleMedia;
    BOOL m_bVolumeFound;
};
