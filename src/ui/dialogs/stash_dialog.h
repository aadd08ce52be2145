#pragma once

// Saving uncommitted work as a stash entry and restoring, viewing or
// deleting saved entries. The same view stands in the classic mode's dialog
// and, embedded, in the tiling workspace's stash window.

#include "core/git/git_service.h"
#include "core/git/records.h"
#include "ui/common/keyboard_dialog.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace corvane {

// A repository-changing command, given the repository path.
using RepositoryOperation = std::function<QCoro::Task<GitResult>(QString repositoryPath)>;
// Runs a command the way the root state runs every command (busy flag,
// progress, status, reload) and answers whether it succeeded. It answers
// false without running when another command is under way.
using OperationRunner = std::function<QCoro::Task<bool>(RepositoryOperation operation)>;

struct StashDialogOptions {
    std::shared_ptr<GitService> git;
    QString repositoryPath;
    OperationRunner runOperation;
    // Replaces the patch dialog of "View changes" (the tiling workspace shows
    // the patch in a window of its own).
    std::function<void(const GitStash &)> viewHandler;
    // The description being typed, kept by the caller so that a draft
    // survives rebuilding the view; the view keeps its own when absent.
    std::shared_ptr<QString> message;
    // Inside a tiling window: no dialog frame, a "Refresh" button below.
    bool embedded = false;
    // The list reloads whenever setRefreshRevision gives a different value.
    qint64 refreshRevision = 0;
    // The enclosing error scope, told about failed list loads.
    std::function<void(const QString &)> reportError;
};

// The dialog's content: the save form and the list of entries.
class StashView : public QWidget {
    Q_OBJECT

public:
    explicit StashView(StashDialogOptions options, QWidget *parent = nullptr);

    // Reloads when `revision` differs from the last one given, unless an
    // action is running (that action reloads when it ends anyway).
    void setRefreshRevision(qint64 revision);
    // Starts a reload of the list; the newest reload wins.
    void reload();

    bool isLoading() const { return m_loading; }
    bool isRunning() const { return m_running; }
    const QList<GitStash> &stashes() const { return m_stashes; }
    // The error shown, untranslated (a key, a Russian text or git's words).
    const QString &error() const { return m_error; }

    // Called whenever loading, running, the list or the error change.
    void setOnStateChanged(std::function<void()> onStateChanged) { m_onStateChanged = std::move(onStateChanged); }

private:
    enum class Action { View, Apply, Pop, Drop };

    QCoro::Task<void> load();
    QCoro::Task<void> run(RepositoryOperation operation, bool clearMessageOnSuccess);
    QCoro::Task<void> act(Action action, GitStash stash);
    void save();
    void rebuildList();
    void updateState();
    QWidget *entryCard(const GitStash &stash);

    StashDialogOptions m_options;
    QList<GitStash> m_stashes;
    bool m_loading = true;
    bool m_running = false;
    bool m_includeUntracked = true;
    quint64 m_generation = 0;
    std::optional<qint64> m_revision;
    QString m_error;
    std::function<void()> m_onStateChanged;

    QLineEdit *m_messageField;
    QCheckBox *m_untrackedBox;
    QPushButton *m_saveButton;
    QProgressBar *m_progress;
    QLabel *m_errorLabel;
    QLabel *m_emptyLabel;
    QVBoxLayout *m_list;
    QPushButton *m_refreshButton = nullptr;
    QList<QWidget *> m_entryButtons;
};

// The classic mode's stash dialog: the view with "Refresh" and "Close",
// refusing to close while an action runs.
class StashDialog : public KeyboardDialog {
    Q_OBJECT

public:
    StashDialog(StashDialogOptions options, QWidget *parent = nullptr);
    StashView *view() const { return m_view; }

private:
    void updateActions();

    StashView *m_view;
    QPushButton *m_refresh;
    QPushButton *m_close;
};

// Opens the stash dialog over `parent` without waiting for it.
QPointer<StashDialog> showStashDialog(QWidget *parent, StashDialogOptions options);

} // namespace corvane
