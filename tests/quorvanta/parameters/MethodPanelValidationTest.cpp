// A method tab whose number values are typed as a user types them: Run follows the values at once
// without the pages being visited, a refused value is marked where it is typed with the reason and
// the range in the editor's tool tip, and what was typed stays as typed.

#include "../methods/RecordingController.h"

#include "ArtefactPicture.h"
#include "DecimalParameter.h"
#include "FreshBlockStore.h"
#include "IntegerParameter.h"
#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "StandardParameterWidgets.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodWidget.h"
#include "methods/MethodsInterface.h"
#include "methods/TaskTab.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

int runs = 0;

MethodParameterInfo Descriptor(const char* name, int type, const char* group, const char* value, const char* range)
{
    MethodParameterInfo descriptor(name, type);
    descriptor.group = QString::fromLatin1(group);
    descriptor.defaultValue = QString::fromLatin1(value);
    descriptor.rangeString = QString::fromLatin1(range);
    return descriptor;
}

// The number values of the local Moran method, on its three pages.
StatsMethodInfo MoranNumbers()
{
    StatsMethodInfo method;
    method.id = 7100;
    method.key = QStringLiteral("MoranNumbers");
    method.name = QStringLiteral("Moran numbers");
    method.parameters = { Descriptor("Number of randomizations", ParType_Integer, "Input", "999", "[9,inf)"),
                          Descriptor("Alpha level", ParType_Decimal, "Advanced", "0.05", "(0.0,1.0)"),
                          Descriptor("Dataset folder name", ParType_String, "Output", "Moran", "") };
    method.function = [](const QVector<MethodParameter>&, MethodReport*) {
        ++runs;
        return true;
    };
    return method;
}

class MethodPanelValidation : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        StandardParameterWidgets::Register();
        ASSERT_TRUE(host.RegisterMethod(MoranNumbers()));
        manager.resize(420, 520);
        manager.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
        tab = manager.ShowTaskTab(7100, false);
        ASSERT_TRUE(tab);
        panel = tab->findChild<MethodWidget*>();
        ASSERT_TRUE(panel);
        count = qobject_cast<IntegerParameter*>(panel->findParameter(0));
        alpha = qobject_cast<DecimalParameter*>(panel->findParameter(1));
        ASSERT_TRUE(count && alpha);
    }

    // Types the text over the editor's text, as a user does after selecting it; no Return.
    static void TypeOver(QLineEdit* editor, const QString& text)
    {
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }

    // Whether the editor's ground, inside its frame, is the ground it shows for a refused value.
    static bool MarkedRefused(QLineEdit* editor)
    {
        const QImage image = editor->grab().toImage();
        const QColor refused(255, 210, 210);
        // Right of the short texts typed here, inside the frame.
        return image.pixelColor(image.width() - 5, image.height() / 2) == refused;
    }

    RecordingController controller;
    MethodsInterface host { &controller };
    MTaskManagerView manager { &host, nullptr };
    TaskTab* tab = nullptr;
    MethodWidget* panel = nullptr;
    IntegerParameter* count = nullptr;
    DecimalParameter* alpha = nullptr;
};

} // namespace

TEST_F(MethodPanelValidation, RunIsOfferedAsSoonAsEveryValueIsValid)
{
    // The Advanced and Output pages were never shown; their defaults are valid.
    ASSERT_EQ(panel->currentIndex(), 0);
    EXPECT_TRUE(manager.runButton()->isEnabled());

    // Typing a refused count turns Run off at once, before Return or leaving the field.
    TypeOver(count->editor(), QStringLiteral("0"));
    EXPECT_FALSE(manager.runButton()->isEnabled());
    TypeOver(count->editor(), QStringLiteral("99"));
    EXPECT_TRUE(manager.runButton()->isEnabled());

    runs = 0;
    ModalAnswerer answerer([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(manager.runButton(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

TEST_F(MethodPanelValidation, RefusedCountsAreMarkedWhereTheyAreTyped)
{
    const struct
    {
        const char* typed;
        bool valid;
        const char* reason; // begins the editor's tool tip
    } cases[] = {
        { "0", false, "0 lies outside the value range [9,inf)." },
        { "8", false, "8 lies outside the value range [9,inf)." },
        { "9,999,999,999", false, "\"9,999,999,999\" is not a whole number." },
        { "9999999999", false, "9999999999 is beyond the whole numbers a method takes (-2147483648 to 2147483647)." },
        { "12a", false, "\"12a\" is not a whole number." },
        { "", false, "A value is needed." },
        { "9", true, "" },
        { "999", true, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeOver(count->editor(), QString::fromLatin1(c.typed));
        if (!*c.typed)
            QTest::keyClick(count->editor(), Qt::Key_Backspace);
        // What was typed stays as typed, refused or not.
        EXPECT_EQ(count->editor()->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(count->isValid(), c.valid);
        EXPECT_EQ(manager.runButton()->isEnabled(), c.valid);
        EXPECT_EQ(MarkedRefused(count->editor()), !c.valid);
        const QString tip = count->editor()->toolTip();
        EXPECT_TRUE(tip.startsWith(QString::fromLatin1(c.reason))) << tip.toStdString();
        EXPECT_TRUE(tip.contains(QStringLiteral("Value range: [9,inf)"))) << tip.toStdString();
    }
}

TEST_F(MethodPanelValidation, ADecimalCommaIsRefusedAndNeverDropped)
{
    // Next to the Advanced page, where alpha is typed.
    QTest::mouseClick(manager.nextButton(), Qt::LeftButton);
    ASSERT_EQ(panel->currentIndex(), 1);
    TypeOver(alpha->editor(), QStringLiteral("0,05"));
    EXPECT_EQ(alpha->editor()->text(), QStringLiteral("0,05"));
    EXPECT_FALSE(alpha->isValid());
    EXPECT_FALSE(manager.runButton()->isEnabled());
    EXPECT_TRUE(MarkedRefused(alpha->editor()));
    EXPECT_TRUE(alpha->editor()->toolTip().startsWith(
        QStringLiteral("\"0,05\" is not a number: the decimal separator is a point.\nValue range: (0.0,1.0)")))
        << alpha->editor()->toolTip().toStdString();
    // Neither Return nor leaving the field puts another text in its place.
    QTest::keyClick(alpha->editor(), Qt::Key_Return);
    EXPECT_EQ(alpha->editor()->text(), QStringLiteral("0,05"));
    QTest::mouseClick(manager.backButton(), Qt::LeftButton);
    EXPECT_EQ(alpha->editor()->text(), QStringLiteral("0,05"));
    EXPECT_TRUE(panel->getSettingsText().contains(
        QStringLiteral(" Alpha level = <font color=\"red\">[Invalid value]</font>\n")))
        << panel->getSettingsText().toStdString();
    QTest::mouseClick(manager.nextButton(), Qt::LeftButton);
    KeepArtefactPicture(manager.grab().toImage(), QStringLiteral("parameters"),
                        QStringLiteral("alpha-decimal-comma-refused"));

    const struct
    {
        const char* typed;
        bool valid;
    } cases[] = { { "0", false }, { "1", false },   { "1.5", false }, { "-", false },
                  { ".", false }, { "0.05", true }, { "5e-2", true }, { ".5", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeOver(alpha->editor(), QString::fromLatin1(c.typed));
        EXPECT_EQ(alpha->editor()->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(alpha->isValid(), c.valid);
        EXPECT_EQ(manager.runButton()->isEnabled(), c.valid);
        EXPECT_EQ(MarkedRefused(alpha->editor()), !c.valid);
    }
    KeepArtefactPicture(manager.grab().toImage(), QStringLiteral("parameters"), QStringLiteral("alpha-accepted"));
}
