// The sparsity pattern of a finite-element system and in-place assembly on it.
#include "KvSparsePattern.h"

#include <gtest/gtest.h>

#include <armadillo>

namespace {
// Adds element matrices (column-major, local order) in place and returns the pattern's values.
std::vector<double> assemble(const KvSparsePattern& pattern, const std::vector<arma::mat>& matrices)
{
    std::vector<double> values(pattern.numEntries(), 0.0);
    for (int e = 0; e < pattern.numElements(); ++e) {
        const int n = pattern.numUnknowns(e);
        for (int k = 0; k < n * n; ++k)
            values[size_t(pattern.entries(e)[k])] += matrices[size_t(e)].memptr()[k];
    }
    return values;
}

arma::mat dense(const KvSparsePattern& pattern, const std::vector<double>& values)
{
    arma::mat A(arma::uword(pattern.size()), arma::uword(pattern.size()), arma::fill::zeros);
    for (int j = 0; j < pattern.size(); ++j)
        for (int k = pattern.columnStarts()[size_t(j)]; k < pattern.columnStarts()[size_t(j) + 1]; ++k)
            A(arma::uword(pattern.rows()[size_t(k)]), arma::uword(j)) = values[size_t(k)];
    return A;
}
}

TEST(SparsePattern, AssemblesInPlaceAsADenseSumWould)
{
    // Two triangles sharing the edge 1-2, listed in different local orders, a cell that holds
    // unknown 3 twice (coincident nodes), and unknown 5 that no element carries (it keeps its
    // diagonal only).
    const std::vector<std::vector<int>> elements{{0, 1, 2}, {2, 1, 3}, {4, 3}, {3, 1, 3}};
    const KvSparsePattern pattern(6, elements);
    arma::arma_rng::set_seed(7);
    std::vector<arma::mat> matrices;
    arma::mat expected(6, 6, arma::fill::zeros);
    for (const std::vector<int>& element : elements) {
        matrices.push_back(arma::randu<arma::mat>(element.size(), element.size()));
        for (size_t b = 0; b < element.size(); ++b)
            for (size_t a = 0; a < element.size(); ++a)
                expected(arma::uword(element[a]), arma::uword(element[b])) += matrices.back()(a, b);
    }
    EXPECT_TRUE(arma::approx_equal(dense(pattern, assemble(pattern, matrices)), expected, "absdiff", 1e-15));
    // The elements' positions set again after their release.
    KvSparsePattern again = pattern;
    again.releaseElements();
    EXPECT_EQ(again.numElements(), 0);
    KvSparsePattern::Elements flat;
    for (const std::vector<int>& element : elements) {
        flat.unknowns.insert(flat.unknowns.end(), element.begin(), element.end());
        flat.starts.push_back(int(flat.unknowns.size()));
    }
    again.setElements(flat);
    EXPECT_TRUE(arma::approx_equal(dense(again, assemble(again, matrices)), expected, "absdiff", 1e-15));
    // Entries: the couplings of the elements and every diagonal, nothing else.
    EXPECT_EQ(pattern.numEntries(), size_t(arma::accu(expected != 0.0)) + 1);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(pattern.rows()[size_t(pattern.diagonal(j))], j);

    const std::vector<double> values = assemble(pattern, matrices);
    const arma::vec x = arma::linspace(1.0, 2.0, 6);
    arma::vec y(6);
    pattern.multiply(values, x.memptr(), y.memptr());
    EXPECT_LT(arma::abs(y - expected * x).max(), 1e-14);
}
