#pragma once

// What a command that talks to a remote (clone, fetch, pull, push) shows
// while it runs: git's words for the phase, the percentage, the size and
// speed, a progress bar and a Cancel button.

#include "core/git/transfer_progress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane {

// The progress of the one running remote command, held by its owner and
// watched by every bar that shows it. git may print hundreds of reports a
// second; watchers hear of them at most once per `interval`, and always
// of the last one.
class TransferFeed : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kInterval {50};

    explicit TransferFeed(QObject *parent = nullptr);

    // A remote command runs (it can be cancelled) from start() to finish().
    bool running() const { return m_running; }
    // The last report passed on; nothing before git's first one.
    const std::optional<TransferProgress> &progress() const { return m_shown; }

    void start();
    void report(const TransferProgress &progress);
    void finish();

Q_SIGNALS:
    void changed();

private:
    void publish();

    bool m_running = false;
    std::optional<TransferProgress> m_shown;
    std::optional<TransferProgress> m_pending;
    QElapsedTimer m_sincePublished;
    QTimer m_deferred;
};

// A bar that follows a feed: visible while its command runs. Cancel runs
// `onCancel` (the command that stops the running remote command).
class TransferBar : public QWidget {
    Q_OBJECT

public:
    // Stacked puts the words above the bar (a status area); Inline keeps
    // words, bar and button on one line (a status line).
    enum class Shape { Stacked, Inline };
    explicit TransferBar(QWidget *parent = nullptr, Shape shape = Shape::Stacked);

    void setFeed(TransferFeed *feed, std::function<void()> onCancel);

    QLabel *label() const { return m_label; }
    QProgressBar *bar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void follow();

    QPointer<TransferFeed> m_feed;
    QMetaObject::Connection m_connection;
    std::function<void()> m_onCancel;
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};

} // namespace corvane
