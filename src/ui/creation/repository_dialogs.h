#pragma once

// The two dialogs that start work on a repository that is not open yet:
// creating one in a folder (with starter files and an initial commit) and
// cloning one into a parent folder. They collect the user's choices; the
// caller does the repository work.

#include "core/git/records.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/creation/creation_answers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace corvane {

// Asks the user for a folder, over `parent` (the dialog asking): the chosen
// path, or nothing when cancelled. `title` is a translation key; the start
// folder may be empty. Throws when the chooser cannot be shown; the dialogs
// show the failure.
using FolderChooser
    = std::function<QCoro::Task<std::optional<QString>>(QPointer<QWidget> parent, QString title, QString startFolder)>;

// Turns a folder (existing or new) into a repository with a chosen initial
// branch, optional starter files and an optional initial commit. It closes
// itself only after the create action succeeded; a failure stays on the
// form so that the user can change the choices and try again.
class InitRepositoryDialog : public KeyboardDialog {
    Q_OBJECT

public:
    InitRepositoryDialog(CreateRepositoryAction createAction, FolderChooser chooseFolder, QWidget *parent = nullptr);
    ~InitRepositoryDialog() override;

    bool isRunning() const { return m_running; }
    // The error under the form, untranslated (a key, a Russian text or the
    // failure's own words); empty when none.
    const QString &error() const { return m_error; }

private:
    QCoro::Task<void> create();
    QCoro::Task<void> preview();
    QCoro::Task<void> pickFolder();
    // The holder is asked for only with a licence; false (and the error
    // shown) when it is blank or spans lines.
    bool holderIsValid();
    StarterFiles starterFiles() const; // throws GitArgumentError
    void setError(const QString &error);
    void setRunning(bool running);
    void updateForm();

    CreateRepositoryAction m_create;
    FolderChooser m_chooseFolder;
    bool m_running = false;
    QString m_error;
    // Cleared first thing in the destructor. The preview is this dialog's
    // child: its end resumes the preview while the widget base still
    // destroys its children, when a QPointer to this would not yet be null.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    QLineEdit *m_folder;
    QToolButton *m_folderButton;
    QLineEdit *m_branch;
    QCheckBox *m_readme;
    QComboBox *m_license;
    QWidget *m_holderRow;
    QLineEdit *m_holder;
    QComboBox *m_gitignore;
    QPushButton *m_preview;
    QCheckBox *m_initialCommit;
    QLabel *m_errorLabel;
    QPushButton *m_cancelButton;
    QPushButton *m_createButton;
};

// Asks for a repository URL and the folder to clone it into. It only checks
// that both are given; the URL itself is judged when the clone runs.
class CloneRepositoryDialog : public KeyboardDialog {
    Q_OBJECT

public:
    CloneRepositoryDialog(QString initialUrl, FolderChooser chooseFolder, QWidget *parent = nullptr);

    // Set once the user pressed "Clone" with both fields filled.
    const std::optional<CloneRequest> &request() const { return m_request; }
    // The errors under the fields, untranslated; empty when none.
    const QString &urlError() const { return m_urlError; }
    const QString &folderError() const { return m_folderError; }

private:
    void submit();
    QCoro::Task<void> pickFolder();
    void showErrors();

    FolderChooser m_chooseFolder;
    std::optional<CloneRequest> m_request;
    QString m_urlError;
    QString m_folderError;

    QLineEdit *m_url;
    QLabel *m_urlErrorLabel;
    QLineEdit *m_folder;
    QToolButton *m_folderButton;
    QLabel *m_folderErrorLabel;
};

// Opens the creation dialog on `parent` and completes when it closes.
QCoro::Task<void> showInitRepositoryDialog(
    QPointer<QWidget> parent, CreateRepositoryAction create, FolderChooser chooseFolder);

// Opens the clone dialog on `parent`, prefilled with `initialUrl`; nothing
// when it was cancelled or its parent went away.
QCoro::Task<std::optional<CloneRequest>> askForClone(
    QPointer<QWidget> parent, QString initialUrl, FolderChooser chooseFolder);

} // namespace corvane
