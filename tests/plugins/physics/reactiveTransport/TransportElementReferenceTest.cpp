// Element arrays of the transport physics on single distorted elements, compared with stored
// reference arrays: cell types, species counts, coefficient forms and reactions. Run with
// KAVRA_UPDATE_ELEMENT_ARRAYS=1 to rewrite the reference file from the build.
#include "KvCellGeometry.h"
#include "KvElementDof.h"
#include "KvElement.h"
#include "KvElementMesh.h"
#include "KvpFemMatrixSet.h"
#include "KvpFemPhysicsCommon.h"
#include "KvpFemVectorSet.h"
#include "TransportModels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace TransportModels;

namespace {
// The same path is read for comparison, and it is truncated and rewritten when the update variable
// is set.
const char* const referenceFile = KAVRA_TEST_DATA_DIR "/transportElementArrays.txt";
const double tolerance = 1e-14;  // relative to the largest entry of an array

// One reference case; the name and the array name form the key of each file line, and both are
// split on whitespace, so names must not contain spaces.
struct Case
{
    const char* name;
    KvCellType type;
    const char* physicsType;
    const char* attributes;
    const char* properties;
    // A Lua value or function for the initial concentration C.
    const char* initial;
    // It must start with a comma, since it follows stateVars directly.
    const char* extra;  // further fields of the physics table
};

// A smooth map of the natural cell onto a skewed, non-affine cell.
QString position(int dimension, const arma::vec& xi)
{
    // In 2-D t is zero, so every term in t drops out; the r*s and r*r terms make the Jacobian vary
    // over the cell, and r = s = 0 maps to (1, 0.5).
    const double r = xi(0), s = xi(1), t = dimension == 3 ? xi(2) : 0.0;
    const double x = 1.0 + 0.9 * r + 0.15 * s + 0.05 * r * s + 0.04 * t;
    const double y = 0.5 + 0.1 * r + 0.7 * s + 0.04 * r * r - 0.03 * t;
    const double z = 0.2 + 0.05 * r + 0.03 * s * t + 0.6 * t;
    if (dimension == 2)
        return QString("{%1, %2}").arg(x, 0, 'g', 17).arg(y, 0, 'g', 17);
    return QString("{%1, %2, %3}").arg(x, 0, 'g', 17).arg(y, 0, 'g', 17).arg(z, 0, 'g', 17);
}

// One cell of the type with its nodes at the mapped natural node coordinates.
QString oneCellMesh(KvCellType type)
{
    // Node natural coordinates come from the cell geometry, so every listed type gets a distorted
    // cell.
    const KvCellGeometry g(type);
    const int dimension = g.dimension();
    QStringList nodes, ids;
    for (int i = 0; i < g.numNodes(); ++i) {
        nodes << position(dimension, g.nodeNaturalCoordinates(i));
        // Node ids are 1-based in the Lua mesh, and the cell lists them in natural order, so local
        // node i is node i + 1.
        ids << QString::number(i + 1);
    }
    return QString("{ nodes = {%1}, cells = {{ type = %2, nodes = {%3} }} }")
        .arg(nodes.join(", "))
        .arg(int(type))
        .arg(ids.join(", "));
}

// Names give the cell type, the species count and the feature; a new case fails at the missing key
// until its arrays are recorded with the update variable.
const Case cases[] = {
    {"quad4-1-tensor-decay", KvQuad4, "linear", "reactionMatrix = {{-1e-4}}",
     "D = {{2e-3, 5e-4}, {5e-4, 1e-3}}, k = 1.7, phi = 0.3, h = 1.2, v = {1e-3, 2e-4}",
     "function(x, y) return 1 + x + 2 * y end", ""},
    {"quad4-3-chain", KvQuad4, "linear",
     "reactionMatrix = {{-1e-4, 0, 0}, {1e-4, -2e-4, 0}, {0, 2e-4, -3e-5}}",
     "D = 1e-3, k = 2, phi = 0.25, h = 1, v = {1e-3, -4e-4}", "{1, 0.5, 0.25}", ""},
    {"quad4-3-own-dispersion-retardation", KvQuad4, "linear",
     "multiDispersion = true, multiRetardation = true, reactionMatrix = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}",
     "D = {{1e-3, 2e-3}, {3e-3, 1e-3}, {5e-4, 5e-4}}, k = {1, 2, 3}, phi = 0.35, h = 0.8, v = {2e-4, 1e-3}",
     "function(x, y) return {x, y, x * y} end", ""},
    {"quad4-2-own-tensors", KvQuad4, "linear", "multiDispersion = true, reactionMatrix = {{-1e-5, 2e-5}, {0, -2e-5}}",
     "D = {{2e-3, 5e-4}, {5e-4, 1e-3}, {1e-3, 0}, {0, 3e-3}}, k = 1.5, phi = 0.3, h = 1, v = {1e-3, 1e-3}",
     "{2, 1}", ""},
    {"quad4-2-point-values", KvQuad4, "linear", "reactionMatrix = {{-1e-4, 0}, {1e-4, 0}}",
     "D = function(x, y) return 1e-3 * (1 + y) end, k = function(x, y) return 1 + x end,"
     " phi = function(x, y) return 0.3 + 0.05 * x end, h = function(x, y) return 2 - y end",
     "{1, 0}", ", gaussAttributes = { v = function(x, y) return {1e-3 * y, 2e-4 * x} end }"},
    {"tri3-2-fixed-own-rates", KvTri3, "fixed", "multiReaction = true",
     "D = {1e-3, 2e-3}, k = 1.2, phi = 0.4, h = 1, v = {5e-4, 1e-4}, R = {1e-5, -2e-5}", "{0.5, 0.5}", ""},
    {"tri6-1-fixed-point-rate", KvTri6, "fixed", "",
     "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-4, 1e-4}, R = function(x, y) return 1e-5 * x * y end", "0", ""},
    {"quad8-2-vertices", KvQuad8, "linear", "isoParametric = false, reactionMatrix = {{-1e-4, 0}, {1e-4, -1e-4}}",
     "D = 1e-3, k = 1, phi = 0.3, h = 1, v = {1e-3, 0}", "{1, 2}", ""},
    {"quad9-1", KvQuad9, "linear", "reactionMatrix = {{-1e-4}}",
     "D = {2e-3, 1e-3}, k = 1.1, phi = 0.3, h = 1, v = {1e-3, 2e-4}", "function(x, y) return x end", ""},
    {"hex8-1-decay", KvHex8, "linear", "reactionMatrix = {{-1e-4}}",
     "D = {1e-3, 2e-3, 5e-4}, k = 1.3, phi = 0.3, v = {1e-3, 2e-4, -1e-4}",
     "function(x, y, z) return x + y + z end", ""},
    {"hex8-3-tensor-chain", KvHex8, "linear",
     "reactionMatrix = {{-1e-4, 0, 0}, {1e-4, -2e-4, 0}, {0, 2e-4, -3e-5}}",
     "D = {{2e-3, 5e-4, 1e-4}, {5e-4, 1e-3, 0}, {1e-4, 0, 8e-4}}, k = 1.8, phi = 0.2, v = {1e-3, 2e-4, 3e-4}",
     "{1, 0.5, 0.25}", ""},
    {"hex20-2-own-retardation", KvHex20, "linear", "multiRetardation = true, reactionMatrix = {{0, 0}, {0, 0}}",
     "D = 1e-3, k = {1, 4}, phi = 0.3, v = {1e-3, 0, 1e-4}", "{1, 0}", ""},
    {"hex27-1-fixed", KvHex27, "fixed", "",
     "D = 1e-3, k = 1, phi = 0.3, v = {1e-4, 0, 0}, R = 1e-5", "0", ""},
};

QString physics(const Case& c)
{
    return QString("{ type = '%1', attributes = { %2 }, properties = {{ %3 }}, stateVars = { C = %4 }%5 }")
        .arg(c.physicsType, c.attributes, c.properties, c.initial, c.extra);
}

// The element arrays of a case, by name: "K", "M" (row by row), "rhs", "flux".
std::map<std::string, arma::mat> elementArrays(const Case& c)
{
    ModelRunner runner(model(oneCellMesh(c.type), physics(c), "{ steady = true }"));
    // On a failed load the case records a failure and yields no arrays, so neither the update nor
    // the comparison has anything of it to write or look up.
    if (!runner.load()) {
        ADD_FAILURE() << c.name << ": " << runner.error().toStdString();
        return {};
    }
    const auto* element = dynamic_cast<const KvElement*>(runner.model().mesh()->cell(0));
    // The dof layout for this cell type; its per-node dof counts are summed, so the array size
    // follows the layout rather than the cell's node count.
    const KvElementDof* layout = runner.model().physics()->dofMapping(c.type);
    arma::uword size = 0;
    for (int node = 0; node < layout->numNodes(); ++node)
        size += arma::uword(layout->nodeDofs(node).size());
    // Index 0 of the matrix set is the stiffness K and index 1 the capacity M; in the vector set 0
    // is rhs and 1 is flux, as the returned names show.
    KvpFemMatrixSet matrices{{0, 1}};
    KvpFemVectorSet vectors{{0, 1}};
    matrices.prepare(size);
    vectors.prepare(size);
    runner.model().physics()->fillElementData(element, matrices, vectors);
    // The map orders keys by byte value, so the lines of a case come out as K, M, flux, rhs.
    return {{"K", matrices.array(0)}, {"M", matrices.array(1)}, {"rhs", vectors.array(0)}, {"flux", vectors.array(1)}};
}

// One line per array: case, array name, rows, columns, the entries column by column.
std::string line(const std::string& name, const std::string& array, const arma::mat& values)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a dot whatever the environment, so this writer
    // and readReference agree.
    out.imbue(std::locale::classic());
    out.precision(17);
    out << name << ' ' << array << ' ' << values.n_rows << ' ' << values.n_cols;
    // Armadillo iterates a matrix column by column, the same order in which readReference fills
    // it.
    for (double v : values)
        out << ' ' << v;
    return out.str();
}

// Reads every well-formed line into a map keyed "name array"; a missing file gives an empty map.
std::map<std::string, arma::mat> readReference()
{
    std::map<std::string, arma::mat> result;
    std::ifstream in(referenceFile);
    in.imbue(std::locale::classic());
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        fields.imbue(std::locale::classic());
        std::string name, array;
        arma::uword rows = 0, cols = 0;
        fields >> name >> array >> rows >> cols;
        arma::mat values(rows, cols);
        for (double& v : values)
            fields >> v;
        // A line that is short or holds a bad number leaves the stream failed and is dropped,
        // which later shows as a missing key; a blank line fails at the name and is dropped as
        // well.
        if (fields)
            result[name + ' ' + array] = values;
    }
    return result;
}
}

TEST(TransportElementReference, ArraysMatchTheStoredOnes)
{
    // Only the presence of the variable is checked, so any value, even 0, switches to update mode.
    if (std::getenv("KAVRA_UPDATE_ELEMENT_ARRAYS")) {
        std::ofstream out(referenceFile);
        for (const Case& c : cases)
            for (const auto& array : elementArrays(c))
                out << line(c.name, array.first, array.second) << '\n';
        // Skipped rather than compared, since the arrays just written would only match themselves.
        GTEST_SKIP() << "reference arrays written to " << referenceFile;
    }
    const std::map<std::string, arma::mat> reference = readReference();
    // Gives a clear message when the file is absent or empty, instead of one missing-key failure
    // per array.
    ASSERT_FALSE(reference.empty()) << "no reference arrays in " << referenceFile;
    // Every computed array must have a stored line of the same shape; stored lines that no case
    // produces are never looked at.
    for (const Case& c : cases)
        for (const auto& array : elementArrays(c)) {
            const std::string key = std::string(c.name) + ' ' + array.first;
            const auto found = reference.find(key);
            ASSERT_NE(found, reference.end()) << key;
            const arma::mat& expected = found->second;
            ASSERT_EQ(array.second.n_rows, expected.n_rows) << key;
            ASSERT_EQ(array.second.n_cols, expected.n_cols) << key;
            // The bound scales with the largest stored entry: for 2e-3 the entries may differ by
            // 2e-17; an all-zero array must match exactly, and an empty one passes.
            const double scale = expected.is_empty() ? 0.0 : arma::abs(expected).max();
            const double difference = expected.is_empty() ? 0.0 : arma::abs(array.second - expected).max();
            EXPECT_LE(difference, tolerance * scale) << key << ": largest entry " << scale;
        }
}
