#pragma once
// A row of controls that wraps onto further rows where its width does not hold them all, each item
// at its size hint, so that a narrow page shows every control whole instead of cutting the last
// ones off; the height it needs follows from the width it is given.

#include <QLayout>
#include <QList>

class WrappingRowLayout : public QLayout
{
public:
    explicit WrappingRowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~WrappingRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return mItems.size(); }
    QLayoutItem* itemAt(int index) const override { return mItems.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in the rectangle, or only measures when told; the height used.
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> mItems;
    int mSpacing;
};
