#pragma once
// The project tree of a started main window, fed by geographies and datasets made as the import
// commands make them; with helpers that click, answer boxes and write the tree out as text.

#include "MVectorDataSource.h"
#include "ModalAnswerer.h"
#include "PathLevels.h"
#include "ProgramGeographies.h"
#include "ShellFixture.h"
#include "dataview/MDataSetItem.h"
#include "dataview/MDataView.h"
#include "dataview/MDataViewFolderItem.h"
#include "dataview/MGeographyItem.h"
#include "geography/MGeoVectorData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) { *out << texts.join(QLatin1Char('|')).toStdString(); }

class DataViewFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        view = controller->GetDataView();
        ASSERT_NE(view, nullptr);
        view->parentWidget()->show();
        view->parentWidget()->resize(300, 600);
    }

    int AddGeography(const QString& name, ProgramGeographies::Kind kind = ProgramGeographies::Polygons)
    {
        return geographies.AddVector(*controller, kind, name);
    }

    MVectorDataSource* Source(int geography)
    {
        return controller->GetVectorGeography(geography)->GetVectorDataSource();
    }

    // A dataset of the geography's three objects holding 1, 2, 3 (or "a", "b", "c" for text), not
    // yet announced.
    DataId MakeDataset(int geography, const QString& name, const QList<MDataset::pathLevel>& path = {},
                       DataType type = DataTypeCode::Decimal)
    {
        MVectorDataSource* source = Source(geography);
        const int id = source->NewVectorDataset(name, type, MVectorDataset::TimeSlice, 1, path);
        const TimeStamp stamp(0, 100, true, true);
        if (type == DataTypeCode::Text)
            source->AddTimeSliceValues(id, 0, stamp, QVector<QString> { "a", "b", "c" }, {}, true, true);
        else if (type == DataTypeCode::Integer)
            source->AddTimeSliceValues(id, 0, stamp, QVector<int> { 1, 2, 3 }, {}, true, true);
        else
            source->AddTimeSliceValues(id, 0, stamp, QVector<double> { 1, 2, 3 }, {}, true, true);
        return DataId(id);
    }

    DataId AddDataset(int geography, const QString& name, const QList<MDataset::pathLevel>& path = {},
                      DataType type = DataTypeCode::Decimal)
    {
        const DataId id = MakeDataset(geography, name, path, type);
        Source(geography)->AnnounceNewDataset(id, false);
        return id;
    }

    MGeographyItem* GeographyItem(int geography) const
    {
        return view->FindGeographyItem(controller->GetGeography(geography));
    }

    // "name(child,child)" with a kind letter before each name: g geography, f folder, d dataset.
    static QString Outline(QTreeWidgetItem* item)
    {
        const char kinds[] = { 'g', 'd', 'f' };
        QString text = QChar::fromLatin1(kinds[MDataViewItem::Of(item)->GetKind()]) + QLatin1Char(':') + item->text(0);
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << Outline(item->child(i));
        return children.isEmpty() ? text : text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    }

    QString Outline() const
    {
        QStringList tops;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            tops << Outline(view->topLevelItem(i));
        return tops.join(QLatin1Char(' '));
    }

    std::string Path(DataId id)
    {
        QList<MDataset::pathLevel> path;
        controller->GetGeography(id.GeoId())->GetDataSource()->GetHierarchyPath(id, path);
        return Levels(path);
    }

    // A click on the item's text, as the user gives it.
    void Click(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        view->scrollToItem(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualItemRect(item).center());
    }

    QPoint Centre(QTreeWidgetItem* item) const { return view->visualItemRect(item).center(); }

    // Runs the action while the given function answers each box or dialog that it opens.
    static int Answering(const std::function<void(QWidget*)>& answer, const std::function<void()>& action)
    {
        ModalAnswerer answerer(answer);
        action();
        return answerer.Count();
    }

    // Answers message boxes with the button of that text and records their texts.
    std::function<void(QWidget*)> Press(const QString& button)
    {
        return [this, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                modal->close();
                return;
            }
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text().remove(QLatin1Char('&')) == button)
                    candidate->click();
        };
    }

    // Answers an input dialog with the text (recording what it proposed), or cancels it.
    std::function<void(QWidget*)> Type(const QString& text, bool accept = true)
    {
        return [this, text, accept](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            if (!dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                    box->accept();
                }
                return;
            }
            proposals << dialog->windowTitle() + QStringLiteral("|") + dialog->labelText() + QStringLiteral("|")
                             + dialog->textValue();
            dialog->setTextValue(text);
            accept ? dialog->accept() : dialog->reject();
        };
    }

    // Opens the item's context menu with a right click and returns its entries: texts in order,
    // "-" for a separator, a submenu as "text[entries]", a disabled entry with a trailing "~".
    // The chosen entry, when given, is then triggered as the user would click it.
    QStringList Menu(QTreeWidgetItem* item, const QString& choose = QString())
    {
        QStringList entries;
        view->scrollToItem(item);
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000))
                return;
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            entries = Entries(menu);
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions())
                if (!choose.isEmpty() && action->text() == choose)
                    chosen = action;
            if (chosen)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
            else
                menu->close();
        });
        const QPoint at = Centre(item);
        // The right button selects the item under it before the menu opens.
        QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        QCoreApplication::processEvents();
        return entries;
    }

    static QStringList Entries(QMenu* menu)
    {
        QStringList entries;
        for (QAction* action : menu->actions()) {
            QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
            if (action->menu())
                text += QLatin1Char('[') + Entries(action->menu()).join(QLatin1Char(',')) + QLatin1Char(']');
            if (!action->isEnabled())
                text += QLatin1Char('~');
            entries << text;
        }
        return entries;
    }

    ProgramGeographies geographies;
    MDataView* view = nullptr;
    QStringList boxes;
    QStringList proposals;
};
