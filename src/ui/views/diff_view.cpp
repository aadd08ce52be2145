/*
 * Turns diff text into list rows, draws them, and wraps them in file, patch and loading views.
 * DiffLinesModel holds one row per line, with section title rows and edge bits when a file diff is
 * split into sections. DiffLineDelegate paints and sizes those rows, and DiffLinesView copies
 * whole selected lines. FileDiffView builds its sections with sectionsOf, which also fills
 * m_sectionKeys and m_sectionTexts; chosenLines and applyChosen read those lists by the section
 * index stored on each row, so they must be rebuilt whenever the rows are. PatchDialog loads a
 * patch asynchronously and swaps a spinner, patch or error body, using a generation counter so
 * that only the latest load is shown.
 */
#include "ui/views/diff_view.h"

#include "core/git/git_result.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/views/error_log.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace corvane {

// ---- one line -------------------------------------------------------------

DiffLineKind classifyDiffLine(QStringView line)
{
    // The "+++" and "---" checks keep file header lines out of the added and removed kinds. For
    // example, "+++ b/a.txt" is Other while "+x" and "++x" are Added.
    if (line.startsWith(u'+') && !line.startsWith(u"+++"))
        return DiffLineKind::Added;
    if (line.startsWith(u'-') && !line.startsWith(u"---"))
        return DiffLineKind::Removed;
    if (line.startsWith(u"@@"))
        return DiffLineKind::HunkHeader;
    return DiffLineKind::Other;
}

// Hunk headers and other lines share the word "context", so keys only tell added, removed and
// everything else apart.
QString diffKindWord(DiffLineKind kind)
{
    switch (kind) {
    case DiffLineKind::Added:
        return QStringLiteral("added");
    case DiffLineKind::Removed:
        return QStringLiteral("removed");
    case DiffLineKind::HunkHeader:
    case DiffLineKind::Other:
        break;
    }
    return QStringLiteral("context");
}

// For example, an Added line at index 7 gives "diff-added-7". In sectioned diffs the index counts
// from zero within each section, so two sections can yield the same key.
QString diffLineKey(DiffLineKind kind, int index)
{
    return QStringLiteral("diff-%1-%2").arg(diffKindWord(kind)).arg(index);
}

// Added and removed lines get a theme-dependent background and text color. Hunk headers and other
// lines return an invalid background, which the delegate takes as "no fill".
DiffLineColors diffLineColors(DiffLineKind kind, const Theme &theme)
{
    const bool dark = theme.dark;
    switch (kind) {
    case DiffLineKind::Added:
        return {QColor::fromRgba(dark ? 0xFF163C2C : 0xFFDFF3E4), QColor::fromRgba(dark ? 0xFFA3EFBE : 0xFF14532D)};
    case DiffLineKind::Removed:
        return {QColor::fromRgba(dark ? 0xFF482322 : 0xFFFFE4E1), QColor::fromRgba(dark ? 0xFFFFB4AD : 0xFF8F1712)};
    case DiffLineKind::HunkHeader:
        return {QColor(), theme.color(theme.scheme.primary)};
    case DiffLineKind::Other:
        break;
    }
    return {QColor(), theme.color(theme.scheme.onSurface)};
}

QFont diffFont()
{
    return monospaceFont(14, QFont::Medium);
}

// Splitting "a\nb\n" gives "a", "b" and a trailing empty string; dropping that last entry leaves
// two lines, while an empty line in the middle is kept. Empty text returns no lines instead of one
// empty line.
QStringList splitDiffLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

namespace {

// A minified file can put a megabyte on one line; drawing all of it on every
// paint would stall the view. Copying still gives the whole line.
constexpr int kMaxDrawnCharacters = 2000;

// The trailing '\r' of a CRLF file is dropped only for drawing. For example, a 5000-character line
// is drawn as its first 2000 characters plus an ellipsis, 2001 in all.
QString drawnText(const QString &line)
{
    QString text = line;
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (text.size() > kMaxDrawnCharacters)
        text = text.left(kMaxDrawnCharacters) + QChar(0x2026);
    // An empty line still takes a line's height.
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// The pixel size is multiplied by the delegate's line-height factor and rounded up, so a line box
// never falls short of that height.
int lineBoxHeight(const QFont &font)
{
    return static_cast<int>(std::ceil(QFontInfo(font).pixelSize() * DiffLineDelegate::kLineHeight));
}

constexpr int kSectionGap = 16;
constexpr int kTitleBelow = 6;
constexpr double kBoxRadius = 10;
// Edge values are bit flags: a one-line section gets First|Last, which is 3. Flat lists and title
// rows use NoBox, so no section tint is drawn.
enum Edge { NoBox = -1, Middle = 0, First = 1, Last = 2 };

} // namespace

// ---- model ------------------------------------------------------------------

DiffLinesModel::DiffLinesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// A flat list, as used for patches, has no titles and no section box. Each row's index is its
// position in the whole list.
void DiffLinesModel::setLines(const QStringList &lines)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i)
        m_rows.append(Row {lines[i], classifyDiffLine(lines[i]), i, false, NoBox});
    endResetModel();
}

// Each section adds one title row, whose index is the section number, and then its lines. Each
// line row carries its index within the section and the section number, which FileDiffView uses to
// map selections back to text.
void DiffLinesModel::setSections(const QList<std::pair<QString, QStringList>> &sections)
{
    beginResetModel();
    m_rows.clear();
    for (int s = 0; s < sections.size(); ++s) {
        const auto &[title, lines] = sections[s];
        m_rows.append(Row {title, DiffLineKind::Other, s, true, NoBox});
        for (int i = 0; i < lines.size(); ++i) {
            // For example, a three-line section gives First, Middle and Last, and a one-line
            // section gives First|Last.
            const int edge = (i == 0 ? First : 0) | (i == lines.size() - 1 ? Last : 0);
            m_rows.append(Row {lines[i], classifyDiffLine(lines[i]), i, false, edge, s});
        }
    }
    endResetModel();
}

int DiffLinesModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat, so valid parents have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant DiffLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // Titles are shown whole, while lines are trimmed for drawing. LineTextRole and the
        // accessible text still give the full line, which copying relies on.
        return row.title ? row.text : drawnText(row.text);
    case Qt::AccessibleTextRole:
    case LineTextRole:
        return row.text;
    case KeyRole:
        return row.title ? QStringLiteral("section-%1").arg(row.index) : diffLineKey(row.kind, row.index);
    case KindRole:
        // Titles report -1 so they match no DiffLineKind.
        return row.title ? -1 : static_cast<int>(row.kind);
    case IsSectionTitleRole:
        return row.title;
    case SectionEdgeRole:
        return row.edge;
    case SectionRole:
        return row.section;
    case LineIndexRole:
        return row.index;
    default:
        return {};
    }
}

// Only line rows can be selected, so selections and copies never include a title.
Qt::ItemFlags DiffLinesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Titles are not part of the copied text.
    if (m_rows[index.row()].title)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- delegate -------------------------------------------------------------------

void DiffLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Theme &theme = Theme::current();
    const QRect rect = option.rect;
    painter->save();
    // Titles get an extra gap above them except on the first row. sizeHint adds the same gap, so
    // the drawn text and the row height agree.
    if (index.data(DiffLinesModel::IsSectionTitleRole).toBool()) {
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(theme.color(theme.scheme.onSurface));
        const QRect textRect = rect.adjusted(0, index.row() == 0 ? 0 : kSectionGap, 0, -kTitleBelow);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, index.data().toString());
        painter->restore();
        return;
    }

    const int edge = index.data(DiffLinesModel::SectionEdgeRole).toInt();
    if (edge != NoBox) {
        // The rows of a section together form one rounded, tinted box.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipRect(rect);
        // Continuing sides are pushed out by twice the radius, and the clip keeps the fill inside
        // this row. As a result, only the first row's top corners and the last row's bottom
        // corners appear rounded, and middle rows are plain bands of the same tint.
        QRectF box = rect;
        if (!(edge & First))
            box.setTop(box.top() - 2 * kBoxRadius);
        if (!(edge & Last))
            box.setBottom(box.bottom() + 2 * kBoxRadius);
        QPainterPath path;
        path.addRoundedRect(box, kBoxRadius, kBoxRadius);
        QColor tint = theme.color(theme.scheme.onSurface);
        tint.setAlphaF(0.05f);
        painter->fillPath(path, tint);
    }

    const auto kind = static_cast<DiffLineKind>(index.data(DiffLinesModel::KindRole).toInt());
    const DiffLineColors colors = diffLineColors(kind, theme);
    // Kind colors are painted over the section tint, and the selection overlay is painted over
    // both.
    if (colors.background.isValid())
        painter->fillRect(rect, colors.background);
    // The highlight is made translucent so that added and removed colors stay visible under a
    // selection.
    if (option.state & QStyle::State_Selected) {
        QColor highlight = option.palette.color(QPalette::Highlight);
        highlight.setAlphaF(0.28f);
        painter->fillRect(rect, highlight);
    }
    painter->setFont(lineFont().font);
    painter->setPen(colors.text);
    const QRect textRect = rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    painter->drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs, index.data().toString());
    painter->restore();
}

// The width is that of the drawn text, which is capped at 2000 characters, so even very long lines
// give a bounded width for horizontal scrolling.
QSize DiffLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(DiffLinesModel::IsSectionTitleRole).toBool()) {
        QFont font = option.font;
        font.setBold(true);
        const QFontMetrics metrics(font);
        return {metrics.horizontalAdvance(index.data().toString()),
            metrics.height() + kTitleBelow + (index.row() == 0 ? 0 : kSectionGap)};
    }
    // Line rows all share one height from the cached font, so only titles differ in height.
    const LineFont &line = lineFont();
    const int width = line.metrics.horizontalAdvance(index.data().toString(), Qt::TextExpandTabs) + 2 * kPadX;
    return {width, line.boxHeight + 2 * kPadY};
}

// The font, its metrics and the box height are built on the first paint or size request and reused
// afterwards.
const DiffLineDelegate::LineFont &DiffLineDelegate::lineFont() const
{
    if (!m_lineFont) {
        const QFont font = diffFont();
        m_lineFont.emplace(LineFont {font, QFontMetrics(font), lineBoxHeight(font)});
    }
    return *m_lineFont;
}

// ---- view -------------------------------------------------------------------------

DiffLinesView::DiffLinesView(QWidget *parent)
    : QListView(parent)
    , m_model(new DiffLinesModel(this))
{
    setModel(m_model);
    setItemDelegate(new DiffLineDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Per-pixel scrolling suits rows of uneven height, since titles are taller than lines.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    auto *copy = new QAction(uiText(QStringLiteral("copy")), this);
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C through this action only works while the view itself has focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    addAction(copy);
    // The copy action also shows up in the right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// selectedRows follows selection order, not row order, so the rows are sorted to copy lines in
// diff order. The lines are joined without a trailing newline.
QString DiffLinesView::selectedText() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList lines;
    lines.reserve(rows.size());
    for (const QModelIndex &row : rows)
        if (!row.data(DiffLinesModel::IsSectionTitleRole).toBool())
            lines.append(row.data(DiffLinesModel::LineTextRole).toString());
    return lines.join(QLatin1Char('\n'));
}

void DiffLinesView::copySelection() const
{
    // Without a selection the clipboard is left as it was.
    if (selectionModel()->hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void DiffLinesView::keyPressEvent(QKeyEvent *event)
{
    // The list's own copy would take only the current row's drawn text.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// ---- file diff ----------------------------------------------------------------------

FileDiffView::FileDiffView(const QString &path, const GitFileDiff &diff, bool embedded, QWidget *parent)
    : QWidget(parent)
{
    // sectionsOf runs first because it also fills m_sectionKeys and m_sectionTexts, which line
    // actions read later.
    const QList<std::pair<QString, QStringList>> sections = sectionsOf(diff);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_title = new ElidedLabel(this);
    m_title->setText(path);
    m_title->setObjectName(QStringLiteral("file-diff-title"));
    m_title->setFont(fontWith(m_title->font(), 17, QFont::DemiBold));
    layout->addWidget(m_title);

    // Embedded views take the size their container gives them. In a dialog the body asks for
    // 900×620.
    m_body = embedded ? new QWidget(this) : new PreferredSizeFrame(QSize(900, 620), this);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // Only one of m_empty and m_lines is created here; setDiff creates the other once it is
    // needed.
    if (sections.isEmpty()) {
        m_empty = new QLabel(uiText(QStringLiteral("noChangesFoundForThisFile")), m_body);
        m_empty->setObjectName(QStringLiteral("file-diff-empty"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setWordWrap(true);
        bodyLayout->addWidget(m_empty);
    } else {
        m_lines = new DiffLinesView(m_body);
        m_lines->setObjectName(QStringLiteral("file-diff-lines"));
        m_lines->setAccessibleName(path);
        m_lines->viewport()->setAutoFillBackground(false);
        m_lines->diffModel()->setSections(sections);
        bodyLayout->addWidget(m_lines);
    }
    layout->addWidget(m_body, 1);

    m_lineBar = new QWidget(this);
    m_lineBar->setObjectName(QStringLiteral("file-diff-line-actions"));
    auto *bar = new QHBoxLayout(m_lineBar);
    bar->setContentsMargins(0, 0, 0, 0);
    // lineButton and updateLineButtons index m_lineButtons by position. The order of these buttons
    // and of the actions below must therefore stay aligned.
    const std::pair<const char *, const char *> buttons[] = {
        {"stage-lines", "stageChosenLines"},
        {"unstage-lines", "unstageChosenLines"},
        {"discard-lines", "discardChosenLines"},
    };
    const linestaging::Action actions[]
        = {linestaging::Action::Stage, linestaging::Action::Unstage, linestaging::Action::Discard};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(uiText(QString::fromLatin1(buttons[i].second)), m_lineBar);
        button->setObjectName(QString::fromLatin1(buttons[i].first));
        const linestaging::Action action = actions[i];
        connect(button, &QPushButton::clicked, this, [this, action] { applyChosen(action); });
        bar->addWidget(button);
        m_lineButtons.append(button);
    }
    bar->addStretch(1);
    // The bar stays hidden until setLineActions supplies an applier.
    m_lineBar->setVisible(false);
    layout->addWidget(m_lineBar);
}

// An untracked file gets a single "newFile" section from its unstaged diff. Otherwise there is a
// staged section first and an unstaged one second, and a diff that is only whitespace adds no
// section. The keys later tell whether lines are staged, and the raw texts are what chosen lines
// are parsed from and sent back as shownDiff.
QList<std::pair<QString, QStringList>> FileDiffView::sectionsOf(const GitFileDiff &diff)
{
    QList<std::pair<QString, QStringList>> sections;
    m_sectionKeys.clear();
    m_sectionTexts.clear();
    auto addSection = [&](const QString &key, const QString &text) {
        m_sectionKeys.append(key);
        m_sectionTexts.append(text);
        sections.append({uiText(key), splitDiffLines(text)});
    };
    if (diff.untracked) {
        addSection(QStringLiteral("newFile"), diff.unstagedDiff);
    } else {
        if (!diff.stagedDiff.trimmed().isEmpty())
            addSection(QStringLiteral("alreadyStaged"), diff.stagedDiff);
        if (!diff.unstagedDiff.trimmed().isEmpty())
            addSection(QStringLiteral("uncommittedChanges"), diff.unstagedDiff);
    }
    return sections;
}

void FileDiffView::setTitleVisible(bool visible)
{
    m_title->setVisible(visible);
}

// Both widgets are created on demand and then toggled, so repeated calls reuse them.
// UniqueConnection prevents a second selection connection when setLineActions has already made
// one.
void FileDiffView::setDiff(const GitFileDiff &diff)
{
    const QList<std::pair<QString, QStringList>> sections = sectionsOf(diff);
    auto *bodyLayout = static_cast<QVBoxLayout *>(m_body->layout());
    if (!m_lines) {
        m_lines = new DiffLinesView(m_body);
        m_lines->setObjectName(QStringLiteral("file-diff-lines"));
        m_lines->setAccessibleName(m_title->text());
        m_lines->viewport()->setAutoFillBackground(false);
        bodyLayout->addWidget(m_lines);
        connect(m_lines->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileDiffView::updateLineButtons, Qt::UniqueConnection);
    }
    if (!m_empty) {
        m_empty = new QLabel(uiText(QStringLiteral("noChangesFoundForThisFile")), m_body);
        m_empty->setObjectName(QStringLiteral("file-diff-empty"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setWordWrap(true);
        bodyLayout->addWidget(m_empty);
    }
    m_lines->diffModel()->setSections(sections);
    m_lines->setVisible(!sections.isEmpty());
    m_empty->setVisible(sections.isEmpty());
    updateLineButtons();
}

// An empty applier hides the bar. The selection connection is made here because the constructor
// does not make it.
void FileDiffView::setLineActions(GitChange change, LineApplier apply)
{
    m_change = std::move(change);
    m_apply = std::move(apply);
    m_lineBar->setVisible(bool(m_apply));
    if (m_lines)
        connect(m_lines->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileDiffView::updateLineButtons, Qt::UniqueConnection);
    updateLineButtons();
}

// value returns null for an index outside the three buttons.
QPushButton *FileDiffView::lineButton(linestaging::Action action) const
{
    return m_lineButtons.value(static_cast<int>(action));
}

// Rows are sorted, so the topmost selected row fixes the section, and rows from other sections are
// ignored. If that section's diff cannot be staged line by line, the section is set but no lines
// are, which leaves every button disabled.
FileDiffView::ChosenLines FileDiffView::chosenLines() const
{
    ChosenLines chosen;
    if (!m_lines || !m_lines->isVisible())
        return chosen;
    QModelIndexList rows = m_lines->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<linestaging::TextRow> textRows;
    linestaging::FileDiff parsed;
    for (const QModelIndex &row : rows) {
        const int section = row.data(DiffLinesModel::SectionRole).toInt();
        if (section < 0 || section >= m_sectionTexts.size())
            continue;
        if (chosen.section < 0) {
            // Lines are chosen in one section: the first one chosen.
            chosen.section = section;
            const QByteArray text = m_sectionTexts[section].toUtf8();
            textRows = linestaging::textRows(text);
            parsed = linestaging::parseFileDiff(text);
            if (!parsed.lineWise())
                return chosen;
        }
        if (section != chosen.section)
            continue;
        // The row's line index locates it in the parsed section. A hunk header row chooses every
        // line of its hunk, and a plain row chooses only its own line.
        const linestaging::TextRow place = textRows.value(row.data(DiffLinesModel::LineIndexRole).toInt());
        if (place.hunk >= 0) {
            for (const int line : parsed.hunkLines(place.hunk))
                chosen.lines.insert(line);
        } else if (place.line >= 0) {
            chosen.lines.insert(place.line);
        }
    }
    return chosen;
}

// Stage and Discard are offered for unstaged or new lines, and Unstage only for lines of the
// "alreadyStaged" section. All three are disabled while an apply is running.
void FileDiffView::updateLineButtons()
{
    if (!m_apply)
        return;
    const ChosenLines chosen = chosenLines();
    const bool any = !chosen.lines.isEmpty() && !m_applying;
    const bool staged = chosen.section >= 0 && m_sectionKeys.value(chosen.section) == QLatin1String("alreadyStaged");
    m_lineButtons[0]->setEnabled(any && !staged);
    m_lineButtons[1]->setEnabled(any && staged);
    m_lineButtons[2]->setEnabled(any && !staged);
}

// m_applying blocks a second apply until this one ends. The applier is copied before the await, so
// replacing m_apply meanwhile does not change the call in flight.
QCoro::Task<void> FileDiffView::applyChosen(linestaging::Action action)
{
    QPointer<FileDiffView> self(this);
    const ChosenLines chosen = chosenLines();
    if (!m_apply || m_applying || chosen.lines.isEmpty())
        co_return;
    linestaging::Selection selection;
    selection.change = m_change;
    selection.action = action;
    selection.shownDiff = m_sectionTexts.value(chosen.section);
    selection.lines = chosen.lines;
    m_applying = true;
    updateLineButtons();
    const LineApplier apply = m_apply;
    const std::optional<linestaging::FileDiffState> fresh = co_await apply(std::move(selection));
    // If the view was destroyed during the await, it returns without touching any member.
    if (!self)
        co_return;
    m_applying = false;
    // With no result the old diff stays on screen, so the same lines can be tried again.
    if (fresh) {
        m_change = fresh->change;
        setDiff(fresh->diff);
    }
    updateLineButtons();
    if (m_lines && m_lines->isVisible())
        m_lines->setFocus();
}

FileDiffDialog::FileDiffDialog(const QString &path, const GitFileDiff &diff, QWidget *parent)
    : KeyboardDialog(parent)
    , m_view(new FileDiffView(path, diff, false))
{
    setObjectName(QStringLiteral("file-diff-dialog"));
    // The path is shown on one line inside the content; the window title
    // carries it for the window manager.
    setWindowTitle(path);
    setContent(m_view);
    addAction(closeText(), "text", [this] { accept(); });
}

// ---- patch --------------------------------------------------------------------------------

PatchView::PatchView(const GitPatch &patch, QWidget *parent)
    : QWidget(parent)
{
    // Patches longer than kPatchPreviewLines are cut here. The warning then shows both for this
    // cut and for a patch the loader already truncated.
    m_lines = splitDiffLines(patch.text);
    const bool cutHere = m_lines.size() > kPatchPreviewLines;
    if (cutHere)
        m_lines.resize(kPatchPreviewLines);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_warning = new QLabel(uiText(QStringLiteral("patchTruncated")), this);
    m_warning->setObjectName(QStringLiteral("patch-truncated"));
    m_warning->setWordWrap(true);
    setTextRole(m_warning, "error");
    m_warning->setVisible(patch.truncated || cutHere);
    layout->addWidget(m_warning);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton *copy = contentButton(uiText(QStringLiteral("copyPreview")), "copy-displayed-diff", "text", this);
    setButtonGlyph(copy, QStringLiteral("content_copy"));
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(displayedText()); });
    row->addWidget(copy);
    layout->addLayout(row);

    m_view = new DiffLinesView(this);
    m_view->setObjectName(QStringLiteral("patch-lines"));
    m_view->setAccessibleName(QStringLiteral("Diff"));
    m_view->diffModel()->setLines(m_lines);
    layout->addWidget(m_view, 1);
}

// isHidden reflects the explicit setVisible call even before the view is on screen, where
// isVisible would still be false.
bool PatchView::warningShown() const
{
    return !m_warning->isHidden();
}

// Removes the first "Exception: " marker, 11 characters long. For example, "GitError Exception:
// fatal" becomes "GitError fatal", and credentials are then redacted from the result.
QString loadErrorText(const QString &error)
{
    QString text = error;
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return redactCredentials(text);
}

// Rethrowing lets each exception type be caught by its kind. GitError is checked before
// std::exception, and anything else falls back to the "theCommandFailed" key.
QString caughtFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const GitError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("theCommandFailed");
    }
}

// Each failure, including a missing loader, becomes an outcome with error text and no patch, so
// callers never see an exception.
QCoro::Task<PatchOutcome> observePatch(PatchLoader loader)
{
    try {
        if (!loader)
            throw GitError(QStringLiteral("No patch loader"));
        GitPatch patch = co_await loader();
        co_return PatchOutcome {std::move(patch), {}};
    } catch (...) {
        co_return PatchOutcome {std::nullopt, caughtFailureText(std::current_exception())};
    }
}

// The first load starts right away from the constructor.
PatchDialog::PatchDialog(const QString &title, PatchLoader loader, QWidget *parent)
    : KeyboardDialog(parent)
    , m_loader(std::move(loader))
    , m_frame(new PreferredSizeFrame(QSize(1000, 600)))
{
    setObjectName(QStringLiteral("patch-dialog"));
    setTitle(title);
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    setContent(m_frame);
    addAction(closeText(), "text", [this] { accept(); });
    reload();
}

// The old body is deleted later rather than at once, because reload can run from a click inside
// the old error body. The view pointers are cleared here, and showPatch and showError set them
// again afterwards.
void PatchDialog::replaceBody(QWidget *body)
{
    if (m_body)
        m_body->deleteLater();
    m_patchView = nullptr;
    m_errorView = nullptr;
    m_body = body;
    m_frame->layout()->addWidget(body);
    // Shown now rather than on the layout's next pass, so that a failure is
    // reported as soon as it is on screen.
    body->show();
}

void PatchDialog::reload()
{
    // Each reload takes a new generation number, and the callback below compares it to the current
    // one.
    const int generation = ++m_generation;
    m_loading = true;
    auto *holder = new QWidget;
    auto *center = new QVBoxLayout(holder);
    auto *spinner = new Spinner(holder, 40);
    spinner->setObjectName(QStringLiteral("patch-loading"));
    center->addWidget(spinner, 0, Qt::AlignCenter);
    replaceBody(holder);
    // An earlier load that finishes later is ignored.
    QCoro::connect(observePatch(m_loader), this, [this, generation](PatchOutcome outcome) {
        if (generation != m_generation)
            return;
        m_loading = false;
        if (outcome.patch)
            showPatch(*outcome.patch);
        else
            showError(outcome.error);
    });
}

void PatchDialog::showPatch(const GitPatch &patch)
{
    auto *view = new PatchView(patch);
    replaceBody(view);
    // The pointer is set after replaceBody, which clears it.
    m_patchView = view;
}

void PatchDialog::showError(const QString &message)
{
    auto *view = new FeatureLoadError(message, [this] { reload(); });
    replaceBody(view);
    // The retry callback of the error view starts a fresh load with a new generation.
    m_errorView = view;
}

} // namespace corvane
