/*
 * Tests the sign-in dialog that askSignInQuestion opens over a window for a prompt from git: which
 * answers are masked, how an unknown host key is answered, and that withdrawing a question closes
 * it unanswered. Each case shows a fresh parent window, starts the question as a task, finds the
 * dialog among that window's children, acts on it, and then awaits the task's answer.
 */
#include "ui/dialogs/sign_in_dialog.h"

#include "support/await.h"
#include "ui/views/view_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

SignInQuestion question(const QString &prompt)
{
    // The prompt is classified here, and each question gets its own withdrawal handle, so
    // withdrawing one question cannot touch another.
    return SignInQuestion {classifyPrompt(prompt), prompt, std::make_shared<PromptWithdrawal>()};
}

// Looks for the dialog among the window's children, where askSignInQuestion places it. EXPECT is
// used because a failed ASSERT cannot return from a function that returns a value.
SignInDialog *openDialog(QWidget &window)
{
    auto *dialog = window.findChild<SignInDialog *>();
    EXPECT_NE(dialog, nullptr);
    if (dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    return dialog;
}

} // namespace

TEST(SignInDialog, ATextAnswerIsHiddenOnlyWhenItIsASecret)
{
    EnglishTexts english;
    // hidden is whether the field masks input, toggle whether a show toggle exists; a passphrase
    // is masked yet offers no toggle.
    const struct {
        const char *prompt;
        bool hidden;
        bool toggle;
        const char *caption;
    } cases[] = {
        {"Username for 'https://example.com': ", false, false, "User name"},
        {"Password for 'https://ann@example.com': ", true, true, "Password or token"},
        {"Enter passphrase for key '/home/ann/.ssh/id_ed25519': ", true, false, "SSH key passphrase"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prompt);
        QWidget window;
        window.show();
        auto task = askSignInQuestion(&window, question(QString::fromUtf8(c.prompt)));
        SignInDialog *dialog = openDialog(window);
        ASSERT_NE(dialog, nullptr);
        // Window-modal: it blocks only its parent window, not the whole application.
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        // git's own words say which server and account.
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("sign-in-prompt"))->text(),
            QString::fromUtf8(c.prompt).trimmed());
        EXPECT_EQ(dialog->field()->accessibleName(), QString::fromUtf8(c.caption));
        // Focus starts in the answer field, so typing needs no extra click.
        EXPECT_EQ(QApplication::focusWidget(), dialog->field());
        EXPECT_EQ(dialog->field()->echoMode() == QLineEdit::Password, c.hidden);
        ASSERT_EQ(dialog->showToggle() != nullptr, c.toggle);
        if (c.toggle) {
            // The toggle's own action (what assistive technology presses)
            // shows the text and hides it again.
            dialog->showToggle()->toggle();
            EXPECT_EQ(dialog->field()->echoMode(), QLineEdit::Normal);
            // And the key a user presses on it hides it.
            dialog->showToggle()->setFocus();
            QTest::keyClick(dialog->showToggle(), Qt::Key_Space);
            EXPECT_EQ(dialog->field()->echoMode(), QLineEdit::Password);
        }
        // The inner space must survive: the answer comes back exactly as typed.
        QTest::keyClicks(dialog->field(), QStringLiteral("an swer"));
        // Return in the field submits the answer, which ends the task.
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        EXPECT_EQ(await(std::move(task)), std::optional<QString>(QStringLiteral("an swer")));
    }
}

TEST(SignInDialog, AnUnknownHostKeyIsTrustedOnlyByChoice)
{
    EnglishTexts english;
    const QString prompt
        = QStringLiteral("The authenticity of host '[127.0.0.1]:2222 ([127.0.0.1]:2222)' can't be established.\n"
                         "ED25519 key fingerprint is SHA256:Jm1Yq0b8mLw3.\n"
                         "Are you sure you want to continue connecting (yes/no/[fingerprint])? ");
    // For each action, the answer the task must end with; nullopt means the question went
    // unanswered.
    const struct {
        const char *label;
        std::function<void(SignInDialog *)> act;
        std::optional<QString> answer;
    } cases[] = {
        // Enter alone refuses: the safe button has the focus.
        {"enter", [](SignInDialog *d) { QTest::keyClick(d, Qt::Key_Return); }, QStringLiteral("no")},
        {"trust",
            [](SignInDialog *d) {
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("trust-host-key")), Qt::LeftButton);
            },
            QStringLiteral("yes")},
        {"escape", [](SignInDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QWidget window;
        window.show();
        auto task = askSignInQuestion(&window, question(prompt));
        SignInDialog *dialog = openDialog(window);
        ASSERT_NE(dialog, nullptr);
        // A host key question has no text field; the answer comes only from its buttons or keys.
        EXPECT_EQ(dialog->field(), nullptr);
        EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("sign-in-prompt"))
                        ->text()
                        .contains(QStringLiteral("SHA256:Jm1Yq0b8mLw3")));
        c.act(dialog);
        // Enter gives "no", the trust button "yes", and Escape no answer at all.
        EXPECT_EQ(await(std::move(task)), c.answer);
    }
}

TEST(SignInDialog, AWithdrawnQuestionClosesUnanswered)
{
    QWidget window;
    window.show();
    // Kept here because its withdrawal handle is shared with the copy given to the dialog, so
    // withdrawing through it reaches the open dialog.
    SignInQuestion asked = question(QStringLiteral("Password for 'https://ann@example.com': "));
    auto task = askSignInQuestion(&window, asked);
    SignInDialog *dialog = openDialog(window);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->field(), QStringLiteral("half-typed"));
    // Withdrawing while text is half typed still ends the task with no answer.
    asked.withdrawal->withdraw();
    EXPECT_EQ(await(std::move(task)), std::nullopt);
    // The dialog leaves the window only later through the event loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.findChild<SignInDialog *>() == nullptr; }, 10000));
}
