#pragma once
// A project for the Regression plug-in's tabs and definition dialogs: point geographies built
// through the plug-in interface with the datasets a test asks for, a store of its own, and a
// controller that keeps what the plug-in logs and asks of the application. Message boxes and the
// error dialog are answered and kept as "title: text".

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DefinitionData.h"
#include "FreshBlockStore.h"
#include "ModalAnswerer.h"
#include "PluginGeographies.h"
#include "RegressionModelManager.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "pluginapi/GeographyAccessAPI.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class RecordingController : public ControllerBase
{
public:
    void AddToLog(const QString& text, bool) override { log.append(text); }
    void ShowHelpTopic(const char* topic) override { helpTopics.append(QString::fromUtf8(topic)); }
    void ShowSpatialWeightSetDialog(int geographyId, bool, bool) override { weightSetRequests.append(geographyId); }

    QStringList log;
    QStringList helpTopics;
    QList<int> weightSetRequests;
};

class DialogProject : public FreshBlockStore
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        InitializeCInterface(&controller);
        savedReader = DefinitionData::DistinctValuesReader();
        savedStore = RegressionModelManager::instance;
        RegressionModelManager::instance = &store;
        ModelIdCounters::regression = 0;
        ModelIdCounters::pca = 0;
        ModelIdCounters::discriminant = 0;
    }
    void TearDown() override
    {
        RegressionModelManager::instance = savedStore;
        DefinitionData::DistinctValuesReader() = savedReader;
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

    // Ten days, the geographies' time span: times of a date-only geography step by days.
    static constexpr qint64 End = 10 * 86400;

    // A geography of `count` points on a line from (0, 0) to (count - 1, count - 1) over [0, End].
    int Points(int count, double spacing = 1)
    {
        QVector<QPointF> places;
        for (int i = 0; i < count; ++i)
            places.append(QPointF(i * spacing, i * spacing));
        const int id = PointGeography(places, 0, End);
        EXPECT_GE(id, 0);
        return id;
    }
    int Decimal(int geography, const char* name, const QVector<double>& values)
    {
        const int id = VELT_NewVectorDataset(geography, QString::fromUtf8(name), VectorStorage::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, End), values, {}, false, true));
        return id;
    }
    // i mod `levels` for object i.
    int Integer(int geography, const char* name, int objects, int levels)
    {
        QVector<int> values;
        for (int i = 0; i < objects; ++i)
            values.append(i % levels);
        const int id = VELT_NewVectorDataset(geography, QString::fromUtf8(name), VectorStorage::TimeSlice,
                                             DataTypeCode::Integer, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, End), values, {}, false, true));
        return id;
    }
    // The values taken in turn by the objects.
    int Text(int geography, const char* name, int objects, const QStringList& values)
    {
        QVector<QString> texts;
        for (int i = 0; i < objects; ++i)
            texts.append(values[i % values.size()]);
        const int id = VELT_NewVectorDataset(geography, QString::fromUtf8(name), VectorStorage::TimeSlice,
                                             DataTypeCode::Text, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, End), texts, {}, false, true));
        return id;
    }
    // "c01", "c02", ... : `count` distinct values in ascending text order.
    static QStringList Categories(int count)
    {
        QStringList values;
        for (int i = 1; i <= count; ++i)
            values.append(QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0')));
        return values;
    }
    QList<GeoProps> Geographies(const QList<int>& ids) const
    {
        QList<GeoProps> geographies;
        for (int id : ids)
            geographies.append(VELT_GetGeographyProperties(id));
        return geographies;
    }

    // Every message box and error dialog that comes up is closed and kept.
    void AnswerDialogs()
    {
        answerer = std::make_unique<ModalAnswerer>([this](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.append(box->windowTitle() + QStringLiteral(": ") + box->text());
                boxWindows.append(box->parentWidget() ? box->parentWidget()->window() : nullptr);
                QAbstractButton* button = box->buttons().front();
                QMetaObject::invokeMethod(
                    button, [button] { button->click(); }, Qt::QueuedConnection);
                return;
            }
            if (QString::fromLatin1(modal->metaObject()->className()) == QLatin1String("VELTExceptionDlg")) {
                boxes.append(QStringLiteral("Error: ")
                             + modal->findChild<QLabel*>(QStringLiteral("errorLabel"))->text());
                errorDetails.append(modal->findChild<QPlainTextEdit*>(QStringLiteral("infoTextEdit"))->toPlainText());
                auto* cancel = modal->findChild<QAbstractButton*>(QStringLiteral("cancelButton"));
                QMetaObject::invokeMethod(
                    cancel, [cancel] { cancel->click(); }, Qt::QueuedConnection);
                return;
            }
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        });
    }

    static QStringList Rows(const QListWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        return rows;
    }
    static QStringList Rows(const QComboBox* combo)
    {
        QStringList rows;
        for (int i = 0; i < combo->count(); ++i)
            rows.append(combo->itemText(i));
        return rows;
    }

    RecordingController controller;
    RegressionModelManager store;
    QStringList boxes;
    // The window each box was opened over, in the order of `boxes`.
    QList<QWidget*> boxWindows;
    QStringList errorDetails;
    std::unique_ptr<ModalAnswerer> answerer;

private:
    std::function<QStringList(int)> savedReader;
    RegressionModelManager* savedStore = nullptr;
};
