#pragma once
// The start and end of a time range edited in a geography's time format: one page per format in a
// stack (dates, times of day, dates and times, plain numbers), the page of the format shown. Only
// that page is read; the others keep what they showed. A dialog may add rows below the two.

#include "TimeAPI.h"

#include <QObject>

class QAbstractSpinBox;
class QGridLayout;
class QStackedWidget;
class QWidget;

class TimeRangePages : public QObject
{
    Q_OBJECT

public:
    // The object names of the start and end editor of each format's page.
    using EditorNames = const char* const[4][2];

    // The stack is made as a child of the parent, page 0 shown.
    TimeRangePages(QWidget* parent, EditorNames& names);

    QStackedWidget* Stack() const { return mStack; }
    // Shows the format's page with the range in its editors; false for a format that is none of
    // the four.
    bool Show(TimeFormat format, qint64 start, qint64 end);
    // The range the format's page shows, dates from the midnight of their day; false for a format
    // that is none of the four.
    bool Read(TimeFormat format, qint64& start, qint64& end) const;
    QAbstractSpinBox* StartEditor(TimeFormat format) const;
    QAbstractSpinBox* EndEditor(TimeFormat format) const;
    // The page's grid: the start in row 0, the end in row 1, labels in column 0.
    QGridLayout* Grid(TimeFormat format) const;

private:
    static bool Known(TimeFormat format) { return format >= DateOnly && format <= PlainNumber; }
    static void Put(QAbstractSpinBox* editor, TimeFormat format, qint64 time);
    static qint64 Take(const QAbstractSpinBox* editor, TimeFormat format);

    QStackedWidget* mStack;
    QAbstractSpinBox* mEditors[4][2] = {};
    QGridLayout* mGrids[4] = {};
};
