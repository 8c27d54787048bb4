#pragma once
// An integer validator for counts within a range that puts the last acceptable text back when
// editing ends on an unacceptable one, so that a field always commits a count in its range. The
// lower bound is the text to fall back to before any acceptable one was seen.

#include <QIntValidator>

class notJustAnotherIntValidator : public QIntValidator
{
public:
    notJustAnotherIntValidator(int bottom, int top, QObject* parent);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    mutable QString mLastAcceptable;
};
