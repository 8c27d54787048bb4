#pragma once
// The four strips around a graph's canvas: each paints itself through its graph's axis painter
// for its side and takes its minimum size from the graph's size operation for that side.

#include <QSize>
#include <QWidget>

class MGraphWidget;

class GraphAxisStrip : public QWidget
{
public:
    enum Side { Top, Left, Right, Bottom };

    GraphAxisStrip(MGraphWidget* graph, Side side);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MGraphWidget* mGraph;
    Side mSide;
};

class topGraphWidget : public GraphAxisStrip
{
public:
    explicit topGraphWidget(MGraphWidget* graph) : GraphAxisStrip(graph, Top) {}
};

class leftGraphWidget : public GraphAxisStrip
{
public:
    explicit leftGraphWidget(MGraphWidget* graph) : GraphAxisStrip(graph, Left) {}
};

class rightGraphWidget : public GraphAxisStrip
{
public:
    explicit rightGraphWidget(MGraphWidget* graph) : GraphAxisStrip(graph, Right) {}
};

class bottomGraphWidget : public GraphAxisStrip
{
public:
    explicit bottomGraphWidget(MGraphWidget* graph) : GraphAxisStrip(graph, Bottom) {}
};
