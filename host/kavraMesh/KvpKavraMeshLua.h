#pragma once

class LuaEnv;

// Registers the mesh library's Lua functions into a Lua environment:
//   Kavra.KavraMeshPlugin.CheckKavraMeshAttributes(mesh, meshType, skipGhostNodesWarn)
// raises a Lua error naming the problem when the mesh definition is not a table, lacks "nodes"
// or "cells", or holds a known field of the wrong Lua type; otherwise it returns nothing.
// meshType ("cell" or "elem") and skipGhostNodesWarn are accepted for the plug-ins' check
// scripts; the check is the same for both types and warns about nothing.
void kvpRegisterKavraMeshLua(LuaEnv& env);
