#pragma once

#include "core/git/sign_in.h"
#include "ui/common/keyboard_dialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace corvane {

// One question git or ssh asks during a remote command: a user name, a
// password or token (hidden, with a show toggle), a key passphrase
// (hidden), or whether to trust an unknown host key (ssh's own words with
// the fingerprint, answered yes or no). The answer is handed to git once and
// kept nowhere.
class SignInDialog : public KeyboardDialog {
    Q_OBJECT

public:
    SignInDialog(const SignInQuestion &question, QWidget *parent = nullptr);

    // What to hand to git once accepted.
    const QString &answer() const { return m_answer; }
    QLineEdit *field() const { return m_field; } // none for a host key
    QCheckBox *showToggle() const { return m_show; } // only for a password or token

private:
    void finish(QString answer);

    QLineEdit *m_field = nullptr;
    QCheckBox *m_show = nullptr;
    QString m_answer;
};

// Asks `question` window-modally over `parent`; the answer, or nothing when
// the user cancelled, the question was withdrawn or the parent went away.
QCoro::Task<std::optional<QString>> askSignInQuestion(QPointer<QWidget> parent, SignInQuestion question);

} // namespace corvane
