// The indexed pairing against the plain scan of every later face, on random meshes.
#include "pairing.h"
#include "plain_pairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace seamgen {
namespace {

// Number of nodes and number of corners of one face shape. The nodes past the corners are mid
// nodes, so {6, 3} gives three corners and three mid nodes.
struct Layout {
    int nodes;
    int corners;
};
// random_mesh picks one entry per pair with a uniform index from 0 to 5, so a new entry here also
// needs that upper bound raised.
constexpr Layout layouts[] = {{2, 2}, {3, 2}, {3, 3}, {6, 3}, {4, 4}, {8, 4}};

struct RandomMesh {
    FaceTable faces;
    CoordinateTable coordinates;
};

// worst keeps every first face ahead of all partners, so each face's partner sits pair_count
// places later. shuffled mixes both halves with the same generator.
enum class Order { worst, shuffled };

// Pairs of faces on a small grid of points, so that many faces coincide.
// Partners run the other way from a random corner; now and then one runs
// the same way and has no partner. Zeros are written as -0.0 at random.
RandomMesh random_mesh(std::mt19937& random, int pair_count, Order order) {
    std::uniform_int_distribution<int> coordinate(0, 2);
    std::uniform_int_distribution<int> percent(0, 99);
    // Node ids are indices into points, so the first real node gets id 1, and add_node returns the
    // new size minus one.
    std::vector<Point> points(1);  // node 0 unused
    // Each zero coordinate becomes -0.0 on about half the draws, so both implementations must
    // treat the two zeros as the same point.
    auto add_node = [&](Point p) {
        for (double* c : {&p.x, &p.y, &p.z})
            if (*c == 0.0 && percent(random) < 50) *c = -0.0;
        points.push_back(p);
        return static_cast<std::int32_t>(points.size() - 1);
    };
    FaceTable firsts;
    FaceTable partners;
    for (int pair = 0; pair < pair_count; ++pair) {
        const Layout layout = layouts[std::uniform_int_distribution<int>(0, 5)(random)];
        std::vector<Point> corners;
        // Corners lie on a 3 by 3 grid in x and y. z is divided as an integer before the
        // conversion, so draws 0 and 1 give 0 and only 2 gives 1.
        while (static_cast<int>(corners.size()) < layout.corners)
            corners.push_back({double(coordinate(random)), double(coordinate(random)), double(coordinate(random) / 2)});
        std::vector<Point> mids(static_cast<std::size_t>(layout.nodes - layout.corners));
        // Mid nodes get the same coordinates, in the same slots after the corners, in both faces.
        // Only corners are rotated and reversed.
        for (Point& m : mids) m = {coordinate(random) + 0.5, 0.5, 0.5};

        FaceRecord face;
        face.node_count = layout.nodes;
        face.corner_count = layout.corners;
        face.material = pair % 3;
        FaceRecord partner = face;
        const bool same_way = percent(random) < 5;
        const int shift = std::uniform_int_distribution<int>(0, layout.corners - 1)(random);
        for (int p = 0; p < layout.corners; ++p) {
            // Every corner gets a fresh node id in each face, so faces can match only through
            // coordinates, never through shared ids.
            face.node_ids[p] = add_node(corners[p]);
            const int q = same_way ? p : layout.corners - 1 - p;
            // Partner slot (p + shift) mod k gets the corner that face slot k-1-p gets. With k = 3
            // and shift = 1, partner slots 1, 2 and 0 get corners 2, 1 and 0, so reading the
            // partner from slot shift+1 gives the face backwards.
            partner.node_ids[(p + shift) % layout.corners] = add_node(corners[q]);
        }
        for (std::size_t m = 0; m < mids.size(); ++m) {
            face.node_ids[layout.corners + m] = add_node(mids[m]);
            partner.node_ids[layout.corners + m] = add_node(mids[m]);
        }
        firsts.push_back(face);
        partners.push_back(partner);
    }
    RandomMesh mesh;
    mesh.faces = firsts;
    mesh.faces.insert(mesh.faces.end(), partners.begin(), partners.end());
    if (order == Order::shuffled) std::shuffle(mesh.faces.begin(), mesh.faces.end(), random);
    // Every id from 1 to the last is handed to keep_nodes before any set call, and then each node
    // gets its point.
    std::vector<std::int32_t> ids(points.size() - 1);
    for (std::size_t id = 1; id < points.size(); ++id) ids[id - 1] = static_cast<std::int32_t>(id);
    mesh.coordinates.keep_nodes(ids);
    for (std::size_t id = 1; id < points.size(); ++id)
        mesh.coordinates.set(static_cast<std::int32_t>(id), points[id]);
    return mesh;
}

class PairingAgainstPlainScan : public testing::TestWithParam<Order> {};

TEST_P(PairingAgainstPlainScan, GivesTheSamePairsAndStop) {
    // A fixed seed makes every run build the same 400 meshes, so a failing mesh number can be
    // rebuilt.
    std::mt19937 random(20240611);
    std::size_t pairs_found = 0;
    int complete_runs = 0;
    for (int mesh_number = 0; mesh_number < 400; ++mesh_number) {
        // Pair counts cycle from 1 to 60, so counts 1 to 40 are used seven times and counts 41 to
        // 60 six times.
        const RandomMesh mesh = random_mesh(random, 1 + mesh_number % 60, GetParam());
        const Pairing indexed = pair_faces(mesh.faces, mesh.coordinates);
        const Pairing plain = plain_pair_faces(mesh.faces, mesh.coordinates);
        ASSERT_TRUE(same_pairing(indexed, plain)) << "mesh " << mesh_number;
        pairs_found += plain.pairs.size();
        // An unpaired_face of 0 means the plain scan found a partner for every face.
        complete_runs += plain.unpaired_face == 0 ? 1 : 0;
    }
    // The meshes must exercise both ends: many pairs, and runs that complete.
    EXPECT_GT(pairs_found, 2000u);
    EXPECT_GT(complete_runs, 20);
}

INSTANTIATE_TEST_SUITE_P(Orders, PairingAgainstPlainScan, testing::Values(Order::worst, Order::shuffled),
                         [](const testing::TestParamInfo<Order>& info) {
                             return info.param == Order::worst ? std::string("Worst") : std::string("Shuffled");
                         });

// Two line faces: nodes 1 and 2, and nodes 3 and 4; node 1 lies at the origin.
RandomMesh two_lines(const Point& second, const Point& third, const Point& fourth) {
    RandomMesh mesh;
    mesh.faces.resize(2);
    for (FaceRecord& face : mesh.faces) face.node_count = face.corner_count = 2;
    mesh.faces[0].node_ids = {1, 2};
    mesh.faces[1].node_ids = {3, 4};
    mesh.coordinates.keep_nodes({1, 2, 3, 4});
    mesh.coordinates.set(2, second);
    mesh.coordinates.set(3, third);
    mesh.coordinates.set(4, fourth);
    return mesh;
}

TEST(Pairing, NegativeZeroCoincidesWithZero) {
    // Face 0 reversed reads node 2 and then node 1, that is (1,0,0) and then the origin. Face 1
    // from corner 1 reads (1,-0,-0) and then (-0,0,-0), which compare equal, so the pair starts at
    // corner 1.
    const RandomMesh mesh = two_lines({1.0, 0.0, 0.0}, {1.0, -0.0, -0.0}, {-0.0, 0.0, -0.0});
    const Pairing pairing = pair_faces(mesh.faces, mesh.coordinates);
    ASSERT_EQ(pairing.pairs.size(), 1u);
    EXPECT_EQ(pairing.pairs[0].start_corner, 1);
    EXPECT_EQ(pairing.unpaired_face, 0);
}

TEST(Pairing, CornersThatDifferByTheLeastAmountDoNotMatch) {
    // From corner 1 the first comparison is node 2 at 1.0 against node 3 at the next double above
    // it. From corner 2 it is node 2 against node 4, which holds a default point. No start
    // matches, so face 1 is left unpaired.
    const RandomMesh mesh = two_lines({1.0, 0.0, 0.0}, {std::nextafter(1.0, 2.0), 0.0, 0.0}, {});
    EXPECT_EQ(pair_faces(mesh.faces, mesh.coordinates).unpaired_face, 1);
    EXPECT_EQ(plain_pair_faces(mesh.faces, mesh.coordinates).unpaired_face, 1);
}

}  // namespace
}  // namespace seamgen
