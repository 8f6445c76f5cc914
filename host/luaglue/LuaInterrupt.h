#pragma once

struct lua_State;

// An interruption of the Lua code that runs under LuaCall::protectedCall (Ctrl-C, SIGTERM).
// request() may be called from a signal handler: the Lua code running stops at its next
// instruction with the error "interrupted", and every later protected call stops the same way,
// whatever pcall the script wraps around it.
namespace LuaInterrupt {

void request();
bool requested();

// Used by LuaCall::protectedCall around each call on L: enter makes L the state that an
// interruption stops and returns the one it replaces (nullptr outside any call); leave puts
// that one back, and outside any call takes the stop off L.
lua_State* enter(lua_State* L);
void leave(lua_State* L, lua_State* previous);

} // namespace LuaInterrupt
