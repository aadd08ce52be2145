#pragma once

// Diff text on screen: one colouring rule for every line of a diff or patch,
// a list model and view that draw thousands of lines without a widget per
// line, the file diff (staged and unstaged parts of one file), the patch view
// with its preview limit, and the dialog that loads a patch.

#include "core/git/line_staging.h"
#include "core/git/records.h"
#include "ui/common/keyboard_dialog.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace corvane {

struct Theme;

// ---- one line -------------------------------------------------------------

enum class DiffLineKind { Added, Removed, HunkHeader, Other };

DiffLineKind classifyDiffLine(QStringView line);
// "added", "removed" or "context" (hunk headers and everything else).
QString diffKindWord(DiffLineKind kind);
// "diff-<kind word>-<index>": identifies a line within its block.
QString diffLineKey(DiffLineKind kind, int index);

struct DiffLineColors {
    QColor background; // invalid: no background
    QColor text;
};
DiffLineColors diffLineColors(DiffLineKind kind, const Theme &theme);

// The font every diff line is drawn in: 14-point monospace, weight 500.
QFont diffFont();

// The lines of a text: split at line breaks; the break that ends the last
// line does not start another, empty one.
QStringList splitDiffLines(const QString &text);

// ---- model, delegate, view ---------------------------------------------------

// Rows of diff text, optionally grouped into titled sections (the file
// diff). Line rows carry their key and kind; section rows only a title.
class DiffLinesModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // "diff-added-3"; "section-<n>" for titles
        KindRole, // DiffLineKind as int; -1 for titles
        LineTextRole, // the line exactly as in the diff
        IsSectionTitleRole,
        SectionEdgeRole, // bit 1: first line of a box, bit 2: last
        SectionRole, // the number of the section a line is in; -1 without sections
        LineIndexRole, // the line's number in its block
    };

    explicit DiffLinesModel(QObject *parent = nullptr);

    // Plain lines, numbered from 0.
    void setLines(const QStringList &lines);
    // Titled sections, each numbered from 0.
    void setSections(const QList<std::pair<QString, QStringList>> &sections);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        QString text;
        DiffLineKind kind = DiffLineKind::Other;
        int index = 0; // line number in its block, or section number
        bool title = false;
        int edge = 0;
        int section = -1;
    };
    QList<Row> m_rows;
};

class DiffLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int kPadX = 8;
    static constexpr int kPadY = 2;
    static constexpr double kLineHeight = 1.55;

private:
    // Rows of a long diff are measured one by one; the font lookup and its
    // metrics are made once, not per row.
    struct LineFont {
        QFont font;
        QFontMetrics metrics;
        int boxHeight;
    };
    const LineFont &lineFont() const;
    mutable std::optional<LineFont> m_lineFont;
};

// A list of diff lines: rows are selected like text (Shift/Ctrl, Ctrl+A)
// and Ctrl+C copies the selected lines as they stand in the diff.
class DiffLinesView : public QListView {
    Q_OBJECT

public:
    explicit DiffLinesView(QWidget *parent = nullptr);
    DiffLinesModel *diffModel() const { return m_model; }
    // The selected lines, in order, joined with line breaks.
    QString selectedText() const;
    void copySelection() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    DiffLinesModel *m_model;
};

// ---- file diff -------------------------------------------------------------------

// Applies lines chosen in a file's diff; gives the file's change and diff
// afterwards, or nothing when the lines were not applied.
using LineApplier = std::function<QCoro::Task<std::optional<linestaging::FileDiffState>>(linestaging::Selection)>;

// The diff of one working-tree file: "New file" for an untracked file,
// otherwise "Already staged" and "Uncommitted changes" when not blank.
// With line actions, lines and hunks chosen in it (click, Shift+click,
// drag, Shift+arrows; a hunk's header chooses the whole hunk) are staged,
// unstaged or discarded: the staged section's lines can be unstaged, the
// others staged or discarded.
class FileDiffView : public QWidget {
    Q_OBJECT

public:
    // `embedded`: inside a workspace pane the view fills its space; as a
    // dialog it asks for 900 × 620.
    FileDiffView(const QString &path, const GitFileDiff &diff, bool embedded, QWidget *parent = nullptr);

    // Section titles (source keys) in order; empty when nothing changed.
    const QStringList &sectionKeys() const { return m_sectionKeys; }
    DiffLinesView *linesView() const { return m_lines; }
    QLabel *emptyLabel() const { return m_empty; }
    void setTitleVisible(bool visible);

    // Shows the Stage, Unstage and Discard buttons for `change`.
    void setLineActions(GitChange change, LineApplier apply);
    // Shows `diff` in place of the one shown.
    void setDiff(const GitFileDiff &diff);
    QPushButton *lineButton(linestaging::Action action) const;

    // The section the chosen lines are in and their numbers there.
    struct ChosenLines {
        int section = -1;
        QSet<int> lines;
    };
    ChosenLines chosenLines() const;

private:
    QList<std::pair<QString, QStringList>> sectionsOf(const GitFileDiff &diff);
    void updateLineButtons();
    QCoro::Task<void> applyChosen(linestaging::Action action);

    QStringList m_sectionKeys;
    QStringList m_sectionTexts;
    QLabel *m_title = nullptr;
    QWidget *m_body = nullptr;
    DiffLinesView *m_lines = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_lineBar = nullptr;
    QList<QPushButton *> m_lineButtons; // stage, unstage, discard
    GitChange m_change;
    LineApplier m_apply;
    bool m_applying = false;
};

class FileDiffDialog : public KeyboardDialog {
    Q_OBJECT

public:
    FileDiffDialog(const QString &path, const GitFileDiff &diff, QWidget *parent = nullptr);
    FileDiffView *view() const { return m_view; }

private:
    FileDiffView *m_view;
};

// ---- patch ---------------------------------------------------------------------------

inline constexpr int kPatchPreviewLines = 4000;

// A long diff with a preview limit: at most the first 4000 lines are kept,
// with a warning when the producer or this limit cut the text.
class PatchView : public QWidget {
    Q_OBJECT

public:
    explicit PatchView(const GitPatch &patch, QWidget *parent = nullptr);

    const QStringList &shownLines() const { return m_lines; }
    bool warningShown() const;
    DiffLinesView *linesView() const { return m_view; }
    // What "Copy displayed diff" puts on the clipboard.
    QString displayedText() const { return m_lines.join(QLatin1Char('\n')); }

private:
    QStringList m_lines;
    QLabel *m_warning;
    DiffLinesView *m_view;
};

using PatchLoader = std::function<QCoro::Task<GitPatch>()>;

// A patch, or the wording of why it could not be loaded.
struct PatchOutcome {
    std::optional<GitPatch> patch;
    QString error;
};

// Starts `loader` at once and turns every failure into a value, so that a
// loader that throws before returning its task fails like one that throws
// later, and a failure nobody waits for any more is never lost unhandled.
QCoro::Task<PatchOutcome> observePatch(PatchLoader loader);

class FeatureLoadError;

// Loads a patch when opened and on every retry; shows a spinner, then the
// patch or the failure with "Retry". Only the latest load is shown.
class PatchDialog : public KeyboardDialog {
    Q_OBJECT

public:
    PatchDialog(const QString &title, PatchLoader loader, QWidget *parent = nullptr);

    void reload();
    PatchView *patchView() const { return m_patchView; }
    FeatureLoadError *errorView() const { return m_errorView; }
    bool isLoading() const { return m_loading; }

private:
    void showPatch(const GitPatch &patch);
    void showError(const QString &message);
    void replaceBody(QWidget *body);

    PatchLoader m_loader;
    QWidget *m_frame;
    QWidget *m_body = nullptr;
    PatchView *m_patchView = nullptr;
    FeatureLoadError *m_errorView = nullptr;
    int m_generation = 0;
    bool m_loading = false;
};

// The text of a failed load as the user sees it: without its first
// "Exception: " and with credentials removed.
QString loadErrorText(const QString &error);
// The wording of a caught failure: a git error's message, another
// exception's text, or "theCommandFailed" for anything else.
QString caughtFailureText(const std::exception_ptr &failure);

} // namespace corvane
