// Principal components and discriminant analysis in the running program, used as a new user would:
// the data imported through File > Import, the method opened from the Methods menu, a model made
// with Create in its model list and the definition dialog, then Run. boston_tracts' first
// component is prcomp's (tests/data/multivariate/multivariate.R) and its map shows the ramp's
// green, white and purple at the tracts of the smallest, the nearest-zero and the largest score;
// the class of every iris flower is MASS lda's.

#include "../importdialogs/ImportDialogFixture.h"
#include "../../methods/regression/multivariate/MultivariateReference.h"

#include "EditableListParameter.h"
#include "MapSettled.h"
#include "PluginAPI.h"
#include "PolygonOfObject.h"
#include "frames/MLogView.h"
#include "methods/MTaskManagerView.h"

#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>

#include <cmath>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class MultivariatePanels : public ImportDialogFixture
{
protected:
    // Imports the table or shapefile of the fixture folder through File > Import.
    MGeoVectorData* Import(const char* subfolder, const char* name, const char* suffix)
    {
        const QString path =
            Fixture(QString::fromLatin1(subfolder), QString::fromLatin1(name), QString::fromLatin1(suffix));
        RunImportCommand([&](QWidget* dialog) {
            Browse(dialog, path);
            Press(dialog, "OKButton");
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return Geography(QString::fromLatin1(name)) != nullptr; }, 20000));
        return Geography(QString::fromLatin1(name));
    }

    // Methods > the method's entry; its model list once the tab shows.
    EditableListParameter* Open(const char* method, const char* list)
    {
        auto* methods = controller->menuBar()->findChild<QMenu*>(QStringLiteral("Methods"));
        EXPECT_NE(methods, nullptr);
        if (!methods)
            return nullptr;
        for (QAction* action : methods->actions())
            if (action->text() == QLatin1String(method))
                action->trigger();
        EditableListParameter* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* models = qobject_cast<EditableListParameter*>(widget))
                    if (models->objectName() == QLatin1String(list) && models->isVisible())
                        found = models;
            return found != nullptr;
            },
            10000))
            << method;
        return found;
    }

    // Clicks the entries of the list with the names, Ctrl held after the first.
    static void Pick(QListWidget* list, const QStringList& names)
    {
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (const QString& name : names) {
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            list->scrollToItem(found.first());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                              list->visualItemRect(found.first()).center());
            modifiers = Qt::ControlModifier;
        }
    }

    // Create in the model list, with the definition dialog answered by the user's steps.
    void CreateModel(EditableListParameter* list, const char* dialog, const std::function<void(QWidget*)>& user)
    {
        script.On(dialog, [user](QWidget* modal) { DialogScript::Later(modal, [user, modal] { user(modal); }); });
        QTest::mouseClick(list->createButton(), Qt::LeftButton);
        ASSERT_EQ(list->listWidget()->count(), 1);
    }

    void Run()
    {
        QPushButton* run = controller->GetTaskManager()->runButton();
        ASSERT_TRUE(run->isEnabled());
        QTest::mouseClick(run, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([run] { return run->isEnabled(); }, 60000));
    }

    static QVector<double> Values(MGeoVectorData* geography, const QString& name)
    {
        const int id = Dataset(geography, name);
        EXPECT_GE(id, 0) << name.toStdString();
        QVector<double> values;
        QSet<int> missing;
        EXPECT_TRUE(VELT_GetNumericValues(id, 0, VELT_GetGeographyProperties(geography->GetId()).timeBounds.startTime,
                                          values, missing));
        EXPECT_TRUE(missing.isEmpty()) << name.toStdString();
        return values;
    }

    QString Log() const { return controller->GetLogView()->toPlainText(); }
};

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1
           && std::abs(qBlue(a) - qBlue(b)) <= 1;
}

// The two buttons that move datasets between the lists show their arrows: each button's picture
// holds pixels of the arrows' blue, where a button without its icon is a blank face.
void ExpectMoveArrowsDrawn(QWidget* modal)
{
    for (const char* name : { "rightArrowButton", "leftArrowButton" }) {
        auto* button = modal->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->text().isEmpty()) << name;
        const QImage face = button->grab().toImage();
        int blue = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                blue += Near(face.pixel(x, y), qRgb(40, 90, 160)) ? 1 : 0;
        EXPECT_GE(blue, 10) << name;
    }
}

TEST_F(MultivariatePanels, PrincipalComponentsOfBostonMapTheFirstComponent)
{
    MGeoVectorData* boston = Import("spdata", "boston_tracts", ".shp");
    ASSERT_NE(boston, nullptr);
    EditableListParameter* list = Open("Principal components", "PCAModelsPar");
    ASSERT_NE(list, nullptr);
    const MultivariateCase& r = ReferenceCase("boston_correlation");
    ASSERT_EQ(10, r.columnNames.size());
    CreateModel(list, "PCATermsDlg", [&](QWidget* modal) {
        ExpectMoveArrowsDrawn(modal);
        Pick(modal->findChild<QListWidget*>(QStringLiteral("mAvailableVarsListBox")), r.columnNames);
        Press(modal, "rightArrowButton");
        Press(modal, "OKButton");
    });
    Run();
    EXPECT_TRUE(Log().contains(QStringLiteral("Eigenvectors of the Pearson correlation matrix:"))) << qPrintable(Log());

    const QVector<double> scores = Values(boston, QStringLiteral("Principal component 1 "));
    const QVector<double> expected = r.Row(QStringLiteral("scores"), 0, r.rows());
    ASSERT_EQ(expected.size(), scores.size());
    double dot = 0.0;
    for (int i = 0; i < scores.size(); ++i)
        dot += scores[i] * expected[i];
    const double sign = dot < 0 ? -1.0 : 1.0;
    int smallest = 0, largest = 0, nearestZero = 0;
    for (int i = 0; i < scores.size(); ++i) {
        EXPECT_NEAR(expected[i], sign * scores[i], 1e-9 * std::max(1.0, std::fabs(expected[i]))) << i;
        smallest = scores[i] < scores[smallest] ? i : smallest;
        largest = scores[i] > scores[largest] ? i : largest;
        nearestZero = std::fabs(scores[i]) < std::fabs(scores[nearestZero]) ? i : nearestZero;
    }

    // Two maps open, titled by the components they show.
    MMapWindow* map = nullptr;
    QStringList titles;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
        map = nullptr;
        titles.clear();
        for (QWidget* view : controller->GetViews())
            if (auto* window = qobject_cast<MMapWindow*>(view)) {
                titles << window->parentWidget()->windowTitle();
                if (titles.last() == QLatin1String("Map: PC 1"))
                    map = window;
            }
        return titles.size() == 2 && map && MapSettled(map);
        },
        30000))
        << qPrintable(titles.join(QStringLiteral(", ")));
    titles.sort();
    EXPECT_EQ(QStringList({ "Map: PC 1", "Map: PC 2" }), titles);
    // Large enough for the small inner tracts to show their fill inside their outlines.
    controller->resize(1600, 1200);
    map->showMaximized();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return map->GetMapCanvas()->viewport()->width() > 600 && MapSettled(map); }, 30000))
        << map->GetMapCanvas()->viewport()->width();
    const QImage image = map->GetMapCanvas()->viewport()->grab().toImage();
    // The ramp runs in straight lines from green at the smallest score through white at 0 to
    // purple at the largest; the tract nearest zero is white moved toward its end by its share.
    const double near = scores[nearestZero];
    const QRgb end = near < 0 ? 0xff1b7837u : 0xff762a83u;
    const double share = near < 0 ? near / scores[smallest] : near / scores[largest];
    const auto towards = [share](int white, int to) { return int(std::lround(white + (to - white) * share)); };
    const QRgb nearWhite = qRgb(towards(255, qRed(end)), towards(255, qGreen(end)), towards(255, qBlue(end)));
    EXPECT_LT(share, 0.01);
    const struct
    {
        int object;
        QRgb colour;
    } shown[] = { { smallest, 0xff1b7837u }, { nearestZero, nearWhite }, { largest, 0xff762a83u } };
    for (const auto& s : shown) {
        QPointF inside;
        ASSERT_TRUE(PolygonOfObject::PointInside(boston, unsigned(s.object), inside)) << s.object;
        const QPoint pixel = map->GetMapCanvas()->mapFromScene(inside);
        ASSERT_TRUE(image.rect().contains(pixel)) << s.object;
        // A small tract is mostly outline: some pixel near the point whose centre lies inside
        // the tract shows its fill.
        bool filled = false;
        for (int dy = -2; dy <= 2 && !filled; ++dy)
            for (int dx = -2; dx <= 2 && !filled; ++dx) {
                const QPoint at = pixel + QPoint(dx, dy);
                const QPointF scene = map->GetMapCanvas()->mapToScene(at);
                const bool within =
                    PolygonOfObject::WithFirstPolygon(boston, unsigned(s.object), [&](const KRPolygon& polygon) {
                        return polygon.SqrDistance(scene.x(), scene.y()) <= 0;
                    });
                filled = within && image.rect().contains(at) && Near(image.pixel(at) | 0xff000000u, s.colour);
            }
        EXPECT_TRUE(filled) << "tract " << s.object << ": " << std::hex << image.pixel(pixel) << " want " << s.colour
                            << [&] {
            std::string around;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx)
                    around += " " + QString::number(image.pixel(pixel + QPoint(dx, dy)) & 0xffffff, 16).toStdString();
                around += "\n";
            }
            return "\n" + around + " image " + std::to_string(image.width()) + "x" + std::to_string(image.height());
        }();
    }
}

TEST_F(MultivariatePanels, DiscriminantAnalysisOfIrisGivesLdasClasses)
{
    MGeoVectorData* iris = Import("multivariate", "iris", ".dbf");
    ASSERT_NE(iris, nullptr);
    ASSERT_EQ(150u, iris->GetObjectCount());
    EditableListParameter* list = Open("Discriminant analysis", "DiscrimModelsPar");
    ASSERT_NE(list, nullptr);
    CreateModel(list, "DiscrimTermsDlg", [&](QWidget* modal) {
        ExpectMoveArrowsDrawn(modal);
        Choose(modal, "mGroupComboBox", QStringLiteral("SPECIES"));
        Pick(modal->findChild<QListWidget*>(QStringLiteral("mAvailableVarsListBox")), { "SL", "SW", "PL", "PW" });
        Press(modal, "rightArrowButton");
        Press(modal, "OKButton");
    });
    Run();
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Linear discriminant function:"))) << qPrintable(log);
    const int classes = Dataset(iris, QStringLiteral("Most likely class"));
    ASSERT_GE(classes, 0) << qPrintable(log + script.boxes.join('\n'));
    QVector<QString> texts;
    QSet<int> missing;
    ASSERT_TRUE(VELT_GetDataValues(classes, 0, VELT_GetGeographyProperties(iris->GetId()).timeBounds.startTime, texts,
                                   missing));
    EXPECT_TRUE(missing.isEmpty());
    const QStringList species = { QStringLiteral("setosa"), QStringLiteral("versicolor"), QStringLiteral("virginica") };
    // The table's rows in file order are the objects 0 .. 149; predict(lda)$class row by row.
    const QVector<double> lda = ReferenceCase("iris_lda_equal").Figure(QStringLiteral("class"));
    ASSERT_EQ(150, lda.size());
    ASSERT_EQ(150, texts.size());
    const QVector<double> rows = Values(iris, QStringLiteral("X"));
    for (int object = 0; object < 150; ++object) {
        const int row = int(rows[object]) - 1;
        ASSERT_GE(row, 0);
        EXPECT_EQ(species[int(lda[row]) - 1], texts[object]) << "row " << row + 1;
    }
}

} // namespace
