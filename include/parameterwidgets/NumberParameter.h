#pragma once
// What the integer and decimal parameters share: a line editor, a default text, a range text
// that restricts the value and explains it in the tool tip, and up to four ordering relations to
// parameters of the same kind in the panel. A value that breaks a rule reads as a red message.
// The editor keeps whatever is typed; a text that is no number of the kind, or a value that breaks
// a rule, is marked in the editor with the reason and the range in its tool tip, and is invalid.

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"

class QLineEdit;
class QValidator;

class PARAMETER_WIDGETS_EXPORT NumberParameter : public CustomMethodParameter
{
    Q_OBJECT
    Q_PROPERTY(QString defaultValueStr READ getDefaultValueStr WRITE setDefaultValue)
    Q_PROPERTY(QString rangeString READ getRangeString WRITE setRangeString)
    Q_PROPERTY(int LTEParameter MEMBER LTEParameter WRITE setLTEParameter)
    Q_PROPERTY(int GTEParameter MEMBER GTEParameter WRITE setGTEParameter)
    Q_PROPERTY(int LTParameter MEMBER LTParameter WRITE setLTParameter)
    Q_PROPERTY(int GTParameter MEMBER GTParameter WRITE setGTParameter)

public:
    QString getDefaultValueStr() const { return defaultValueStr; }
    QString getRangeString() const { return rangeString; }
    QLineEdit* editor() const { return mEditor; }

    bool isValid() override;
    void setParameterVisible(bool visible) override;
    void otherParameterChanged(CustomMethodParameter* other) override;
    void setInfo(const QString& text) override;

public slots:
    void setDefaultValue(const QString& text);
    void setRangeString(const QString& text);
    void setLTEParameter(int id) { LTEParameter = id; }
    void setGTEParameter(int id) { GTEParameter = id; }
    void setLTParameter(int id) { LTParameter = id; }
    void setGTParameter(int id) { GTParameter = id; }

protected slots:
    virtual void editingFinished();
    void textChanged(const QString& text);

protected:
    NumberParameter(QWidget* parent, int typeCode);

    // Reads the range text into the widget's intervals; false when the text is malformed.
    virtual bool readRange(const QString& text) = 0;
    // The editor's number; 0 when it is no number.
    virtual double editorNumber() const = 0;
    // Whether the value lies in one of the intervals (or there are none).
    virtual bool inRange() const = 0;
    // A parameter of the same kind, whose value the relations compare with.
    virtual bool isSameKind(CustomMethodParameter* other) const = 0;
    // Why the text, which is not empty, is no number of the kind, in plain words.
    virtual QString notANumber(const QString& text) const = 0;
    // The message of the first broken relation; empty when none is broken.
    QString brokenRelation();
    // The validator of the kind's number form. It judges the text without sitting on the editor,
    // which would drop refused keys silently and put back an older text when editing ends.
    void setNumberForm(QValidator* form) { mNumberForm = form; }
    // Whether the editor's text has the full form of a number of the kind.
    bool holdsNumber() const;

    QLineEdit* mEditor = nullptr;
    QString defaultValueStr;
    QString rangeString;
    int LTEParameter = -1;
    int GTEParameter = -1;
    int LTParameter = -1;
    int GTParameter = -1;

private:
    // The related parameter when the relation counts: same kind, enabled and shown.
    NumberParameter* related(int id);
    // The index of the first broken relation and its parameter; -1 when none is broken.
    int brokenRule(NumberParameter** other);
    // Why the value is refused, in plain words; empty when it is valid.
    QString refusal();
    // Marks a refused value in the editor; the editor's tool tip gives the reason and the range.
    void showRefusal();

    QValidator* mNumberForm = nullptr;
    bool mRangeReads = false;
};
