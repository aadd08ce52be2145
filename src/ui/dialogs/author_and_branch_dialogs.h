#pragma once

#include "ui/common/keyboard_dialog.h"

#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace corvane {

class GitService;

// Shows and sets the user's global commit author, either in the app or by
// guiding the user through the same commands in a terminal. It reads the
// global configuration as it opens and refuses to close while a read or
// write runs.
class GitIdentityDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit GitIdentityDialog(std::shared_ptr<GitService> git, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool isTerminalMode() const { return m_terminal; }
    bool isVerified() const { return m_verified; }
    // The error or check result under the form, as shown.
    QString message() const;
    // The five lines "Copy commands" puts on the clipboard.
    QString terminalCommands() const;

    void setTerminalMode(bool terminal);
    void checkSettings() { read(true); }
    void save();

    void done(int result) override;

private:
    void read(bool verify);
    void setBusy(bool busy);
    void setMessage(const QString &message);
    void updateControls();

    std::shared_ptr<GitService> m_git;
    bool m_busy = true;
    bool m_terminal = false;
    bool m_verified = false;
    bool m_closed = false;

    QButtonGroup *m_modes;
    QPushButton *m_appMode;
    QPushButton *m_terminalMode;
    QProgressBar *m_progress;
    QWidget *m_appPage;
    QWidget *m_terminalPage;
    QLineEdit *m_name;
    QLineEdit *m_email;
    QPushButton *m_check;
    QLabel *m_verifiedLabel;
    QLabel *m_message;
    QPushButton *m_skip;
    QPushButton *m_save;
};

// What the branch name dialog renames, when it renames: the branch's name,
// and its upstream ("origin/topic") when it has one.
struct BranchToRename {
    QString name;
    std::optional<QString> upstream;
};

// Asks for the name of a new branch, or a branch's new name; the result is
// the trimmed name.
class NewBranchDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit NewBranchDialog(QWidget *parent = nullptr, std::optional<BranchToRename> renaming = std::nullopt);
    // Renaming: the upstream moves to the new name too. Off by default:
    // other clones still know the old name.
    bool moveUpstream() const;

    QLineEdit *field() const { return m_field; }
    const QString &branchName() const { return m_name; }
    // The error under the field (source key), empty when none.
    const QString &errorKey() const { return m_errorKey; }

private:
    void submit();

    QLineEdit *m_field;
    QLabel *m_error;
    QCheckBox *m_moveUpstream = nullptr;
    QString m_name;
    QString m_errorKey;
};

} // namespace corvane
