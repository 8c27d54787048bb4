#include "TrustRegionStep.h"

#include "ApplicationAPI.h"
#include "MatrixAPI.h"
#include "MixedModelAlgebra.h"
#include "VELT_Progress.h"

#include <algorithm>
#include <cmath>

namespace {

bool Cancelled() { return VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled(); }

double Norm(const velt_vector& v)
{
    double s = 0.0;
    for (int i = 0; i < v.size(); ++i)
        s += v[i] * v[i];
    return std::sqrt(s);
}

} // namespace

bool TrustRegionStep(const velt_matrix& A, const velt_vector& b, double delta, double rtol, int itmax, double& par,
                     double& f, velt_vector& x, int& info, bool& onBoundary, char& failed)
{
    const int n = A.cols();
    onBoundary = false;
    double anorm = 0.0, bnorm = 0.0;
    QVector<double> d(n), e(n);
    for (int j = 0; j < n; ++j) {
        d[j] = A(j, j);
        double s = 0.0;
        for (int k = 0; k < n; ++k)
            s += std::fabs(A(j, k));
        anorm = std::max(anorm, s);
        e[j] = s - std::fabs(d[j]);
        bnorm += b[j] * b[j];
    }
    bnorm = std::sqrt(bnorm);
    // Worked case: A = diag(2, -1), |b| = 5 and delta = 1 give pars = 1, parl = max(0, 5 - 2, 1) =
    // 3 and paru = 5 + 1 = 6, so the starting par is clamped into 3 to 6.
    double pars = -anorm, parl = -anorm, paru = -anorm;
    for (int j = 0; j < n; ++j) {
        pars = std::max(pars, -d[j]);
        parl = std::max(parl, d[j] + e[j]);
        paru = std::max(paru, e[j] - d[j]);
    }
    parl = std::max({ 0.0, bnorm / delta - parl, pars });
    paru = std::max(0.0, bnorm / delta + paru);
    par = std::min(std::max(par, parl), paru);
    paru = std::max(paru, (1.0 + rtol) * parl);
    // With no iterations allowed the call still succeeds: par holds the clamped start, info stays
    // 0, and x and f are not written.
    info = 0;
    if (itmax < 1)
        return true;
    // No linear term: the origin is stationary, and the Newton correction below would divide by 0.
    if (bnorm == 0.0) {
        x = velt_vector(n);
        f = 0.0;
        info = 1;
        return true;
    }

    double parf = par;
    velt_vector xk, candidate;
    double fk = 0.0, fCandidate = 0.0;
    bool useCandidate = false;
    for (int iteration = 0; iteration < itmax; ++iteration) {
        // A shift at or below pars may leave the matrix indefinite, so par restarts at the
        // geometric mean of the bounds, but at least 0.001 paru: 1 and 4 give 2. Two zero bounds
        // make the ratio NaN and par 0.
        if (par <= pars && paru >= 0.0) {
            const double ratio = parl / paru;
            par = (std::isnan(ratio) ? 0.001 : std::max(std::sqrt(ratio), 0.001)) * paru;
        }
        velt_matrix shifted(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                shifted(i, j) = A(i, j) + (i == j ? par : 0.0);
        velt_matrix R;
        if (VELT_Upper_Cholesky(shifted, R) != 0)
            return false;
        parf = par;
        const velt_matrix Rt = ~R;
        MIXED_CHECK(Rt.cols() == b.size());
        velt_vector w;
        if (!VELT_SolveMatrixEquation(Rt, b, w, false)) {
            VELT_AddToLog(QStringLiteral("<b>Method error:</b>Trust region The optimization failed so calculation was "
                                         "terminated.  We apologize for any inconvenience."));
            return false;
        }
        if (!VELT_SolveMatrixEquation(R, w, xk, true)) {
            VELT_AddToLog(QStringLiteral("<b>Method error:</b>Trust region optimization failed so calculation was "
                                         "terminated.  We apologize for any inconvenience."));
            return false;
        }
        const double xnorm = Norm(xk);
        const double rxnorm2 = Norm(w) * Norm(w);
        fk = -0.5 * (par * xnorm * xnorm + rxnorm2);
        onBoundary = std::fabs(xnorm - delta) <= rtol * delta;
        if (onBoundary || (std::fabs(par) < 1e-10 && xnorm < (1.0 + rtol) * delta))
            info = 1;

        velt_matrix U, V;
        velt_diagonal_matrix S;
        if (!VELT_SVD(shifted, U, V, S, false)) {
            failed = 1;
            return false;
        }
        const double smin = S(n - 1);
        velt_vector z(n);
        for (int k = 0; k < n; ++k)
            z[k] = V(n - 1, k);
        // The shifted matrix is positive definite here, so smin is the smallest eigenvalue of A
        // plus par, and par - smin is the shift at which it turns singular.
        pars = std::max(pars, par - smin);

        // Reset on each pass, since a candidate belongs to the shift it was built from.
        useCandidate = false;
        if (xnorm < delta) {
            double prod = 0.0;
            for (int k = 0; k < n; ++k)
                prod += z[k] * xk[k];
            const double sigma = prod > 0.0 ? 1.0 : -1.0;
            const double t = delta * delta - xnorm * xnorm;
            // The root of |xk + alpha z| = delta with the smaller magnitude, written so that the
            // denominator adds terms of equal sign and does not cancel. For delta = 5, |xk| = 3
            // and prod = 0, t is 16 and alpha is -4: 9 + 16 = 25.
            const double alpha = t / (prod + sigma * std::sqrt(prod * prod + t));
            const double delta2 = delta * delta;
            // Equivalent to fCandidate < fk, so the step to the boundary is kept only when it
            // lowers q.
            if (alpha * alpha * smin / delta2 + par * xnorm * xnorm / delta2 < par) {
                useCandidate = true;
                candidate = velt_vector(n);
                for (int k = 0; k < n; ++k)
                    candidate[k] = xk[k] + alpha * z[k];
                fCandidate = 0.5 * alpha * alpha * smin - 0.5 * rxnorm2 - 0.5 * delta2 * par;
            }
            if (0.5 * alpha * alpha * smin / delta2 < rtol * (1.0 - 0.5 * rtol) * (rxnorm2 / delta2 + par))
                info = 1;
        }

        velt_vector v;
        if (!VELT_SolveMatrixEquation(Rt, xk, v, false))
            return false;
        if (Cancelled()) {
            failed = 1;
            return false;
        }
        const double vnorm = Norm(v);
        // Newton's correction for 1/|x| = 1/delta: positive when the step is too long, negative
        // when too short.
        const double parc = (xnorm / delta - 1.0) * xnorm * xnorm / (vnorm * vnorm);

        // The step shortens as par grows, so a step that is too long makes par a lower bound and
        // one that is too short an upper bound.
        if (xnorm > delta)
            parl = std::max(parl, par);
        if (xnorm < delta)
            paru = std::min(paru, par);
        paru = std::max(paru, (1.0 + rtol) * pars);
        parl = std::max(parl, pars);

        if (info != 0)
            break;
        if (iteration == itmax - 1)
            info = 4;
        if (paru <= (1.0 + 0.5 * rtol) * pars)
            info = 3;
        // Later tests override earlier ones: a zero upper bound reports 2 even on the last
        // iteration.
        if (paru == 0.0)
            info = 2;
        if (info != 0)
            break;
        par = std::max(parl, par + parc);
        if (Cancelled()) {
            failed = 1;
            return false;
        }
    }
    par = parf;
    if (useCandidate) {
        x = candidate;
        f = fCandidate;
    } else {
        x = xk;
        f = fk;
    }
    return true;
}
