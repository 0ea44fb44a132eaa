/*
 * Keeps one Lua state for the console and runs text in it. InitConsoleScripting must come first,
 * since RunConsoleText refuses without a state. Compile and run errors both pass through
 * ConsoleErrorHandler, which shows, logs and stores one report; a later successful run does not
 * clear the stored one.
 */
#include "console/VntConsole.h"

#include <lua.hpp>

#include "KestraTalvik.h"
#include "console/KestraLUA.h"
#include "console/LUAConsole.h"
#include "WinDebug.h"

static lua_State* s_pLua = nullptr;
static CString s_sLastError;
static bool s_bFirstRun = false;

// The interpreter's error handler: the message and the active stack.
static int ConsoleErrorHandler(lua_State* L) {
    const char* szMessage = lua_tostring(L, 1);
    CString sReport;
    sReport.Format("lua: %s\n", szMessage != nullptr ? szMessage : "(error object is not a string)");
    sReport += "Active Stack:\n";
    lua_Debug ar;
    // Level 0 is this handler itself, so the listing starts at 1 and ends when lua_getstack finds
    // no further level.
    for (int nLevel = 1; lua_getstack(L, nLevel, &ar); nLevel++) {
        lua_getinfo(L, "Sln", &ar);
        CString sLine;
        sLine.Format("  %s:%d %s\n", ar.short_src, ar.currentline, ar.name != nullptr ? ar.name : "?");
        sReport += sLine;
    }
    s_sLastError = sReport;
    CLUAConsole().DisplayText(sReport);
    PlatformLog("%s", static_cast<LPCSTR>(sReport));
    lua_pushstring(L, sReport);
    return 1;
}

void InitConsoleScripting() {
    if (s_pLua != nullptr) return;
    s_pLua = luaL_newstate();
    if (s_pLua == nullptr) {
        PlatformLog("Console: the interpreter could not start");
        return;
    }
    luaL_openlibs(s_pLua);
    tolua_KestraLUA_open(s_pLua);
    lua_register(s_pLua, "GetKestraTalvik", KestraLUA_GetKestraTalvik);
    s_sLastError.Empty();
    s_bFirstRun = true;
}

void ShutdownConsoleScripting() {
    if (s_pLua != nullptr) lua_close(s_pLua);
    // The null pointer makes a second shutdown harmless and lets InitConsoleScripting start
    // afresh.
    s_pLua = nullptr;
}

const CString& GetLastConsoleError() { return s_sLastError; }

bool RunConsoleText(const CString& sText) {
    if (s_pLua == nullptr) return false;
    s_bFirstRun = false;
    // The handler must lie below the chunk, because lua_pcall takes it by stack index.
    lua_pushcfunction(s_pLua, ConsoleErrorHandler);
    int nHandler = lua_gettop(s_pLua);
    if (luaL_loadbuffer(s_pLua, sText, static_cast<size_t>(sText.GetLength()), "console") != 0) {
        // A compile error never reaches the handler: report it the same way.
        lua_pushcfunction(s_pLua, ConsoleErrorHandler);
        // Moves the handler under the error message, which becomes its one argument.
        lua_insert(s_pLua, -2);
        lua_call(s_pLua, 1, 1);
        lua_settop(s_pLua, nHandler - 1);
        return false;
    }
    int nResult = lua_pcall(s_pLua, 0, 0, nHandler);
    // Drops the handler and any error result, so the stack does not grow from run to run.
    lua_settop(s_pLua, nHandler - 1);
    return nResult == 0;
}
