/*
 * Shows, for a file at a revision, which commit last changed each line, in a two-column table that
 * fills in while git streams its answer. BlameView::load first reads the file's lines through
 * blameSource and resets BlameModel to them, then streams ranges through a listener that hands
 * each batch to BlameModel::addRanges. Each load bumps m_generation, and both the listener and the
 * coroutine's continuations drop results from an older load or from a view already destroyed. show
 * cancels any running stream before loading again, and blameParent and the commit clicks read the
 * current row's commit back from the model.
 */
#include "ui/history/blame_view.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/ui_text.h"
#include "ui/history/commit_history_list.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Copies the four fields the history helpers and onOpenCommit need; every other GitCommit field
// keeps its default.
GitCommit asCommit(const blame::BlameCommit &commit)
{
    GitCommit result;
    result.hash = commit.hash;
    result.subject = commit.summary;
    result.author = commit.author;
    result.date = commit.authorTime;
    return result;
}

// GitError carries git's own words; any other exception becomes the key couldNotLoadBlame, which
// updateState passes through uiText.
QString failureText(const std::exception &error)
{
    if (const auto *git = dynamic_cast<const GitError *>(&error))
        return git->message();
    return QStringLiteral("couldNotLoadBlame");
}

} // namespace

BlameModel::BlameModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// Every line starts unassigned: m_hashes gets one empty string per line, so commitAt answers null
// for all rows until addRanges fills them. Age bounds of 0 mean no commit time has been seen yet.
void BlameModel::setLines(const QStringList &lines)
{
    beginResetModel();
    m_lines = lines;
    m_hashes = QList<QString>(lines.size());
    m_commits.clear();
    m_assigned = 0;
    m_oldest = 0;
    m_newest = 0;
    endResetModel();
}

void BlameModel::addRanges(const QList<blame::BlameRange> &ranges, const QHash<QString, blame::BlameCommit> &commits)
{
    // The commit table is replaced, not merged, so each call must bring every commit that the
    // assigned lines refer to.
    m_commits = commits;
    qint64 oldest = m_oldest;
    qint64 newest = m_newest;
    for (const blame::BlameCommit &commit : commits) {
        if (!commit.authorTime)
            continue;
        const qint64 time = commit.authorTime->toSecsSinceEpoch();
        // 0 stands for unset, so the first time is taken as it is: with times 1000 and then 500,
        // oldest becomes 500 and newest 1000.
        oldest = oldest == 0 ? time : std::min(oldest, time);
        newest = std::max(newest, time);
    }
    // A moved age span changes every row's tint, not just the rows of these ranges.
    const bool agesMoved = oldest != m_oldest || newest != m_newest;
    m_oldest = oldest;
    m_newest = newest;
    int first = int(m_lines.size());
    int last = -1;
    for (const blame::BlameRange &range : ranges) {
        // Git's numbers are checked against the lines read: a file changed
        // between the two reads never writes outside them.
        const qint64 begin = std::max<qint64>(range.finalLine - 1, 0);
        // finalLine counts from 1. A range at finalLine 3 with count 2 covers rows 2 and 3; if
        // only 3 lines were read, end is clamped to 3 and only row 2 is written.
        const qint64 end = std::min<qint64>(range.finalLine - 1 + range.count, m_lines.size());
        for (qint64 row = begin; row < end; ++row) {
            // A row reassigned by a later range is counted only once.
            if (m_hashes.at(row).isEmpty())
                ++m_assigned;
            m_hashes[row] = range.hash;
        }
        if (begin < end) {
            first = std::min(first, int(begin));
            last = std::max(last, int(end) - 1);
        }
    }
    // Repaints the whole table when the ages moved, otherwise only the rows touched plus the one
    // after them.
    if (agesMoved && !m_lines.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_lines.size()) - 1, ColumnCount - 1));
    else if (last >= first)
        // The line after a range may stop or start a group.
        Q_EMIT dataChanged(index(first, 0), index(std::min(last + 1, int(m_lines.size()) - 1), ColumnCount - 1));
}

// Null for a row out of range (-1 stands for no current row), an unassigned line, or a hash
// missing from the commit table. The pointer aims into m_commits and lasts only until the next
// addRanges or setLines.
const blame::BlameCommit *BlameModel::commitAt(int row) const
{
    if (row < 0 || row >= m_hashes.size() || m_hashes.at(row).isEmpty())
        return nullptr;
    const auto it = m_commits.constFind(m_hashes.at(row));
    return it == m_commits.cend() ? nullptr : &it.value();
}

QString BlameModel::commitText(int row) const
{
    const blame::BlameCommit *commit = commitAt(row);
    if (!commit)
        return {};
    const GitCommit shown = asCommit(*commit);
    return shortCommitMetaLine(shown) + QStringLiteral(" · ") + commitDay(shown) + QStringLiteral(" · ")
        + commit->summary;
}

int BlameModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int BlameModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BlameModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const int row = index.row();
    // Consecutive unassigned rows share the empty hash, so they form one group.
    const bool groupStart = row == 0 || m_hashes.at(row) != m_hashes.at(row - 1);
    switch (role) {
    case HashRole:
        return m_hashes.at(row);
    case GroupStartRole:
        return groupStart;
    case Qt::DisplayRole:
        if (index.column() == TextColumn)
            return m_lines.at(row);
        // Only the first line of a group names its commit.
        return groupStart ? commitText(row) : QString();
    case Qt::ToolTipRole:
        return index.column() == CommitColumn ? commitText(row) : QVariant();
    case Qt::BackgroundRole: {
        const blame::BlameCommit *commit = commitAt(row);
        if (!commit || !commit->authorTime || index.column() != CommitColumn)
            return {};
        // Newer lines warmer, older ones cooler.
        const qint64 span = std::max<qint64>(m_newest - m_oldest, 1);
        const double age = double(m_newest - commit->authorTime->toSecsSinceEpoch()) / double(span);
        // Hue runs from 20 for the newest commit to 220 for the oldest: with oldest 1000 and
        // newest 2000, a commit at 1500 has age 0.5 and hue 120.
        QColor colour = QColor::fromHsv(int(20 + 200 * std::clamp(age, 0.0, 1.0)), 140, 230);
        colour.setAlpha(90);
        return colour;
    }
    default:
        return {};
    }
}

// The constructor builds the header, error label and table, then show starts the first load.
BlameView::BlameView(BlameViewOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_revision(m_options.revision)
    , m_path(m_options.path)
{
    setObjectName(QStringLiteral("blame-view"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("blame-title"));
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header->addWidget(m_title, 1);
    m_parentButton = new QPushButton(uiText(QStringLiteral("blameParent")), this);
    m_parentButton->setObjectName(QStringLiteral("blame-parent"));
    m_parentButton->setToolTip(uiText(QStringLiteral("blameParentHint")));
    connect(m_parentButton, &QPushButton::clicked, this, [this] { blameParent(); });
    header->addWidget(m_parentButton);
    layout->addLayout(header);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("blame-error"));
    m_errorLabel->setWordWrap(true);
    layout->addWidget(m_errorLabel);

    m_model = new BlameModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("blame-lines"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(BlameModel::CommitColumn, QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(BlameModel::CommitColumn, 360);
    // Every line has one height, so a long file is never measured whole.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    QFont mono = m_table->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_table->setFont(mono);
    // A single click opens a commit only from the commit column; activation (Enter or
    // double-click) works from either column.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == BlameModel::CommitColumn)
            openCommitOf(index.row());
    });
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex &index) { openCommitOf(index.row()); });
    // The parent button follows the current row, because it depends on that row's commit.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateState(); });
    layout->addWidget(m_table, 1);
    show(m_revision, m_path);
}

BlameView::~BlameView()
{
    // A blame still running stops with the view.
    if (m_cancellation)
        m_cancellation->cancel();
}

// Cancelling stops the old stream; the new generation taken in load also ignores any batches it
// still delivers. onShown hears of the move before loading begins.
void BlameView::show(const QString &revision, const QString &path)
{
    if (m_cancellation)
        m_cancellation->cancel();
    m_revision = revision;
    m_path = path;
    if (m_options.onShown)
        m_options.onShown(m_revision, m_path);
    load();
}

// previousPath is the file's name in the parent, so a rename is followed back.
void BlameView::blameParent()
{
    const QModelIndex current = m_table->currentIndex();
    const blame::BlameCommit *commit = m_model->commitAt(current.isValid() ? current.row() : -1);
    if (!commit || !commit->previousHash)
        return;
    show(*commit->previousHash, commit->previousPath);
}

void BlameView::openCommitOf(int row)
{
    const blame::BlameCommit *commit = m_model->commitAt(row);
    if (commit && m_options.onOpenCommit)
        m_options.onOpenCommit(asCommit(*commit));
}

void BlameView::updateState()
{
    // A full 40-character hash is shortened to 7; HEAD or a short name stays as it is.
    const QString at = m_revision.size() == 40 ? m_revision.left(7) : m_revision;
    m_title->setText(m_path + QStringLiteral(" @ ") + at);
    m_errorLabel->setVisible(m_error.has_value());
    if (m_error)
        m_errorLabel->setText(uiText(*m_error));
    const QModelIndex current = m_table->currentIndex();
    const blame::BlameCommit *commit = m_model->commitAt(current.isValid() ? current.row() : -1);
    m_parentButton->setEnabled(commit && commit->previousHash);
}

QCoro::Task<void> BlameView::load()
{
    // The coroutine may resume after the view is gone, so every resumption checks this guard
    // before touching members.
    QPointer<BlameView> self(this);
    const quint64 generation = ++m_generation;
    const std::shared_ptr<GitService> git = m_options.git;
    m_loading = true;
    m_error.reset();
    // The table empties at once, so lines of the previous file never stay visible under the new
    // title.
    m_model->setLines({});
    updateState();
    std::optional<blame::BlameSource> source;
    try {
        source = co_await git->blameSource(m_options.repositoryPath, m_revision, m_path);
    } catch (const std::exception &error) {
        // Only the current load records its failure.
        if (self && generation == m_generation)
            m_error = failureText(error);
    }
    if (!self || generation != m_generation)
        co_return;
    // No source means the read failed (m_error is set) or there was nothing to show; loading ends
    // without streaming.
    if (!source) {
        m_loading = false;
        updateState();
        co_return;
    }
    // The source's commit replaces the revision asked for, so the title shows the commit actually
    // blamed.
    m_revision = source->commit;
    m_model->setLines(source->lines);
    // A current row from the start lets updateState and blameParent find a commit as soon as row 0
    // is assigned.
    m_table->setCurrentIndex(m_model->index(0, BlameModel::TextColumn));
    updateState();

    // Each load gets a fresh Cancellation; show and the destructor cancel only the latest one.
    auto cancellation = std::make_shared<Cancellation>();
    m_cancellation = cancellation;
    // Told while git prints: the view may have gone or moved on meanwhile.
    blame::RangesListener listener
        = [self, generation](const QList<blame::BlameRange> &ranges, const blame::IncrementalBlameParser &parser) {
              if (!self || generation != self->m_generation)
                  return;
              self->m_model->addRanges(ranges, parser.commits());
              self->updateState();
          };
    const GitResult result
        = co_await git->streamBlame(m_options.repositoryPath, source->commit, source->path, listener, cancellation);
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    // A cancelled stream is not reported as an error.
    if (!result.ok() && !result.cancelled)
        m_error = result.message();
    updateState();
}

BlameDialog::BlameDialog(BlameViewOptions options, QWidget *parent)
    : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("blame-dialog"));
    setTitle(uiText(QStringLiteral("blameTitle")));
    m_view = new BlameView(std::move(options));
    // The minimum size applies to the dialog's content, since the view fills it.
    m_view->setMinimumSize(900, 560);
    setContent(m_view);
    addAction(closeText(), "text", [this] { accept(); })->setObjectName(QStringLiteral("blame-close"));
}

// The dialog is built over `parent` and handed to openDialog, which returns the pointer.
QPointer<BlameDialog> showBlameDialog(QWidget *parent, BlameViewOptions options)
{
    return openDialog(new BlameDialog(std::move(options), parent));
}

} // namespace corvane
