#pragma once
// A running main window whose File > Import > Geography/data file is used as a user would: the
// dialog's buttons are clicked, its lists chosen and the nested dialogs answered by a script.
// Also ogrinfo's reading of the same files, the independent reference for what is imported.

#include "DialogScript.h"
#include "MGeoVectorData.h"
#include "MVectorDataSource.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "TimeAPI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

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
        const QDir data(QStringLiteral(QV_TEST_DATA_DIR "/") + subfolder);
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
        script.On("ImportFileDlg", [user](QWidget* dialog) { DialogScript::Later(dialog, [user, dialog] { user(dialog); }); });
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

    // The answer of a time-stamp dialog on its dates page: each date typed section by section
    // (month, day, year), as the editor's M-d-yyyy shows them.
    static DialogScript::Step TypeDates(const QString& start, const QString& end, bool includeStart,
                                        bool includeEnd)
    {
        return [=](QWidget* dialog) {
            DialogScript::Later(dialog, [=] {
                for (const auto& bound : { std::make_pair("mStartDateEdit", start), std::make_pair("mEndDateEdit", end) }) {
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
