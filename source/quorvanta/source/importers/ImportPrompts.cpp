/*
 * Supplies the default warning and question boxes as replaceable function objects.
 */
#include "importers/ImportPrompts.h"

#include <QMessageBox>

namespace {
QMessageBox::StandardButton Box(const QString& title, const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::Warning, title, text, buttons);
    // Otherwise Qt would guess the format and could render file text as HTML.
    box.setTextFormat(Qt::PlainText);
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

std::function<void(const QString&, const QString&)> ImportPrompts::warning =
    [](const QString& title, const QString& text) { Box(title, text, QMessageBox::Ok); };

std::function<bool(const QString&, const QString&)> ImportPrompts::question =
    [](const QString& title, const QString& text) {
    // Closing the box without choosing counts as Cancel.
    return Box(title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
};
