// The text, single-choice and check-list parameters: their lists, templates composed from other
// parameters, clicks in the check list's pop-up, summaries and XML.

#include "BoolParameter.h"
#include "CheckableComboBox.h"
#include "CheckableComboBoxParameter.h"
#include "ComboBoxParameter.h"
#include "IntegerParameter.h"
#include "ShellApplication.h"
#include "StringParameter.h"
#include "WidgetPanel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "QtWaitsFailTests.h"

namespace {

// Checks the combo box, check-list and text parameters both on their own and inside a WidgetPanel,
// where they work together as a method's parameter list. Most tests set a comma-separated list or
// a template, act on the widget through calls or key presses, then compare the entries, the value
// string and the parameterChanged signals. In a panel, parameters are added and configured first,
// then Initialize is called, and only then is the list shown or saved. Saved XML is read back
// either into one parameter or into a second panel built the same way.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The value string of a parameter without a value. It is markup, so the summary must leave it
// unescaped while escaping what the user typed, and the XML stores it escaped.
const QString unspecified = QStringLiteral("<font color=\"red\">*unspecified*</font>");

// Texts in list order, duplicates included; an empty combo box gives an empty list.
QStringList Entries(QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

} // namespace

TEST(ChoiceParameters, FreshListsAndTheirValidity)
{
    ComboBoxParameter combo(nullptr);
    EXPECT_EQ(Entries(combo.combo()), (QStringList { "item 1", "item 2" }));
    EXPECT_EQ(combo.getValueString(), QStringLiteral("item 1"));
    EXPECT_EQ(combo.getCurrentIndex(), 0);
    EXPECT_EQ(combo.combo()->objectName(), QStringLiteral("ComboBoxParameter"));

    CheckableComboBoxParameter checks(nullptr);
    EXPECT_EQ(Entries(checks.combo()), (QStringList { "item 1", "item 2" }));
    EXPECT_EQ(checks.combo()->checkedIndexes(), QList<int> { 0 });
    // With nothing checked the list is still valid by default and its value is an empty pair of
    // brackets; only allowAllUnchecked set to false makes that state invalid.
    checks.combo()->uncheckAll();
    EXPECT_TRUE(checks.isValid());
    EXPECT_EQ(checks.getValueString(), QStringLiteral("()"));
    // Set by name through Qt's property system: a name the class didn't declare would become a
    // dynamic property without effect, and the check below would fail.
    checks.setProperty("allowAllUnchecked", false);
    EXPECT_FALSE(checks.isValid());

    combo.setDefaultValue(QStringLiteral("item 2"));
    EXPECT_EQ(combo.getCurrentIndex(), 1);
    // An empty list removes the entries too, which leaves no current index and therefore no value,
    // although a default is still set.
    combo.setValuesList(QString());
    EXPECT_EQ(combo.getCurrentIndex(), -1);
    EXPECT_FALSE(combo.isValid());
    EXPECT_EQ(combo.getValueString(), unspecified);
}

TEST(ChoiceParameters, ValueListsOfTheCheckList)
{
    struct Case
    {
        const char* list;
        QStringList entries;
        QList<int> checked;
    };
    // Entries alternate with their states. Empty pieces are skipped, so "a,on,,b,on" reads as a
    // on, b on. Only the exact word "on" checks an entry: "On", "yes" and a missing last state
    // leave it unchecked.
    const Case cases[] = {
        { "a,on,b", { "a", "b" }, { 0 } },
        { "a,on,,b,on", { "a", "b" }, { 0, 1 } },
        { "a,On,b,yes", { "a", "b" }, {} },
        { "a,off,b,on,c", { "a", "b", "c" }, { 1 } },
        { "", {}, {} },
    };
    // One widget takes all the lists in turn, so each list must replace the entries and checks of
    // the one before.
    CheckableComboBoxParameter widget(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        widget.setValuesList(QString::fromUtf8(c.list));
        EXPECT_EQ(Entries(widget.combo()), c.entries);
        EXPECT_EQ(widget.combo()->checkedIndexes(), c.checked);
    }
    // The last case left the list empty; an index outside it counts as unchecked.
    EXPECT_FALSE(widget.combo()->isChecked(7));
}

TEST(ChoiceParameters, ClickingAnEntryTogglesItAndKeepsTheListOpen)
{
    WidgetPanel panel;
    auto* widget = panel.Add<CheckableComboBoxParameter>(0, QStringLiteral("Statistics"));
    widget->setValuesList(QStringLiteral("mean,on,median,off,mode,off"));
    panel.Initialize();
    panel.list.show();
    // The spies start after the list is filled, so they count only what the key presses cause.
    QSignalSpy toggles(widget->combo(), &CheckableComboBox::checkStateChanged);
    QSignalSpy changes(widget, &CustomMethodParameter::parameterChanged);
    // The user opens the list, moves to "median" and picks it; then picks "mean" in the list that
    // opened again.
    widget->combo()->showPopup();
    QAbstractItemView* view = widget->combo()->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 2000);
    // Starting from row 0 makes the single Down land on "median", row 1.
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(toggles.count(), 1);
    // The signal carries the entry's index and its new state.
    EXPECT_EQ(toggles[0][0].toInt(), 1);
    EXPECT_TRUE(toggles[0][1].toBool());
    // One pick gives one change of the parameter, even though the list closes and opens again.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(widget->combo()->checkedIndexes(), (QList<int> { 0, 1 }));
    // The wait keeps the event loop running until the list is visible again; the next keys need an
    // open list.
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 2000);
    // Up ends on row 0 whether the reopened list stands on row 0 or row 1, so "mean" is the entry
    // unchecked next.
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(widget->combo()->checkedIndexes(), QList<int> { 1 });
    EXPECT_EQ(widget->getValueString(), QStringLiteral("(median)"));
    // The value string for display has brackets around the checked entries; the text passed to the
    // method has none.
    EXPECT_EQ(widget->getMethodParameter().text, QStringLiteral("median"));
    widget->combo()->hidePopup();

    // The marks are drawn: the checked icon differs from the unchecked one.
    const QImage on = widget->combo()->itemIcon(1).pixmap(16, 16).toImage();
    // By now "median" (1) is checked and "mean" (0) is not, the reverse of how "mean" began, so
    // the icons must have followed the toggles.
    const QImage off = widget->combo()->itemIcon(0).pixmap(16, 16).toImage();
    ASSERT_FALSE(on.isNull());
    EXPECT_NE(on, off);
    EXPECT_GT(qAlpha(on.pixel(7, 10)), 0);  // on the tick
    EXPECT_EQ(qAlpha(off.pixel(7, 10)), 0); // inside the empty frame
}

// Toggling entries leaves the reopened list where it was, over the entry it was opened on, and the
// closed box names every checked entry.
TEST(ChoiceParameters, TheListStaysPutAndTheBoxShowsEveryCheckedEntry)
{
    WidgetPanel panel;
    auto* widget = panel.Add<CheckableComboBoxParameter>(0, QStringLiteral("Models"));
    widget->setValuesList(QStringLiteral("Spherical,on,Exponential,on,Cubic,on,Gaussian,off"));
    panel.Initialize();
    panel.list.show();
    // The pop-up's position is compared below, so the window must be on screen before the list is
    // opened.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.list));
    CheckableComboBox* combo = widget->combo();
    EXPECT_EQ(combo->shownText(), QStringLiteral("Spherical, Exponential, Cubic"));
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 2000);
    // The geometry is that of the pop-up's own window, not of the view inside it, so a shift of
    // the whole list would show.
    const QRect opened = view->window()->geometry();
    // Down to "Gaussian" and pick it; the list opens again on "Spherical", which is picked next.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 2000);
    EXPECT_EQ(view->window()->geometry(), opened);
    // Picking row 3 toggles it without making it the current entry; a current row of 3 could make
    // the pop-up open at another height.
    EXPECT_EQ(view->currentIndex().row(), 0);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 2000);
    EXPECT_EQ(view->window()->geometry(), opened);
    combo->hidePopup();
    // Three were checked at first; Gaussian was added and Spherical removed, which leaves three
    // again, in list order.
    EXPECT_EQ(combo->checkedItems(), QStringList({ "Exponential", "Cubic", "Gaussian" }));
    EXPECT_EQ(combo->shownText(), QStringLiteral("Exponential, Cubic, Gaussian"));
}

TEST(ChoiceParameters, CheckedItemsTravelThroughTheXml)
{
    CheckableComboBoxParameter widget(nullptr);
    widget.setValuesList(QStringLiteral("a,on,b,off,c,on"));
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("parameter"));
    widget.saveValue(element);
    EXPECT_EQ(element.attribute(QStringLiteral("checked_items")), QStringLiteral("a,c"));
    QSignalSpy spy(&widget, &CustomMethodParameter::parameterChanged);
    // Only "b" matches: the empty piece, the unknown "zz" and the upper-case "B" are ignored
    // without making the restore fail. The entries checked before, a and c, are unchecked.
    EXPECT_TRUE(widget.restoreValue(Element(QStringLiteral("checked_items=\"b,,zz,B\""))));
    EXPECT_EQ(widget.combo()->checkedItems(), QStringList { "b" });
    // Two entries were unchecked and one checked, yet the restore reports a single change.
    EXPECT_EQ(spy.count(), 1);
    // A missing attribute is accepted and means that nothing is checked.
    EXPECT_TRUE(widget.restoreValue(Element(QString())));
    EXPECT_TRUE(widget.combo()->checkedItems().isEmpty());
    // A preset checks without unchecking.
    widget.setValue(QStringLiteral("a"));
    widget.setValue(QStringLiteral("c"));
    EXPECT_EQ(widget.combo()->checkedItems(), (QStringList { "a", "c" }));
}

TEST(ChoiceParameters, TheSingleChoiceRestoresOnlyIndexesInTheList)
{
    ComboBoxParameter widget(nullptr);
    // The default is set before the list holds it; it is remembered and applied once the list
    // arrives.
    widget.setDefaultValue(QStringLiteral("b"));
    widget.setValuesList(QStringLiteral("a,b,,c,b"));
    EXPECT_EQ(Entries(widget.combo()), (QStringList { "a", "b", "c", "b" }));
    EXPECT_EQ(widget.combo()->currentIndex(), 3); // the last entry equal to the default
    widget.setDefaultValue(QStringLiteral("b"));
    EXPECT_EQ(widget.combo()->currentIndex(), 1); // the first
    QSignalSpy spy(&widget, &CustomMethodParameter::parameterChanged);
    // The list has indexes 0 to 3, so 4 is just past its end. A refused index leaves the choice
    // alone, while a missing attribute is accepted and selects entry 0, which is why the final
    // index is 0.
    const std::pair<const char*, bool> cases[] = {
        { "combo_index=\"2\"", true }, { "combo_index=\"4\"", false }, { "combo_index=\"-1\"", false }, { "", true }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(widget.restoreValue(Element(QString::fromUtf8(c.first))), c.second);
    }
    EXPECT_EQ(widget.combo()->currentIndex(), 0);
    // Only the two accepted restores signal a change, 1 to 2 and 2 to 0; the refused ones are
    // silent.
    EXPECT_EQ(spy.count(), 2);
}

TEST(TextParameters, TemplatesComposeFromTheAssociatedValues)
{
    struct Case
    {
        const char* pattern;
        QStringList texts;
        const char* result;
    };
    // A pattern is read once from left to right. In "%%1 is %1" the pair "%%" becomes a plain
    // percent sign first, so the 1 after it is ordinary text and only the second marker is
    // replaced.
    const Case cases[] = {
        { "%1_z", { "Rates" }, "Rates_z" },
        { "100%%", {}, "100%" },
        { "%%1 is %1", { "x" }, "%1 is x" },
        { "%2-%1-%1", { "a", "b" }, "b-a-a" },
        { "%1", { "%1%1" }, "%1%1" }, // the inserted text is not searched again
        // %1 also matches the start of %10: the first text followed by 0.
        { "%10", { "A", "B", "C", "D", "E", "F", "G", "H", "I", "J" }, "A0" },
        { "no markers", { "a" }, "no markers" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringParameter::Compose(QString::fromUtf8(c.pattern), c.texts), QString::fromUtf8(c.result))
            << c.pattern;
}

TEST(TextParameters, TheTemplateFollowsTheUsersChoiceAndShowsDotsForAnInvalidPartner)
{
    WidgetPanel panel;
    auto* dataset = panel.Add<ComboBoxParameter>(0, QStringLiteral("Data"));
    auto* count = panel.Add<IntegerParameter>(1, QStringLiteral("Count"));
    auto* output = panel.Add<StringParameter>(2, QStringLiteral("Output"));
    dataset->setValuesList(QStringLiteral("Rates,Counts"));
    output->setDefaultValue(QStringLiteral("%1_z%2"));
    // The order of the ids decides the markers: %1 takes parameter 0, the data, and %2 parameter
    // 1, the count.
    output->setAssParIdsList(QStringLiteral("0,1"));
    panel.Initialize();
    // A new integer parameter has no valid value yet, so its marker shows dots instead of the red
    // message.
    EXPECT_EQ(output->editor()->text(), QStringLiteral("Rates_z..."));
    panel.list.show();
    // Down in the closed combo box picks the next entry, Counts, as a user would.
    QTest::keyClick(dataset->combo(), Qt::Key_Down);
    EXPECT_EQ(output->editor()->text(), QStringLiteral("Counts_z..."));
    QTest::keyClicks(count->editor(), QStringLiteral("7"));
    // Return commits the typed number, after which the template takes it in place of the dots.
    QTest::keyClick(count->editor(), Qt::Key_Return);
    EXPECT_EQ(output->editor()->text(), QStringLiteral("Counts_z7"));
    EXPECT_EQ(output->getMethodParameter().text, QStringLiteral("Counts_z7"));
}

TEST(TextParameters, AnEmptyTextIsSavedUnspecifiedAndRestoresNothing)
{
    WidgetPanel panel;
    auto* text = panel.Add<StringParameter>(0, QStringLiteral("Folder"));
    panel.Initialize();
    const QString xml = panel.list.getSettingsXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("specified=\"0\""))) << xml.toStdString();
    // The quotes and "<" are escaped in the attribute but ">" is left bare, as Qt's XML writer
    // does, so the expected text mixes both forms.
    EXPECT_TRUE(xml.contains(QStringLiteral("value=\"&lt;font color=&quot;red&quot;>*unspecified*&lt;/font>\"")))
        << xml.toStdString();
    // Text entered after saving must survive the restore: a value saved as unspecified restores
    // nothing and still counts as success. Without associated parameters, "%1" stays as typed.
    text->setValue(QStringLiteral("Moran(%1)"));
    EXPECT_TRUE(panel.list.restoreFromXml(xml));
    EXPECT_EQ(text->editor()->text(), QStringLiteral("Moran(%1)"));
    QSignalSpy spy(text, &CustomMethodParameter::parameterChanged);
    EXPECT_TRUE(text->restoreValue(Element(QStringLiteral("value=\"Geary\""))));
    // An element without the "specified" attribute is taken as having a value. Unlike the choice
    // parameters, the text is restored without a parameterChanged signal.
    EXPECT_EQ(text->editor()->text(), QStringLiteral("Geary"));
    EXPECT_EQ(spy.count(), 0);
}

TEST(TextParameters, TheSummaryEscapesTypedTextsAndKeepsRedMessages)
{
    WidgetPanel panel;
    auto* text = panel.Add<StringParameter>(0, QStringLiteral("Name"));
    auto* empty = panel.Add<StringParameter>(1, QStringLiteral("Other"));
    auto* choice = panel.Add<ComboBoxParameter>(2, QStringLiteral("Choice"));
    choice->setValuesList(QStringLiteral("<b>bold</b>"));
    panel.Initialize();
    text->setValue(QStringLiteral("<script>x</script>"));
    (void)empty;
    // Entries of the list are escaped just like typed text, so "<b>bold</b>" appears literally;
    // only the message for the unset parameter stays markup.
    EXPECT_EQ(panel.list.getSettingsText(), QStringLiteral("Input parameters:\n"
                                                           " Name = &lt;script&gt;x&lt;/script&gt;\n"
                                                           " Other = ")
                                                + unspecified
                                                + QStringLiteral("\n Choice = &lt;b&gt;bold&lt;/b&gt;\n"));
}

TEST(ChoiceParameters, TheXmlOfAPanelOfChoicesRoundTrips)
{
    // Both panels must hold the same parameters in the same order: the XML is read back into them,
    // and the casts below rely on the positions.
    auto fill = [](WidgetPanel& panel) {
        panel.Add<StringParameter>(0, QStringLiteral("Output"));
        panel.Add<ComboBoxParameter>(1, QStringLiteral("Method"))->setValuesList(QStringLiteral("BH,Hochberg,None"));
        panel.Add<CheckableComboBoxParameter>(2, QStringLiteral("Keep"))
            ->setValuesList(QStringLiteral("x,on,y,off,z,off"));
        panel.Initialize();
    };
    WidgetPanel first;
    fill(first);
    // Each value is moved away from its starting one, so a restore that did nothing would fail.
    // Method goes from BH to None and Keep from x to z; the ü also tests a letter outside ASCII.
    static_cast<StringParameter*>(first.list.parameters()[0])->setValue(QStringLiteral("Zürich_z"));
    static_cast<ComboBoxParameter*>(first.list.parameters()[1])->setCurrentIndex(2);
    auto* keep = static_cast<CheckableComboBoxParameter*>(first.list.parameters()[2]);
    keep->combo()->setChecked(0, false);
    keep->combo()->setChecked(2, true);
    WidgetPanel second;
    fill(second);
    EXPECT_TRUE(second.list.restoreFromXml(first.list.getSettingsXml()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(second.list.parameters()[i]->getValueString(), first.list.parameters()[i]->getValueString());
    // The loop only shows that the panels agree; this makes sure they agree on the text that was
    // set.
    EXPECT_EQ(second.list.parameters()[0]->getValueString(), QStringLiteral("Zürich_z"));
}

TEST(ChoiceParameters, TheOpenListDrawsTheMarksOfItsEntries)
{
    CheckableComboBoxParameter widget(nullptr);
    widget.setValuesList(QStringLiteral("checked,on,unchecked,off"));
    widget.show();
    widget.combo()->showPopup();
    QAbstractItemView* view = widget.combo()->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 2000);
    const QImage image = view->viewport()->grab().toImage();
    // The marks are drawn in dark grey at the left of each entry, before its text: the checked box
    // holds a tick as well as its frame.
    auto darkInIcon = [&](int row) {
        // The rectangle is in the viewport's coordinates, the same as those of the grabbed image.
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        int dark = 0;
        // Only the first 19 columns of the row are searched, which keeps the entry's dark text out
        // of the count.
        for (int x = rect.left(); x < rect.left() + 19 && x < image.width(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                const QRgb pixel = image.pixel(x, y);
                // Nearly equal channels mean grey. A blue highlight such as (48, 140, 198) differs
                // by 92 between red and green and isn't counted.
                const bool grey = qAbs(qRed(pixel) - qGreen(pixel)) < 24 && qAbs(qGreen(pixel) - qBlue(pixel)) < 24;
                dark += grey && qGray(pixel) < 110;
            }
        return dark;
    };
    EXPECT_GT(darkInIcon(0), darkInIcon(1));
    EXPECT_GT(darkInIcon(1), 0); // the frame of the empty box
    widget.combo()->hidePopup();
}

TEST(ChoiceParameters, TabPassesOverAHiddenParameterAndStopsAtItOnceShown)
{
    WidgetPanel panel;
    auto* count = panel.Add<IntegerParameter>(0, QStringLiteral("Count"));
    auto* centroids = panel.Add<BoolParameter>(1, QStringLiteral("Calculate custom centroids"));
    auto* kind = panel.Add<ComboBoxParameter>(2, QStringLiteral("Kind"));
    panel.Initialize();
    panel.list.show();
    // Keyboard focus exists only in the active window, so the test waits for activation before it
    // sets any.
    QApplication::setActiveWindow(&panel.list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.list));

    struct Case
    {
        bool middleShown;
        QWidget* reached;
    };
    // Hidden comes first and shown second on the same panel, so the second case also proves that a
    // parameter returns to the tab order once it is shown again.
    const Case cases[] = { { false, kind->combo() }, { true, centroids->combo() } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.middleShown);
        centroids->setParameterVisible(c.middleShown);
        // Each case starts again from the first editor, as the Tab before has moved the focus
        // away.
        count->editor()->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), count->editor());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), c.reached);
    }
}
