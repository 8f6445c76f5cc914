#pragma once

class LuaEnv;

// The Lua functions of the element solver that model and plug-in scripts call.
class KvpElementSolverLua
{
public:
    // Registers Kavra.ElementSolverPlugin.CheckFemPhysics(physDef), which raises a Lua error
    // when the physics definition is not a table with a text "type" and table-valued
    // "attributes", "properties", "stateVars", "gaussAttributes", "nodeAttributes" and "bc"
    // where given.
    static void registerFunctions(LuaEnv& env);
};
