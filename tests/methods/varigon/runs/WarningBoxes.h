#pragma once
// Answers every message box a method opens as the user would, with OK, and keeps the last one's
// "title/text" for the test to compare.

#include "ModalAnswerer.h"

#include <QMessageBox>
#include <QString>

class WarningBoxes
{
public:
    WarningBoxes()
        : mAnswerer([this](QWidget* dialog) {
              if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                  mLast = box->windowTitle() + QLatin1Char('/') + box->text();
                  box->accept();
              }
          })
    {
    }
    const QString& Last() const { return mLast; }

private:
    QString mLast;
    ModalAnswerer mAnswerer;
};
