/*
 * Tests the keyboard rules of KeyboardDialog: which action button has the focus when the dialog
 * opens, which button Enter or keypad Enter presses, that Enter in a line edit never reaches a
 * button, and how a close guard holds Escape and close(). DialogFixture builds each dialog the
 * same way, adding Cancel and then Create, and records every press in order so a test can compare
 * the whole sequence. Each test makes its own fixture, and the fixture shows the dialog and waits
 * until it is exposed before any key is sent.
 */
#include "ui/common/keyboard_dialog.h"

#include "support/qt_printers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// The widget pointers stay null for parts the constructor does not build; field is set only when
// withField is true. pressed holds one entry per button press or field Enter, in the order they
// happened.
struct DialogFixture {
    KeyboardDialog dialog;
    QLineEdit *field = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *create = nullptr;
    QStringList pressed;

    // withField adds a line edit whose Enter is recorded as "field". focusCreate is passed as the
    // fourth addAction argument of Create; the first test shows that with it Create, not Cancel,
    // has the focus on opening.
    explicit DialogFixture(bool withField = false, bool focusCreate = false)
    {
        dialog.setTitle(QStringLiteral("New branch"));
        if (withField) {
            auto *content = new QWidget;
            auto *layout = new QVBoxLayout(content);
            field = new QLineEdit(content);
            layout->addWidget(field);
            QObject::connect(field, &QLineEdit::returnPressed, [this] { pressed << QStringLiteral("field"); });
            dialog.setContent(content);
            // The field takes the focus before the dialog is shown, so it still has it once
            // exposed, as EnterInATextFieldStaysWithTheField asserts.
            field->setFocus();
        }
        cancel = dialog.addAction(QStringLiteral("Cancel"), "text", [this] { pressed << QStringLiteral("cancel"); });
        create = dialog.addAction(
            QStringLiteral("Create"), "filled", [this] { pressed << QStringLiteral("create"); }, focusCreate);
        dialog.show();
        // EXPECT is used because gtest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
};

} // namespace

TEST(KeyboardDialog, LastTextButtonGetsInitialFocusUnlessOneAsks)
{
    DialogFixture plain;
    EXPECT_EQ(QApplication::focusWidget(), plain.cancel);
    DialogFixture asking(false, true);
    EXPECT_EQ(QApplication::focusWidget(), asking.create);
}

TEST(KeyboardDialog, EnterPressesFocusedButtonOrLastAction)
{
    DialogFixture f;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter goes to the focused Cancel, not to the last action Create.
    EXPECT_EQ(f.pressed, QStringList {"cancel"});

    // Right moves to "Create"; numpad Enter presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), f.create);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(f.pressed, (QStringList {"cancel", "create"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), f.cancel);

    // Without a focused button Enter presses the last action, unless disabled.
    f.dialog.setFocus();
    QTest::keyClick(&f.dialog, Qt::Key_Return);
    EXPECT_EQ(f.pressed.last(), QStringLiteral("create"));
    // A disabled last action is not replaced by an earlier one; Enter then presses nothing.
    f.create->setEnabled(false);
    f.pressed.clear();
    QTest::keyClick(&f.dialog, Qt::Key_Return);
    EXPECT_TRUE(f.pressed.isEmpty());
}

TEST(KeyboardDialog, EnterInATextFieldStaysWithTheField)
{
    DialogFixture f(true);
    ASSERT_EQ(QApplication::focusWidget(), f.field);
    QTest::keyClick(f.field, Qt::Key_Return);
    EXPECT_EQ(f.pressed, QStringList {"field"});
}

TEST(KeyboardDialog, EnterInATextFieldNeverPressesAButtonOfTheContent)
{
    // A plain button beside the field is QDialog's default button; the
    // field's Enter must not reach it.
    KeyboardDialog dialog;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *field = new QLineEdit(content);
    auto *save = new QPushButton(QStringLiteral("Save"), content);
    layout->addWidget(field);
    layout->addWidget(save);
    dialog.setContent(content);
    QStringList pressed;
    QObject::connect(save, &QPushButton::clicked, [&pressed] { pressed << QStringLiteral("save"); });
    dialog.addAction(QStringLiteral("Close"), "text", [&pressed] { pressed << QStringLiteral("close"); });
    field->setFocus();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_EQ(QApplication::focusWidget(), field);

    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed, QStringList());
    EXPECT_TRUE(dialog.isVisible());

    // The button itself still answers Enter once it has the focus.
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(pressed, QStringList {"save"});
}

TEST(KeyboardDialog, EscapeClosesUnlessTheGuardHoldsIt)
{
    DialogFixture f;
    bool running = true;
    // The guard returns whether closing is allowed. While running is true, both Escape and close()
    // leave the dialog open.
    f.dialog.setCloseGuard([&running] { return !running; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(f.dialog.isVisible());
    f.dialog.close();
    EXPECT_TRUE(f.dialog.isVisible());
    running = false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(f.dialog.isVisible());
    // A close allowed by the guard through Escape ends the dialog as Rejected.
    EXPECT_EQ(f.dialog.result(), QDialog::Rejected);
}
