#include "LuaInterrupt.h"

#include <lua.hpp>

#include <atomic>

namespace {
std::atomic<bool> interrupted{false};
// The state whose protected call is under way; the signal handler arms it.
std::atomic<lua_State*> running{nullptr};

void stop(lua_State* L, lua_Debug*)
{
    luaL_error(L, "interrupted");
}

void arm(lua_State* L)
{
    lua_sethook(L, stop, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
}
}

namespace LuaInterrupt {

void request()
{
    interrupted = true;
    if (lua_State* L = running.load())
        arm(L);
}

bool requested()
{
    return interrupted;
}

lua_State* enter(lua_State* L)
{
    lua_State* previous = running.exchange(L);
    if (interrupted)
        arm(L);
    return previous;
}

void leave(lua_State* L, lua_State* previous)
{
    running = previous;
    // Outside protected calls a raising hook would panic (a finalizer run by an allocation).
    if (!previous && interrupted)
        lua_sethook(L, nullptr, 0, 0);
}

} // namespace LuaInterrupt
