// The Transforms plug-in's back-transform tab in the task manager, driven as a user drives it:
// choosing datasets fills the bounds, the bounds' order and the tail switches decide Run and the
// review page, the tab's values travel through the project stream, and Run transforms the data.

#include "../parameters/ChooseItem.h"

#include "BoolParameter.h"
#include "methods/CustomTaskTab.h"
#include "DatasetCreationAPI.h"
#include "DatasetParameter.h"
#include "DatasetValuesAPI.h"
#include "DecimalParameter.h"
#include "FreshBlockStore.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"
#include "ModalAnswerer.h"
#include "PluginEntryPoints.h"
#include "MVectorDataset.h"
#include "ParameterList.h"
#include "PluginAPI.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "TestPaths.h"
#include "VELT_ConstDataContainer.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include "QtWaitsFailTests.h"

namespace {

// Each test starts with a small project of one geography and three datasets, a scan of the methods
// folder and an open tab, whose widgets are then found by object name. Input goes through combo
// boxes, typed keys and buttons, and results are read from the same widgets, the review text, the
// log and the datasets. Two tests also call the plug-in's entry points directly, with tab keys
// that are in use and ones that are not. The plug-in stays loaded until the data and widgets that
// depend on it are gone, which fixes the order of the teardown.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Keeps what is logged through the C interface as a list, in the order it arrives, so a test can
// look at the part one run added.
class LoggingController : public ControllerBase
{
public:
    // A copy of its own: a literal's text lives in the plug-in, which is unloaded before the log goes.
    void AddToLog(const QString& text, bool) override { log.append(QString(text.constData(), text.size())); }

    QStringList log;
};

// Holds the project, the plug-in host and the open tab for one test, together with helpers that
// act on the tab's widgets as a user would.
class BackTransformTab : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        // Has to precede the datasets, which are made through the C interface and land in this
        // controller.
        InitializeCInterface(&controller);
        geography = PointGeography({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } }, 0, 200);
        // Two slices: the reference's range over all times is 5 to 45, wider than either slice.
        reference = Dataset("ref", { { 0, 100, { 10, 40, 20, 30 } }, { 101, 200, { 5, 45, 25, 35 } } });
        // The scores are all 0, so a back transform must give one and the same value at all four
        // points.
        scores = Dataset("scores", { { 0, 100, { 0, 0, 0, 0 } } });
        weights = Dataset("weights", { { 0, 200, { 1, 1, 1, 1 } } });
        host = std::make_unique<MethodsInterface>(&controller);
        // The scan comes before the tab is asked for, since the tab's panel is made by a plug-in
        // found here.
        host->ScanPlugins(TestPaths::MethodsFolder());
        manager = std::make_unique<MTaskManagerView>(host.get(), nullptr);
        manager->resize(500, 700);
        manager->show();
        tab = qobject_cast<CustomTaskTab*>(manager->ShowTaskTab(825, false));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use tab and
        // panel without checking them.
        ASSERT_NE(tab, nullptr);
        panel = qobject_cast<ParameterList*>(tab->pluginWidget());
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        // The manager goes first because it holds a plain pointer to the host, which is released
        // further down.
        manager.reset();
        // As the program does: the project goes before the plug-ins whose texts its datasets hold.
        qDeleteAll(controller.GetGeoData());
        // qDeleteAll leaves the deleted pointers in the list, so it is emptied before anything
        // else can walk it.
        controller.GetGeoData().clear();
        host.reset();
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

    // One span of time with a value for each of the four points, in the order the points were
    // added.
    struct Slice
    {
        qint64 start;
        qint64 end;
        QVector<double> values;
    };
    int Dataset(const char* name, const QVector<Slice>& slices)
    {
        // The helper returns an id, so it cannot use the ASSERT macros, which return without a
        // value; a slice that is refused is reported by EXPECT.
        const int id = VELT_NewVectorDataset(geography, QString::fromLatin1(name), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        for (const Slice& slice : slices)
            EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(slice.start, slice.end), slice.values, {}, true, true));
        return id;
    }

    template <class Widget>
    Widget* Find(const char* name) const
    {
        // The names are those the plug-in gives its widgets. A missing one is reported by name,
        // which tells more than the failure that follows from it.
        auto* widget = panel->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    DatasetParameter* DatasetWidget(const char* name) const { return Find<DatasetParameter>(name); }
    DecimalParameter* Minimum() const { return Find<DecimalParameter>("minValueParameter"); }
    DecimalParameter* Maximum() const { return Find<DecimalParameter>("maxValueParameter"); }
    void Answer(const char* flag, const char* answer) const
    {
        ChooseItem(Find<BoolParameter>(flag)->combo(), QString::fromLatin1(answer));
    }
    void Choose(const char* parameter, const char* datasetName) const
    {
        DatasetParameter* widget = DatasetWidget(parameter);
        // The geography combo is used just when the widget shows one, and before the dataset,
        // whose list depends on the geography.
        if (widget->getShowGeoCombo())
            ChooseItem(widget->geographyCombo(), VELT_GetGeographyProperties(geography).name);
        ChooseItem(widget->datasetCombo(), QString::fromLatin1(datasetName));
    }
    // Selecting the old text makes the keys replace it: 50 typed after an existing 5 would
    // otherwise read 550. Return then commits the value.
    static void Type(DecimalParameter* field, const char* text)
    {
        field->editor()->setFocus();
        field->editor()->selectAll();
        QTest::keyClicks(field->editor(), QString::fromLatin1(text));
        QTest::keyClick(field->editor(), Qt::Key_Return);
    }
    // Both conditions are needed: the parameter must count as active, and its editor must really
    // be on screen.
    static bool Shown(DecimalParameter* field) { return field->isActive() && field->editor()->isVisible(); }
    // The review page's lines as the user reads them.
    QStringList Review() const
    {
        QStringList lines = Find<QTextEdit>("settingsBrowser")->toPlainText().split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = line.trimmed();
        return lines;
    }
    // Looks for the text inside a line, for cases where the value after the name does not matter.
    // Review().contains matches a whole line instead.
    bool ReviewMentions(const QString& text) const
    {
        for (const QString& line : Review())
            if (line.contains(text))
                return true;
        return false;
    }
    // Shows the review page with Next, as the user must before Run is offered.
    void VisitEveryPage() const
    {
        // Next turns disabled on the last page, which ends the loop; called there already, it does
        // nothing.
        while (manager->nextButton()->isEnabled())
            QTest::mouseClick(manager->nextButton(), Qt::LeftButton);
    }
    // Whether the field's editor is drawn with dark text in the grabbed tab.
    bool ShowsText(DecimalParameter* field) const
    {
        // The field's rectangle is mapped into the tab's picture and searched for one pixel darker
        // than 100 on the scale of 0 to 255. Parts of the field outside the picture are skipped.
        const QImage image = tab->grab().toImage();
        const QRect box(field->editor()->mapTo(tab, QPoint(0, 0)), field->editor()->size());
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 100)
                    return true;
        return false;
    }

    // Declared ahead of the host and the manager, so it is destroyed after them; the host keeps a
    // pointer to it.
    LoggingController controller;
    int geography = -1;
    int reference = -1;
    int scores = -1;
    int weights = -1;
    std::unique_ptr<MethodsInterface> host;
    std::unique_ptr<MTaskManagerView> manager;
    // Set by SetUp and not deleted by the fixture; neither is used once the manager has been
    // reset.
    CustomTaskTab* tab = nullptr;
    ParameterList* panel = nullptr;
};

} // namespace

TEST_F(BackTransformTab, ChoosingAReferenceFillsTheHiddenBoundsWithItsRange)
{
    EXPECT_FALSE(Shown(Minimum()));
    EXPECT_FALSE(Shown(Maximum()));
    Choose("referenceDatasetParameter", "ref");
    // Filled while hidden, from the minimum and maximum over every time of the reference.
    EXPECT_FALSE(Shown(Minimum()));
    // Both bounds come from the second slice. The first one alone would have given 10 and 40.
    EXPECT_EQ(Minimum()->editor()->text(), QStringLiteral("5"));
    EXPECT_EQ(Maximum()->editor()->text(), QStringLiteral("45"));

    Answer("useGlobalValuesParameter", "Yes");
    // The fields may appear a moment after the answer, so they are waited for. The next checks
    // look at the picture, since a visible editor could still be blank.
    QTRY_VERIFY_WITH_TIMEOUT(Shown(Minimum()) && Shown(Maximum()), 2000);
    EXPECT_TRUE(ShowsText(Minimum()));
    EXPECT_TRUE(ShowsText(Maximum()));
    EXPECT_EQ(Minimum()->getValueString(), QStringLiteral("5"));
}

TEST_F(BackTransformTab, AMinimumAboveTheMaximumKeepsRunDisabled)
{
    Choose("datasetParameter", "scores");
    Choose("referenceDatasetParameter", "ref");
    // Run is offered once the review page has been seen. Doing this first means that later changes
    // of the button come from the bounds alone.
    VisitEveryPage();
    EXPECT_TRUE(manager->runButton()->isEnabled());

    Answer("useGlobalValuesParameter", "Yes");
    Type(Minimum(), "50");
    // 50 is above the maximum of 45 taken from the reference. While the value is invalid, its
    // value string carries the message instead of the number.
    EXPECT_FALSE(Minimum()->isValid());
    EXPECT_TRUE(Minimum()->getValueString().contains(QStringLiteral("Value must be")));
    EXPECT_FALSE(manager->runButton()->isEnabled());

    // The minimum is not touched here: raising the maximum to 60 must by itself make 50 valid
    // again.
    Type(Maximum(), "60");
    EXPECT_TRUE(Minimum()->isValid());
    EXPECT_TRUE(manager->runButton()->isEnabled());

    // Hidden again, the bounds no longer count.
    Type(Minimum(), "70");
    EXPECT_FALSE(manager->runButton()->isEnabled());
    Answer("useGlobalValuesParameter", "No");
    EXPECT_TRUE(manager->runButton()->isEnabled());
}

TEST_F(BackTransformTab, TheReviewListsOnlyShownParameters)
{
    Choose("datasetParameter", "scores");
    Choose("referenceDatasetParameter", "ref");
    VisitEveryPage();
    // Page 0 holds the inputs and page 1 the review.
    ASSERT_EQ(panel->currentIndex(), 1);
    const QStringList shown = Review();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("Input parameters:"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Use lower-tail model = No"))) << qPrintable(shown.join('|'));
    EXPECT_TRUE(shown.contains(QStringLiteral("Use upper-tail model = No")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Specify min and max transformed values = No")));
    // No weight dataset was chosen, yet its line must be listed, because the parameter is shown.
    // Just the name is compared.
    EXPECT_TRUE(ReviewMentions(QStringLiteral("Weight dataset = ")));
    for (const char* hidden :
         { "Lower-tail omega", "Upper-tail omega", "Minimum transformed value", "Maximum transformed value" })
        EXPECT_FALSE(ReviewMentions(QLatin1String(hidden))) << hidden;

    // The fields have to be on screen to take keys. The review is then read without going forward
    // again, so it must follow the inputs while its page is hidden.
    QTest::mouseClick(manager->backButton(), Qt::LeftButton);
    Answer("useUpperTailModelParameter", "Yes");
    Type(Find<DecimalParameter>("upperOmegaParameter"), "2");
    EXPECT_TRUE(Review().contains(QStringLiteral("Upper-tail omega = 2")));
    EXPECT_FALSE(ReviewMentions(QStringLiteral("Lower-tail omega")));
}

TEST_F(BackTransformTab, OmegasMustBePositive)
{
    Choose("datasetParameter", "scores");
    Choose("referenceDatasetParameter", "ref");
    // The review is visited before any omega is typed, so that the state of Run depends on the
    // omega and not on a page still unseen.
    VisitEveryPage();
    QTest::mouseClick(manager->backButton(), Qt::LeftButton);
    Answer("useLowerTailModelParameter", "Yes");
    auto* omega = Find<DecimalParameter>("lowerOmegaParameter");
    // Zero is the edge of the allowed range and is itself refused.
    Type(omega, "0");
    EXPECT_FALSE(omega->isValid());
    EXPECT_FALSE(manager->runButton()->isEnabled());
    Type(omega, "0.5");
    EXPECT_TRUE(manager->runButton()->isEnabled());
}

TEST_F(BackTransformTab, SettingsTravelUnderTheirTabKeyAndUnknownKeysAreLeftAlone)
{
    QLibrary* library = host->GetStatsModules().value(QStringLiteral("Transforms"));
    ASSERT_NE(library, nullptr);
    const auto save = QV_ENTRY_POINT(library, SaveMethodDialogSettings);
    const auto restore = QV_ENTRY_POINT(library, RestoreMethodDialogSettings);
    const auto remove = QV_ENTRY_POINT(library, DeleteMethodTabWidget);
    ASSERT_TRUE(save && restore && remove);
    // One tab is open, with its own key, so this key belongs to none.
    const int unknown = tab->tabKey() + 1000;

    QByteArray nothing;
    {
        QDataStream out(&nothing, QIODevice::WriteOnly);
        save(out, unknown);
    }
    EXPECT_TRUE(nothing.isEmpty());
    QByteArray untouched("abc");
    {
        QDataStream in(&untouched, QIODevice::ReadOnly);
        // An unknown key counts as success and must not consume anything: the position stays at 0
        // and the bytes remain for whoever reads next.
        EXPECT_TRUE(restore(in, unknown, 150000));
        EXPECT_EQ(in.device()->pos(), 0);
    }
    remove(unknown);
    // Removing the unknown key must leave the open tab with the very same panel.
    EXPECT_EQ(qobject_cast<ParameterList*>(tab->pluginWidget()), panel);

    // The tab's own key: the values come back after they were changed.
    Choose("referenceDatasetParameter", "ref");
    Answer("useUpperTailModelParameter", "Yes");
    Type(Find<DecimalParameter>("upperOmegaParameter"), "1.5");
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        save(out, tab->tabKey());
    }
    EXPECT_FALSE(bytes.isEmpty());
    // The omega is overwritten while its field is still shown; after the answer No it could not be
    // typed into. Both values now differ from the saved ones, so Restore has something to bring
    // back.
    Type(Find<DecimalParameter>("upperOmegaParameter"), "3");
    Answer("useUpperTailModelParameter", "No");
    {
        QDataStream in(&bytes, QIODevice::ReadOnly);
        EXPECT_TRUE(restore(in, tab->tabKey(), 150000));
    }
    EXPECT_EQ(Find<BoolParameter>("useUpperTailModelParameter")->getValueString(), QStringLiteral("Yes"));
    EXPECT_EQ(Find<DecimalParameter>("upperOmegaParameter")->editor()->text(), QStringLiteral("1.5"));
    EXPECT_EQ(DatasetWidget("referenceDatasetParameter")->getDatasetId(), reference);
}

TEST_F(BackTransformTab, RunTransformsTheScoresAndFramesTheLog)
{
    Choose("datasetParameter", "scores");
    Choose("referenceDatasetParameter", "ref");
    VisitEveryPage();
    ASSERT_TRUE(manager->runButton()->isEnabled());
    QStringList boxes;
    // Run ends in a message box that blocks until it is closed, so the answerer must exist before
    // the click. It notes title and text, and the list below allows exactly one box.
    ModalAnswerer answerer([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
        modal->close();
    });
    // Loading the plug-ins and choosing the data may have logged lines already; the part from here
    // on belongs to the run.
    const int before = controller.log.size();
    QTest::mouseClick(manager->runButton(), Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Method completed|The Normal-score back transform method completed.  "
                                                  "See the Log view for more information") });
    EXPECT_TRUE(manager->runButton()->isEnabled());

    const QStringList run = controller.log.mid(before);
    // The first and last lines are checked separately, so a single line must not be able to pass
    // for both.
    ASSERT_GE(run.size(), 2);
    EXPECT_TRUE(run.first().startsWith(QStringLiteral("Normal-score back transform method invoked on ")));
    EXPECT_TRUE(run.first().contains(QStringLiteral("<br> Reference dataset = ")));
    EXPECT_EQ(run.last(), QString(80, QLatin1Char('-')) + QLatin1Char('\n'));

    // Score 0 is the reference's median: halfway between 20 and 30 of the slice [0, 100].
    int output = -1;
    // The click returns no id, so the result is looked up by its name, which is the input's name
    // with an ending added.
    for (const DataId& id : VELT_GetGeographyProperties(geography).datasetIds)
        if (VELT_GetDatasetProperties(id).name == QStringLiteral("scores back-transformed"))
            output = id;
    ASSERT_GE(output, 0);
    // Time 50 lies inside the slice [0, 100], where the sorted reference is 10, 20, 30, 40 and the
    // median is (20 + 30) / 2 = 25.
    const VELT_ConstDataContainer values(output, 50, 0, false);
    ASSERT_EQ(values.count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(values.value(i), 25.0) << i;
}

TEST_F(BackTransformTab, AnyMethodIdGetsABackTransformPanelThatFollowsDataChanges)
{
    QLibrary* library = host->GetStatsModules().value(QStringLiteral("Transforms"));
    const auto create = QV_ENTRY_POINT(library, CreateMethodTabWidget);
    const auto remove = QV_ENTRY_POINT(library, DeleteMethodTabWidget);
    const auto changed = QV_ENTRY_POINT(library, VELTDatasetsChanged);
    ASSERT_TRUE(create && remove && changed);

    const int key = tab->tabKey() + 500;
    // The method id is 1 here, where the fixture's tab was opened with 825, and the panel must
    // still be a back-transform one. The QPointer shows when it is deleted.
    QPointer<QWidget> other = create(1, key, {}, {}, {}, {});
    ASSERT_NE(qobject_cast<ParameterList*>(other), nullptr);
    EXPECT_NE(other->findChild<DatasetParameter*>(QStringLiteral("referenceDatasetParameter")), nullptr);
    remove(key);
    // Checked with no event loop in between, so remove has to delete the panel at once and not
    // later.
    EXPECT_TRUE(other.isNull());

    // A dataset added to the project reaches the open tab's lists.
    Choose("referenceDatasetParameter", "ref");
    // The test passes the notice to the plug-in itself after adding the dataset, and the combo
    // must then list the new name without being chosen again.
    const int added = Dataset("added", { { 0, 100, { 1, 2, 3, 4 } } });
    changed(geography, { VELT_GetDatasetProperties(added) }, 0);
    EXPECT_GE(DatasetWidget("referenceDatasetParameter")->datasetCombo()->findText(QStringLiteral("added")), 0);
}
