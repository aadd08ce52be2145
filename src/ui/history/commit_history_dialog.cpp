#include "ui/history/commit_history_dialog.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/history/commit_history_list.h"
#include "ui/views/diff_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// One page of history, or why it could not be read.
struct PageOutcome {
    std::optional<QList<GitCommit>> commits;
    QString error;
};

// A loader that throws before it returns its task fails like one that
// throws later.
QCoro::Task<PageOutcome> fetchPage(HistoryPageLoader loader, qint64 skip)
{
    try {
        if (!loader)
            throw GitError(QStringLiteral("couldNotLoadCommitHistory"));
        QList<GitCommit> commits = co_await loader(skip, kHistoryPageSize);
        co_return PageOutcome {std::move(commits), {}};
    } catch (...) {
        co_return PageOutcome {std::nullopt, loadErrorText(caughtFailureText(std::current_exception()))};
    }
}

QWidget *centred(QWidget *child)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->addStretch(1);
    layout->addWidget(child, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return holder;
}

} // namespace

CommitHistoryDialog::CommitHistoryDialog(CommitHistoryOptions options, QWidget *parent)
    : QDialog(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("history-dialog"));
    setWindowTitle(uiText(QStringLiteral("commitHistory")));
    setModal(true);
    resize(820, 650);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(uiText(QStringLiteral("commitHistory")), this);
    title->setObjectName(QStringLiteral("history-title"));
    title->setFont(fontWith(title->font(), 18, QFont::Bold));
    header->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("history-close"));
    close->setIcon(materialIcon(QStringLiteral("close")));
    setIconButtonLabel(close, closeText());
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    layout->addLayout(header);

    if (!m_options.rewritingAllowed) {
        auto *warning = new QLabel(uiText(QStringLiteral("commitOrDiscardYourUncommittedChangesFirst")), this);
        warning->setObjectName(QStringLiteral("history-rewrite-warning"));
        warning->setWordWrap(true);
        warning->setFont(fontWith(warning->font(), 12, QFont::Normal));
        setTextRole(warning, "error");
        layout->addWidget(warning);
    }

    m_body = new QStackedLayout;
    auto *firstSpinner = new Spinner(nullptr, 40);
    firstSpinner->setObjectName(QStringLiteral("history-loading"));
    m_firstLoad = centred(firstSpinner);
    m_body->addWidget(m_firstLoad);
    m_empty = new QLabel(uiText(QStringLiteral("thisRepositoryHasNoCommitsYet")));
    m_empty->setObjectName(QStringLiteral("history-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_body->addWidget(m_empty);

    CommitHistoryListActions actions;
    actions.viewChanges = m_options.onViewChanges;
    actions.revert = m_options.onRevert;
    actions.reset = m_options.onReset;
    m_list = new CommitHistoryList(std::move(actions));
    m_list->setRewritingAllowed(m_options.rewritingAllowed);
    m_body->addWidget(m_list);
    layout->addLayout(m_body, 1);

    m_footer = new QWidget;
    m_footer->setObjectName(QStringLiteral("history-footer"));
    auto *footerLayout = new QVBoxLayout(m_footer);
    footerLayout->setContentsMargins(12, 12, 12, 12);
    footerLayout->setSpacing(8);
    m_footerSpinner = new Spinner(m_footer, 24);
    m_footerSpinner->setObjectName(QStringLiteral("history-more-loading"));
    footerLayout->addWidget(m_footerSpinner, 0, Qt::AlignHCenter);
    m_footerError = selectableLabel(QString(), m_footer);
    m_footerError->setObjectName(QStringLiteral("history-error"));
    m_footerError->setAlignment(Qt::AlignCenter);
    setTextRole(m_footerError, "error");
    footerLayout->addWidget(m_footerError);
    m_retry = contentButton(uiText(QStringLiteral("retry")), "history-retry", "text", m_footer);
    connect(m_retry, &QPushButton::clicked, this, [this] { loadMore(); });
    footerLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_loadMore = contentButton(uiText(QStringLiteral("loadMore")), "history-load-more", "outlined", m_footer);
    connect(m_loadMore, &QPushButton::clicked, this, [this] { loadMore(); });
    footerLayout->addWidget(m_loadMore, 0, Qt::AlignHCenter);
    m_list->setFooter(m_footer);

    loadMore();
}

const QList<GitCommit> &CommitHistoryDialog::commits() const
{
    return m_list->historyModel()->commits();
}

void CommitHistoryDialog::loadMore()
{
    if (m_loading || !m_hasMore)
        return;
    loadPage();
}

QCoro::Task<void> CommitHistoryDialog::loadPage()
{
    QPointer<CommitHistoryDialog> self(this);
    m_loading = true;
    updateBody();
    const qint64 skip = m_list->historyModel()->commitCount();
    // "Load more" hides while it works; a keyboard user then goes on from
    // the first new commit.
    QWidget *focused = focusWidget();
    const bool fromFooter = focused
        && (focused == m_footer || m_footer->isAncestorOf(focused)
            || (focused == m_list && m_list->historyModel()->isFooter(m_list->currentIndex())));
    const PageOutcome outcome = co_await fetchPage(m_options.loadPage, skip);
    // A closed dialog keeps nothing.
    if (!self)
        co_return;
    if (outcome.commits) {
        m_list->append(*outcome.commits);
        if (fromFooter && !outcome.commits->isEmpty()) {
            m_list->setCurrentIndex(m_list->historyModel()->index(static_cast<int>(skip), 0));
            m_list->setFocus(Qt::OtherFocusReason);
        }
        m_hasMore = outcome.commits->size() == kHistoryPageSize;
        m_error.reset();
    } else {
        m_error = outcome.error;
    }
    m_loading = false;
    updateBody();
}

void CommitHistoryDialog::updateBody()
{
    const bool none = commits().isEmpty();
    QWidget *page = m_list;
    if (none && !m_error)
        page = m_loading ? m_firstLoad : static_cast<QWidget *>(m_empty);
    const bool listWasShown = m_body->currentWidget() == m_list;
    m_body->setCurrentWidget(page);

    m_footerSpinner->setVisible(m_loading);
    const bool failed = !m_loading && m_error.has_value();
    // The error is worded by whoever failed; only the lead-in is ours.
    m_footerError->setText(
        failed ? uiText(QStringLiteral("Не удалось загрузить историю: ") + uiText(*m_error)) : QString());
    m_footerError->setVisible(failed);
    m_retry->setVisible(failed);
    m_loadMore->setVisible(!m_loading && !failed && m_hasMore);
    m_list->footerChanged();

    // Keys go to the commits once there are some to walk through.
    if (page == m_list && !listWasShown) {
        QWidget *focused = focusWidget();
        if (!focused || !m_list->isAncestorOf(focused))
            m_list->setFocus(Qt::OtherFocusReason);
    }
}

QPointer<CommitHistoryDialog> showCommitHistoryDialog(QWidget *parent, CommitHistoryOptions options)
{
    return openDialog(new CommitHistoryDialog(std::move(options), parent));
}

} // namespace corvane
