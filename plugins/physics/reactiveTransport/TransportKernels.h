#pragma once

#include "KvValueInfo.h"

#include <armadillo>

#include <vector>

// The point kernels of the transport element routine, for a dimension Dim known at compile
// time and B shape functions (FixedB when known at compile time, else 0 and B given). Blocks
// are B x B, stored column by column.
namespace TransportKernels {

const int MaxNodes = 27;

// Material values at a point: D (d x d), R, h, phi, v; with "multiDispersion" or
// "multiRetardation" the property's values of all species.
struct Coefficients
{
    double D[3][3] = {};
    double R = 1.0;
    double h = 1.0;
    double phi = 0.0;
    double v[3] = {};
    const double* speciesD = nullptr;
    const double* speciesR = nullptr;
};

// The interpolation at one point: N, the cartesian gradient G[a] of each function and |det J|.
template <int Dim>
struct PointShape
{
    const arma::vec* N = nullptr;
    double G[MaxNodes][Dim];
    double detJ = 0.0;
};

// The element's blocks summed over the points: transport (dispersion with advection) and
// storage of all species, then one block per species for a term whose coefficient each
// species has of its own. The memory is the caller's, kept between elements.
class SpeciesBlocks
{
public:
    SpeciesBlocks(std::vector<double>& memory, int B, int ownTransport, int ownStorage)
        : _B(B), _size(size_t(B) * size_t(B)), _ownTransport(ownTransport), _ownStorage(ownStorage)
    {
        memory.assign(_size * size_t(2 + ownTransport + ownStorage), 0.0);
        _memory = memory.data();
    }

    int numFunctions() const { return _B; }
    int ownTransport() const { return _ownTransport; }
    int ownStorage() const { return _ownStorage; }
    double* transport() const { return _memory; }
    double* storage() const { return _memory + _size; }
    double* transport(int k) const { return _memory + _size * size_t(2 + k); }
    double* storage(int k) const { return _memory + _size * size_t(2 + _ownTransport + k); }

private:
    int _B;
    size_t _size;
    int _ownTransport;
    int _ownStorage;
    double* _memory;
};

// A property value as a d x d tensor: a scalar s gives s I, a vector its diagonal, a matrix
// its leading block.
inline void tensorOf(const double* value, const KvValueInfo& info, int d, double (&D)[3][3])
{
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) {
            if (info.kind() == KvValueInfo::Scalar)
                D[i][j] = i == j ? value[0] : 0.0;
            else if (info.kind() == KvValueInfo::Vector)
                D[i][j] = i == j && i < info.rows() ? value[i] : 0.0;
            else
                D[i][j] = i < info.rows() && j < info.cols() ? value[i * info.cols() + j] : 0.0;
        }
}

// The tensor of species k from a "multiDispersion" value of n species: row k as the diagonal
// (n rows), a d x d block (n d rows), or one number per species.
inline void speciesTensorOf(const double* value, const KvValueInfo& info, int n, int d, int k, double (&D)[3][3])
{
    const int cols = info.cols();
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) {
            if (cols > 1 && info.rows() == n)
                D[i][j] = i == j ? value[k * cols + i] : 0.0;
            else if (cols > 1)
                D[i][j] = value[(k * d + i) * cols + j];
            else
                D[i][j] = i == j ? value[k] : 0.0;
        }
}

// T += W G' Q with Q = phi D G - v N', the dispersive and advective flux of each trial function.
template <int Dim, int FixedB>
void addFluxProduct(double W, double phi, const double (&D)[3][3], const double* v, const PointShape<Dim>& s, int B,
                    double* T)
{
    const int size = FixedB > 0 ? FixedB : B;
    const double* N = s.N->memptr();
    for (int b = 0; b < size; ++b) {
        double Q[Dim];
        for (int i = 0; i < Dim; ++i) {
            double sum = 0.0;
            for (int k = 0; k < Dim; ++k)
                sum += D[i][k] * s.G[b][k];
            Q[i] = phi * sum - v[i] * N[b];
        }
        for (int a = 0; a < size; ++a) {
            double sum = 0.0;
            for (int k = 0; k < Dim; ++k)
                sum += s.G[a][k] * Q[k];
            T[b * size + a] += W * sum;
        }
    }
}

// M += s N N'.
template <int FixedB>
void addMass(double s, const arma::vec& N, int B, double* M)
{
    const int size = FixedB > 0 ? FixedB : B;
    const double* n = N.memptr();
    for (int b = 0; b < size; ++b)
        for (int a = 0; a < size; ++a)
            M[b * size + a] += s * n[a] * n[b];
}

// Dispersion with advection at one point of weight W: into the shared block, or the advection
// there and the dispersion of each of the n species (tensors from speciesInfo) into its own.
template <int Dim, int FixedB>
void addTransport(const Coefficients& c, const KvValueInfo& speciesInfo, int n, const PointShape<Dim>& s, double W,
                  SpeciesBlocks& blocks)
{
    static const double noTensor[3][3] = {};
    static const double noVelocity[3] = {};
    const int B = blocks.numFunctions();
    const bool shared = blocks.ownTransport() == 0;
    addFluxProduct<Dim, FixedB>(W, shared ? c.phi : 0.0, shared ? c.D : noTensor, c.v, s, B, blocks.transport());
    for (int k = 0; k < blocks.ownTransport(); ++k) {
        double D[3][3];
        speciesTensorOf(c.speciesD, speciesInfo, n, Dim, k, D);
        addFluxProduct<Dim, FixedB>(W, c.phi, D, noVelocity, s, B, blocks.transport(k));
    }
}

// Storage at one point of weight W: W phi R N N', shared or one block per species.
template <int FixedB>
void addStorage(const Coefficients& c, const arma::vec& N, double W, SpeciesBlocks& blocks)
{
    const int B = blocks.numFunctions();
    if (blocks.ownStorage() == 0)
        addMass<FixedB>(W * c.phi * c.R, N, B, blocks.storage());
    for (int k = 0; k < blocks.ownStorage(); ++k)
        addMass<FixedB>(W * c.phi * c.speciesR[k], N, B, blocks.storage(k));
}

} // namespace TransportKernels
