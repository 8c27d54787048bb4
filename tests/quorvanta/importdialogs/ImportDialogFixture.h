#pragma once
// A running main window whose File > Import > Geography/data file is used as a user would: the
// dialog's buttons are clicked, its lists chosen and the nested dialogs answered by a script.
// Also ogrinfo's reading of the same files, the independent reference for what is imported.

#include "DateFieldKeys.h"
#include "DialogScript.h"
#include "MVectorDataSource.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "TestPaths.h"
#include "TimeAPI.h"
#include "geography/MGeoVectorData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

class ImportDialogFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        ProcessValues::lastFolder = folder.path();
    }

    // A copy of the fixture's files (every suffix) in the test's folder; the path with the suffix.
    QString Fixture(const QString& subfolder, const QString& name, const QString& suffix)
    {
        const QDir data((TestPaths::Data() + QStringLiteral("/")) + subfolder);
        for (const QString& file : data.entryList({ name + QStringLiteral(".*") }))
            QFile::copy(data.filePath(file), folder.filePath(file));
        return folder.filePath(name + suffix);
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return file.fileName();
    }

    // Runs File > Import > Geography/data file; `user` acts in the dialog once it shows.
    void RunImportCommand(const std::function<void(QWidget*)>& user)
    {
        script.On("ImportFileDlg",
                  [user](QWidget* dialog) { DialogScript::Later(dialog, [user, dialog] { user(dialog); }); });
        Action("Geography/data file")->trigger();
    }

    // Clicks the dialog's button now; the dialogs it opens are answered by the script.
    static void Press(QWidget* dialog, const char* objectName)
    {
        auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
        ASSERT_TRUE(button) << objectName;
        ASSERT_TRUE(button->isEnabled()) << objectName;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Browse, with the path typed into the file dialog.
    void Browse(QWidget* dialog, const QString& path)
    {
        script.On("QFileDialog", DialogScript::TypePath(path));
        Press(dialog, "filenameButton");
    }

    // Picks the list entry with the text, as a click on it would.
    static void Choose(QWidget* dialog, const char* list, const QString& text)
    {
        auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(list));
        ASSERT_TRUE(combo) << list;
        const int position = combo->findText(text);
        ASSERT_GE(position, 0) << list << " " << text.toStdString();
        combo->setCurrentIndex(position);
        emit combo->activated(position);
    }

    static QComboBox* List(QWidget* dialog, const char* name)
    {
        return dialog->findChild<QComboBox*>(QString::fromLatin1(name));
    }

    static QStringList Items(QWidget* dialog, const char* name)
    {
        QStringList items;
        QComboBox* combo = List(dialog, name);
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }

    // Imports the spData shapefile with the stamp's dates typed through every other key a keyboard
    // sends (DateFieldKeys); the geography, and the stamp the import dialog showed.
    MGeoVectorData* ImportTypingTheStampThroughEveryKey(const QString& name, QString* shownStamp = nullptr)
    {
        const QString path = Fixture(QStringLiteral("spdata"), name, QStringLiteral(".shp"));
        script.On("TimeStampDlg", [](QWidget* dialog) {
            DialogScript::Later(dialog, [dialog] {
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                const QString starts[] = { QStringLiteral("1-1-1990"), QStringLiteral("6-1-1991") };
                const QString ends[] = { QStringLiteral("1-1-2000"), QStringLiteral("6-1-2001") };
                DateFieldKeys::PressEachInStamp(dialog, starts, ends);
            });
        });
        RunImportCommand([&](QWidget* dialog) {
            Browse(dialog, path);
            Press(dialog, "geographyTimeStampButton");
            if (shownStamp)
                *shownStamp = dialog->findChild<QLabel*>(QStringLiteral("geographyStampLabel"))->text();
            Press(dialog, "OKButton");
        });
        return Geography(name);
    }

    // The stamp those typed dates give, the default stamp's bounds kept: the start included, the
    // end not.
    static TimeStamp StampTypedThroughEveryKey()
    {
        const TimeStamp stamps[] = { TimeStamp(Date(1990, 1, 1), Date(2000, 1, 1), true, false),
                                     TimeStamp(Date(1991, 6, 1), Date(2001, 6, 1), true, false) };
        return stamps[DateFieldKeys::Held()];
    }

    // The answer of a time-stamp dialog on its dates page: each date typed section by section
    // (month, day, year), as the editor's M-d-yyyy shows them.
    static DialogScript::Step TypeDates(const QString& start, const QString& end, bool includeStart, bool includeEnd)
    {
        return [=](QWidget* dialog) {
            DialogScript::Later(dialog, [=] {
                // The user types once the dialog has the keyboard; a window system may give it
                // a moment after the dialog shows.
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                for (const auto& bound :
                     { std::make_pair("mStartDateEdit", start), std::make_pair("mEndDateEdit", end) }) {
                    auto* edit = dialog->findChild<QDateTimeEdit*>(QString::fromLatin1(bound.first));
                    edit->setFocus();
                    const QStringList parts = bound.second.split(QLatin1Char('-'));
                    for (int section = 0; section < 3; ++section) {
                        edit->setSelectedSection(edit->sectionAt(section));
                        QTest::keyClicks(edit, parts.value(section));
                    }
                    QTest::keyClick(edit, Qt::Key_Tab);
                }
                for (const auto& box : { std::make_pair("mIncStartDateCheckBox", includeStart),
                                         std::make_pair("mIncEndDateCheckBox", includeEnd) }) {
                    auto* check = dialog->findChild<QCheckBox*>(QString::fromLatin1(box.first));
                    if (check->isChecked() != box.second)
                        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
                }
                QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("OKbutton")), Qt::LeftButton);
            });
        };
    }

    // Imports spData's sids with SID74 and SID79 grouped into one dataset "SID" stamped [1 Jan 1974,
    // 1 Jan 1979) and [1 Jan 1979, 1 Jan 1985), as the group datasets dialog lets the user: the two
    // rows Ctrl-clicked, Group, the proposed name (handed back in proposal) typed over, each stamp
    // double-clicked and typed. The geography.
    MGeoVectorData* ImportSidsAsTwoPeriods(QString* proposal = nullptr)
    {
        const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("sids"), QStringLiteral(".shp"));
        script.On("QInputDialog", [proposal](QWidget* modal) {
            auto* input = static_cast<QInputDialog*>(modal);
            if (proposal)
                *proposal = input->textValue();
            DialogScript::Later(input, [input] {
                auto* edit = input->findChild<QLineEdit*>();
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("SID"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
        });
        script.On("TimeStampDlg", TypeDates(QStringLiteral("1-1-1974"), QStringLiteral("1-1-1979"), true, false));
        script.On("TimeStampDlg", TypeDates(QStringLiteral("1-1-1979"), QStringLiteral("1-1-1985"), true, false));
        script.On("GroupDatasetsDlg", [](QWidget* groups) {
            DialogScript::Later(groups, [groups] {
                auto* tree = groups->findChild<QTreeWidget*>(QStringLiteral("mDatasetListView"));
                auto row = [tree](const QString& name) {
                    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
                    EXPECT_EQ(found.size(), 1) << name.toStdString();
                    return found.value(0);
                };
                auto click = [tree](QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers) {
                    tree->scrollToItem(item);
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, tree->visualItemRect(item).center());
                };
                click(row(QStringLiteral("SID74")), Qt::NoModifier);
                click(row(QStringLiteral("SID79")), Qt::ControlModifier);
                Press(groups, "mGroupButton");
                for (const char* member : { "SID74", "SID79" }) {
                    QTreeWidgetItem* item = row(QString::fromLatin1(member));
                    tree->scrollToItem(item);
                    const QRect rect = tree->visualItemRect(item);
                    const QPoint stampColumn(tree->header()->sectionPosition(1) + 10, rect.center().y());
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, stampColumn);
                    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, stampColumn);
                }
                Press(groups, "OKButton");
            });
        });
        RunImportCommand([&](QWidget* dialog) {
            Browse(dialog, path);
            Press(dialog, "datasetTimeStampButton");
            Press(dialog, "OKButton");
        });
        return Geography(QStringLiteral("sids"));
    }

    // The geographies of the project by name.
    MGeoVectorData* Geography(const QString& name) const
    {
        for (MGeoVectorData* geography : controller->GetVectorGeographies())
            if (geography->GetName() == name)
                return geography;
        return nullptr;
    }

    static int Dataset(MGeoVectorData* geography, const QString& name)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        for (const DataId& id : source->GetDatasetIds())
            if (source->GetDisplayName(id) == name)
                return id;
        return -1;
    }

    static MDatum ValueAt(MGeoVectorData* geography, int dataset, unsigned object, qint64 time)
    {
        return geography->GetVectorDataSource()->GetVectorDataValue(dataset, 0, object, time, false);
    }

    static qint64 Date(int year, int month, int day) { return TimeAPI::ConvertFromDate(QDate(year, month, day)); }

    // ogrinfo's features of an SQL query, field name to printed value ("(null)" for a null).
    static QList<QMap<QString, QString>> Ogrinfo(const QString& path, const QString& sql, bool sqlite = false)
    {
        QStringList arguments { QStringLiteral("-q"), QStringLiteral("-geom=NO") };
        if (sqlite)
            arguments << QStringLiteral("-dialect") << QStringLiteral("SQLite");
        arguments << QStringLiteral("-sql") << sql << path;
        QProcess process;
        process.start(QStringLiteral("ogrinfo"), arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QList<QMap<QString, QString>> features;
        static const QRegularExpression field(QStringLiteral("^  (\\S+) \\((\\w+)\\) = (.*)$"));
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("OGRFeature(")))
                features.append(QMap<QString, QString>());
            const QRegularExpressionMatch m = field.match(line);
            if (m.hasMatch() && !features.isEmpty())
                features.last().insert(m.captured(1), m.captured(3));
        }
        return features;
    }

    QTemporaryDir folder;
    DialogScript script;
};
