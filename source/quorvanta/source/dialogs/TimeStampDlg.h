#pragma once
// Asks for one time stamp in a geography's time format: start, end and whether each bound is
// inclusive. A start after the end, or neighbouring integer bounds that are both exclusive, are
// refused; a stamp overlapping one of the stamps already in use is accepted only after a question.

#include "TimeAPI.h"
#include "TimeStamp.h"

#include <QDialog>
#include <QList>

class QAbstractSpinBox;
class QCheckBox;
class QStackedWidget;

class TimeStampDlg : public QDialog
{
    Q_OBJECT

public:
    TimeStampDlg(TimeFormat format, const QString& title, const TimeStamp& initial);

    // The stamp entered; the empty stamp until the dialog was accepted.
    TimeStamp mTimeStamp;
    TimeFormat mTimeFormat;
    // Stamps already in use, asked about when the new one overlaps them.
    QList<TimeStamp> mExistingTimeStamps;

public slots:
    virtual void on_helpButton_clicked();
    void accept() override;

private:
    struct Bounds
    {
        QAbstractSpinBox* start = nullptr;
        QCheckBox* includeStart = nullptr;
        QAbstractSpinBox* end = nullptr;
        QCheckBox* includeEnd = nullptr;
    };
    void BuildPages();
    void Show(const TimeStamp& stamp);
    qint64 Read(QAbstractSpinBox* editor) const;

    QStackedWidget* mWidgetStack;
    Bounds mPages[4];
};
