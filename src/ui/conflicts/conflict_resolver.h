#pragma once

// The three-way editor for one conflicted file: the current (ours) and
// incoming (theirs) versions beside an editable result. The user takes a
// whole version, takes one side (or both) of the first remaining conflict
// block, edits freely or deletes the file, then saves: the result is
// written and staged only while the conflict is still the one loaded.
//
// The form stands on its own (ConflictResolverView) so that the tiling
// workspace can embed it with a draft it keeps; the classic mode shows it
// in a modal dialog (showConflictResolver).

#include "core/conflicts/conflict_resolution.h"
#include "core/git/git_result.h"
#include "core/git/git_service.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/conflicts/conflict_draft.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QHBoxLayout;

namespace corvane {

class TintedBox;

// Writing and staging the result, as a git action.
using ConflictSave = std::function<QCoro::Task<GitResult>()>;
// Runs the save the way its host runs repository commands and answers with
// the save's result (the tiling workspace answers exit code 1 and "busy"
// while another command runs).
using ConflictSaveRunner = std::function<QCoro::Task<GitResult>(ConflictSave save)>;

struct ConflictResolverOptions {
    std::shared_ptr<GitService> git;
    QString repositoryPath;
    QString path; // relative to the top level
    // Kept by the host so that unsaved work outlives the view; the view
    // makes (and disposes) its own when absent.
    std::shared_ptr<ConflictDraft> draft;
    // Inside a tiling window: compact, scrolling, and "Conflict resolved."
    // once saved.
    bool embedded = false;
    std::function<void()> onResolved; // after a successful save
    std::function<void()> onClose; // the Close button
    // Absent: the save writes and stages directly.
    ConflictSaveRunner runner;
    // The window whose height picks the compact layout (the modal host
    // passes the main window); the view's own window when absent.
    QPointer<QWidget> referenceWindow;
};

class ConflictResolverView : public QWidget {
    Q_OBJECT

public:
    explicit ConflictResolverView(ConflictResolverOptions options, QWidget *parent = nullptr);
    ~ConflictResolverView() override;

    ConflictDraft *draft() const { return m_draft.get(); }
    bool isCompact() const { return m_compact; }
    // The versions and the result side by side (else as tabs).
    bool isWide() const { return m_wide; }
    bool canSave() const;

    // Reads the versions again, after asking before dropping unsaved work.
    void reload();
    void save();
    // Whether the host may close now: not while a load or save runs, and
    // with unsaved work only after the user chose "Discard", when
    // `onDiscarded` is called.
    bool requestClose(std::function<void()> onDiscarded);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct VersionPanel;

    QCoro::Task<void> load();
    QCoro::Task<void> runSave();
    QCoro::Task<void> askToClose(std::function<void()> onDiscarded);
    // Asks before unsaved work is lost; true when it may go.
    QCoro::Task<bool> discard();
    void choose(const std::optional<conflicts::ConflictVersion> &version);
    void acceptBlock(int side);

    QWidget *buildColumn();
    std::unique_ptr<VersionPanel> buildVersionPanel(const QString &title, const QString &key);
    QWidget *buildResultPanel();
    void fillVersions();
    void fillVersion(VersionPanel &panel, const std::optional<conflicts::ConflictVersion> &version);
    void refresh();
    void updateLayoutClass();
    void placePanels(bool wide);
    void colorFrames();
    void placeActions(bool compact);
    bool isTextual() const;
    int referenceHeight() const;

    ConflictResolverOptions m_options;
    std::shared_ptr<ConflictDraft> m_draft;
    bool m_ownsDraft = false;
    quint64 m_shownFileGeneration = 0;
    bool m_compact = false;
    bool m_wide = true;
    bool m_tall = true; // room for the block label
    bool m_asking = false;
    int m_tabIndex = 2;

    QStackedWidget *m_pages = nullptr;
    QLabel *m_helpLabel = nullptr;
    QToolButton *m_helpButton = nullptr;
    QLabel *m_errorLabel = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_placeholder = nullptr;
    QWidget *m_panelArea = nullptr;
    QWidget *m_panelRow = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::unique_ptr<VersionPanel> m_current;
    std::unique_ptr<VersionPanel> m_incoming;
    QWidget *m_resultPanel = nullptr;
    QList<TintedBox *> m_frames;
    QLabel *m_blockLabel = nullptr;
    QWidget *m_blockRow = nullptr;
    QList<QPushButton *> m_blockButtons;
    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_resultNote = nullptr;
    QHBoxLayout *m_actionRow = nullptr;
    QPushButton *m_reloadButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_saveButton = nullptr;
};

// The classic mode's host: a modal dialog 1180 pixels wide and 88% of the
// main window's height. Escape and Close leave at once unless work is
// unsaved (then the user is asked) or a load or save runs (then nothing
// closes it).
class ConflictResolverDialog : public KeyboardDialog {
    Q_OBJECT

public:
    ConflictResolverDialog(ConflictResolverOptions options, QWidget *parent = nullptr);
    ConflictResolverView *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followParentSize();

    ConflictResolverView *m_view;
    bool m_closing = false;
};

// Shows the resolver for `path` over `parent`; true when the conflict was
// resolved and staged, false when the dialog was closed otherwise.
QCoro::Task<bool> showConflictResolver(QPointer<QWidget> parent, ConflictResolverOptions options);

} // namespace corvane
