#pragma once

// The notification that announces a new error in tiling mode, where the
// status line is not on screen: the message and a button that opens the
// error log. It stays until the user dismisses it, uses its button, or the
// next one replaces it, or until the user moves on: once keyboard focus has
// left for another widget, it goes when its duration has passed.

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace corvane {

class ErrorToast : public QFrame {
    Q_OBJECT

public:
    // Shown for at least five seconds; kept longer while the user stays where
    // the error found them.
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
    // How long it stays at least once the user has moved on (tests shorten it).
    void setDuration(std::chrono::milliseconds duration) { m_duration = duration; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ErrorToast(QWidget *host, QString message, std::function<void()> openLog);
    void place();
    void focusMoved(QWidget *now);
    void leave();

    QString m_message;
    QLabel *m_text;
    QPushButton *m_action;
    QToolButton *m_close;
    std::chrono::milliseconds m_duration {kDurationMs};
    QElapsedTimer m_shown;
    QTimer m_leaveTimer;
};

} // namespace corvane
