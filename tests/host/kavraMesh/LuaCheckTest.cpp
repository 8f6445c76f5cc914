// The Lua check of mesh definitions.
#include "KvpKavraMeshLua.h"
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Checks the Lua function CheckKavraMeshAttributes, registered by kvpRegisterKavraMeshLua, against
// mesh definitions. An accepted definition returns nil; a refused one raises an error naming the
// field and the types found. Each CheckCase pairs a Lua expression with the expected message, or
// an empty string for acceptance.
struct CheckCase
{
    const char* mesh;
    const char* error;  // empty: accepted
};

// The second row sets every optional field to the right type and adds an unknown field, 'other',
// which the check must also accept.
const CheckCase checkCases[] = {
    {"{ nodes = {}, cells = {} }", ""},
    {"{ nodes = {}, cells = {}, useGhostNodes = true, unit = 'mm', ghostNodes = {}, groups = {}, groupMaterials = {},"
     " groupNames = {}, nodeSets = {}, borders = {}, hOrder = 1, other = 2 }",
     ""},
    {"5", "CheckKavraMeshAttributes: the mesh definition is a number, not a table"},
    {"{ cells = {} }", "CheckKavraMeshAttributes: mesh field 'nodes' is missing"},
    {"{ nodes = {} }", "CheckKavraMeshAttributes: mesh field 'cells' is missing"},
    {"{ nodes = 1, cells = {} }", "CheckKavraMeshAttributes: mesh field 'nodes' must be a table, not a number"},
    {"{ nodes = {}, cells = {}, useGhostNodes = 'yes' }",
     "CheckKavraMeshAttributes: mesh field 'useGhostNodes' must be a boolean, not a string"},
    {"{ nodes = {}, cells = {}, unit = {} }",
     "CheckKavraMeshAttributes: mesh field 'unit' must be a string, not a table"},
    {"{ nodes = {}, cells = {}, borders = true }",
     "CheckKavraMeshAttributes: mesh field 'borders' must be a table, not a boolean"},
};

class LuaCheck : public ::testing::TestWithParam<CheckCase>
{
};
}

TEST_P(LuaCheck, RaisesAnErrorNamingTheProblem)
{
    LuaEnv env;
    kvpRegisterKavraMeshLua(env);
    QString error;
    // The mesh text is pasted into the call as a Lua expression. The assert makes any non-nil
    // return count as a failure too.
    const bool ok =
        env.doString(QStringLiteral("local r = Kavra.KavraMeshPlugin.CheckKavraMeshAttributes(%1, 'cell', false)\n"
                                    "assert(r == nil)")
                         .arg(GetParam().mesh),
                     "check", &error);
    EXPECT_EQ(ok, QString(GetParam().error).isEmpty());
    // Lua puts the caller's position before the message.
    EXPECT_EQ(error, ok ? QString() : "check:1: " + QString(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(KavraMesh, LuaCheck, ::testing::ValuesIn(checkCases));
