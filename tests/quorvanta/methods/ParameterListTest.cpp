// The parameter panel and the widget base: dependency texts, associated parameters and their
// pruning, validity of hidden widgets, the summary for the log, presets and the XML of values.

#include "ParameterList.h"
#include "QuotedAssertion.h"
#include "ShellApplication.h"
#include "TestParameter.h"

#include <QVBoxLayout>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// A panel of one page with a widget per value; widget i has parId i unless ids say otherwise.
class Panel
{
public:
    // The page is a child of the list and the widgets are children of the page, so Qt deletes them
    // with the list; the pointers kept here own nothing. An id missing from the ids falls back to
    // the index: with { 1, 0 } a third widget would get id 2.
    explicit Panel(const QStringList& values, const QList<int>& ids = {}) : list(nullptr)
    {
        page = new QWidget(&list);
        auto* layout = new QVBoxLayout(page);
        for (int i = 0; i < values.size(); ++i) {
            MethodParameterInfo descriptor("p", ParType_String);
            descriptor.defaultValue = values[i];
            auto* widget = new TestParameter(page, descriptor);
            widget->parId = ids.value(i, i);
            widget->setParName(QStringLiteral("P%1").arg(i));
            layout->addWidget(widget);
            widgets.append(widget);
        }
        list.addItem(page, QStringLiteral("Input"));
    }
    // Kept apart from the constructor so that a test can set dependencies and associations first,
    // as initialize() evaluates them.
    void Initialize(const QVector<MethodParameter>& presets = {}) { list.initialize({}, {}, {}, presets); }

    ParameterList list;
    QWidget* page;
    QList<TestParameter*> widgets;
};

} // namespace

TEST(ParameterWidget, DependencyTextsDecideWhenTheWidgetIsShown)
{
    struct Case
    {
        const char* text;
        const char* otherValue;
        bool otherEnabled;
        bool shown;
    };
    // The text is a list of pairs of id and value. Pairs for the same id are alternatives:
    // "0,Yes,0,No" accepts Yes or No from widget 0 but not Maybe. A leading "!" accepts any value
    // except the one named. A matching value does not help when the other widget is disabled.
    const Case cases[] = {
        { "0,Yes,0,No", "Yes", true, true },    { "0,Yes,0,No", "No", true, true },
        { "0,Yes,0,No", "Maybe", true, false }, { "0,Yes,0,No", "Yes", false, false },
        { "0,!None", "Some", true, true },      { "0,!None", "None", true, false },
        { "0,Yes,7", "No", true, true },  // odd: nothing added
        { "0, Yes", "Yes", true, false }, // the blank belongs to the value
        { "9,Yes", "No", true, true },    // no widget has id 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Panel panel({ QString::fromLatin1(c.otherValue), QStringLiteral("x") });
        panel.widgets[1]->setDepParValuesList(QString::fromLatin1(c.text));
        panel.Initialize();
        panel.widgets[0]->setParameterEnabled(c.otherEnabled);
        // Shown or hidden is worked out again only when the panel learns of the change, so this
        // follows the call that enables or disables widget 0.
        panel.list.processChangedParameter(panel.widgets[0]);
        EXPECT_EQ(panel.widgets[1]->isActive(), c.shown);
    }
}

TEST(ParameterWidget, AssociatedIdsSkipWhatIsNoNumberAndAnEmptyTextKeepsThem)
{
    Panel panel({ "a", "b", "c", "d", "e" });
    panel.widgets[0]->setAssParIdsList(QStringLiteral("2,x,4"));
    EXPECT_EQ(panel.widgets[0]->associatedIds(), (QList<int> { 2, 4 }));
    panel.widgets[0]->setAssParIdsList(QString());
    EXPECT_EQ(panel.widgets[0]->associatedIds(), (QList<int> { 2, 4 }));
    panel.Initialize();
    EXPECT_TRUE(panel.widgets[0]->isAssociatedParameter(4));

    Panel broken({ "a" });
    broken.widgets[0]->setAssParIdsList(QStringLiteral("5"));
    // The only widget has id 0, so association 5 leads nowhere. That is a programming error and
    // ends in an assertion during initialize(), not when the text is set.
    EXPECT_EQ(QuotedAssertion([&broken] { broken.Initialize(); }), "asspar");
}

TEST(ParameterWidget, AnEmptyNameHidesTheLabelAndADisabledWidgetStaysHidden)
{
    Panel panel({ "a" });
    panel.Initialize();
    panel.list.show();
    panel.widgets[0]->setParName(QString());
    EXPECT_TRUE(panel.widgets[0]->findChild<QLabel*>()->isHidden());
    panel.widgets[0]->setParName(QStringLiteral("Size"));
    // The label adds the colon itself, so names are given without one.
    EXPECT_EQ(panel.widgets[0]->findChild<QLabel*>()->text(), QStringLiteral("Size:"));
    panel.widgets[0]->setParameterEnabled(false);
    EXPECT_FALSE(panel.widgets[0]->isActive());
}

TEST(ParameterPanel, ACycleOfAssociationsIsCutAndTheXmlListsFollowersLater)
{
    Panel panel({ "a", "b", "c" });
    panel.widgets[0]->setAssParIdsList(QStringLiteral("2"));
    panel.widgets[2]->setAssParIdsList(QStringLiteral("0"));
    panel.Initialize();
    // Widgets 0 and 2 name each other. The link from 0 to 2 is kept and the one that would close
    // the circle, from 2 back to 0, is removed.
    EXPECT_EQ(panel.widgets[0]->associatedIds(), QList<int> { 2 });
    EXPECT_TRUE(panel.widgets[2]->associatedIds().isEmpty());
    const QString xml = panel.list.getSettingsXml();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<Parameters>\n <parameter ")));
    const int first = xml.indexOf(QStringLiteral("parameter_index=\"0\""));
    const int third = xml.indexOf(QStringLiteral("parameter_index=\"2\""));
    // Order by id would put 0 first. Widget 0 is associated with 2, so parameter 2 is written
    // before it.
    EXPECT_LT(third, first) << qPrintable(xml);
}

TEST(ParameterPanel, HiddenWidgetsDoNotCountButKeepTheirValues)
{
    Panel panel({ "invalid", "No" });
    // Widget 0 is shown only while widget 1 says Yes. It starts with No, so the invalid value is
    // hidden and does not count against the page or the panel.
    panel.widgets[0]->setDepParValuesList(QStringLiteral("1,Yes"));
    panel.Initialize();
    EXPECT_TRUE(panel.list.allParametersValid());
    EXPECT_TRUE(panel.list.isPageValid(0));
    // The summary leaves the hidden P0 out, whereas getParameterValues() still returns both
    // values.
    EXPECT_EQ(panel.list.getSettingsText(), QStringLiteral("Input parameters:\n P1 = No\n"));
    EXPECT_EQ(panel.list.getParameterValues().size(), 2);
    panel.widgets[1]->value = QStringLiteral("Yes");
    panel.list.processChangedParameter(panel.widgets[1]);
    // With Yes the widget appears, and the invalid value it has kept all along now counts.
    EXPECT_FALSE(panel.list.allParametersValid());
}

TEST(ParameterPanel, TheSummaryEscapesNamesAndValuesAndListsTheLaterOfEqualIdsFirst)
{
    Panel panel({ "<i>Wells</i>", "first", "second" }, { 1, 0, 0 });
    panel.widgets[0]->setParName(QStringLiteral("<Geo>"));
    panel.Initialize();
    // Sorted by id, so P2 and P1 with id 0 come before the first widget with id 1. Among equal ids
    // the later widget is listed first. Names are escaped with numeric entities and values with
    // named ones.
    EXPECT_EQ(panel.list.getSettingsText(), QStringLiteral("Input parameters:\n P2 = second\n P1 = first\n"
                                                           " &#060;Geo&#062; = &lt;i&gt;Wells&lt;/i&gt;\n"));
    // The lookup goes the other way round from the summary: of two widgets with id 0 it returns
    // the earlier one.
    EXPECT_EQ(panel.list.findParameter(0), panel.widgets[1]);
    EXPECT_EQ(panel.list.getParameterValues().values(0).size(), 2);
}

TEST(ParameterPanel, PresetsApplyOnlyWhereTheUnsetFlagIsClear)
{
    // Gives applyPreset() a visible effect, so that the value shows whether the panel called it.
    struct PresetParameter : TestParameter
    {
        using TestParameter::TestParameter;
        void applyPreset(const MethodParameter& preset) override { value = preset.text; }
    };
    ParameterList list(nullptr);
    auto* page = new QWidget(&list);
    auto* layout = new QVBoxLayout(page);
    QList<PresetParameter*> widgets;
    for (int i = 0; i < 3; ++i) {
        MethodParameterInfo descriptor("p", ParType_String);
        descriptor.defaultValue = QStringLiteral("default");
        widgets.append(new PresetParameter(page, descriptor));
        widgets.last()->parId = i;
        layout->addWidget(widgets.last());
    }
    list.addItem(page, QStringLiteral("Input"));
    MethodParameter applied;
    applied.text = QStringLiteral("given");
    applied.unset = 0;
    MethodParameter skipped = applied;
    skipped.unset = 1;
    // Two presets for three widgets: the first is applied, the second is skipped because its unset
    // flag is 1, and the third widget has none and keeps its default.
    list.initialize({}, {}, {}, { applied, skipped });
    EXPECT_EQ(widgets[0]->value, QStringLiteral("given"));
    EXPECT_EQ(widgets[1]->value, QStringLiteral("default"));
    EXPECT_EQ(widgets[2]->value, QStringLiteral("default"));
}

TEST(ParameterPanel, RestoringAppliesTheMatchingPrefixAndLeavesUnspecifiedValues)
{
    Panel saved({ "one", "invalid" });
    saved.Initialize();
    const QString xml = saved.list.getSettingsXml();
    // An invalid value is saved with this mark, and restoring then leaves the target's own value
    // in place.
    EXPECT_TRUE(xml.contains(QStringLiteral("specified=\"0\""))) << qPrintable(xml);

    Panel target({ "x", "y" });
    target.Initialize();
    // A skipped unspecified value is no failure; the result is still true.
    EXPECT_TRUE(target.list.restoreFromXml(xml));
    EXPECT_EQ(target.widgets[0]->value, QStringLiteral("one"));
    EXPECT_EQ(target.widgets[1]->value, QStringLiteral("y")); // saved as unspecified

    Panel shorter({ "x" });
    shorter.Initialize();
    const QString beyond = QStringLiteral("<Parameters><parameter parameter_index=\"0\" type=\"3\" value=\"a\"/>"
                                          "<parameter parameter_index=\"5\" type=\"3\" value=\"b\"/></Parameters>");
    // Index 5 does not exist in a panel of one widget, so the result is false. What matched before
    // it stays applied: widget 0 has already become "a".
    EXPECT_FALSE(shorter.list.restoreFromXml(beyond));
    EXPECT_EQ(shorter.widgets[0]->value, QStringLiteral("a"));
    // Text that cannot be parsed is not reported as a mismatch. The call returns true and changes
    // nothing.
    EXPECT_TRUE(shorter.list.restoreFromXml(QStringLiteral("not xml <<")));
    EXPECT_EQ(shorter.widgets[0]->value, QStringLiteral("a"));
}
