// The console's binding package: the console and cheat routines, the
// application, the game, its world timer and its options as Lua sees them.
#pragma once

struct lua_State;

// Registers the package's classes, methods, fields and constants in the
// interpreter; 1.
int tolua_KestraLUA_open(lua_State* L);
// The global function GetKestraTalvik: the application object.
int KestraLUA_GetKestraTalvik(lua_State* L);
