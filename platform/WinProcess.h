// Starting outside programs.
#pragma once

#include <string>

// Starts the program file at szPath (resolved as every platform path is) and
// does not wait for it. Its only argument is its own path: no shell and no
// search path take part, so nothing in the name can become a command or an
// option. FALSE, with the system's reason in *psReason, when it cannot be
// started. Programs that have ended are reaped at the next call.
bool StartProgram(const char* szPath, std::string* psReason);
