/*
 * Shows one commit: its hash, author and date, a parent chooser for merges, a chooser of changed
 * files, and the patch of the selected file. load fetches the commit details once, keeps them in
 * m_details, and fetches the file list against the chosen parent; it then keeps the selected path
 * if it is still listed, otherwise the initial path, otherwise the first file, and startPatch
 * loads that file's patch. Two counters, m_generation for loads and m_patchGeneration for patches,
 * let a newer request discard an older one's result. showState rebuilds the whole body from the
 * state fields, and showPatchState rebuilds only the patch area inside it.
 */
#include "ui/history/commit_details.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/views/diff_view.h"
#include "ui/views/error_log.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// The holder has no margins, so the spinner sits centred in whatever space the layout gives it.
QWidget *centredSpinner(const char *objectName)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new Spinner(holder, 40);
    spinner->setObjectName(QLatin1String(objectName));
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return holder;
}

// "2024-05-01 14:03:09" in local time. Git keeps commit times to the
// second, so milliseconds would only ever read ".000".
QString localDateTime(const std::optional<QDateTime> &date)
{
    // A missing or invalid date yields empty text, so the info line then ends in " · ".
    if (!date || !date->isValid())
        return {};
    return date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The word for git's one-letter status of a file in a commit; an unknown
// letter stays as git gave it.
QString fileStatusWord(const QString &status)
{
    static const std::pair<QChar, const char *> words[] = {
        {QLatin1Char('A'), "fileStatusAdded"},
        {QLatin1Char('C'), "fileStatusCopied"},
        {QLatin1Char('D'), "fileStatusDeleted"},
        {QLatin1Char('M'), "fileStatusModified"},
        {QLatin1Char('R'), "fileStatusRenamed"},
        {QLatin1Char('T'), "fileStatusTypeChanged"},
    };
    // Only the first letter counts, so a git status such as "R100" (a rename with its similarity
    // score) still reads as renamed.
    if (!status.isEmpty())
        for (const auto &[letter, key] : words)
            if (status.front() == letter)
                return uiText(QLatin1String(key));
    return status;
}

// For example "Renamed · old.txt → new.txt"; without an old path it is just the word and the path.
QString fileEntry(const GitCommitFile &file)
{
    QString entry = fileStatusWord(file.status) + QStringLiteral(" · ");
    if (file.oldPath)
        entry += *file.oldPath + QStringLiteral(" → ");
    return entry + file.path;
}

// Whether the keyboard is in `widget` (or one of its children).
bool holdsFocus(const QWidget *widget)
{
    return widget && (widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()));
}

} // namespace

// The constructor starts the first load right away, so the body first shows a spinner.
CommitDetailsView::CommitDetailsView(CommitDetailsOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_parentIndex(m_options.initialParentIndex)
{
    setObjectName(QStringLiteral("commit-details"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    reload();
}

QSize CommitDetailsView::sizeHint() const
{
    // A fixed 1100×650 in the dialog; embedded, the layout decides.
    return m_options.embedded ? QWidget::sizeHint() : QSize(1100, 650);
}

std::optional<QString> CommitDetailsView::selectedPath() const
{
    // load and selectFile keep m_selected within m_files.
    if (!m_selected)
        return std::nullopt;
    return m_files.at(*m_selected).path;
}

void CommitDetailsView::reload()
{
    load();
}

void CommitDetailsView::setParentIndex(int index)
{
    // The same index is ignored unless a load is running, in which case it restarts the load.
    if (index == m_parentIndex && !m_loading)
        return;
    m_parentIndex = index;
    load();
}

void CommitDetailsView::selectFile(int index)
{
    // While loading, m_files still holds the old list, so a choice made then is ignored.
    if (m_loading || index < 0 || index >= m_files.size())
        return;
    m_selected = index;
    tellSelection();
    startPatch();
}

void CommitDetailsView::tellSelection()
{
    invoke(m_options.onSelectionChanged, selectedPath(), m_parentIndex);
}

QCoro::Task<void> CommitDetailsView::load()
{
    QPointer<CommitDetailsView> self(this);
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    // Whatever patch is still on its way belongs to the old list.
    ++m_patchGeneration;
    m_patch.reset();
    m_patchError.reset();
    m_patchLoading = false;
    // With details already cached, this shows the header and a spinner in place of the file list.
    showState();

    const std::shared_ptr<GitService> git = m_options.git;
    const QString repositoryPath = m_options.repositoryPath;
    const QString hash = m_options.commit.hash;
    const int parentIndex = m_parentIndex;
    // The cached details are reused, so switching parents fetches only the file list;
    // commitDetails runs on the first load or after it failed.
    std::optional<GitCommitDetails> details = m_details;
    QList<GitCommitFile> files;
    std::optional<QString> failure;
    try {
        if (!details)
            details = co_await git->commitDetails(repositoryPath, hash);
        files = co_await git->commitFiles(repositoryPath, *details, parentIndex);
    } catch (...) {
        // Every kind of exception becomes the text shown in the error view.
        failure = loadErrorText(caughtFailureText(std::current_exception()));
    }
    // A closed view keeps nothing; a newer load owns the state.
    if (!self || generation != m_generation)
        co_return;
    // Details are kept even when the file list failed, so a retry goes straight to the files.
    if (details)
        m_details = details;
    if (failure) {
        m_error = failure;
    } else {
        // The selection is kept by path, not by index, because the new list can differ. An earlier
        // selection wins over initialFilePath even when it is no longer listed, and then the first
        // file is taken.
        const std::optional<QString> previous = m_selected ? std::optional(m_files.at(*m_selected).path) : std::nullopt;
        const std::optional<QString> wanted = previous ? previous : m_options.initialFilePath;
        m_files = std::move(files);
        m_selected.reset();
        for (int i = 0; wanted && i < m_files.size(); ++i)
            if (m_files.at(i).path == *wanted) {
                m_selected = i;
                break;
            }
        if (!m_selected && !m_files.isEmpty())
            m_selected = 0;
    }
    m_loading = false;
    showState();
    // A patch is requested only after a successful load, since a failed one has no file list.
    if (!failure) {
        tellSelection();
        startPatch();
    }
}

void CommitDetailsView::startPatch()
{
    const quint64 generation = ++m_patchGeneration;
    m_patch.reset();
    m_patchError.reset();
    // Nothing is loaded without a selected file and known details.
    m_patchLoading = m_selected.has_value() && m_details.has_value();
    showPatchState();
    if (!m_patchLoading)
        return;
    const std::shared_ptr<GitService> git = m_options.git;
    const QString repositoryPath = m_options.repositoryPath;
    const GitCommitDetails details = *m_details;
    const GitCommitFile file = m_files.at(*m_selected);
    const int parentIndex = m_parentIndex;
    // The loader holds copies of everything it needs and never touches the view.
    const PatchLoader loader = [git, repositoryPath, details, file, parentIndex] {
        return git->commitFileDiff(repositoryPath, details, file, parentIndex);
    };
    // Only the patch of the file selected last is shown.
    QCoro::connect(observePatch(loader), this, [this, generation](PatchOutcome outcome) {
        if (generation == m_patchGeneration)
            applyPatch(outcome);
    });
}

// The outcome carries either a patch or an error; the error is turned into display text by
// loadErrorText.
void CommitDetailsView::applyPatch(const PatchOutcome &outcome)
{
    m_patchLoading = false;
    if (outcome.patch)
        m_patch = outcome.patch;
    else
        m_patchError = loadErrorText(outcome.error);
    showPatchState();
}

void CommitDetailsView::showState()
{
    // A chooser the keyboard was in gets the focus back after the rebuild.
    const bool parentFocused = holdsFocus(m_parentChooser);
    const bool fileFocused = holdsFocus(m_fileChooser);
    // The body is deleted later, not at once, because showState can run from a signal of a widget
    // inside it, such as the parent chooser's currentIndexChanged through setParentIndex and load.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    // Every pointer into the old body is cleared; buildDetails sets again those it creates.
    m_body = nullptr;
    m_errorView = nullptr;
    m_parentChooser = nullptr;
    m_fileChooser = nullptr;
    m_patchArea = nullptr;
    m_patchBody = nullptr;
    m_patchView = nullptr;
    m_patchErrorView = nullptr;

    if (m_error) {
        // Retrying from the error view starts a whole new load.
        m_errorView = new FeatureLoadError(*m_error, [this] { reload(); });
        m_body = m_errorView;
    } else if (!m_details) {
        m_body = centredSpinner("commit-details-loading");
    } else {
        m_body = buildDetails();
    }
    m_layout->addWidget(m_body);
    m_body->show();
    // The parent chooser is restored first; only one chooser can have held the keyboard.
    if (parentFocused && m_parentChooser)
        m_parentChooser->setFocus(Qt::OtherFocusReason);
    else if (fileFocused && m_fileChooser)
        m_fileChooser->setFocus(Qt::OtherFocusReason);
}

QWidget *CommitDetailsView::buildDetails()
{
    const GitCommitDetails &details = *m_details;
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *info = selectableLabel(details.commit.hash + QLatin1Char('\n') + details.commit.author + QStringLiteral(" · ")
            + localDateTime(details.commit.date),
        body);
    info->setObjectName(QStringLiteral("commit-details-info"));
    info->setFont(fontWith(info->font(), 12, QFont::Normal));
    layout->addWidget(info);

    // Only a merge (two or more parents) gets a parent chooser.
    if (details.parents.size() >= 2) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(uiText(QStringLiteral("comparisonParent")), body);
        row->addWidget(label);
        m_parentChooser = new QComboBox(body);
        m_parentChooser->setObjectName(QStringLiteral("commit-details-parent"));
        m_parentChooser->setAccessibleName(label->text());
        label->setBuddy(m_parentChooser);
        for (int i = 0; i < details.parents.size(); ++i)
            m_parentChooser->addItem(QString::number(i + 1) + QStringLiteral(" · ") + details.parents.at(i));
        // The index is set before connecting, so filling the chooser never calls setParentIndex.
        m_parentChooser->setCurrentIndex(m_parentIndex);
        connect(m_parentChooser, &QComboBox::currentIndexChanged, this, [this](int index) { setParentIndex(index); });
        row->addWidget(m_parentChooser, 1);
        layout->addLayout(row);
    }

    // Comparing with another parent keeps the header and the chooser in
    // place (and the keyboard in the chooser) while the files load.
    if (m_loading) {
        layout->addWidget(centredSpinner("commit-details-loading"), 1);
        return body;
    }
    if (m_files.isEmpty()) {
        auto *empty = new QLabel(uiText(QStringLiteral("noCommitFiles")), body);
        empty->setObjectName(QStringLiteral("commit-details-no-files"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        layout->addWidget(empty, 1);
        return body;
    }

    m_fileChooser = new QComboBox(body);
    m_fileChooser->setObjectName(QStringLiteral("commit-details-file"));
    m_fileChooser->setAccessibleName(uiText(QStringLiteral("changedFiles")));
    for (const GitCommitFile &file : std::as_const(m_files))
        m_fileChooser->addItem(fileEntry(file));
    // As with the parent chooser, the index is set before connecting, so the rebuild calls no
    // selectFile.
    m_fileChooser->setCurrentIndex(m_selected.value_or(0));
    connect(m_fileChooser, &QComboBox::currentIndexChanged, this, [this](int index) { selectFile(index); });
    if (m_options.onBlame) {
        auto *fileRow = new QHBoxLayout;
        fileRow->addWidget(m_fileChooser, 1);
        auto *blame = new QPushButton(uiText(QStringLiteral("blameFile")), body);
        blame->setObjectName(QStringLiteral("commit-details-blame"));
        connect(blame, &QPushButton::clicked, this, [this] {
            // The state is checked again at click time, since it may have changed since the button
            // was built.
            if (!m_details || !m_selected || *m_selected >= m_files.size())
                return;
            const GitCommitFile &file = m_files.at(*m_selected);
            // A file the commit deleted is shown as the parent had it.
            const bool deleted = file.status.startsWith(QLatin1Char('D'));
            QString revision = m_details->commit.hash;
            // A commit with no parent at that index keeps its own hash.
            if (deleted && m_parentIndex < m_details->parents.size())
                revision = m_details->parents.at(m_parentIndex);
            m_options.onBlame(revision, file.path);
        });
        fileRow->addWidget(blame);
        // The file-history button exists only when onBlame is set as well, because it is built
        // inside that branch.
        if (m_options.onFileHistory) {
            auto *fileHistory = new QPushButton(uiText(QStringLiteral("fileHistory")), body);
            fileHistory->setObjectName(QStringLiteral("commit-details-file-history"));
            connect(fileHistory, &QPushButton::clicked, this, [this] {
                if (m_selected && *m_selected < m_files.size())
                    m_options.onFileHistory(m_files.at(*m_selected).path);
            });
            fileRow->addWidget(fileHistory);
        }
        layout->addLayout(fileRow);
    } else {
        layout->addWidget(m_fileChooser);
    }

    m_patchArea = new QWidget(body);
    auto *patchLayout = new QVBoxLayout(m_patchArea);
    patchLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_patchArea, 1);
    showPatchState();
    return body;
}

void CommitDetailsView::showPatchState()
{
    // There is no patch area while loading, after an error, or when the commit has no files.
    if (!m_patchArea)
        return;
    // As in showState, the old patch body is deleted later and replaced.
    if (m_patchBody) {
        m_patchBody->hide();
        m_patchBody->deleteLater();
    }
    m_patchView = nullptr;
    m_patchErrorView = nullptr;
    if (m_patchError) {
        // Retrying here reloads only the patch, not the file list.
        m_patchErrorView = new FeatureLoadError(*m_patchError, [this] { startPatch(); });
        m_patchBody = m_patchErrorView;
    } else if (m_patch) {
        m_patchView = new PatchView(*m_patch);
        m_patchBody = m_patchView;
    } else {
        m_patchBody = centredSpinner("commit-details-patch-loading");
    }
    m_patchArea->layout()->addWidget(m_patchBody);
    m_patchBody->show();
}

CommitDetailsDialog::CommitDetailsDialog(CommitDetailsOptions options, QWidget *parent)
    : KeyboardDialog(parent)
{
    // Forcing embedded to false gives the view its fixed dialog size hint.
    options.embedded = false;
    setObjectName(QStringLiteral("commit-details-dialog"));
    // The dialog's title is the commit's subject, since the body already shows its hash, author
    // and date.
    setTitle(options.commit.subject);
    m_view = new CommitDetailsView(std::move(options));
    setContent(m_view);
    addAction(closeText(), "text", [this] { accept(); })->setObjectName(QStringLiteral("commit-details-close"));
}

QPointer<CommitDetailsDialog> showCommitDetailsDialog(QWidget *parent, CommitDetailsOptions options)
{
    // The dialog is built over `parent` and handed to openDialog, which returns the pointer.
    return openDialog(new CommitDetailsDialog(std::move(options), parent));
}

} // namespace corvane
