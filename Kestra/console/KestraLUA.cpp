// A small hand-written binding layer: each class is a metatable of the same
// name; its values are full user data holding the object's pointer (null for
// the class object that the class's global holds). Argument rules follow the
// declared C types: numbers are truncated toward zero and narrowed to the
// type's width, an optional argument that is absent takes its default, and
// every error is raised before the routine is called.
#include "console/KestraLUA.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <lua.hpp>

#include "KestraTalvik.h"
#include "console/LUACheats.h"
#include "console/LUAConsole.h"
#include "game/GameOptions.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"

namespace {

// The block Lua owns for a value. It holds a bare pointer and the metatables have no __gc, so
// collecting it never deletes the engine's object.
struct SValue {
    void* pObject;
};

// The interpreter's numbers were single floats: values pass through one, so
// that integers above 2^24 arrive rounded as scripts have always seen them.
int64_t Truncate(lua_Number d) {
    // 16777217 arrives as 16777216.
    float f = static_cast<float>(d);
    if (std::isnan(f)) return 0;
    // The limits lie just inside the 64-bit range, because casting a float beyond it is undefined.
    if (f >= 9.0e18f) return INT64_MAX;
    if (f <= -9.0e18f) return INT64_MIN;
    return static_cast<int64_t>(f);
}

enum ENumType { NUM_LONG, NUM_INT, NUM_SHORT, NUM_CHAR };

// The names Mismatch puts in its messages. NUM_LONG and NUM_INT differ only here, since Narrow
// treats both as 32 bits.
const char* TypeName(ENumType e) {
    switch (e) {
    case NUM_LONG:
        return "long";
    case NUM_INT:
        return "int";
    case NUM_SHORT:
        return "short";
    default:
        return "char";
    }
}

// Keeps the low bits and wraps instead of clamping: 40000 as a short is -25536 and 200 as a char
// is -56. A huge number, which Truncate makes INT64_MAX, ends as -1.
int64_t Narrow(int64_t n, ENumType e) {
    switch (e) {
    case NUM_SHORT:
        return static_cast<int16_t>(static_cast<uint16_t>(n));
    case NUM_CHAR:
        return static_cast<int8_t>(static_cast<uint8_t>(n));
    default:
        return static_cast<int32_t>(static_cast<uint32_t>(n));
    }
}

// Leaves one new value on the stack. The class must be registered first, or the value gets no
// metatable and TestValue refuses it. Two pushes of one object make two values that Lua does not
// hold equal.
void PushValue(lua_State* L, void* pObject, const char* szClass) {
    SValue* p = static_cast<SValue*>(lua_newuserdata(L, sizeof(SValue)));
    p->pObject = pObject;
    luaL_getmetatable(L, szClass);
    lua_setmetatable(L, -2);
}

// The value at an index when it is of the class; null otherwise.
SValue* TestValue(lua_State* L, int nIndex, const char* szClass) {
    SValue* p = static_cast<SValue*>(lua_touserdata(L, nIndex));
    // lua_getmetatable pushes nothing when it fails, so this return leaves the stack as it was.
    if (p == nullptr || !lua_getmetatable(L, nIndex)) return nullptr;
    luaL_getmetatable(L, szClass);
    // Classes are told apart by the identity of their metatables; there is no inheritance, so a
    // value passes for its own class only.
    bool bSame = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return bSame ? p : nullptr;
}

// The argument reader of one call: arguments are counted from 1 after self.
class CArgs {
public:
    // A method called with a dot instead of a colon usually fails here, its first argument taking
    // the place of self. luaL_error does not return, so past this point m_pSelf is not null. The
    // reader holds only pointers, so an error that jumps out of a call leaves nothing of it to
    // clean up.
    CArgs(lua_State* L, const char* szClass, const char* szMethod) : m_L(L), m_szMethod(szMethod) {
        m_pSelf = TestValue(L, 1, szClass);
        if (m_pSelf == nullptr) luaL_error(L, "error in function '%s'.\n     invalid 'self'", szMethod);
    }
    // Null for the class object; methods that need a real object go through NeedObject.
    void* Object() const { return m_pSelf->pObject; }
    const char* String(int nArg) {
        // The type must match exactly: a number is refused although lua_tostring would convert it.
        // The text belongs to Lua and lasts while the argument stays on the stack.
        if (lua_type(m_L, nArg + 1) != LUA_TSTRING) Mismatch(nArg, "char*");
        return lua_tostring(m_L, nArg + 1);
    }
    int64_t Number(int nArg, ENumType e) {
        // A string such as "5" is refused too, although Lua itself would convert it.
        if (lua_type(m_L, nArg + 1) != LUA_TNUMBER) Mismatch(nArg, TypeName(e));
        return Narrow(Truncate(lua_tonumber(m_L, nArg + 1)), e);
    }
    int64_t Optional(int nArg, ENumType e, int64_t nDefault) {
        // Only a missing argument takes the default. An explicit nil counts as given and fails in
        // Number, so an earlier optional argument cannot be skipped to reach a later one.
        if (lua_isnone(m_L, nArg + 1)) return nDefault;
        return Number(nArg, e);
    }
    // No Lua value may follow the last declared argument.
    void End(int nDeclared) {
        // Self is at index 1 and the declared arguments at 2 to nDeclared + 1, so the first
        // surplus one is at nDeclared + 2. A surplus nil is refused as well.
        if (!lua_isnone(m_L, nDeclared + 2)) {
            luaL_error(m_L, "error in function '%s'.\n     too many arguments", m_szMethod);
        }
    }

private:
    // Never returns, which String and Number rely on when they read the value straight after. A
    // missing argument is reported as "no value".
    void Mismatch(int nArg, const char* szType) {
        luaL_error(m_L, "error in function '%s'.\n     argument #%d is '%s'; '%s' expected.", m_szMethod, nArg,
                   luaL_typename(m_L, nArg + 1), szType);
    }
    lua_State* m_L;
    const char* m_szMethod;
    SValue* m_pSelf;
};

// An engine class's method used on its class object names no object.
void* NeedObject(lua_State* L, CArgs& a, const char* szMethod) {
    // CLUAConsole and CLUACheats methods skip this test: they call a temporary object of their
    // own, so they also work on the class object.
    if (a.Object() == nullptr) luaL_error(L, "error in function '%s'.\n     the class object names no object", szMethod);
    return a.Object();
}

// ---- CLUAConsole ----
#define CONSOLE_ARGS(name) CArgs a(L, "CLUAConsole", name)

int Console_new(lua_State* L) {
    CONSOLE_ARGS("new");
    a.End(0);
    // The class has no data: every new object can be the same one.
    static CLUAConsole s_cConsole;
    PushValue(L, &s_cConsole, "CLUAConsole");
    return 1;
}
int Console_DisplayText(lua_State* L) {
    CONSOLE_ARGS("DisplayText");
    const char* s = a.String(1);
    // End comes before the engine call here and in the other bindings, so a surplus argument stops
    // the call before it has any effect.
    a.End(1);
    CLUAConsole().DisplayText(s);
    return 0;
}
int Console_MoveToArea(lua_State* L) {
    CONSOLE_ARGS("MoveToArea");
    const char* s = a.String(1);
    a.End(1);
    CLUAConsole().MoveToArea(s);
    return 0;
}
int Console_SetCurrentXP(lua_State* L) {
    CONSOLE_ARGS("SetCurrentXP");
    LONG n = static_cast<LONG>(a.Number(1, NUM_LONG));
    a.End(1);
    CLUAConsole().SetCurrentXP(n);
    return 0;
}
int Console_CreateEngine(lua_State* L) {
    CONSOLE_ARGS("CreateEngine");
    int n = static_cast<int>(a.Number(1, NUM_INT));
    a.End(1);
    CLUAConsole().CreateEngine(n);
    return 0;
}
int Console_StartStore(lua_State* L) {
    CONSOLE_ARGS("StartStore");
    const char* s = a.String(1);
    a.End(1);
    CLUAConsole().StartStore(s);
    return 0;
}
int Console_CreateCreature(lua_State* L) {
    CONSOLE_ARGS("CreateCreature");
    const char* s = a.String(1);
    a.End(1);
    CLUAConsole().CreateCreature(s);
    return 0;
}
int Console_CreateItem(lua_State* L) {
    CONSOLE_ARGS("CreateItem");
    const char* s = a.String(1);
    // With only the name given the call gets 1, 0, 0. The numbers are narrowed to 16 bits and
    // wrap, so 65537 becomes 1.
    SHORT n1 = static_cast<SHORT>(a.Optional(2, NUM_SHORT, 1));
    SHORT n2 = static_cast<SHORT>(a.Optional(3, NUM_SHORT, 0));
    SHORT n3 = static_cast<SHORT>(a.Optional(4, NUM_SHORT, 0));
    a.End(4);
    CLUAConsole().CreateItem(s, n1, n2, n3);
    return 0;
}
int Console_ExploreArea(lua_State* L) {
    CONSOLE_ARGS("ExploreArea");
    a.End(0);
    CLUAConsole().ExploreArea();
    return 0;
}
int Console_SetWeather(lua_State* L) {
    CONSOLE_ARGS("SetWeather");
    // Only the low 8 bits count: 257 arrives as 1.
    char n = static_cast<char>(a.Number(1, NUM_CHAR));
    a.End(1);
    CLUAConsole().SetWeather(n);
    return 0;
}
int Console_PlaySound(lua_State* L) {
    CONSOLE_ARGS("PlaySound");
    const char* s = a.String(1);
    SHORT nVolume = static_cast<SHORT>(a.Optional(2, NUM_SHORT, 100));
    LONG nFrequency = static_cast<LONG>(a.Optional(3, NUM_LONG, 22000));
    a.End(3);
    CLUAConsole().PlaySound(s, nVolume, nFrequency);
    return 0;
}
int Console_AddGold(lua_State* L) {
    CONSOLE_ARGS("AddGold");
    LONG n = static_cast<LONG>(a.Number(1, NUM_LONG));
    a.End(1);
    CLUAConsole().AddGold(n);
    return 0;
}
int Console_SetGlobal(lua_State* L) {
    CONSOLE_ARGS("SetGlobal");
    const char* sName = a.String(1);
    const char* sScope = a.String(2);
    LONG n = static_cast<LONG>(a.Number(3, NUM_LONG));
    a.End(3);
    CLUAConsole().SetGlobal(sName, sScope, n);
    return 0;
}
int Console_StrrefOn(lua_State* L) {
    CONSOLE_ARGS("StrrefOn");
    a.End(0);
    CLUAConsole().StrrefOn();
    return 0;
}
int Console_StrrefOff(lua_State* L) {
    CONSOLE_ARGS("StrrefOff");
    a.End(0);
    CLUAConsole().StrrefOff();
    return 0;
}
int Console_EnableCheatKeys(lua_State* L) {
    CONSOLE_ARGS("EnableCheatKeys");
    // Called without an argument it passes 1, so turning the keys off takes an explicit 0.
    int n = static_cast<int>(a.Optional(1, NUM_INT, 1));
    a.End(1);
    CLUAConsole().EnableCheatKeys(n);
    return 0;
}
int Console_AddSpell(lua_State* L) {
    CONSOLE_ARGS("AddSpell");
    const char* s = a.String(1);
    a.End(1);
    // The 10 is fixed here; a script that gives a second argument gets the "too many arguments"
    // error.
    CLUAConsole().AddSpell(s, 10);
    return 0;
}
int Console_SetWaterAlpha(lua_State* L) {
    CONSOLE_ARGS("SetWaterAlpha");
    LONG n = static_cast<LONG>(a.Number(1, NUM_LONG));
    a.End(1);
    CLUAConsole().SetWaterAlpha(n);
    return 0;
}
int Console_CreateVEFVidCell(lua_State* L) {
    CONSOLE_ARGS("CreateVEFVidCell");
    const char* s = a.String(1);
    a.End(1);
    CLUAConsole().CreateVEFVidCell(s);
    return 0;
}

// A new binding needs its function and a row here. RegisterClass stops at the null row, which must
// stay last.
const luaL_Reg CONSOLE_METHODS[] = {
    {"new", Console_new},
    {"DisplayText", Console_DisplayText},
    {"MoveToArea", Console_MoveToArea},
    {"SetCurrentXP", Console_SetCurrentXP},
    {"CreateEngine", Console_CreateEngine},
    {"StartStore", Console_StartStore},
    {"CreateCreature", Console_CreateCreature},
    {"CreateItem", Console_CreateItem},
    {"ExploreArea", Console_ExploreArea},
    {"SetWeather", Console_SetWeather},
    {"PlaySound", Console_PlaySound},
    {"AddGold", Console_AddGold},
    {"SetGlobal", Console_SetGlobal},
    {"StrrefOn", Console_StrrefOn},
    {"StrrefOff", Console_StrrefOff},
    {"EnableCheatKeys", Console_EnableCheatKeys},
    {"AddSpell", Console_AddSpell},
    {"SetWaterAlpha", Console_SetWaterAlpha},
    {"CreateVEFVidCell", Console_CreateVEFVidCell},
    {nullptr, nullptr},
};

// ---- CLUACheats ----
int Cheats_new(lua_State* L) {
    CArgs a(L, "CLUACheats", "new");
    a.End(0);
    static CLUACheats s_cCheats;
    PushValue(L, &s_cCheats, "CLUACheats");
    return 1;
}

// Makes one binding for a cheat without arguments: CHEAT(Midas) defines Cheats_Midas, names
// "Midas" in errors and calls CLUACheats().Midas(). The name must therefore match the method
// exactly, and each cheat also needs its row in CHEAT_METHODS.
#define CHEAT(name)                           \
    int Cheats_##name(lua_State* L) {         \
        CArgs a(L, "CLUACheats", #name);      \
        a.End(0);                             \
        CLUACheats().name();                  \
        return 0;                             \
    }
CHEAT(KaelorAttacks)
CHEAT(KaelorDefends)
CHEAT(Midas)
CHEAT(CowKill)
CHEAT(CriticalItems)
CHEAT(FirstAid)
CHEAT(Brelk)
CHEAT(ExploreArea)
CHEAT(TheGreatBrisko)
#undef CHEAT

const luaL_Reg CHEAT_METHODS[] = {
    {"new", Cheats_new},
    {"KaelorAttacks", Cheats_KaelorAttacks},
    {"KaelorDefends", Cheats_KaelorDefends},
    {"Midas", Cheats_Midas},
    {"CowKill", Cheats_CowKill},
    {"CriticalItems", Cheats_CriticalItems},
    {"FirstAid", Cheats_FirstAid},
    {"Brelk", Cheats_Brelk},
    {"ExploreArea", Cheats_ExploreArea},
    {"TheGreatBrisko", Cheats_TheGreatBrisko},
    {nullptr, nullptr},
};

// ---- CTimerWorld ----
int Timer_AdvanceCurrentTime(lua_State* L) {
    CArgs a(L, "CTimerWorld", "AdvanceCurrentTime");
    // Read as a signed 32-bit value and then taken as unsigned, so -1 becomes 4294967295, while
    // 3000000000 wraps to a negative value and back again unharmed. Times above 2^24 are rounded
    // by the float.
    DWORD n = static_cast<DWORD>(a.Number(1, NUM_LONG));
    a.End(1);
    static_cast<CTimerWorld*>(NeedObject(L, a, "AdvanceCurrentTime"))->AdvanceToTime(n);
    return 0;
}
const luaL_Reg TIMER_METHODS[] = {{"AdvanceCurrentTime", Timer_AdvanceCurrentTime}, {nullptr, nullptr}};

// ---- CVntGame ----
int Game_GetWorldTimer(lua_State* L) {
    CArgs a(L, "CVntGame", "GetWorldTimer");
    a.End(0);
    // The value points into the game object itself, so it is good only while that game exists. The
    // options below are handed out in the same way.
    PushValue(L, &static_cast<CVntGame*>(NeedObject(L, a, "GetWorldTimer"))->m_worldTime, "CTimerWorld");
    return 1;
}
int Game_GetOptions(lua_State* L) {
    CArgs a(L, "CVntGame", "GetOptions");
    a.End(0);
    PushValue(L, &static_cast<CVntGame*>(NeedObject(L, a, "GetOptions"))->m_cOptions, "CGameOptions");
    return 1;
}
const luaL_Reg GAME_METHODS[] = {{"GetWorldTimer", Game_GetWorldTimer}, {"GetOptions", Game_GetOptions}, {nullptr, nullptr}};

// ---- CKestraTalvik ----
int App_GetObjectGame(lua_State* L) {
    CArgs a(L, "CKestraTalvik", "GetObjectGame");
    a.End(0);
    CVntGame* pGame = static_cast<CKestraTalvik*>(NeedObject(L, a, "GetObjectGame"))->GetObjectGame();
    // A script gets nil while there is no game and can test for it before going on.
    if (pGame == nullptr) {
        lua_pushnil(L);
    } else {
        PushValue(L, pGame, "CVntGame");
    }
    return 1;
}
const luaL_Reg APP_METHODS[] = {{"GetObjectGame", App_GetObjectGame}, {nullptr, nullptr}};

// ---- Fields ----
struct SOptionField {
    const char* szName;
    // A pointer to an int32_t member, so an option of another type cannot be put in the table.
    int32_t CGameOptions::*pMember;
};
// Index and NewIndex both look here, so one row makes an option readable and writable. The left
// name is the one scripts use and need not match the member's.
const SOptionField OPTION_FIELDS[] = {
    {"m_gore", &CGameOptions::m_nGore},
    {"m_scrollSpeed", &CGameOptions::m_nMouseScrollSpeed},
    {"m_displayVerbalText", &CGameOptions::m_bSubtitles},
    {"m_guiFeedBackLevel", &CGameOptions::m_nGuiFeedbackLevel},
    {"m_soundMusicVolume", &CGameOptions::m_nVolumeMusic},
    {"m_soundFXVolume", &CGameOptions::m_nVolumeSFX},
    {"m_soundDialogVolume", &CGameOptions::m_nVolumeVoices},
    {"m_soundMovieVolume", &CGameOptions::m_nVolumeMovie},
    {"m_soundFootStepsOn", &CGameOptions::m_bFootsteps},
    {"m_soundVoicesNo", &CGameOptions::m_nSoundVoicesNo},
    {"m_graphicsTranslucentShadows", &CGameOptions::m_bTranslucentShadows},
    {"m_graphicsForceMirroringOff", &CGameOptions::m_bForceMirroringOff},
    {"m_graphicsTranslucentEffects", &CGameOptions::m_bTranslucentBlts},
    {"m_toolTips", &CGameOptions::m_nTooltips},
    {"m_nBoredTime", &CGameOptions::m_nBoredTimeout},
    {"m_nCommandSoundsFrequency", &CGameOptions::m_nCommandSoundsFrequency},
    {"m_bAlwaysDither", &CGameOptions::m_bAlwaysDither},
};

struct STimeField {
    const char* szName;
    LONG nValue;
};
// Only Index reads this table, so scripts can read these values but not assign them.
const STimeField TIME_FIELDS[] = {
    {"TIME_DAWN", CTimerWorld::DAWN_START},
    {"TIME_DAY", CTimerWorld::DAY_START},
    {"TIME_DUSK", CTimerWorld::DUSK_START},
    {"TIME_NIGHT", CTimerWorld::NIGHT_START}};

// The match is exact, including case. Null means that the name is no option, and the callers go on
// to their own fallback.
const SOptionField* FindOption(const char* szName) {
    for (const SOptionField& f : OPTION_FIELDS) {
        if (strcmp(f.szName, szName) == 0) return &f;
    }
    return nullptr;
}

// __index: the class's methods (the metatable's "methods" table), then
// its fields.
int Index(lua_State* L) {
    // Three values go on the stack: the metatable, its methods table and the key, which lua_rawget
    // replaces with what it finds. A method is returned from the top; otherwise all three are
    // popped.
    lua_getmetatable(L, 1);
    lua_getfield(L, -1, "methods");
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 3);
    // The type is tested first because lua_tostring would turn a number key into text. A key that
    // is no string gives no result, which the script sees as nil.
    const char* szName = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    if (szName == nullptr) return 0;
    // These are constants and need no object, so CTimerWorld.TIME_DAY works on the class object
    // too.
    if (TestValue(L, 1, "CTimerWorld") != nullptr) {
        for (const STimeField& f : TIME_FIELDS) {
            if (strcmp(f.szName, szName) == 0) {
                lua_pushnumber(L, static_cast<float>(f.nValue));
                return 1;
            }
        }
    }
    if (SValue* p = TestValue(L, 1, "CGameOptions")) {
        if (const SOptionField* f = FindOption(szName)) {
            // The class object passes the class test but holds null, so it must be stopped before
            // the member is read.
            if (p->pObject == nullptr) luaL_error(L, "tolua: the class object names no object.");
            lua_pushnumber(L, static_cast<float>(static_cast<CGameOptions*>(p->pObject)->*(f->pMember)));
            return 1;
        }
    }
    // Reading an unknown name gives nil, while writing one raises an error in NewIndex.
    lua_pushnil(L);
    return 1;
}

int NewIndex(lua_State* L) {
    const char* szName = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    if (SValue* p = TestValue(L, 1, "CGameOptions")) {
        if (const SOptionField* f = FindOption(szName)) {
            // The value's type is tested before the object, so a wrong type is the error reported
            // when both are wrong.
            if (lua_type(L, 3) != LUA_TNUMBER) luaL_error(L, "tolua: incompatible variable type.");
            if (p->pObject == nullptr) luaL_error(L, "tolua: the class object names no object.");
            // The number is cut toward zero and stored without a range check of its own: 2.9 is
            // stored as 2.
            static_cast<CGameOptions*>(p->pObject)->*(f->pMember) =
                static_cast<int32_t>(Narrow(Truncate(lua_tonumber(L, 3)), NUM_LONG));
            return 0;
        }
    }
    // Every write except to an option field ends here, so a script cannot add or replace a method
    // by assigning to a value or to a class object.
    return luaL_error(L, "tolua: the field '%s' cannot be written.", szName);
}

// Builds the class's metatable, then the global of the same name. The stack ends as it began, so
// calls can follow one another freely.
void RegisterClass(lua_State* L, const char* szClass, const luaL_Reg* pMethods) {
    luaL_newmetatable(L, szClass);
    // Made even when pMethods is null, because Index looks into the "methods" table without
    // testing that it is there.
    lua_newtable(L);
    for (const luaL_Reg* r = pMethods; r != nullptr && r->name != nullptr; r++) {
        lua_pushcfunction(L, r->func);
        lua_setfield(L, -2, r->name);
    }
    lua_setfield(L, -2, "methods");
    lua_pushcfunction(L, Index);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, NewIndex);
    lua_setfield(L, -2, "__newindex");
    // The registry keeps the metatable under the class's name, so the stack's copy can go.
    lua_pop(L, 1);
    // The class object, with a null pointer. It comes after the metatable is made, since PushValue
    // looks that up by name.
    PushValue(L, nullptr, szClass);
    lua_setglobal(L, szClass);
}

}  // namespace

// Gives nil before the application object exists. The classes must have been registered by
// tolua_KestraLUA_open, or the value would have no methods.
int KestraLUA_GetKestraTalvik(lua_State* L) {
    if (g_pKestraTalvik == nullptr) {
        lua_pushnil(L);
    } else {
        PushValue(L, g_pKestraTalvik, "CKestraTalvik");
    }
    return 1;
}

int tolua_KestraLUA_open(lua_State* L) {
    RegisterClass(L, "KestraLUA", nullptr);
    const struct {
        const char* szName;
        int nValue;
    } CONSTANTS[] = {
        {"CVANTOREL_WEATHER_TYPE_NOWEATHER", 0}, {"CVANTOREL_WEATHER_TYPE_RAIN", 1},
        {"CVANTOREL_WEATHER_TYPE_SNOW", 2},      {"CGAMEOPTIONS_GUIFEEDBACK_LOWEST", 1},
        {"CGAMEOPTIONS_GUIFEEDBACK_LOW", 2},     {"CGAMEOPTIONS_GUIFEEDBACK_MEDIUM", 3},
        {"CGAMEOPTIONS_GUIFEEDBACK_HIGH", 4},    {"CGAMEOPTIONS_GUIFEEDBACK_HIGHEST", 5},
    };
    for (const auto& c : CONSTANTS) {
        lua_pushnumber(L, c.nValue);
        lua_setglobal(L, c.szName);
    }
    RegisterClass(L, "CLUAConsole", CONSOLE_METHODS);
    RegisterClass(L, "CLUACheats", CHEAT_METHODS);
    RegisterClass(L, "CTimerWorld", TIMER_METHODS);
    RegisterClass(L, "CVntGame", GAME_METHODS);
    RegisterClass(L, "CKestraTalvik", APP_METHODS);
    // Has no methods; its fields are served by Index and NewIndex from OPTION_FIELDS.
    RegisterClass(L, "CGameOptions", nullptr);
    return 1;
}
