#pragma once

#include <QString>

struct lua_State;
typedef int (*lua_CFunction)(lua_State*);

// A Lua state with the standard libraries, the "Kavra" function tree and a cancellation flag.
class LuaEnv
{
public:
    // How a field read treats the Lua stack.
    enum StackOption
    {
        NoStackOption = 0,
        KeepOnStack = 1,  // the value read stays pushed
        PopFromStack = 2  // the stack is left as it was
    };

    LuaEnv();
    ~LuaEnv();
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    lua_State* state() const { return _L; }
    static LuaEnv* fromState(lua_State* L);

    // Runs a chunk; on failure returns false and fills error with Lua's message.
    bool doString(const QString& code, const QString& chunkName, QString* error = nullptr);
    bool doFile(const QString& fileName, QString* error = nullptr);

    // Sets a function at a dotted global path such as "Kavra.ElementSolverPlugin.CheckFemPhysics",
    // creating the intermediate tables.
    void registerFunction(const QString& path, lua_CFunction function);

    void requestCancel(bool cancel = true) { _cancel = cancel; }
    static bool cancelRequested(lua_State* L);

private:
    bool doBytes(const QByteArray& bytes, const QByteArray& name, QString* error);

    lua_State* _L;
    bool _cancel = false;
};
