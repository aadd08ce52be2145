#pragma once

// One commit: its hash, author and date, for a merge the parent to compare
// against, the files it changed and the patch of the chosen file. The same
// view stands in the classic mode's dialog and, embedded, in a tiling pane.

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

class QComboBox;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace corvane {

class FeatureLoadError;
class PatchView;
struct PatchOutcome;

struct CommitDetailsOptions {
    std::shared_ptr<GitService> git;
    QString repositoryPath;
    GitCommit commit; // its hash names the commit
    // Which parent the changes are measured against, from 0.
    int initialParentIndex = 0;
    // Preselected when the commit changed it (a pane remembers its file).
    std::optional<QString> initialFilePath;
    // Told (selected path or none, parent index) whenever the selection is
    // made or changed.
    std::function<void(const std::optional<QString> &path, int parentIndex)> onSelectionChanged;
    // Inside a tiling window the view fills its space; as a dialog it asks
    // for 1100 × 650.
    bool embedded = false;
    // When set, "Blame" beside the file list shows who wrote each line of
    // the chosen file at this commit (before it, for a deleted file).
    std::function<void(const QString &revision, const QString &path)> onBlame;
    // When set, "File history" lists the commits that changed the chosen file.
    std::function<void(const QString &path)> onFileHistory;
};

class CommitDetailsView : public QWidget {
    Q_OBJECT

public:
    explicit CommitDetailsView(CommitDetailsOptions options, QWidget *parent = nullptr);

    // Loads the file list (and, the first time, the details) for the
    // current parent; the newest load wins over any still running.
    void reload();
    // Compares with another parent; the details already read are kept.
    void setParentIndex(int index);
    // Selects a file of the list by its position and loads its patch.
    void selectFile(int index);

    QSize sizeHint() const override;

    bool isLoading() const { return m_loading; }
    bool isPatchLoading() const { return m_patchLoading; }
    const std::optional<GitCommitDetails> &details() const { return m_details; }
    const QList<GitCommitFile> &files() const { return m_files; }
    int parentIndex() const { return m_parentIndex; }
    std::optional<QString> selectedPath() const;
    // The failure shown instead of the details, as worded for the user.
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &patchError() const { return m_patchError; }
    // What is on screen; null when not shown.
    QComboBox *parentChooser() const { return m_parentChooser; }
    QComboBox *fileChooser() const { return m_fileChooser; }
    PatchView *patchView() const { return m_patchView; }
    FeatureLoadError *errorView() const { return m_errorView; }
    FeatureLoadError *patchErrorView() const { return m_patchErrorView; }

private:
    QCoro::Task<void> load();
    void startPatch();
    void applyPatch(const PatchOutcome &outcome);
    void showState();
    QWidget *buildDetails();
    void showPatchState();
    void tellSelection();

    CommitDetailsOptions m_options;
    std::optional<GitCommitDetails> m_details;
    QList<GitCommitFile> m_files;
    int m_parentIndex = 0;
    std::optional<int> m_selected; // index into m_files
    quint64 m_generation = 0;
    quint64 m_patchGeneration = 0;
    bool m_loading = false;
    bool m_patchLoading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_patchError;
    std::optional<GitPatch> m_patch;

    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    FeatureLoadError *m_errorView = nullptr;
    QComboBox *m_parentChooser = nullptr;
    QComboBox *m_fileChooser = nullptr;
    QWidget *m_patchArea = nullptr;
    QWidget *m_patchBody = nullptr;
    PatchView *m_patchView = nullptr;
    FeatureLoadError *m_patchErrorView = nullptr;
};

// The classic mode's dialog: the commit's subject as title, the view and
// "Close".
class CommitDetailsDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit CommitDetailsDialog(CommitDetailsOptions options, QWidget *parent = nullptr);
    CommitDetailsView *view() const { return m_view; }

private:
    CommitDetailsView *m_view;
};

// Opens the details dialog over `parent` without waiting for it.
QPointer<CommitDetailsDialog> showCommitDetailsDialog(QWidget *parent, CommitDetailsOptions options);

} // namespace corvane
