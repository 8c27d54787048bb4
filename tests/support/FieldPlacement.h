#pragma once
// Where a parameter widget shows its field against its name, in the coordinates of the view a
// page is scrolled in: beside the name on its line, right under it, or elsewhere.

#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <string>

namespace FieldPlacement {

// The control the user types or picks in: the first shown child that takes the keyboard.
inline QWidget* Field(QWidget* parameter)
{
    for (QWidget* child : parameter->findChildren<QWidget*>())
        if (child->isVisible() && (child->focusPolicy() & Qt::TabFocus))
            return child;
    return nullptr;
}

inline QLabel* Name(QWidget* parameter) { return parameter->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly); }

inline QRect In(QWidget* widget, QWidget* view) { return QRect(widget->mapTo(view, QPoint(0, 0)), widget->size()); }

enum class Placed { Beside, Under, Elsewhere };

// Beside: on the name's line, to its right; under: from the name's left edge, a few pixels below.
inline Placed Of(const QRect& name, const QRect& field)
{
    if (field.left() > name.right() && field.top() <= name.center().y() && field.bottom() >= name.center().y())
        return Placed::Beside;
    if (field.left() == name.left() && field.top() > name.bottom() && field.top() - name.bottom() <= 8)
        return Placed::Under;
    return Placed::Elsewhere;
}

inline const char* Text(Placed placed)
{
    return placed == Placed::Beside ? "beside" : placed == Placed::Under ? "under" : "elsewhere";
}

inline std::string Describe(const QRect& rect)
{
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

} // namespace FieldPlacement
