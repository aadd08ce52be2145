/*
 * Lists a repository's stashes and runs stash commands on them, either embedded in a tool window
 * as StashView or inside StashDialog. load fetches the list through the GitService and rebuilds
 * one card per stash. run wraps every command that changes the stash list: it passes the command
 * to the caller's runner, then reloads and records any failure. act adds a confirmation for pop
 * and drop and opens a patch view for View. m_loading and m_running make the view busy, and
 * updateState alone turns them and m_error into enabled widgets, labels and the change callback
 * StashDialog uses for its buttons.
 */
#include "ui/dialogs/stash_dialog.h"

#include "ui/dialogs/flow_dialogs.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/views/diff_view.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// The user-facing text of a failure thrown by a read or an operation.
QString failureText(const std::exception_ptr &failure)
{
    return loadErrorText(caughtFailureText(failure));
}

// Runs the stash command and keeps git's message when it fails, because the
// runner only answers whether it succeeded.
QCoro::Task<GitResult> rememberFailure(
    RepositoryOperation operation, QString repositoryPath, std::shared_ptr<QString> failure)
{
    // The runner supplies the path. A failed result's message goes into the shared string that run
    // reads after the runner returns.
    GitResult result = co_await operation(std::move(repositoryPath));
    if (!result.ok())
        *failure = result.message();
    co_return result;
}

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Descriptions and git's messages are shown as typed, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

StashView::StashView(StashDialogOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    // The draft message is shared with the caller; a missing one is replaced so the field always
    // has somewhere to write.
    if (!m_options.message)
        m_options.message = std::make_shared<QString>();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    // In a tool window the text keeps the same distance from the frame as
    // the changes window's; a dialog brings its own margins.
    const int inset = m_options.embedded ? 12 : 0;
    layout->setContentsMargins(inset, 0, inset + 8, 0);
    layout->setSpacing(12);

    layout->addWidget(wrappedLabel(uiText(QStringLiteral("stashHelp")), column));
    auto *fieldLabel = new QLabel(uiText(QStringLiteral("stashMessage")), column);
    setTextRole(fieldLabel, "caption");
    layout->addWidget(fieldLabel);
    // The field starts with the saved draft, so reopening keeps what was typed.
    m_messageField = new QLineEdit(*m_options.message, column);
    m_messageField->setObjectName(QStringLiteral("stash-message"));
    m_messageField->setAccessibleName(fieldLabel->text());
    fieldLabel->setBuddy(m_messageField);
    const std::shared_ptr<QString> draft = m_options.message;
    // Every keystroke updates the shared draft. Capturing the pointer rather than this keeps the
    // draft alive after the view is gone.
    connect(m_messageField, &QLineEdit::textChanged, this, [draft](const QString &text) { *draft = text; });
    layout->addWidget(m_messageField);

    m_untrackedBox = new QCheckBox(uiText(QStringLiteral("includeUntracked")), column);
    m_untrackedBox->setObjectName(QStringLiteral("stash-include-untracked"));
    // The box starts from the member's initial value and afterwards drives it.
    m_untrackedBox->setChecked(m_includeUntracked);
    connect(m_untrackedBox, &QCheckBox::toggled, this, [this](bool checked) { m_includeUntracked = checked; });
    layout->addWidget(m_untrackedBox);

    m_saveButton = new QPushButton(uiText(QStringLiteral("saveStash")), column);
    setButtonGlyph(m_saveButton, QStringLiteral("inventory_2"));
    m_saveButton->setObjectName(QStringLiteral("stash-save"));
    setButtonVariant(m_saveButton, "filled");
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    layout->addWidget(m_saveButton, 0, Qt::AlignLeft);

    layout->addWidget(wrappedLabel(uiText(QStringLiteral("stashRestoreHelp")), column));
    layout->addWidget(divider(column));
    m_progress = new QProgressBar(column);
    // A range of 0..0 makes an indeterminate busy bar; updateState shows it only while busy.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    layout->addWidget(m_progress);

    m_errorLabel = wrappedLabel(QString(), column);
    m_errorLabel->setObjectName(QStringLiteral("stash-error"));
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextRole(m_errorLabel, "error");
    layout->addWidget(m_errorLabel);
    m_emptyLabel = new QLabel(uiText(QStringLiteral("emptyStashes")), column);
    m_emptyLabel->setObjectName(QStringLiteral("stash-empty"));
    layout->addWidget(m_emptyLabel);
    m_list = new QVBoxLayout;
    m_list->setSpacing(8);
    layout->addLayout(m_list);
    layout->addStretch(1);
    outer->addWidget(verticalScrollArea(column, this), 1);

    // Only the embedded view has its own refresh button; the dialog supplies one in its action
    // row.
    if (m_options.embedded) {
        m_refreshButton
            = new QPushButton(materialIcon(QStringLiteral("refresh")), uiText(QStringLiteral("refresh")), this);
        m_refreshButton->setObjectName(QStringLiteral("stash-refresh"));
        setButtonVariant(m_refreshButton, "text");
        connect(m_refreshButton, &QPushButton::clicked, this, [this] { reload(); });
        outer->addWidget(m_refreshButton, 0, Qt::AlignLeft);
    }

    // Recorded before the first load, so a later setRefreshRevision with the same value does not
    // load again.
    m_revision = m_options.refreshRevision;
    reload();
}

void StashView::setRefreshRevision(qint64 revision)
{
    // The same revision means nothing changed. While a command runs, a new revision is only
    // recorded, because run reloads when it finishes.
    if (m_revision == revision)
        return;
    m_revision = revision;
    if (!m_running)
        reload();
}

void StashView::reload()
{
    // The task is started and not awaited; load itself checks that the view still exists when it
    // resumes.
    load();
}

QCoro::Task<void> StashView::load()
{
    QPointer<StashView> self(this);
    // Each load gets a number, and when loads overlap only the latest may store results or clear
    // m_loading. For example, if loads 3 and 4 start and 3 finishes last, its stashes are dropped.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.clear();
    updateState();

    const std::shared_ptr<GitService> git = m_options.git;
    std::optional<QString> failure;
    try {
        QList<GitStash> stashes = co_await git->loadStashes(m_options.repositoryPath);
        // Checked before touching members, since the view may have been deleted while git ran.
        if (self && m_generation == generation) {
            m_stashes = std::move(stashes);
            rebuildList();
        }
    } catch (...) {
        // The failure is converted inside the catch and applied after it, once the generation
        // check has passed.
        failure = failureText(std::current_exception());
    }
    // A newer reload owns the state now; a closed view has none.
    if (!self || m_generation != generation)
        co_return;
    // Failures show in the view and are also reported through reportError when the caller supplied
    // one.
    if (failure) {
        m_error = *failure;
        if (m_options.reportError)
            m_options.reportError(*failure);
    }
    m_loading = false;
    updateState();
}

QCoro::Task<void> StashView::run(RepositoryOperation operation, bool clearMessageOnSuccess)
{
    // One command at a time, and none during a load, so a command never works on a list that is
    // about to be replaced.
    if (m_running || m_loading)
        co_return;
    QPointer<StashView> self(this);
    m_running = true;
    m_error.clear();
    updateState();

    // Shared between the wrapping operation and this coroutine so git's message survives the
    // runner, which reports only success or failure.
    const auto failure = std::make_shared<QString>();
    const RepositoryOperation remembering = [operation, failure](QString repositoryPath) {
        return rememberFailure(operation, std::move(repositoryPath), failure);
    };
    const OperationRunner runner = m_options.runOperation;
    std::optional<QString> thrown;
    try {
        // Awaited in a branch of its own: GCC 12 destroys the temporaries of
        // a `?:` around co_await twice.
        bool succeeded = false;
        // Without a runner nothing runs and succeeded stays false, so the view reloads and then
        // shows the generic failure.
        if (runner)
            succeeded = co_await runner(remembering);
        if (!self)
            co_return;
        // Only a successful save clears the message; after a failure the text stays for another
        // try.
        if (succeeded && clearMessageOnSuccess)
            m_messageField->clear();
        // Because the reload is awaited, m_running stays true throughout it. m_error is set after
        // load has cleared it, so the command's failure is what stays shown.
        co_await load();
        if (!self)
            co_return;
        if (!succeeded)
            m_error = failure->isEmpty() ? QStringLiteral("theCommandFailed") : *failure;
    } catch (...) {
        thrown = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (thrown)
        m_error = *thrown;
    // Reached after an exception as well, so the view does not stay busy.
    m_running = false;
    updateState();
}

void StashView::save()
{
    const std::shared_ptr<GitService> git = m_options.git;
    const QString message = m_messageField->text();
    // Copied at the click, so the operation uses these values even if the field changes while it
    // waits.
    const bool includeUntracked = m_includeUntracked;
    run([git, message, includeUntracked](
            QString repositoryPath) { return git->saveStash(std::move(repositoryPath), message, includeUntracked); },
        true);
}

QCoro::Task<void> StashView::act(Action action, GitStash stash)
{
    if (m_running || m_loading)
        co_return;
    // View bypasses run and the busy state because it only reads. It uses the caller's handler
    // when one is given, otherwise a patch dialog over this window.
    if (action == Action::View) {
        if (m_options.viewHandler) {
            m_options.viewHandler(stash);
            co_return;
        }
        const std::shared_ptr<GitService> git = m_options.git;
        const QString repositoryPath = m_options.repositoryPath;
        showPatchDialog(window(), stashTitle(stash.description),
            [git, repositoryPath, stash] { return git->stashDiff(repositoryPath, stash); });
        co_return;
    }

    QPointer<StashView> self(this);
    // Pop and drop change or remove the stash, so they ask first; apply runs without a question.
    if (action == Action::Pop || action == Action::Drop) {
        const bool drop = action == Action::Drop;
        // The menu's "Delete stash…" leads here; the question itself ends in "?".
        const QString title = drop ? QStringLiteral("dropStashQuestion") : QStringLiteral("popStash");
        const QString warning = drop ? QStringLiteral("dropStashWarning") : QStringLiteral("popStashWarning");
        const QString confirm = drop ? QStringLiteral("delete") : QStringLiteral("popStash");
        const QString detail = stash.selector + QStringLiteral(" · ") + stashTitle(stash.description);
        const bool confirmed
            = co_await confirmFeatureAction(QPointer<QWidget>(window()), title, warning, confirm, detail);
        // The view may have closed during the question, so self is checked before going on.
        if (!self || !confirmed)
            co_return;
    }

    const std::shared_ptr<GitService> git = m_options.git;
    RepositoryOperation operation;
    switch (action) {
    case Action::Apply:
        operation = [git, stash](QString path) { return git->applyStash(std::move(path), stash); };
        break;
    case Action::Pop:
        operation = [git, stash](QString path) { return git->popStash(std::move(path), stash); };
        break;
    case Action::Drop:
        operation = [git, stash](QString path) { return git->dropStash(std::move(path), stash); };
        break;
    // Already handled above; listed so the switch covers every value.
    case Action::View:
        co_return;
    }
    // The message field holds a draft for a new stash, unrelated to this one, so it is not
    // cleared.
    co_await run(operation, false);
}

QWidget *StashView::entryCard(const GitStash &stash)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("stash-entry"));
    markCard(card);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    auto *title = wrappedLabel(stash.selector + QStringLiteral(" · ") + stashTitle(stash.description), card);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto *buttons = new QHBoxLayout;
    auto *view
        = new QPushButton(materialIcon(QStringLiteral("difference")), uiText(QStringLiteral("viewChanges")), card);
    view->setObjectName(QStringLiteral("stash-view"));
    setButtonVariant(view, "outlined");
    // Each card captures its stash by value, so a click still names the entry it was drawn for.
    connect(view, &QPushButton::clicked, this, [this, stash] { act(Action::View, stash); });
    buttons->addWidget(view);
    auto *apply = new QPushButton(uiText(QStringLiteral("applyStash")), card);
    apply->setObjectName(QStringLiteral("stash-apply"));
    setButtonVariant(apply, "tonal");
    connect(apply, &QPushButton::clicked, this, [this, stash] { act(Action::Apply, stash); });
    buttons->addWidget(apply);

    auto *more = new QToolButton(card);
    more->setObjectName(QStringLiteral("stash-actions"));
    setButtonGlyph(more, QStringLiteral("more_vert"));
    setIconButtonLabel(more, uiText(QStringLiteral("stashActions")));
    auto *menu = new QMenu(card);
    QAction *pop = menu->addAction(uiText(QStringLiteral("popStash")));
    pop->setObjectName(QStringLiteral("stash-pop"));
    connect(pop, &QAction::triggered, this, [this, stash] { act(Action::Pop, stash); });
    const QColor error = Theme::current().color(Theme::current().scheme.error);
    QAction *drop = menu->addAction(materialIcon(QStringLiteral("delete"), error), uiText(QStringLiteral("dropStash")));
    drop->setObjectName(QStringLiteral("stash-drop"));
    connect(drop, &QAction::triggered, this, [this, stash] { act(Action::Drop, stash); });
    // popup() rather than a menu button: the menu must not run an event loop
    // of its own while the list may be rebuilt underneath it.
    connect(
        more, &QToolButton::clicked, menu, [menu, more] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    buttons->addWidget(more);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Kept so updateState can disable every card's buttons while busy; the menu actions are
    // reached only through the more button.
    m_entryButtons << view << apply << more;
    return card;
}

void StashView::rebuildList()
{
    m_entryButtons.clear();
    // takeAt(0) until it returns null empties the layout. Widgets are hidden at once and deleted
    // when control returns to the event loop.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Cards follow the order in which loadStashes returned the stashes.
    for (const GitStash &stash : std::as_const(m_stashes)) {
        QWidget *card = entryCard(stash);
        m_list->addWidget(card);
        card->show();
    }
    // Applies the busy flags to the new buttons and the empty label straight away.
    updateState();
}

void StashView::updateState()
{
    const bool busy = m_running || m_loading;
    m_messageField->setEnabled(!busy);
    m_untrackedBox->setEnabled(!busy);
    m_saveButton->setEnabled(!busy);
    m_progress->setVisible(busy);
    // m_error holds either a translation key such as theCommandFailed or a message from git or a
    // caught failure, and uiText is applied to both.
    m_errorLabel->setText(uiText(m_error));
    m_errorLabel->setVisible(!m_error.isEmpty());
    // The empty label waits for a load to finish, so it does not appear before the first list
    // arrives.
    m_emptyLabel->setVisible(!m_loading && m_stashes.isEmpty());
    for (QWidget *button : std::as_const(m_entryButtons))
        button->setEnabled(!busy);
    if (m_refreshButton)
        m_refreshButton->setEnabled(!busy);
    // StashDialog hooks in here to keep its refresh and close actions in step.
    if (m_onStateChanged)
        m_onStateChanged();
}

StashDialog::StashDialog(StashDialogOptions options, QWidget *parent)
    : KeyboardDialog(parent)
{
    // Forced off whatever the caller passed, because the dialog provides its own margins and
    // refresh action.
    options.embedded = false;
    setObjectName(QStringLiteral("stash-dialog"));
    setTitle(uiText(QStringLiteral("stashTitle")));
    // Opens at 760 × 560 but, like the other dialogs, gives way on a
    // smaller screen; the list scrolls inside.
    auto *frame = new PreferredSizeFrame(QSize(760, 560));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new StashView(std::move(options), frame);
    frameLayout->addWidget(m_view);
    setContent(frame);
    m_refresh = addAction(uiText(QStringLiteral("refresh")), "text", [this] { m_view->reload(); });
    m_close = addAction(uiText(QStringLiteral("close")), "text", [this] { reject(); });
    // A running stash command reloads and reports into this dialog; closing
    // it halfway would hide the outcome.
    setCloseGuard([this] { return !m_view->isRunning(); });
    m_view->setOnStateChanged([this] { updateActions(); });
    updateActions();
}

void StashDialog::updateActions()
{
    // Refresh waits for loads as well as commands; close waits only for a running command, so a
    // slow load can still be abandoned.
    m_refresh->setEnabled(!m_view->isRunning() && !m_view->isLoading());
    m_close->setEnabled(!m_view->isRunning());
}

QPointer<StashDialog> showStashDialog(QWidget *parent, StashDialogOptions options)
{
    // Returned as a guarded pointer, which becomes null once the dialog is deleted.
    return openDialog(new StashDialog(std::move(options), parent));
}

} // namespace corvane
