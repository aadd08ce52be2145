#pragma once

// The notification that announces a new error in tiling mode, where the
// status line is not on screen: the message and a button that opens the
// error log. It stays until the user dismisses it, uses its button, or the
// next one replaces it.

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace corvane {

class ErrorToast : public QFrame {
    Q_OBJECT

public:
    // Nominally shown for five seconds; it is kept until dismissed.
    static constexpr int kDurationMs = 5000;
    static constexpr int kMaxLines = 3;

    // Replaces the notification shown over `host` (if any) by one with
    // `message` (translated here) whose button calls `openLog`.
    static ErrorToast *show(QWidget *host, const QString &message, std::function<void()> openLog);
    // The notification shown over `host`, if any.
    static ErrorToast *current(QWidget *host);
    // Hides the notification shown over `host`, if any.
    static void dismiss(QWidget *host);

    const QString &message() const { return m_message; }
    QString shownText() const;
    QPushButton *action() const { return m_action; }
    QToolButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ErrorToast(QWidget *host, QString message, std::function<void()> openLog);
    void place();

    QString m_message;
    QLabel *m_text;
    QPushButton *m_action;
    QToolButton *m_close;
};

} // namespace corvane
