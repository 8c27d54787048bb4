#pragma once
// Which tick labels of an axis are written, so that no two overprint: the first and the last
// always (the last left out only when it would meet the first), each other one, in order, only
// where it keeps a gap from the label written before it and from the last. Every tick is still
// drawn; only its label may be left out where the axis is too short for all of them.

#include <QVector>

class TickLabelSpacing
{
public:
    // Pixels kept free between two written labels.
    static constexpr int kGap = 4;

    // One span per label along the axis, [low, high] in pixels, in tick order.
    struct Span
    {
        int low;
        int high;
    };

    static QVector<bool> Written(const QVector<Span>& labels);

    // The labels that are written, in order; spanOf gives a label's span along the axis.
    template <class Label, class SpanOf>
    static QVector<Label> Kept(const QVector<Label>& labels, SpanOf spanOf)
    {
        QVector<Span> spans;
        for (const Label& label : labels)
            spans.append(spanOf(label));
        const QVector<bool> written = Written(spans);
        QVector<Label> kept;
        for (int i = 0; i < labels.size(); ++i)
            if (written.at(i))
                kept.append(labels.at(i));
        return kept;
    }
};
