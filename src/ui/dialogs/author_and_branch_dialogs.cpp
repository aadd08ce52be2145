/*
 * Implements the commit-author dialog and the branch-name dialog. The author dialog reads the
 * global identity as it opens, then either saves edited values or, in terminal mode, shows
 * commands and re-reads the configuration to verify them. readIdentity and writeIdentity turn
 * exceptions into empty results, so the callbacks only test an optional. m_busy disables the
 * controls and blocks closing while a read or write runs, and m_closed makes a callback that
 * arrives after done() do nothing. The branch dialog returns a trimmed name and, when renaming a
 * branch with an upstream, a choice to move that upstream too.
 */
#include "ui/dialogs/author_and_branch_dialogs.h"

#include "core/git/git_result.h"
#include "core/git/git_service.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>

namespace corvane {

namespace {

// Looked up through uiText on every call, unlike the e-mail below, which is used as it stands.
QString exampleName()
{
    return uiText(QStringLiteral("yourName"));
}

// Used both as the e-mail field's placeholder and inside the terminal commands.
const QString kExampleEmail = QStringLiteral("you@example.com");

// Git keeps an author as "name <email>": a line break or an angle bracket
// in either value would corrupt that line.
bool acceptableIdentityValue(const QString &value)
{
    // Empty or whitespace-only values are refused before the characters are checked.
    if (value.trimmed().isEmpty())
        return false;
    // Checks each UTF-16 unit: codes below 32 (tab, line feed, carriage return and the other
    // controls) and 127 are refused, along with both angle brackets. For example "Ann\nLee" fails
    // at the line feed, while "Ann Lee" and non-ASCII letters pass.
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        if (code < 32 || code == 127 || code == u'<' || code == u'>')
            return false;
    }
    return true;
}

// Carries a failed read as a value, so the QCoro::connect callback never sees an exception.
struct IdentityRead {
    std::optional<GitIdentity> identity; // nothing when the read failed
};

// The service pointer is a by-value parameter, so the coroutine frame holds its own reference
// while it awaits. Any exception becomes an empty read and its reason is dropped.
QCoro::Task<IdentityRead> readIdentity(std::shared_ptr<GitService> git)
{
    try {
        GitIdentity identity = co_await git->globalIdentity();
        co_return IdentityRead {std::move(identity)};
    } catch (...) {
        co_return IdentityRead {};
    }
}

struct IdentityWrite {
    std::optional<GitResult> result; // nothing when the write threw
};

// Separates a write that threw (empty) from one that returned a GitResult, even a failed one;
// save() words these two cases differently.
QCoro::Task<IdentityWrite> writeIdentity(std::shared_ptr<GitService> git, QString name, QString email)
{
    try {
        GitResult result = co_await git->configureGlobalIdentity(std::move(name), std::move(email));
        co_return IdentityWrite {std::move(result)};
    } catch (...) {
        co_return IdentityWrite {};
    }
}

// Plain text, so translated texts are never read as markup, and wrapped to the form's width.
QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// m_busy starts true, so the form is disabled and closing is blocked until the first read at the
// end of the constructor finishes.
GitIdentityDialog::GitIdentityDialog(std::shared_ptr<GitService> git, QWidget *parent)
    : KeyboardDialog(parent)
    , m_git(std::move(git))
{
    setObjectName(QStringLiteral("git-identity-dialog"));
    setTitle(uiText(QStringLiteral("gitCommitAuthor")));
    // The close guard refuses to close while a read or write is running.
    setCloseGuard([this] { return !m_busy; });

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);
    column->addWidget(paragraph(uiText(QStringLiteral("gitIdentityExplanation")), form));
    column->addWidget(paragraph(uiText(QStringLiteral("gitIdentityGlobalNote")), form));

    // Two-segment switch between editing here and the terminal commands.
    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(0);
    // Exclusive, so only one segment can be checked at a time.
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    m_appMode = contentButton(uiText(QStringLiteral("inTheApp")), "git-identity-in-app", "tonal", form);
    m_terminalMode = contentButton(uiText(QStringLiteral("inATerminal")), "git-identity-in-terminal", "outlined", form);
    for (QPushButton *segment : {m_appMode, m_terminalMode}) {
        segment->setCheckable(true);
        m_modes->addButton(segment);
        modeRow->addWidget(segment);
    }
    // Checked before the toggled connection below exists, so this does not call setTerminalMode.
    // In the exclusive group every switch toggles m_terminalMode, so its one handler covers both
    // directions.
    m_appMode->setChecked(true);
    // The page follows the checked segment, whether a click, Space or an
    // assistive tool's toggle checked it.
    connect(m_terminalMode, &QPushButton::toggled, this, [this](bool terminal) { setTerminalMode(terminal); });
    modeRow->addStretch(1);
    column->addLayout(modeRow);

    m_progress = thinProgressBar("git-identity-progress", form);
    column->addWidget(m_progress);

    m_appPage = new QWidget(form);
    auto *appColumn = new QVBoxLayout(m_appPage);
    appColumn->setContentsMargins(0, 0, 0, 0);
    appColumn->setSpacing(6);
    m_name = labelledLineEdit(uiText(QStringLiteral("authorName")), "git-author-name", appColumn, m_appPage);
    m_email = labelledLineEdit(QStringLiteral("Email"), "git-author-email", appColumn, m_appPage);
    m_email->setPlaceholderText(kExampleEmail);
    // Tells input methods to offer e-mail characters.
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(m_appPage);

    m_terminalPage = new QWidget(form);
    auto *terminalColumn = new QVBoxLayout(m_terminalPage);
    terminalColumn->setContentsMargins(0, 0, 0, 0);
    terminalColumn->setSpacing(10);
    terminalColumn->addWidget(paragraph(uiText(QStringLiteral("gitIdentityTerminalHint")), m_terminalPage));
    QLabel *commands = selectableLabel(QString(), m_terminalPage);
    commands->setObjectName(QStringLiteral("git-identity-commands"));
    commands->setTextFormat(Qt::RichText);
    commands->setWordWrap(false);
    commands->setFont(monospaceFont(14));
    // The commands are HTML-escaped before line breaks become <br>, so their quotes show
    // literally. The accessible name gets the plain lines, so a screen reader does not read
    // markup.
    commands->setText(QStringLiteral("<div style=\"line-height:160%\">%1</div>")
                          .arg(terminalCommands().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))));
    commands->setAccessibleName(terminalCommands());
    terminalColumn->addWidget(commands);
    auto *terminalButtons = new QHBoxLayout;
    QPushButton *copy
        = contentButton(uiText(QStringLiteral("copyCommands")), "copy-git-identity-commands", "text", m_terminalPage);
    // Copies the plain commands, not the rich text shown.
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(terminalCommands()); });
    terminalButtons->addWidget(copy);
    m_check = contentButton(uiText(QStringLiteral("checkSettings")), "check-git-identity", "outlined", m_terminalPage);
    // Re-reads the configuration with verify on, which is what can set m_verified.
    connect(m_check, &QPushButton::clicked, this, [this] { checkSettings(); });
    terminalButtons->addWidget(m_check);
    terminalButtons->addStretch(1);
    terminalColumn->addLayout(terminalButtons);
    m_verifiedLabel = paragraph(uiText(QStringLiteral("gitIdentityVerified")), m_terminalPage);
    m_verifiedLabel->setObjectName(QStringLiteral("git-identity-verified"));
    terminalColumn->addWidget(m_verifiedLabel);
    column->addWidget(m_terminalPage);

    m_message = paragraph(QString(), form);
    m_message->setObjectName(QStringLiteral("git-identity-message"));
    // Selectable so that an error can be copied.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextRole(m_message, "error");
    column->addWidget(m_message);
    column->addStretch(1);

    QScrollArea *scroll = verticalScrollArea(form);
    scroll->setFixedWidth(580);
    setContent(scroll);

    // Skip rejects without writing anything. Save goes through save(), which checks the values
    // first.
    m_skip = addAction(uiText(QStringLiteral("continueWithoutChanges")), "text", [this] { reject(); });
    m_skip->setObjectName(QStringLiteral("skip-git-identity"));
    m_save = addAction(uiText(QStringLiteral("saveToGit")), "filled", [this] { save(); });
    m_save->setObjectName(QStringLiteral("save-git-identity"));

    // Syncs the controls to the initial busy state; read(false) then fills the fields without
    // judging them.
    updateControls();
    read(false);
}

QString GitIdentityDialog::terminalCommands() const
{
    // Five lines: two that set the example name and e-mail, one empty line, and two that print the
    // stored values. The same text feeds the label, its accessible name and the clipboard.
    return QStringList {
        QStringLiteral("git config --global user.name \"%1\"").arg(exampleName()),
        QStringLiteral("git config --global user.email \"%1\"").arg(kExampleEmail),
        QString(),
        QStringLiteral("git config --global --get user.name"),
        QStringLiteral("git config --global --get user.email"),
    }
        .join(QLatin1Char('\n'));
}

QString GitIdentityDialog::message() const
{
    return m_message->text();
}

void GitIdentityDialog::done(int result)
{
    // Set before the base class closes, so a read or write that finishes later returns early
    // instead of touching the fields or calling accept() again.
    m_closed = true;
    KeyboardDialog::done(result);
}

void GitIdentityDialog::setTerminalMode(bool terminal)
{
    // While busy the segments show the current page again.
    if (!m_busy) {
        m_terminal = terminal;
        // Switching pages clears the message, so an error from one page does not linger on the
        // other.
        setMessage(QString());
    }
    updateControls();
}

void GitIdentityDialog::setBusy(bool busy)
{
    m_busy = busy;
    updateControls();
}

void GitIdentityDialog::setMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

void GitIdentityDialog::updateControls()
{
    // Without the blockers, setChecked would emit toggled, which calls setTerminalMode, which
    // calls updateControls again.
    const QSignalBlocker quietApp(m_appMode);
    const QSignalBlocker quietTerminal(m_terminalMode);
    (m_terminal ? m_terminalMode : m_appMode)->setChecked(true);
    for (QPushButton *segment : {m_appMode, m_terminalMode}) {
        segment->setEnabled(!m_busy);
        // The checked segment is drawn tonal and the other outlined, whatever checked it.
        setButtonVariant(segment, segment->isChecked() ? "tonal" : "outlined");
    }
    m_progress->setVisible(m_busy);
    m_appPage->setVisible(!m_terminal);
    m_terminalPage->setVisible(m_terminal);
    m_name->setEnabled(!m_busy);
    m_email->setEnabled(!m_busy);
    m_check->setEnabled(!m_busy);
    m_verifiedLabel->setVisible(m_verified);
    m_skip->setEnabled(!m_busy);
    // Hidden in terminal mode, where "Check settings" is the action.
    m_save->setVisible(!m_terminal);
    m_save->setEnabled(!m_busy);
    m_message->setVisible(!m_message->text().isEmpty());
}

void GitIdentityDialog::read(bool verify)
{
    // The message and verified flag are cleared first, so a stale confirmation never shows during
    // a re-check.
    setMessage(QString());
    m_verified = false;
    setBusy(true);
    QCoro::connect(readIdentity(m_git), this, [this, verify](IdentityRead read) {
        if (m_closed)
            return;
        // On failure the fields keep what they held before.
        if (!read.identity) {
            setMessage(uiText(QStringLiteral("gitIdentityReadFailed")));
        } else {
            // The fields take the stored values even when those are empty.
            m_name->setText(read.identity->name);
            m_email->setText(read.identity->email);
            if (verify) {
                // Both values must be non-empty; for example, a stored name with no e-mail leaves
                // m_verified false and shows the still-missing message.
                m_verified = !read.identity->name.isEmpty() && !read.identity->email.isEmpty();
                if (!m_verified)
                    setMessage(uiText(QStringLiteral("gitIdentityStillMissing")));
            }
        }
        setBusy(false);
    });
}

void GitIdentityDialog::save()
{
    // Ignores a second Enter or click while a write is running.
    if (m_busy)
        return;
    const QString name = m_name->text();
    const QString email = m_email->text();
    // Checked before anything is written; the dialog stays open with the message.
    if (!acceptableIdentityValue(name) || !acceptableIdentityValue(email)) {
        setMessage(uiText(QStringLiteral("gitIdentityInvalid")));
        return;
    }
    setMessage(QString());
    setBusy(true);
    QCoro::connect(writeIdentity(m_git, name, email), this, [this](IdentityWrite write) {
        if (m_closed)
            return;
        // Only a returned result that reports ok closes the dialog.
        if (write.result && write.result->ok()) {
            accept();
            return;
        }
        // A thrown write gets a general message. A returned failure shows the partly-saved text
        // followed by the result's message, passed through uiText.
        if (!write.result) {
            setMessage(uiText(QStringLiteral("gitIdentityWriteFailed")));
        } else {
            setMessage(
                uiText(QStringLiteral("gitIdentityPartlySaved")) + QLatin1Char('\n') + uiText(write.result->message()));
        }
        // Reached only on failure; on success the dialog is already accepted.
        setBusy(false);
    });
}

// ---- new branch ------------------------------------------------------------------

NewBranchDialog::NewBranchDialog(QWidget *parent, std::optional<BranchToRename> renaming)
    : KeyboardDialog(parent)
{
    // The object names and title depend on whether a branch is being renamed.
    setObjectName(renaming ? QStringLiteral("rename-branch-dialog") : QStringLiteral("new-branch-dialog"));
    setTitle(uiText(renaming ? QStringLiteral("renameBranchTitle") : QStringLiteral("newBranch")));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_field = labelledLineEdit(uiText(QStringLiteral("branchName")), "branch-name", column, content);
    m_field->setPlaceholderText(QStringLiteral("feature/my-change"));
    m_error = new QLabel(content);
    m_error->setObjectName(QStringLiteral("branch-name-error"));
    setTextRole(m_error, "error");
    m_error->hide();
    column->addWidget(m_error);
    if (renaming) {
        m_field->setText(renaming->name);
        // Prefilled and selected, so typing replaces the old name at once.
        m_field->selectAll();
        // The check box exists only for a branch with an upstream; otherwise m_moveUpstream stays
        // null.
        if (renaming->upstream) {
            m_moveUpstream
                = new QCheckBox(uiText(QStringLiteral("alsoRenameOnTheRemote")).arg(*renaming->upstream), content);
            m_moveUpstream->setObjectName(QStringLiteral("rename-upstream"));
            column->addSpacing(6);
            column->addWidget(m_moveUpstream);
        }
    }
    content->setMinimumWidth(360);
    setContent(content);
    // Enter in the field goes through the same check as the button.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    addAction(uiText(QStringLiteral("cancel")), "text", [this] { reject(); });
    QPushButton *create = addAction(
        uiText(renaming ? QStringLiteral("rename") : QStringLiteral("create")), "filled", [this] { submit(); }, true);
    create->setObjectName(renaming ? QStringLiteral("confirm-rename-branch") : QStringLiteral("create-branch"));
    m_field->setFocus();
}

bool NewBranchDialog::moveUpstream() const
{
    // False when the check box was never created.
    return m_moveUpstream && m_moveUpstream->isChecked();
}

void NewBranchDialog::submit()
{
    // Surrounding spaces are dropped, so " feature/x " becomes "feature/x".
    const QString name = m_field->text().trimmed();
    if (name.isEmpty()) {
        // The key is kept alongside the translated text so callers can read the error
        // untranslated.
        m_errorKey = QStringLiteral("enterABranchName");
        m_error->setText(uiText(m_errorKey));
        m_error->show();
        m_field->setFocus();
        return;
    }
    // No other check is made here; any other name is accepted as typed, trimmed.
    m_name = name;
    accept();
}

} // namespace corvane
