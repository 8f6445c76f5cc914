/*
 * Owns a Lua state with the standard libraries and records itself in that state's registry, so C
 * functions called from Lua can find the LuaEnv again. Chunks from strings or files are loaded and
 * then run through LuaCall::protectedCall. A load error and a runtime error both end the same way:
 * a false result with Lua's message, and the message popped off the stack.
 */
#include "LuaEnv.h"

#include "LuaCall.h"

#include <lua.hpp>

#include <QFile>
#include <QStringList>

namespace {
const char* const envKey = "LuaEnv.instance";

// Turns a Lua status into the result of a run, popping the error message that a failed load or
// call leaves on top.
bool reportStatus(lua_State* L, int status, QString* error)
{
    if (status == LUA_OK)
        return true;
    const QString message = LuaCall::popError(L);
    if (error)
        *error = message;
    return false;
}
}

LuaEnv::LuaEnv() : _L(luaL_newstate())
{
    luaL_openlibs(_L);
    // Stored as light userdata under a fixed registry key, so fromState can map any lua_State back
    // to this object.
    lua_pushlightuserdata(_L, this);
    lua_setfield(_L, LUA_REGISTRYINDEX, envKey);
}

LuaEnv::~LuaEnv()
{
    lua_close(_L);
}

LuaEnv* LuaEnv::fromState(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, envKey);
    LuaEnv* env = static_cast<LuaEnv*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return env;
}

bool LuaEnv::cancelRequested(lua_State* L)
{
    const LuaEnv* env = fromState(L);
    // A state with no registered LuaEnv reads as not cancelled.
    return env && env->_cancel;
}

bool LuaEnv::doString(const QString& code, const QString& chunkName, QString* error)
{
    // The "=" prefix makes Lua show the chunk name exactly as given in its messages.
    return doBytes(code.toUtf8(), ("=" + chunkName).toUtf8(), error);
}

bool LuaEnv::doBytes(const QByteArray& bytes, const QByteArray& name, QString* error)
{
    int status = luaL_loadbuffer(_L, bytes.constData(), size_t(bytes.size()), name.constData());
    if (status == LUA_OK)
        status = LuaCall::protectedCall(_L, 0, 0);
    return reportStatus(_L, status, error);
}

bool LuaEnv::doFile(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString());
        return false;
    }
    // The chunk as the bytes it is: a file name in the script need not be UTF-8.
    return doBytes(file.readAll(), "=" + QFile::encodeName(fileName), error);
}

void LuaEnv::registerFunction(const QString& path, lua_CFunction function)
{
    const QStringList parts = path.split('.');
    lua_pushglobaltable(_L);
    // For "Kavra.A.f" this walks Kavra, then A, and puts a new table in place of any value that is
    // missing or not a table; lua_remove keeps only the current table on the stack.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray key = parts[i].toUtf8();
        lua_getfield(_L, -1, key.constData());
        if (!lua_istable(_L, -1)) {
            lua_pop(_L, 1);
            lua_newtable(_L);
            lua_pushvalue(_L, -1);
            lua_setfield(_L, -3, key.constData());
        }
        lua_remove(_L, -2);
    }
    lua_pushcfunction(_L, function);
    lua_setfield(_L, -2, parts.last().toUtf8().constData());
    lua_pop(_L, 1);
}
