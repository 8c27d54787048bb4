/*
 * Holds a path in a read-only line edit that the user fills through a button and the dialog behind
 * askForPath. The path can also come from a preset or a saved element. An empty path means no
 * value and makes the parameter invalid.
 */
#include "FileLocationParameter.h"

#include "ParameterText.h"

#include <QBoxLayout>
#include <QDomElement>
#include <QLineEdit>
#include <QPushButton>

FileLocationParameter::FileLocationParameter(QWidget* parent) : CustomMethodParameter(parent)
{
    mType = 11;
    createRow()->addStretch();
    mPath = new QLineEdit(this);
    mPath->setReadOnly(true);
    mRowLayout->addWidget(mPath);
    mRowLayout->addSpacing(10);
    mButton = new QPushButton(QStringLiteral("Set"), this);
    mRowLayout->addWidget(mButton);
    setParName(QStringLiteral("File location"));
    connect(mButton, &QPushButton::clicked, this, &FileLocationParameter::buttonClicked);
}

// Emits no parameterChanged, unlike the button and restoreValue; a disabled field keeps its path.
void FileLocationParameter::setValue(const QString& path)
{
    if (mPath->isEnabled())
        mPath->setText(path);
}

void FileLocationParameter::applyPreset(const MethodParameter& preset) { setValue(preset.text); }

void FileLocationParameter::buttonClicked()
{
    const QString path = askForPath();
    // A cancelled dialog gives an empty path; the previous one is then kept and nothing is
    // announced.
    if (path.isEmpty())
        return;
    mPath->setText(path);
    emit parameterChanged(this);
}

bool FileLocationParameter::restoreValue(const QDomElement& element)
{
    // A disabled field is skipped, yet reported as restored, so that it does not count as a
    // failure.
    if (!mPath->isEnabled())
        return true;
    mPath->setText(element.attribute(QStringLiteral("value")));
    emit parameterChanged(this);
    return true;
}

MethodParameter FileLocationParameter::getMethodParameter() { return textValue(mPath->text()); }

QString FileLocationParameter::getValueString()
{
    return mPath->text().isEmpty() ? ParameterText::Unspecified() : mPath->text();
}

bool FileLocationParameter::isValid() { return !mPath->text().isEmpty(); }

void FileLocationParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    mPath->setVisible(visible);
    mButton->setVisible(visible);
}
