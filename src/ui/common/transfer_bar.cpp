/*
 * Throttles a remote command's progress reports and shows them. TransferFeed keeps the newest
 * report pending, publishes it at most once per kInterval and emits changed(). Each TransferBar
 * attached through setFeed() rereads the feed in follow() on every change. start() and finish()
 * clear both the shown and the pending report, so a bar never carries progress over from an
 * earlier command. report() outside start()…finish() is dropped.
 */
#include "ui/common/transfer_bar.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace corvane {

TransferFeed::TransferFeed(QObject *parent)
    : QObject(parent)
{
    // Single-shot: one deferred publish carries whichever report is pending when it fires, not one
    // per report.
    m_deferred.setSingleShot(true);
    connect(&m_deferred, &QTimer::timeout, this, [this] { publish(); });
}

void TransferFeed::start()
{
    m_running = true;
    m_shown.reset();
    m_pending.reset();
    m_deferred.stop();
    // Invalidated so the first report after start() is published at once instead of waiting.
    m_sincePublished.invalidate();
    Q_EMIT changed();
}

void TransferFeed::report(const TransferProgress &progress)
{
    if (!m_running)
        return;
    m_pending = progress;
    if (m_deferred.isActive())
        return;
    // Example: a report 20 ms after the last publish starts the timer for 30 ms. Later reports
    // only replace m_pending while it runs, so the timer publishes the newest one.
    const auto since = std::chrono::milliseconds(m_sincePublished.isValid() ? m_sincePublished.elapsed() : 0);
    if (!m_sincePublished.isValid() || since >= kInterval)
        publish();
    else
        m_deferred.start(kInterval - since);
}

void TransferFeed::publish()
{
    if (!m_pending)
        return;
    m_shown = std::move(m_pending);
    m_pending.reset();
    m_sincePublished.start();
    Q_EMIT changed();
}

void TransferFeed::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_shown.reset();
    m_pending.reset();
    m_deferred.stop();
    Q_EMIT changed();
}

TransferBar::TransferBar(QWidget *parent, Shape shape)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_bar(thinProgressBar("transfer-progress", this))
    , m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("transfer"));
    m_label->setObjectName(QStringLiteral("transfer-text"));
    m_label->setTextFormat(Qt::PlainText);
    setTextRole(m_label, "caption");
    m_cancel->setObjectName(QStringLiteral("transfer-cancel"));
    setButtonVariant(m_cancel, "outlined");
    m_cancel->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (shape == Shape::Stacked) {
        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(4);
        texts->addWidget(m_label);
        texts->addWidget(m_bar);
        row->addLayout(texts, 1);
    } else {
        row->addWidget(m_label);
        row->addWidget(m_bar, 1, Qt::AlignVCenter);
    }
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    // invoke() runs a copy of the callback, so the callback may replace m_onCancel (through
    // setFeed) while it runs.
    connect(m_cancel, &QPushButton::clicked, this, [this] { invoke(m_onCancel); });
    hide();
}

void TransferBar::setFeed(TransferFeed *feed, std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    // The connection is replaced only when the feed changes, so a repeated call with the same feed
    // swaps the callback without connecting twice.
    if (feed != m_feed) {
        disconnect(m_connection);
        m_feed = feed;
        if (feed)
            m_connection = connect(feed, &TransferFeed::changed, this, [this] { follow(); });
    }
    follow();
}

void TransferBar::follow()
{
    const bool running = m_feed && m_feed->running();
    setVisible(running);
    if (!running)
        return;
    // Refreshed on every change, so a language switch or a new callback shows with the next
    // report.
    setButtonLabel(m_cancel, uiText(QStringLiteral("cancel")));
    m_cancel->setEnabled(bool(m_onCancel));
    const std::optional<TransferProgress> &progress = m_feed->progress();
    // Before git's first report, and for a phase without a total, the bar
    // only says that something happens.
    if (progress && progress->percent) {
        m_bar->setRange(0, 100);
        m_bar->setValue(*progress->percent);
    } else {
        // A 0..0 range makes QProgressBar show its busy indicator instead of a value.
        m_bar->setRange(0, 0);
    }
    const QString text = progress ? progress::describe(*progress) : QString();
    setTextIfChanged(m_label, text);
    m_label->setVisible(!text.isEmpty());
    // With no text the label hides, and the bar's accessible name falls back to the generic
    // running text.
    m_bar->setAccessibleName(text.isEmpty() ? uiText(QStringLiteral("operationRunning")) : text);
}

} // namespace corvane
