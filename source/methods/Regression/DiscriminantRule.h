#pragma once
// The normal classification rule of discriminant analysis: per class the mean of the variables,
// the inverse and log-determinant of its covariance (its own for the quadratic rule, the pooled
// within-class one for the linear rule) and a prior; the posterior class probabilities of an
// object, its most likely class and the entropy of its probabilities.

#include "velt_matrix.h"
#include "velt_vector.h"

#include <QVector>

struct ClassRule
{
    // The class's position among the classes handed in.
    int classIndex = -1;
    // Every training object of the class, complete or not.
    int size = 0;
    velt_vector mean;
    velt_matrix inverse;
    double logDeterminant = 0.0;
    double prior = 0.0;
    // The pooled inverse times the mean; linear rule only.
    velt_vector linear;
};

struct DiscriminantRule
{
    int variables = 0;
    bool pooled = false;
    // The classes that could be kept, in class order.
    QVector<ClassRule> classes;
};

struct ClassSample
{
    // One row per complete training object of the class.
    velt_matrix rows;
    // Every training object of the class, complete or not.
    int size = 0;
};

// For the quadratic rule a class is kept when it has more complete objects than variables and a
// covariance matrix that is positive definite; for the linear rule when it has a complete object.
// The others are listed in skipped. Covariances take divisor n - 1 from centred values; the pooled
// matrix weighs class k by size_k - 1 (classes of one complete object adding nothing) and must be
// positive definite, else no class is kept. Priors are 1/G, or size_k over the kept
// classes' total.
DiscriminantRule FitDiscriminantRule(const QVector<ClassSample>& samples, bool equalPriors, bool pooled,
                                     QVector<int>& skipped);

struct ClassAssignment
{
    // Position in the rule's classes; -1 when no class has a finite score.
    int best = -1;
    double probability = 0.0;
    double entropy = 0.0;
};

// The scores -(v ln 2pi + q_k + L_k) / 2 + ln prior_k of x (v values), q_k the squared Mahalanobis
// distance to the class mean; into scores, one per class.
void ClassScores(const DiscriminantRule& rule, const double* x, double* scores);

// The class of the largest score (the earlier one on a tie; a score that is not finite never
// wins), its posterior probability and the entropy of the posteriors over ln G (0 for one
// class), all from the scores less the largest so that far objects do not underflow. The
// posteriors go to posteriors when given (G values).
ClassAssignment AssignClass(const double* scores, int classCount, double* posteriors = nullptr);
