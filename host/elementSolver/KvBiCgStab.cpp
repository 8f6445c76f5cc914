/*
 * Runs right-preconditioned BiCGSTAB with member work vectors that are resized on each solve and
 * reused across solves. Residuals are compared as squared norms, so no square roots are taken. A
 * near-zero rho triggers restart, which recomputes the true residual and makes it the new shadow
 * vector r0.
 */
#include "KvBiCgStab.h"

#include "KvIlu0.h"
#include "KvRowMatrix.h"

#include <cmath>
#include <limits>

namespace {
double dot(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}
}

double KvBiCgStab::restart(const KvRowMatrix& A, const double* b, const double* x)
{
    A.multiply(x, _r.data());
    for (std::size_t i = 0; i < _r.size(); ++i)
        _r[i] = b[i] - _r[i];
    _r0 = _r;
    return dot(_r, _r);
}

KvBiCgStab::Result KvBiCgStab::solve(const KvRowMatrix& A, const KvIlu0& M, const double* b, double* x,
                                     double tolerance, int maxIterations)
{
    const std::size_t n = std::size_t(A.size());
    for (std::vector<double>* v : {&_r, &_r0, &_s, &_t, &_y, &_z})
        v->resize(n);
    _p.assign(n, 0.0);
    _v.assign(n, 0.0);
    double bb = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        bb += b[i] * b[i];
    // Squared target: r.r <= tol^2 b.b; when b is zero the test becomes absolute, ||r|| <= tol.
    const double threshold = tolerance * tolerance * (bb > 0.0 ? bb : 1.0);
    const double breakdown = std::numeric_limits<double>::epsilon() * std::numeric_limits<double>::epsilon();
    Result result;
    // With p and v zero and rho, alpha and omega at 1, the first pass gives p = r.
    double rr = restart(A, b, x), rho = 1.0, alpha = 1.0, omega = 1.0;
    double r0r0 = rr, r0r = rr;
    while (rr > threshold && result.iterations < maxIterations) {
        double rhoOld = rho;
        rho = r0r;
        if (std::abs(rho) < breakdown * r0r0) {
            // r has turned orthogonal to r0: start again from the true residual.
            rho = rhoOld = r0r0 = rr = restart(A, b, x);
            std::fill(_p.begin(), _p.end(), 0.0);
            std::fill(_v.begin(), _v.end(), 0.0);
            // Resetting these makes beta 1 and p = r again, as at the start.
            alpha = omega = 1.0;
        }
        const double beta = (rho / rhoOld) * (alpha / omega);
        for (std::size_t i = 0; i < n; ++i)
            _p[i] = _r[i] + beta * (_p[i] - omega * _v[i]);
        M.solve(_p.data(), _y.data());
        A.multiply(_y.data(), _v.data());
        alpha = rho / dot(_r0, _v);
        for (std::size_t i = 0; i < n; ++i)
            _s[i] = _r[i] - alpha * _v[i];
        M.solve(_s.data(), _z.data());
        A.multiply(_z.data(), _t.data());
        double tt = 0.0, ts = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            tt += _t[i] * _t[i];
            ts += _t[i] * _s[i];
        }
        omega = tt > 0.0 ? ts / tt : 0.0;
        rr = r0r = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // Right preconditioning lets x take the preconditioned directions y and z directly.
            x[i] += alpha * _y[i] + omega * _z[i];
            _r[i] = _s[i] - omega * _t[i];
            rr += _r[i] * _r[i];
            r0r += _r0[i] * _r[i];
        }
        ++result.iterations;
        // An overflowed or NaN residual ends the solve unconverged, with x already changed.
        if (!std::isfinite(rr))
            return result;
    }
    // Judged on the recurrence's residual, which is not recomputed from b - A x.
    result.converged = rr <= threshold;
    return result;
}
