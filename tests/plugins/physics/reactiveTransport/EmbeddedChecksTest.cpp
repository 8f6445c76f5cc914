// The input checks of the interface, pipe and fixed-rate physics, each message with the data
// that triggers it.
#include "NetworkMeshes.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

using namespace NetworkMeshes;
using namespace TransportModels;

namespace {
// One row of the parameterized table: the physics text is built from these fields, the mesh is
// chosen from type and dimension, and the row passes or fails according to message.
struct CheckCase
{
    // Becomes the gtest parameter name through the lambda given to INSTANTIATE_TEST_SUITE_P, so
    // each name must be unique and made only of letters, digits and underscores.
    const char* name;
    // Is inserted as the physics type and also picks the mesh in mesh(): "fixed" gets quads,
    // "interface" a fracture, and any other type a pipe chain.
    const char* type;
    // Read only for "interface" rows: 2 selects the closed fracture and any other value the 3D
    // fracture strip; other types ignore it.
    int dimension;
    const char* attributes;
    // One material's properties, wrapped in double braces by the test so that the model has a
    // single material, numbered 1 in the wall messages.
    const char* properties;
    // The initial value of C. A vector makes the model multispecies, and its length is the size
    // that the per-species checks expect: initial {0, 0, 0} against R = {1, 2} gives "dimension
    // equal to 3".
    const char* initial;
    const char* bc;
    const char* message;  // empty: the data passes
};

// Shared by the 2D interface rows, so it carries h and a two-component velocity; the 3D row writes
// its own properties without h and with three components.
const char* const fracture = "D = 1e-9, k = 1, phi = 0.5, h = 1, An = 1e-3, v = {0, 0}";

QString mesh(const CheckCase& c)
{
    const QString type = c.type;
    // Two quads give the fixed-rate physics an ordinary continuum mesh.
    if (type == "fixed")
        return StructuredMesh(KvQuad4, {2, 1, 1}, {1.0, 0.5, 1.0}).lua();
    // Both fracture meshes have two cells, so that rows can name cell 1 or cell 2.
    if (type == "interface")
        return c.dimension == 2 ? closedFracture(2, 1.0, {1.0, 0.0}).lua
                                : fractureStrip(2, 1.0, 0.5, 0.0, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}).lua;
    // Every pipe type uses two straight two-node segments along x, so each cell has ends 0 and 1
    // only.
    return pipeChain(KvLine2, 2, 1.0, {1.0, 0.0}).lua;
}

// Rows are grouped as fixed rate, pipe with fixed reaction, pipe wall law, then interface. Within
// a group the order of the checks is tested too: PipeRateChecksFirst reports the rate size before
// the multispecies refusal. The wall bound works as Ko d against 6 D0 Ceq with d = Dp: Ko = 1e-6
// gives 5e-08 against 6 * 1e-9 * 2 = 1.2e-08 and fails, while Ko = 1e-7 gives 5e-09 and passes.
// Cells_Node on a pipe end takes only 0 or 1; on the 2D interface cells 0 and 5 are refused, and
// 12 passes on the 3D strip.
const CheckCase cases[] = {
    {"FixedRateVectorForOneSpecies", "fixed", 2, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}, R = {1, 2}", "0", "",
     "ReactiveTransport: Invalid reaction rate property. Expecting a scalar value"},
    {"FixedRatePerSpeciesOfWrongSize", "fixed", 2, "multiReaction = true",
     "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}, R = {1, 2}", "{0, 0, 0}", "",
     "ReactiveTransport: Invalid reaction rate property. Expecting a vector with dimension equal to 3"},
    {"FixedRateVectorWithoutMultiReaction", "fixed", 2, "", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}, R = {1, 2}",
     "{0, 0}", "", "ReactiveTransport: Invalid reaction rate property. Expecting a scalar value"},
    {"FixedRateThenTransportChecks", "fixed", 2, "", "D = 1, k = 1, phi = 0.3, h = 1, R = 1", "0", "",
     "ReactiveTransport: Missing velocity data. It can be either a cell property/attribute or a Gauss attribute."},
    {"FixedValidRatePerSpecies", "fixed", 2, "multiReaction = true", "D = 1, k = 1, phi = 0.3, h = 1, v = {0,0}, R = {1, -1}",
     "{0, 0}", "", ""},

    {"PipeMultispecies", "pipeFixedReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, R = 0",
     "{0, 0}", "", "ReactiveTransport: Unsupported for multispecies."},
    {"PipeRateChecksFirst", "pipeFixedReaction", 2, "multiReaction = true",
     "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, R = {1, 2}", "{0, 0, 0}", "",
     "ReactiveTransport: Invalid reaction rate property. Expecting a vector with dimension equal to 3"},
    {"PipeFixedEndWithoutConcentration", "pipeFixedReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, R = 0",
     "0", "{ type = 'fixed concentration / cell', cells = {{ cell = 1, Cells_Node = 0 }} }",
     "ReactiveTransport: Missing value \"C\" of boundary condition \"fixed concentration / cell\"."},
    {"PipeFluxEndWithoutCellsNode", "pipeFixedReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, R = 0",
     "0", "{ type = 'surface flux / cell', cells = {{ cell = 2, q = 0 }} }",
     "ReactiveTransport: Missing value \"Cells_Node\" of boundary condition \"surface flux / cell\"."},
    {"PipeEndOutOfRange", "pipeFixedReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, R = 0", "0",
     "{ type = 'fixed concentration / cell', cells = {{ cell = 1, Cells_Node = 0, C = 1 }, { cell = 2, Cells_Node = 2, C = 1 }} }",
     "ReactiveTransport: Cells_Node = 2 of boundary condition \"fixed concentration / cell\" names no node of cell 2."},
    {"PipeMixedOfWrongSize", "pipeFixedReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, R = 0", "0",
     "{ type = 'mixed boundary condition / cell', cells = {{ cell = 2, Cells_Node = 1, qm = {1, 1} }} }",
     "ReactiveTransport: Invalid qm of boundary condition \"mixed boundary condition / cell\". Expecting a vector of 3 values."},
    {"PipeValidEnds", "pipeFixedReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, R = 0", "0",
     "{ type = 'fixed concentration / cell', cells = {{ cell = 1, Cells_Node = 0, C = 1 }} },"
     "{ type = 'surface flux / cell', cells = {{ cell = 2, Cells_Node = 1, q = 0 }} },"
     "{ type = 'mixed boundary condition / cell', cells = {{ cell = 2, Cells_Node = 1, qm = {1, 1, 0} }} }",
     ""},

    {"WallCsVector", "pipeNonLinearReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = {1, 2}, Ko = 1e-7, Ceq = 2, m = 1",
     "0", "", "ReactiveTransport: Invalid Cs property. Expecting a scalar value"},
    {"WallKoVector", "pipeNonLinearReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 1, Ko = {1, 2}, Ceq = 2, m = 1",
     "0", "", "ReactiveTransport: Invalid Ko property. Expecting a scalar value"},
    {"WallCeqVector", "pipeNonLinearReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 1, Ko = 1e-7, Ceq = {1, 2}, m = 1",
     "0", "", "ReactiveTransport: Invalid Ceq property. Expecting a scalar value"},
    {"WallMVector", "pipeNonLinearReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 1, Ko = 1e-7, Ceq = 2, m = {1, 2}",
     "0", "", "ReactiveTransport: Invalid m coefficient property. Expecting a scalar value"},
    {"WallKoPerSpeciesOfWrongSize", "pipeNonLinearReaction", 2, "multiReaction = true",
     "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = {1, 1}, Ko = 1e-7, Ceq = {2, 2}, m = {1, 1}", "{0, 0}", "",
     "ReactiveTransport: Invalid Ko property. Expecting a vector with dimension equal to 2"},
    {"WallPerSpeciesStillOneSpecies", "pipeNonLinearReaction", 2, "multiReaction = true",
     "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = {1, 1}, Ko = {1e-7, 1e-7}, Ceq = {2, 2}, m = {1, 1}",
     "{0, 0}", "", "ReactiveTransport: Unsupported for multispecies."},
    {"WallValid", "pipeNonLinearReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 1, Ko = 1e-7, Ceq = 2, m = 1",
     "0", "", ""},
    {"WallPlugFlow", "pipeNonLinearReaction", 2, "", "D = 0, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 1, Ko = 1e-7, Ceq = 2, m = 1",
     "0", "", "ReactiveTransport: Invalid pipe wall data of material 1: the wall law needs a dispersion D0 > 0, got D0 = 0."},
    {"WallCeqZero", "pipeNonLinearReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 1, Ko = 1e-7, Ceq = 0, m = 1",
     "0", "", "ReactiveTransport: Invalid pipe wall data of material 1: the wall law needs Ceq > 0, got Ceq = 0."},
    {"WallCsAboveCeq", "pipeNonLinearReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 3, Ko = 1e-7, Ceq = 2, m = 1",
     "0", "", "ReactiveTransport: Invalid pipe wall data of material 1: the wall law needs 0 < Cs <= Ceq, got Cs = 3 and Ceq = 2."},
    {"WallCsZero", "pipeNonLinearReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 0, Ko = 1e-7, Ceq = 2, m = 1",
     "0", "", "ReactiveTransport: Invalid pipe wall data of material 1: the wall law needs 0 < Cs <= Ceq, got Cs = 0 and Ceq = 2."},
    {"WallFasterThanTheBulk", "pipeNonLinearReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 1, Ko = 1e-6, Ceq = 2, m = 1",
     "0", "", "ReactiveTransport: Invalid pipe wall data of material 1: the wall law needs Ko d < 6 D0 Ceq, got Ko d = 5e-08 and 6 D0 Ceq = 1.2e-08."},
    {"WallCsAtCeqValid", "pipeNonLinearReaction", 2, "", "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 2, Ko = 1e-7, Ceq = 2, m = 1",
     "0", "", ""},

    {"InterfaceMultispecies", "interface", 2, "", fracture, "{0, 0}", "", "ReactiveTransport: Unsupported for multispecies."},
    {"InterfaceWithoutCellsNode", "interface", 2, "", fracture, "0",
     "{ type = 'fixed concentration / cell', cells = {{ cell = 1, C = 1 }} }",
     "ReactiveTransport: Missing value \"Cells_Node\" of boundary condition \"fixed concentration / cell\"."},
    {"InterfaceWithoutConcentration", "interface", 2, "", fracture, "0",
     "{ type = 'fixed concentration / cell', cells = {{ cell = 1, Cells_Node = 4 }} }",
     "ReactiveTransport: Missing value \"C\" of boundary condition \"fixed concentration / cell\"."},
    {"InterfaceEdgeBeyondTheCell", "interface", 2, "", fracture, "0",
     "{ type = 'fixed concentration / cell', cells = {{ cell = 1, Cells_Node = 5, C = 1 }} }",
     "ReactiveTransport: Cells_Node = 5 of boundary condition \"fixed concentration / cell\" names no node of cell 1."},
    {"InterfaceEdgesCountFromOne", "interface", 2, "", fracture, "0",
     "{ type = 'fixed concentration / cell', cells = {{ cell = 2, Cells_Node = 0, C = 1 }} }",
     "ReactiveTransport: Cells_Node = 0 of boundary condition \"fixed concentration / cell\" names no node of cell 2."},
    {"InterfaceNeedsAVelocity", "interface", 2, "", "D = 1e-9, k = 1, phi = 0.5, h = 1, An = 1e-3", "0", "",
     "ReactiveTransport: Missing velocity data. It can be either a cell property/attribute or a Gauss attribute."},
    {"InterfaceValidLastEdgeOfType17", "interface", 3, "", "D = 1e-9, k = 1, phi = 0.5, An = 1e-3, v = {0, 0, 0}", "0",
     "{ type = 'fixed concentration / cell', cells = {{ cell = 1, Cells_Node = 12, C = 1 }} }", ""},
};
}

// Carries no state; it exists only so that TEST_P can receive a CheckCase.
class EmbeddedChecks : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(EmbeddedChecks, GiveTheirMessageOrPass)
{
    // The reference stays valid for the whole test because the parameters come from the static
    // cases array.
    const CheckCase& c = GetParam();
    // The multi-argument arg fills %1 to %5 in one pass, so text that a field brings in is never
    // itself scanned for markers. Empty fields leave empty Lua tables, for example "bc = {  }".
    const QString physics = QString("{ type = '%1', attributes = { %2 }, properties = {{ %3 }}, stateVars = { C = %4 }, bc = { %5 } }")
                                .arg(c.type, c.attributes, c.properties, c.initial, c.bc);
    // A steady run is requested so that no time settings are needed; only the load checks matter
    // here, and an empty message requires the model to pass.
    expectCheckOutcome(model(mesh(c), physics, "{ steady = true }"), c.message);
}

// Each instance is named after its row, so a failure reads, for example,
// Messages/EmbeddedChecks.GiveTheirMessageOrPass/WallCeqZero.
INSTANTIATE_TEST_SUITE_P(Messages, EmbeddedChecks, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Unlike the table rows, this one has two materials, so the message must name the second material
// and not the first.
TEST(EmbeddedChecks, WallDataNameTheirMaterial)
{
    // The second pipe's material holds Ceq below Cs.
    const QString mesh = "{ nodes = {{0,0},{1,0},{2,0}}, cells = {{ type = 0, nodes = {1,2, 2,3}, material = {1, 2} }} }";
    // Ceq is left out so that each material adds its own. With Ceq = 2, Cs = 0.5 satisfies 0 < Cs
    // <= Ceq, and Ko d = 1e-7 * 0.05 = 5e-09 stays below 6 * 1e-9 * 2 = 1.2e-08, so only material
    // 2 can fail.
    const QString wall = "D = 1e-9, k = 1, phi = 1, h = 1, v = {1e-5, 0}, Dp = 0.05, Cs = 0.5, Ko = 1e-7, m = 1";
    // arg replaces every %1, so both materials receive the same wall text before their own Ceq.
    const QString physics =
        QString("{ type = 'pipeNonLinearReaction', properties = {{ %1, Ceq = 2 }, { %1, Ceq = 0.4 }},"
                " stateVars = { C = 0 } }")
            .arg(wall);
    // The expected text gives the values as the check formats them: 0.5 and 0.4, not the bound
    // that was broken.
    expectCheckOutcome(model(mesh, physics, "{ steady = true }"),
                       "ReactiveTransport: Invalid pipe wall data of material 2: the wall law needs 0 < Cs <= Ceq, got "
                       "Cs = 0.5 and Ceq = 0.4.");
}
