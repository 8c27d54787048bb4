#pragma once
// The per-subject algebra of the mixed-model kernels: small dense matrices, and the products of a
// subject's inverse covariance V^-1 = (Z G Z' + W)^-1 with its designs and residual, formed by the
// Woodbury identity in the form that needs no G^-1, so that a subject of n observations costs
// O(n q (p + q)) and no n x n matrix is ever formed. Subjects are worked out on the thread pool
// and their terms summed in subject order by the callers, so results do not depend on the
// number of threads.

#include "MixedModelData.h"
#include "PluginError.h"

#include <QtConcurrent>

#include <numeric>
#include <string>
#include <vector>

#define MIXED_CHECK(condition)                                                               \
    do {                                                                                     \
        if (!(condition))                                                                    \
            throw velt_error(std::string("\"" #condition "\"\n(MixedModelRegression, line ") \
                                 + std::to_string(__LINE__) + ")",                           \
                             std::string());                                                 \
    } while (false)

// The helpers live in their own namespace: other parts of the plug-in have small matrices of their own.
namespace mixed {

// Row-major dense matrix for the small per-subject products.
struct Dense
{
    Dense() = default;
    Dense(int r, int c, double value = 0.0) : rows(r), cols(c), v(size_t(r) * size_t(c), value) {}
    double& operator()(int i, int j) { return v[size_t(i) * size_t(cols) + size_t(j)]; }
    double operator()(int i, int j) const { return v[size_t(i) * size_t(cols) + size_t(j)]; }
    int rows = 0;
    int cols = 0;
    std::vector<double> v;
};

Dense DenseOf(const velt_matrix& m);
velt_matrix MatrixOf(const Dense& d);
Dense Multiply(const Dense& a, const Dense& b);
// a' b
Dense TransposeMultiply(const Dense& a, const Dense& b);
Dense Transpose(const Dense& a);
Dense Add(const Dense& a, const Dense& b, double factor = 1.0);
double Trace(const Dense& a);
// tr(a b) without forming the product.
double TraceOfProduct(const Dense& a, const Dense& b);
// The rows r0.. and columns c0.. of a block of m.
Dense Block(const Dense& m, int r0, int c0, int rows, int cols);
// Solves a X = b by Gaussian elimination with partial pivoting; false for a singular a. The
// logarithm of |det a| comes back when asked for.
bool SolveDense(const Dense& a, const Dense& b, Dense& x, double* logAbsDet = nullptr);
bool InvertDense(const Dense& a, Dense& inverse);

// Which products a subject's terms hold beyond the first-order ones.
enum SubjectProducts { FirstOrder = 0, Squares = 1, Weighted = 2 };

// The products of one subject with B = [X Z r] (k = p + q + 1 columns; r = y - X beta, or y when
// no beta is given): m1 = B'V^-1 B, and when asked m2 = B'V^-2 B, m3 = B'V^-3 B,
// m2w = B'V^-1 W V^-1 B, m3w = B'V^-1 W V^-1 W V^-1 B with the traces of V^-2 and (V^-1 W)^2.
struct SubjectTerms
{
    bool ok = false;
    int n = 0;
    double logDet = 0.0; // log |det V|
    Dense m1, m2, m3, m2w, m3w;
    double traceV2 = 0.0;
    double traceVW2 = 0.0;
};

// Blocks of a k x k product for designs of p fixed and q random columns.
struct TermBlocks
{
    int p;
    int q;
    Dense XX(const Dense& m) const { return Block(m, 0, 0, p, p); }
    Dense XZ(const Dense& m) const { return Block(m, 0, p, p, q); }
    Dense ZZ(const Dense& m) const { return Block(m, p, p, q, q); }
    Dense Xr(const Dense& m) const { return Block(m, 0, p + q, p, 1); }
    Dense Zr(const Dense& m) const { return Block(m, p, p + q, q, 1); }
    double rr(const Dense& m) const { return m(p + q, p + q); }
};

// The totals of the fixed part: sum X'V^-1 X, sum r'V^-1 r and the number of observations.
struct FixedTotals
{
    explicit FixedTotals(int p) : XVX(p, p) {}
    void Add(const SubjectTerms& t, const TermBlocks& blocks);
    Dense XVX;
    double Q = 0.0;
    int N = 0;
};

// b = G Z'V^-1 r of the subject.
velt_vector RandomCoefficientsOf(const Dense& G, const SubjectTerms& t, const TermBlocks& blocks);

SubjectTerms ComputeSubjectTerms(const MixedModelSubjects& subjects, int subject, const Dense& G,
                                 const velt_vector* beta, int products);

// Terms of every subject, worked out on the thread pool, in subject order.
std::vector<SubjectTerms> ComputeAllSubjectTerms(const MixedModelSubjects& subjects, const Dense& G,
                                                 const velt_vector* beta, int products);

// Runs work(i) for every subject on the thread pool; work writes only its own subject's results.
template <class Work>
void ForEachSubject(int subjectCount, const Work& work)
{
    std::vector<int> order(size_t(std::max(subjectCount, 0)));
    std::iota(order.begin(), order.end(), 0);
    QtConcurrent::blockingMap(order, [&work](int i) { work(i); });
}

// True when the progress dialog is up and the user pressed cancel.
bool MixedModelCancelled();

} // namespace mixed
