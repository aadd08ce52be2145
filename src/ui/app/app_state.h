#pragma once

#include "core/app/recent_errors.h"
#include "core/app/settings_file.h"
#include "core/git/git_service.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace corvane {

class HostingSearchService;

// A repository command handed to the command runner: it gets the path of
// the repository that was open when the command started.
using GitOperation = std::function<QCoro::Task<GitResult>(QString repositoryPath)>;

// The root state: owns the git service, the open repository, the
// preferences, the recent list and error log, the status line and the busy
// flag, and runs every command flow. Views never see it; the main window
// hands them data and callbacks.
//
// Every flow is a coroutine that may outlive a wait on git or a dialog; each
// re-checks after every await that the state still exists.
class AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(QObject *parent = nullptr);
    ~AppState() override;

    // --- what the views are built from ------------------------------------
    const std::shared_ptr<GitService> &git() const { return m_git; }
    HostingSearchService *searchService() const { return m_search; }
    const std::shared_ptr<const RepositorySnapshot> &repository() const { return m_repository; }
    const QString &pathField() const { return m_pathField; }
    const QString &commitMessage() const { return m_commitMessage; }
    bool busy() const { return m_busy; }
    bool startupReady() const { return m_startupReady; }
    bool tilingMode() const { return m_settings.tilingMode; }
    const QString &statusMessage() const { return m_statusMessage; }
    bool statusIsError() const { return m_statusIsError; }
    const QList<RecentError> &recentErrors() const { return m_recentErrors; }
    int errorCount() const { return m_errorCount; }
    const QStringList &recentRepositories() const { return m_settings.recentRepositories; }
    const QList<DeletedBranchEvent> &deletedBranches() const { return m_settings.deletedBranches; }
    std::optional<bool> darkPreference() const { return m_settings.darkPreference; }
    const std::optional<QString> &languagePreference() const { return m_settings.languagePreference; }
    const StoredSettings &settings() const { return m_settings; }

    // Derived values.
    bool dark() const;
    bool english() const;
    bool ukrainian() const;
    QString localeCode() const;

    // --- platform ----------------------------------------------------------
    void setPlatformDark(bool dark);
    void setPlatformLocale(const QLocale &locale);
    bool platformDark() const { return m_platformDark; }
    // Where dialogs are shown (the main window).
    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }
    QWidget *dialogParent() const { return m_dialogParent; }

    // --- edits that come from the views -----------------------------------
    void setCommitMessage(const QString &text) { m_commitMessage = text; }
    void setPathField(const QString &text) { m_pathField = text; }
    void setDarkPreference(std::optional<bool> dark);
    void setLanguagePreference(std::optional<QString> language);
    void setTilingMode(bool on);

    // --- start-up ----------------------------------------------------------
    // Settings, consent, git check, identity, then the last repository and
    // its SSH remote. Dialogs go on the dialog parent.
    QCoro::Task<void> initialize();
    void restoreSettings();
    QCoro::Task<void> saveSettings();

    // --- repository commands ----------------------------------------------
    QCoro::Task<void> pickRepository();
    QCoro::Task<void> openRepository(QString path, bool remember = true);
    QCoro::Task<void> removeRecentRepository(QString path);
    QCoro::Task<void> refresh();
    QCoro::Task<void> reloadCurrentRepository(bool isError, QString message);
    // Runs one command behind the busy flag, reports it in the status line
    // and reloads. True exactly when git succeeded. Dropped while busy.
    QCoro::Task<bool> runAction(QString progress, GitOperation operation, QString success = QStringLiteral("done"));
    QCoro::Task<void> toggleFileStage(GitChange change, bool stage);
    QCoro::Task<bool> commitDraft(QString message);
    QCoro::Task<void> commit();
    void focusCommit();
    QCoro::Task<void> showFileDiff(GitChange change);
    QCoro::Task<void> push();

    // Dashboard runner actions.
    QCoro::Task<bool> stageAll();
    QCoro::Task<bool> unstageAll();
    QCoro::Task<bool> fetch();
    QCoro::Task<bool> pull();
    QCoro::Task<bool> switchBranch(QString name);
    QCoro::Task<bool> continueMerge();
    QCoro::Task<bool> continueRevert();

    // --- command flows with a choice or confirmation ----------------------
    QCoro::Task<void> showMergeDialog();
    QCoro::Task<void> showBranchDialog();
    QCoro::Task<void> confirmDeleteBranch(QString name);
    QCoro::Task<void> confirmAbortMerge();
    QCoro::Task<void> confirmAbortRevert();
    QCoro::Task<void> showCreateTagDialog();
    QCoro::Task<void> showPublishTagDialog();
    void showGraphDialog();
    void showStashDialog();

    // --- errors ------------------------------------------------------------
    void showErrorLog();
    void reportToolError(const QString &message);
    void showKeyboardHelp();

    // "Exception: " removed once, as shown to the user.
    static QString failureText(const std::exception &error);
    static bool isNonFastForwardError(const QString &text);

Q_SIGNALS:
    // After every state change; the main window rebuilds from it.
    void changed();
    void commitFocusRequested();
    // The user chose to leave (consent dialog's Exit).
    void quitRequested();

private:
    // The state change wrapper: applies `change`, logs a new error status
    // once, and announces the change.
    void update(const std::function<void()> &change);
    void setStatus(const QString &message, bool isError);
    QStringList graphRevisionsFor(const QString &path) const;
    StoredSettings settingsToSave() const;
    void applyLanguageFlags();
    void afterNextFrame(std::function<void()> work);
    struct LoadedRepository {
        std::optional<RepositorySnapshot> snapshot;
        QString failure; // shown to the user when there is no snapshot
    };
    // The snapshot of `path` with its deleted branches in the graph.
    QCoro::Task<LoadedRepository> loadRepository(QString path);
    // A name typed by the user must never reach git as an option.
    bool refuseOptionLikeName(const QString &name);

    std::shared_ptr<GitService> m_git;
    HostingSearchService *m_search = nullptr;
    SettingsFile m_settingsFile;
    StoredSettings m_settings;
    std::shared_ptr<const RepositorySnapshot> m_repository;
    QString m_pathField;
    QString m_commitMessage;
    bool m_busy = false;
    bool m_startupReady = false;
    QString m_statusMessage;
    bool m_statusIsError = false;
    QList<RecentError> m_recentErrors;
    int m_errorCount = 0;
    bool m_platformDark = false;
    QLocale m_platformLocale;
    QPointer<QWidget> m_dialogParent;
};

} // namespace corvane
