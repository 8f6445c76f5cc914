#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class KvSparsePattern;

// A solver of A x = b for matrices on one sparsity pattern: prepared once per matrix
// (factorised, or preconditioned), then applied to any number of right-hand sides.
class KvLinearSolver
{
public:
    enum Kind
    {
        Automatic,  // direct up to directLimit unknowns, else iterative
        Direct,
        Iterative
    };

    struct Settings
    {
        Kind kind = Automatic;
        double tolerance = 1e-10;  // relative residual of the iterative solve
    };

    virtual ~KvLinearSolver() = default;

    // The kind the settings choose for a system of n unknowns in the given dimension (Direct or
    // Iterative), and a solver of that kind.
    static Kind kindFor(const Settings& settings, int n, int dimension);
    static std::unique_ptr<KvLinearSolver> create(const Settings& settings, int n, int dimension);
    // Reads "direct" or "iterative"; false for any other text.
    static bool kindFromName(const QString& name, Kind& kind);

    // Prepares for the matrix with these values on the pattern (offset by first entries into
    // values). The pattern must outlive the solves, and the values too when keepsValues().
    // False with error() when the matrix cannot be factorised.
    virtual bool setMatrix(const KvSparsePattern& pattern, const std::vector<double>& values,
                           std::size_t first = 0) = 0;
    // True when the solves read the matrix's values again.
    virtual bool keepsValues() const = 0;
    // Solves A x = b; x holds the starting guess on entry. False with error() on failure.
    virtual bool solve(const double* b, double* x) = 0;
    // Iterations of the last solve; none for a direct one.
    virtual int iterations() const { return 0; }
    const QString& error() const { return _error; }
    // After setMatrix failed on a singular matrix: the columns that the factorisation found
    // dependent on the others, in increasing order; empty when it cannot tell.
    const std::vector<int>& dependentColumns() const { return _dependentColumns; }

protected:
    bool fail(const QString& text, std::vector<int> dependentColumns = {})
    {
        _error = text;
        _dependentColumns = std::move(dependentColumns);
        return false;
    }

private:
    QString _error;
    std::vector<int> _dependentColumns;
};
