// The debug console's scripting: the embedded interpreter with which the
// console commands and engine classes are registered.
#pragma once

#include "AfxString.h"

struct lua_State;

// Installs the interpreter's error handler and registers GetKestraTalvik.
void InitConsoleScripting();
void ShutdownConsoleScripting();
// Runs a chunk of console text; errors go through the console's handler.
// FALSE when the text failed to compile or run.
bool RunConsoleText(const CString& sText);
// The last error report of the handler ("lua: ..." and the stack).
const CString& GetLastConsoleError();
