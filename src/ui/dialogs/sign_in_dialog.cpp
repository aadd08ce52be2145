/*
 * Shows one prompt from git or ssh and collects the answer. The constructor chooses between two
 * layouts. A host-key question gets yes/no actions that call finish with a fixed word; any other
 * question gets a line edit whose text finish stores, on Enter or on the sign-in action. finish
 * keeps the answer and accepts the dialog. askSignInQuestion opens the dialog, lets the question's
 * withdrawal reject it from outside, and awaits the result.
 */
#include "ui/dialogs/sign_in_dialog.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

QString fieldLabel(PromptKind kind)
{
    // HostKey and Other fall through to the generic label. A host key never gets here, because the
    // constructor returns before creating a field.
    switch (kind) {
    case PromptKind::UserName:
        return uiText(QStringLiteral("signInUserName"));
    case PromptKind::Password:
        return uiText(QStringLiteral("signInPasswordOrToken"));
    case PromptKind::Passphrase:
        return uiText(QStringLiteral("signInKeyPassphrase"));
    case PromptKind::HostKey:
    case PromptKind::Other:
        break;
    }
    return uiText(QStringLiteral("signInAnswer"));
}

} // namespace

SignInDialog::SignInDialog(const SignInQuestion &question, QWidget *parent)
    : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("sign-in-dialog"));
    const bool hostKey = question.kind == PromptKind::HostKey;
    setTitle(uiText(hostKey ? QStringLiteral("unknownHostKey") : QStringLiteral("signInTitle")));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // git's or ssh's own words: which server, which account, which key.
    auto *prompt = new QLabel(question.prompt.trimmed(), content);
    prompt->setObjectName(QStringLiteral("sign-in-prompt"));
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    prompt->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A fixed-width font keeps the fingerprint's characters aligned.
    if (hostKey)
        prompt->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(prompt);
    content->setMinimumWidth(420);

    if (hostKey) {
        auto *advice = new QLabel(uiText(QStringLiteral("unknownHostKeyAdvice")), content);
        advice->setWordWrap(true);
        column->addWidget(advice);
        setContent(content);
        // Cancel rejects, so the caller gets no answer at all rather than "no".
        addAction(uiText(QStringLiteral("cancel")), "text", [this] { reject(); });
        // Refusing is the safe default: Enter alone never trusts a key.
        QPushButton *refuse = addAction(
            uiText(QStringLiteral("doNotTrustHost")), "outlined", [this] { finish(QStringLiteral("no")); }, true);
        refuse->setObjectName(QStringLiteral("refuse-host-key"));
        // Trusting takes an explicit click on this button or keyboard focus on it.
        QPushButton *trust
            = addAction(uiText(QStringLiteral("trustHost")), "filled", [this] { finish(QStringLiteral("yes")); });
        trust->setObjectName(QStringLiteral("trust-host-key"));
        // Returns early, so m_field and m_show stay null for a host key, as field() documents.
        return;
    }

    m_field = labelledLineEdit(fieldLabel(question.kind), "sign-in-answer", column, content);
    if (isSecretPrompt(question.kind)) {
        m_field->setEchoMode(QLineEdit::Password);
        // Nothing typed here may end up anywhere but in git.
        m_field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        // A passphrase stays hidden with no toggle; m_show is created only for the other secret
        // kinds.
        if (question.kind != PromptKind::Passphrase) {
            m_show = new QCheckBox(uiText(QStringLiteral("showPassword")), content);
            m_show->setObjectName(QStringLiteral("show-answer"));
            connect(m_show, &QCheckBox::toggled, this,
                [this](bool shown) { m_field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
            column->addWidget(m_show);
        }
    }
    setContent(content);
    // Enter in the field submits at once with whatever is typed, including an empty answer.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { finish(m_field->text()); });
    addAction(uiText(QStringLiteral("cancel")), "text", [this] { reject(); });
    QPushButton *submit = addAction(
        uiText(QStringLiteral("signInButton")), "filled", [this] { finish(m_field->text()); }, true);
    submit->setObjectName(QStringLiteral("submit-sign-in"));
    m_field->setFocus();
}

void SignInDialog::finish(QString answer)
{
    m_answer = std::move(answer);
    accept();
}

QCoro::Task<std::optional<QString>> askSignInQuestion(QPointer<QWidget> parent, SignInQuestion question)
{
    // Gives no answer, and shows nothing, when the parent is gone or the question was withdrawn
    // before the dialog could open.
    if (!parent || (question.withdrawal && question.withdrawal->withdrawn()))
        co_return std::nullopt;
    auto *dialog = new SignInDialog(question, parent);
    if (question.withdrawal) {
        // The time ran out or git went away: the question closes unanswered.
        QPointer<SignInDialog> open(dialog);
        question.withdrawal->setOnWithdraw([open] {
            if (open)
                open->reject();
        });
    }
    // Gives showForAnswer a reader for the answer kept by finish, so an accepted host-key dialog
    // yields "yes" or "no".
    const auto read = [](const SignInDialog &shown) { return std::optional<QString>(shown.answer()); };
    std::optional<QString> answer = co_await showForAnswer(dialog, read);
    co_return answer;
}

} // namespace corvane
