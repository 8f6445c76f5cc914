#pragma once

#include <QString>

struct lua_State;

// Every entry into Lua that may raise an error (a call, or a read that runs a metamethod) goes
// through here, under lua_pcall: an error comes back as its message, never as a longjmp across
// C++ frames, and an interruption reaches the code that runs.
namespace LuaCall {

// lua_pcall(L, numArgs, numResults, 0) with the interruption armed; Lua's status.
int protectedCall(lua_State* L, int numArgs, int numResults);
// Pushes t[key] of the table at index (metamethods included); on an error pushes nothing and
// gives Lua's message.
bool pushField(lua_State* L, int index, const char* key, QString& error);
// Pushes the global name (the globals' metamethods included), as pushField.
bool pushGlobal(lua_State* L, const char* name, QString& error);
// The message of the error value on top of the stack, which is popped.
QString popError(lua_State* L);

} // namespace LuaCall
