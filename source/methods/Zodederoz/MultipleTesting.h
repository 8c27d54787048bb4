#pragma once
// Which of a set of p values are significant at a level alpha, with or without a correction for
// testing many objects at once.

#include <QString>
#include <QVector>

class MultipleTesting
{
public:
    enum Correction {
        None,
        // Step-up over the ordered p values (Hochberg's procedure).
        ExtendedSimes,
        // False discovery rate (Benjamini and Hochberg's procedure).
        FalseDiscoveryRate
    };

    // "None", "Extended Simes" or "FDR"; any other text gives no correction.
    static Correction FromText(const QString& text);

    // One flag per p value, in the same order. All comparisons are strict.
    static QVector<bool> Significant(const QVector<double>& p, double alpha, Correction correction);

private:
    // Positions of the p values in ascending order, equal values in their given order.
    static QVector<int> AscendingOrder(const QVector<double>& p);
};
