#pragma once
// A path picked with a "Set" button (type code 11 for all three kinds): the read-only field
// takes a path only from the dialog, a stored value or a preset. The subclasses open the folder,
// open-file or save-file dialog.

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"

class QLineEdit;
class QPushButton;

class PARAMETER_WIDGETS_EXPORT FileLocationParameter : public CustomMethodParameter
{
    Q_OBJECT
    Q_PROPERTY(QString filterString READ getFilterString WRITE setFilterString)

public:
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    bool isValid() override;
    void setParameterVisible(bool visible) override;
    void applyPreset(const MethodParameter& preset) override;
    // Puts the path into the field while the field is enabled; announces nothing.
    virtual void setValue(const QString& path);

    QString getFilterString() const { return filterString; }
    QLineEdit* pathField() const { return mPath; }
    QPushButton* browseButton() const { return mButton; }

public slots:
    void setFilterString(const QString& filter) { filterString = filter; }

protected slots:
    virtual void buttonClicked();

protected:
    explicit FileLocationParameter(QWidget* parent);

    // The subclass's dialog; an empty text when the user cancelled.
    virtual QString askForPath() = 0;

    QString filterString = QStringLiteral("*.txt");

private:
    QLineEdit* mPath;
    QPushButton* mButton;
};
