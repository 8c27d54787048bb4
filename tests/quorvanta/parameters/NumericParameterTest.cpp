// The integer, decimal and yes/no parameters: range texts, relations, the C-locale editors as a
// user types into them, announcements, presets and their XML.

#include "BoolParameter.h"
#include "DecimalParameter.h"
#include "IntegerParameter.h"
#include "ShellApplication.h"
#include "WidgetPanel.h"

#include <QComboBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Checks number and yes/no widgets both alone and inside a panel. Text reaches an editor by
// setText, by key strokes, by setValue, from XML or from a preset; isValid, getValueString and
// getMethodParameter then show how it was read. Validity is decided in stages: the text must be a
// number, lie in the range and satisfy a relation to a partner. Relations and dependencies refer
// to other parameters by id, so those tests add all widgets to a WidgetPanel and initialize it
// before they compare values.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Builds the exact markup that getValueString puts around a missing or refused value, so tests
// compare whole strings.
QString Red(const QString& text) { return QStringLiteral("<font color=\"red\">") + text + QStringLiteral("</font>"); }
QString Red(const char* text) { return Red(QString::fromUtf8(text)); }

} // namespace

// Covers both number kinds with one table, since they share the range syntax but word a refusal
// differently: integers use square brackets with a space before the closing one, decimals a
// leading asterisk.
TEST(NumberParameters, RangeTextsDecideValidityAndTheValueText)
{
    struct Case
    {
        bool integer;
        const char* range;
        const char* value;
        bool valid;
        QString text; // the value text; empty: the value itself
    };
    // A round bracket excludes its bound and a square one includes it: 0 and 1 fail in (0.0,1.0),
    // while 1 passes in (-inf, 1]. Several intervals are alternatives, so 6 fails because it lies
    // in neither [1,5] nor [7,9]. A text that yields no interval restricts nothing, which is why
    // 100 passes there. With a bound read as 0, [1,Inf) asks for at least 1 and less than 0, which
    // no number meets.
    const Case cases[] = {
        { true, "[9,inf)", "8", false, Red("[Value not in the range: [9,inf) ]") },
        { true, "[9,inf)", "9", true, {} },
        { true, "[9,inf)", "-3", false, Red("[Value not in the range: [9,inf) ]") },
        // The low 32 bits of 4294967305 are 9: the full value is read and refused.
        { true, "[9,inf)", "4294967305", false, Red("[Invalid value]") },
        { true, "", "-2147483649", false, Red("[Invalid value]") },
        { true, "", "-2147483648", true, {} },
        { false, "(0.0,1.0)", "0", false, Red("*Value not in the range: (0.0,1.0)") },
        { false, "(0.0,1.0)", "1", false, Red("*Value not in the range: (0.0,1.0)") },
        { false, "(0.0,1.0)", "0.05", true, {} },
        { false, "(-inf, 1]", "1", true, {} },
        { false, "(-inf, 1]", "-1e300", true, {} },
        { false, "(-inf, 1]", "1.5", false, Red("*Value not in the range: (-inf, 1]") },
        { true, "[1,5],[7,9]", "3", true, {} },
        { true, "[1,5],[7,9]", "8", true, {} },
        { true, "[1,5],[7,9]", "6", false, Red("[Value not in the range: [1,5],[7,9] ]") },
        // Malformed texts add no interval: unbalanced, no comma, two commas in one pair.
        { true, "(1,5", "100", true, {} },
        { false, "15", "100", true, {} },
        { true, "[1,2,3]", "100", true, {} },
        // Only "inf" is infinity: "Inf" and "+inf" read as the bound 0.
        { true, "[1,Inf)", "5", false, Red("[Value not in the range: [1,Inf) ]") },
        { true, "[1,+inf)", "5", false, Red("[Value not in the range: [1,+inf) ]") },
        { true, "[-inf,0]", "-5", true, {} },
        { false, "(0,1e-5]", "0.00001", true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " " + c.value);
        // The two branches have different pointer types, so each is cast to the common base for
        // the conditional expression to compile.
        NumberParameter* widget = c.integer ? static_cast<NumberParameter*>(new IntegerParameter(nullptr))
                                            : static_cast<NumberParameter*>(new DecimalParameter(nullptr));
        widget->setRangeString(QString::fromUtf8(c.range));
        // setText puts the whole text in at once, past any check made on single key strokes, so
        // the judgement lies with isValid alone.
        widget->editor()->setText(QString::fromUtf8(c.value));
        EXPECT_EQ(widget->isValid(), c.valid);
        // A valid value is shown exactly as entered, "-1e300" included, and is not formatted anew.
        EXPECT_EQ(widget->getValueString(), c.text.isEmpty() ? QString::fromUtf8(c.value) : c.text);
        // Created without a parent, so nothing else deletes it.
        delete widget;
    }
}

// The tool tip is the info text, then a line with the range, but only if the range gave at least
// one interval.
TEST(NumberParameters, TheRangeTextJoinsTheToolTipOnlyWhenItReads)
{
    IntegerParameter widget(nullptr);
    widget.setInfo(QStringLiteral("Number of randomizations"));
    widget.setRangeString(QStringLiteral("[9,inf)"));
    EXPECT_EQ(widget.toolTip(), QStringLiteral("Number of randomizations\nValue range: [9,inf)"));
    DecimalParameter other(nullptr);
    other.setInfo(QStringLiteral("Alpha"));
    // The bracket is never closed, so the range is dropped and the info text stands alone.
    other.setRangeString(QStringLiteral("(0,1"));
    EXPECT_EQ(other.toolTip(), QStringLiteral("Alpha"));
}

// Tells three states apart: nothing entered, something that is no number, and what the method
// would be given in either case.
TEST(NumberParameters, EmptyAndLoneSignEditors)
{
    IntegerParameter integer(nullptr);
    EXPECT_FALSE(integer.isValid());
    EXPECT_EQ(integer.getValueString(), Red("*unspecified*"));
    // A sign has to be accepted while typing, or no negative number could be entered; it is
    // refused only when judged.
    QTest::keyClicks(integer.editor(), QStringLiteral("-"));
    EXPECT_EQ(integer.editor()->text(), QStringLiteral("-"));
    EXPECT_EQ(integer.getValueString(), Red("[Invalid value]"));
    // A lone sign is no number: a run would take it for 0.
    EXPECT_FALSE(integer.isValid());
    // The value handed over is 0, the same as for a typed 0. Only isValid tells the two apart, so
    // it must be asked before the value is used.
    EXPECT_EQ(integer.getMethodParameter().integer, 0);
    EXPECT_EQ(integer.getMethodParameter().kind, MethodParameter::Integer);

    DecimalParameter decimal(nullptr);
    EXPECT_EQ(decimal.getValueString(), Red("*unspecified*"));
    QTest::keyClicks(decimal.editor(), QStringLiteral("-"));
    EXPECT_EQ(decimal.getValueString(), Red("[Invalid value]"));
    EXPECT_FALSE(decimal.isValid());
    EXPECT_EQ(decimal.getMethodParameter().decimal, 0.0);
}

TEST(NumberParameters, TypedTextStaysAsTypedAndOnlyCLocaleNumbersAreValid)
{
    // The desktop speaks German: a decimal comma is no number here, the point is the separator;
    // what is typed is never cut to another number ("1,5" is not 15).
    const QLocale before;
    // Set before the editors are created, so they come up under the German default. The previous
    // default is put back at the end, because it holds for the whole process and would reach the
    // tests that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        bool integer;
        const char* typed;
        bool valid;
    };
    // "1.000" is a thousand in German and "1,000" a thousand in English; an integer takes neither,
    // as group separators are not part of a number here. For decimals a missing leading zero is
    // fine (".5"), a second point is not ("..5").
    const Case cases[] = {
        { true, "-12", true },    { true, "1.000", false }, { true, "12a3", false }, { true, "1,000", false },
        { false, "1,5", false },  { false, "0,05", false }, { false, "1.5", true },  { false, "-2.5e-3", true },
        { false, "1e5x", false }, { false, "..5", false },  { false, ".5", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        NumberParameter* widget = c.integer ? static_cast<NumberParameter*>(new IntegerParameter(nullptr))
                                            : static_cast<NumberParameter*>(new DecimalParameter(nullptr));
        // Sent key by key, so an editor that swallowed or replaced characters would show in the
        // text compared next.
        QTest::keyClicks(widget->editor(), QString::fromUtf8(c.typed));
        EXPECT_EQ(widget->editor()->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(widget->isValid(), c.valid);
        EXPECT_EQ(widget->getValueString(), c.valid ? QString::fromUtf8(c.typed) : Red("[Invalid value]"));
        // Return and leaving the editor keep the text.
        QTest::keyClick(widget->editor(), Qt::Key_Return);
        // Finishing the entry is a second moment at which text could be rewritten, so it is
        // compared again.
        EXPECT_EQ(widget->editor()->text(), QString::fromUtf8(c.typed));
        delete widget;
    }
    // A number past the 32-bit range may stand in the editor but is refused.
    IntegerParameter integer(nullptr);
    integer.setRangeString(QStringLiteral("[9,inf)"));
    // Ten digits are more than a 32-bit integer holds, but the editor must show them all for the
    // refusal to make sense to the user.
    QTest::keyClicks(integer.editor(), QStringLiteral("4294967305"));
    EXPECT_FALSE(integer.isValid());
    EXPECT_EQ(integer.getValueString(), QStringLiteral("<font color=\"red\">[Invalid value]</font>"));
    DecimalParameter decimal(nullptr);
    QTest::keyClicks(decimal.editor(), QStringLiteral("1.5"));
    EXPECT_EQ(decimal.getMethodParameter().decimal, 1.5);
    // Comes last, after the remaining widgets have been checked under the German default.
    QLocale::setDefault(before);
}

// Fixes how setValue writes a number into the editor, which is also the text that is shown and
// saved afterwards.
TEST(NumberParameters, DecimalValuesShowWithSixSignificantDigits)
{
    DecimalParameter widget(nullptr);
    // Leading zeros are not significant, so 0.0001234567 keeps 123457 after them. Numbers with
    // more than six digits before the point change to exponent form: 1234567 becomes 1.23457e+06,
    // so the last digit is lost in the text.
    const std::pair<double, const char*> cases[] = {
        { 3.0, "3" }, { 0.0001234567, "0.000123457" }, { 1e20, "1e+20" }, { -0.5, "-0.5" }, { 1234567.0, "1.23457e+06" }
    };
    for (const auto& c : cases) {
        // One widget takes all values in turn; each setValue replaces the earlier text completely.
        widget.setValue(c.first);
        EXPECT_EQ(widget.editor()->text(), QString::fromUtf8(c.second));
    }
}

// Runs each relation once where it holds and once where it fails, and then takes the partner away
// from the failing ones.
TEST(NumberParameters, RelationsCountOnlyAgainstShownPartnersOfTheSameKind)
{
    struct Case
    {
        // The name of the Qt property that sets the relation, passed to setProperty as it stands.
        const char* relation;
        double self;
        double other;
        bool valid;
        // The sign as the message spells it, as a character reference, since a bare "<" would be
        // read as markup in rich text. Empty for rows that hold.
        const char* sign;
    };
    // Equal values mark the difference: 5 against 5 passes the two relations that allow equality
    // and fails the two strict ones.
    const Case cases[] = {
        { "LTEParameter", 5, 5, true, "" }, { "LTEParameter", 6, 5, false, "&#060;=" },
        { "GTEParameter", 5, 5, true, "" }, { "GTEParameter", 4, 5, false, "&#062;=" },
        { "LTParameter", 4, 5, true, "" },  { "LTParameter", 5, 5, false, "&#060;" },
        { "GTParameter", 6, 5, true, "" },  { "GTParameter", 5, 5, false, "&#062;" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.relation) + " " + std::to_string(c.self));
        WidgetPanel panel;
        auto* self = panel.Add<DecimalParameter>(0, QStringLiteral("Lower"));
        auto* other = panel.Add<DecimalParameter>(1, QStringLiteral("Upper"));
        // The 1 is the id of the partner, not a bound.
        self->setProperty(c.relation, 1);
        panel.Initialize();
        // The first value is set while the partner is still empty; validity is asked only when
        // both are in.
        self->setValue(c.self);
        other->setValue(c.other);
        EXPECT_EQ(self->isValid(), c.valid);
        if (!c.valid) {
            EXPECT_EQ(self->getValueString(),
                      Red(QStringLiteral("*Value must be %1 to parameter, \"Upper\"").arg(QString::fromUtf8(c.sign))));
            // With the partner disabled the relation falls away, and the same value that was just
            // refused is accepted.
            other->setParameterEnabled(false);
            EXPECT_TRUE(self->isValid());
        }
    }
}

// Follows one relation through the ways it can stop counting, for integers this time.
TEST(NumberParameters, AnIntegerGreaterThanRelationNamesItsPartner)
{
    WidgetPanel panel;
    auto* count = panel.Add<IntegerParameter>(0, QStringLiteral("Count"));
    auto* minimum = panel.Add<IntegerParameter>(1, QStringLiteral("Minimum"));
    auto* decimal = panel.Add<DecimalParameter>(2, QStringLiteral("Decimal"));
    // Refers to "Minimum" by its id. The message below names it by its label, which is what the
    // user sees.
    count->setGTParameter(1);
    panel.Initialize();
    minimum->setValue(5);
    // Equal to the minimum and therefore refused, as the relation is strict.
    count->setValue(5);
    EXPECT_FALSE(count->isValid());
    EXPECT_EQ(count->getValueString(), Red("*Value must be &#062; to parameter, \"Minimum\""));
    count->setValue(6);
    EXPECT_TRUE(count->isValid());
    // A partner that is hidden by its dependencies does not count.
    count->setValue(5);
    // "2,7" reads as: shown only while parameter 2 has the value 7. It is set to 3 next, so the
    // minimum is hidden.
    minimum->setDepParValuesList(QStringLiteral("2,7"));
    decimal->setValue(3);
    // Has the list evaluate the dependencies for the changed parameter, which updates the
    // minimum's active state.
    panel.list.processChangedParameter(decimal);
    // Asserted, because the next check proves something only if the partner is really inactive: 5
    // against 5 would otherwise still fail.
    ASSERT_FALSE(minimum->isActive());
    EXPECT_TRUE(count->isValid());
    // A partner of another kind does not count either.
    count->setGTParameter(2);
    EXPECT_TRUE(count->isValid());
}

// The two kinds differ in what a restore announces, so code that listens to parameterChanged hears
// of a restored decimal but not of a restored integer.
TEST(NumberParameters, ADecimalAnnouncesRestoresAndPresetsAnIntegerRestoreDoesNot)
{
    IntegerParameter integer(nullptr);
    DecimalParameter decimal(nullptr);
    QSignalSpy integerSpy(&integer, &CustomMethodParameter::parameterChanged);
    QSignalSpy decimalSpy(&decimal, &CustomMethodParameter::parameterChanged);
    EXPECT_TRUE(integer.restoreValue(Element(QStringLiteral("value=\"42\""))));
    EXPECT_TRUE(decimal.restoreValue(Element(QStringLiteral("value=\"0.25\""))));
    EXPECT_EQ(integer.editor()->text(), QStringLiteral("42"));
    EXPECT_EQ(decimal.editor()->text(), QStringLiteral("0.25"));
    // The integer's text has changed, yet listeners are not told.
    EXPECT_EQ(integerSpy.count(), 0);
    // At least one, since the exact number of announcements is not fixed here.
    EXPECT_GE(decimalSpy.count(), 1);
    // Cleared so that the signals of the restore are not taken for those of the preset.
    decimalSpy.clear();
    MethodParameter preset;
    preset.decimal = 3.0;
    decimal.applyPreset(preset);
    EXPECT_EQ(decimal.editor()->text(), QStringLiteral("3"));
    EXPECT_GE(decimalSpy.count(), 1);
    // A disabled editor keeps its text.
    integer.editor()->setEnabled(false);
    decimal.editor()->setEnabled(false);
    // Reported as a success although the text is left alone: a disabled editor is no restore
    // error.
    EXPECT_TRUE(integer.restoreValue(Element(QStringLiteral("value=\"7\""))));
    EXPECT_TRUE(decimal.restoreValue(Element(QStringLiteral("value=\"7\""))));
    EXPECT_EQ(integer.editor()->text(), QStringLiteral("42"));
    EXPECT_EQ(decimal.editor()->text(), QStringLiteral("3"));
    // A missing value empties the editor.
    integer.editor()->setEnabled(true);
    // Also a success. The old 42 must not survive, or it would pass for a saved value.
    EXPECT_TRUE(integer.restoreValue(Element(QString())));
    EXPECT_EQ(integer.editor()->text(), QString());
}

// Covers the texts a saved file can hold, including ones the widget never offers.
TEST(BoolParameters, RestoredTextsAndWhatTheyAnnounce)
{
    BoolParameter widget(nullptr);
    EXPECT_EQ(widget.getValueString(), QStringLiteral("Yes"));
    QSignalSpy spy(&widget, &CustomMethodParameter::parameterChanged);
    // Only the exact text "Yes" gives Yes; a different case or an empty text falls to "No" and is
    // still reported as restored.
    const std::pair<const char*, const char*> cases[] = {
        { "No", "No" }, { "Yes", "Yes" }, { "yes", "No" }, { "", "No" }
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(widget.restoreValue(Element(QStringLiteral("value=\"%1\"").arg(QString::fromUtf8(c.first)))));
        EXPECT_EQ(widget.getValueString(), QString::fromUtf8(c.second));
        EXPECT_EQ(widget.getMethodParameter().text, QString::fromUtf8(c.second));
    }
    // Four restores, four signals, although the last one went from "No" to "No": a restore is
    // announced even when the value stays the same.
    EXPECT_EQ(spy.count(), 4);
    widget.setParameterEnabled(false);
    // On a disabled parameter the value is still taken over, but silently, so the count stays at
    // 4.
    widget.restoreValue(Element(QStringLiteral("value=\"Yes\"")));
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(widget.getValueString(), QStringLiteral("Yes"));
}

// Follows a key stroke from the combo box through the list to the widget that depends on it.
TEST(BoolParameters, ChoosingNoHidesTheParameterThatDependsOnYes)
{
    WidgetPanel panel;
    auto* use = panel.Add<BoolParameter>(0, QStringLiteral("Use correction"));
    auto* alpha = panel.Add<DecimalParameter>(1, QStringLiteral("Alpha"));
    // Names the parameter by id and the value by its text, so it must match what getValueString
    // returns for the chosen entry.
    alpha->setDepParValuesList(QStringLiteral("0,Yes"));
    panel.Initialize();
    // isVisible is true only when all parents are shown as well, so the checks below need a shown
    // panel.
    panel.list.show();
    ASSERT_TRUE(alpha->editor()->isVisible());
    QSignalSpy spy(&panel.list, &ParameterList::parameterChanged);
    // "Yes" is the first entry and "No" the second, so one step down changes the value once.
    QTest::keyClick(use->combo(), Qt::Key_Down);
    EXPECT_EQ(use->getValueString(), QStringLiteral("No"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(alpha->editor()->isVisible());
    // Hidden is not enough: an inactive parameter also drops out of relations, as the integer test
    // above shows for its partner.
    EXPECT_FALSE(alpha->isActive());
    QTest::keyClick(use->combo(), Qt::Key_Up);
    EXPECT_TRUE(alpha->editor()->isVisible());
}

// Saves from one panel and restores into another of the same make-up, then feeds the second one
// texts that no panel wrote.
TEST(NumberParameters, EveryKindKeepsItsValueInThePanelXml)
{
    // Both panels are filled by the same code because the XML refers to parameters by position and
    // kind, which must agree on both sides.
    auto fill = [](WidgetPanel& panel) {
        panel.Add<IntegerParameter>(0, QStringLiteral("Count"))->setRangeString(QStringLiteral("[9,inf)"));
        panel.Add<DecimalParameter>(1, QStringLiteral("Alpha"));
        panel.Add<BoolParameter>(2, QStringLiteral("Simes"));
        panel.Initialize();
    };
    WidgetPanel first;
    fill(first);
    // The casts rely on the order in fill: integer, decimal, yes/no.
    static_cast<IntegerParameter*>(first.list.parameters()[0])->setValue(999);
    static_cast<DecimalParameter*>(first.list.parameters()[1])->setValue(0.05);
    // Down from the initial "Yes", so the saved value differs from what a fresh widget would show
    // anyway.
    QTest::keyClick(static_cast<BoolParameter*>(first.list.parameters()[2])->combo(), Qt::Key_Down);
    const QString xml = first.list.getSettingsXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("value=\"999\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("value=\"0.05\""))) << xml.toStdString();

    WidgetPanel second;
    fill(second);
    EXPECT_TRUE(second.list.restoreFromXml(xml));
    EXPECT_EQ(second.list.parameters()[0]->getValueString(), QStringLiteral("999"));
    EXPECT_EQ(second.list.parameters()[1]->getValueString(), QStringLiteral("0.05"));
    EXPECT_EQ(second.list.parameters()[2]->getValueString(), QStringLiteral("No"));

    // An invalid value is saved as not specified and leaves the restored widget alone.
    static_cast<IntegerParameter*>(first.list.parameters()[0])->setValue(3);
    // 3 lies below the range [9,inf). The entry is skipped without being counted as an error, so
    // 999 stays.
    EXPECT_TRUE(second.list.restoreFromXml(first.list.getSettingsXml()));
    EXPECT_EQ(second.list.parameters()[0]->getValueString(), QStringLiteral("999"));

    // Hostile texts: malformed, a position past the panel, another kind, no attributes at all.
    const std::pair<const char*, bool> hostile[] = {
        { "<Parameters><parameter", true },
        { "<Parameters><parameter parameter_index=\"0\" type=\"2\" value=\"12\"/>"
          "<parameter parameter_index=\"9\" type=\"1\" value=\"1\"/></Parameters>",
          false },
        { "<Parameters><parameter parameter_index=\"1\" type=\"2\" value=\"1\"/></Parameters>", false },
        { "<Parameters><parameter/></Parameters>", false },
        { "<Parameters><parameter parameter_index=\"1\" type=\"1\"/></Parameters>", true },
    };
    // The rows run one after another on the same panel, so what one leaves behind is still there
    // for the next and for the checks after the loop.
    for (const auto& h : hostile) {
        SCOPED_TRACE(h.first);
        // The result tells whether some entry failed to fit, not whether anything was restored:
        // the broken text yields no entry and counts as a success.
        EXPECT_EQ(second.list.restoreFromXml(QString::fromUtf8(h.first)), h.second);
    }
    // From the second row. Its first entry was applied although the row as a whole reports a
    // failure for position 9, so a failed restore can still have changed widgets.
    EXPECT_EQ(second.list.parameters()[0]->getValueString(), QStringLiteral("12"));
    // The decimal restored without a value is empty and so unspecified.
    EXPECT_EQ(second.list.parameters()[1]->getValueString(), Red("*unspecified*"));
}

// Each kind reads its own field of the preset: the integer, the decimal or the text.
TEST(NumberParameters, PresetsByKind)
{
    WidgetPanel panel;
    auto* integer = panel.Add<IntegerParameter>(0);
    auto* decimal = panel.Add<DecimalParameter>(1);
    auto* yesNo = panel.Add<BoolParameter>(2);
    // One entry per parameter, and the position in the vector follows the ids given above.
    QVector<MethodParameter> presets(3);
    // The unset mark is cleared in each entry before the panel is initialized with them.
    for (MethodParameter& preset : presets)
        preset.unset = 0;
    presets[0].integer = (qint64(1) << 32) + 17; // the low 32 bits count
    presets[1].decimal = 0.0001234567;
    presets[2].text = QStringLiteral("No");
    // The three empty arguments are the geographies, datasets and non-conditional models, which
    // these kinds do not use.
    panel.Initialize({}, {}, {}, presets);
    // 4294967296 + 17 arrives as 17. A preset is cut to its low half, unlike typed text, where a
    // number of that size is refused.
    EXPECT_EQ(integer->editor()->text(), QStringLiteral("17"));
    // The preset goes through the same six-digit formatting as setValue, so the editor holds the
    // rounded number.
    EXPECT_EQ(decimal->editor()->text(), QStringLiteral("0.000123457"));
    EXPECT_EQ(yesNo->getValueString(), QStringLiteral("No"));
}
