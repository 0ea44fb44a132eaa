// The multiplayer message layer: messages keyed by two letters for session
// matters.
#pragma once

#include "WinTypes.h"

class CKestraMessage {
public:
    CKestraMessage();
    ~CKestraMessage();
};
