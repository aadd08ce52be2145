/*
 * Shows one self-removing notice per host. notify() reuses a direct TransientNotice child of the
 * host or creates one, then sets its text, places it and restarts its timer. The timeout deletes
 * the notice, and host resize events keep it centred at the bottom.
 */
#include "ui/common/transient_notice.h"

#include "ui/common/theme.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace corvane {

TransientNotice::TransientNotice(QWidget *host)
    : QLabel(host)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("transient-notice"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
    // Transparent to mouse events, so clicks reach the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const Theme &theme = Theme::current();
    // The colours come from the theme current at creation. A reused notice keeps them after a
    // theme switch.
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 12px 16px; }")
                      .arg(cssColor(theme.color(theme.scheme.inverseSurface)),
                          cssColor(theme.color(theme.scheme.onInverseSurface))));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QObject::deleteLater);
    host->installEventFilter(this);
}

TransientNotice *TransientNotice::notify(QWidget *host, const QString &text)
{
    if (!host)
        return nullptr;
    auto *notice = host->findChild<TransientNotice *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new TransientNotice(host);
    notice->setText(text);
    notice->setAccessibleName(text);
    notice->place();
    notice->show();
    notice->raise();
    // Restarting gives a replacing text the full duration again.
    notice->m_timer->start(kDurationMs);
    return notice;
}

void TransientNotice::place()
{
    const QWidget *host = parentWidget();
    constexpr int margin = 16;
    // Example: a 400 px host gives width 368 (400 − 32); a 1000 px host is capped at 560 and
    // placed at x = 220.
    const int width = std::min(host->width() - 2 * margin, 560);
    const int height = heightForWidth(width);
    setGeometry((host->width() - width) / 2, host->height() - height - margin, width, height);
}

bool TransientNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

} // namespace corvane
