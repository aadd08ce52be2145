/*
 * Shows one error notification at a time along the bottom of a host widget. show hides and deletes
 * any visible one, builds a new frame as a direct child named kName, places it and raises it;
 * current and dismiss find it again by that name. Its event filter on the host places it again on
 * every resize. Its buttons and leave hide it before deferred deletion. Once application focus
 * moves outside it, a single-shot timer removes it when it has been up for m_duration in all.
 */
#include "ui/tiling/error_toast.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace corvane {

namespace {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;
// The name serves both for finding the toast among the host's children and as the style sheet's
// selector.
const char *const kName = "tiling-error-toast";

} // namespace

ErrorToast *ErrorToast::current(QWidget *host)
{
    if (!host)
        return nullptr;
    // Only direct children are searched; hidden ones are passed over, as a dismissed toast stays a
    // child until its deferred deletion.
    for (ErrorToast *toast : host->findChildren<ErrorToast *>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) {
        if (!toast->isHidden())
            return toast;
    }
    return nullptr;
}

void ErrorToast::dismiss(QWidget *host)
{
    if (ErrorToast *toast = current(host)) {
        // Hiding at once keeps current from returning it before deleteLater takes effect.
        toast->hide();
        toast->deleteLater();
    }
}

ErrorToast *ErrorToast::show(QWidget *host, const QString &message, std::function<void()> openLog)
{
    // Leaves at most one visible toast per host.
    dismiss(host);
    auto *toast = new ErrorToast(host, message, std::move(openLog));
    toast->place();
    // The static show(host, …) hides QWidget::show, so the widget's own show is called by
    // qualification.
    toast->QFrame::show();
    // Raised so it sits above the host's other children.
    toast->raise();
    return toast;
}

ErrorToast::ErrorToast(QWidget *host, QString message, std::function<void()> openLog)
    : QFrame(host)
    , m_message(std::move(message))
{
    setObjectName(QLatin1String(kName));
    setAttribute(Qt::WA_StyledBackground);
    const Theme &theme = Theme::current();
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }"
                                 " QFrame#%1 QLabel { color: %3; }")
                      .arg(QLatin1String(kName), cssColor(theme.color(theme.scheme.inverseSurface)),
                          cssColor(theme.color(theme.scheme.onInverseSurface))));
    // The accessible name carries the whole message; the shown text may be cut to three lines.
    setAccessibleName(uiText(m_message));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(8);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("tiling-error-toast-text"));
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_text, 1);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("tiling-error-toast-log"));
    setButtonVariant(m_action, "text");
    m_action->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; }").arg(cssColor(theme.color(theme.scheme.inversePrimary))));
    setButtonLabel(m_action, uiText(QStringLiteral("errorLogShort")));
    row->addWidget(m_action);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("tiling-error-toast-close"));
    m_close->setIcon(materialIcon(QStringLiteral("close"), theme.color(theme.scheme.onInverseSurface)));
    m_close->setAutoRaise(true);
    setIconButtonLabel(m_close, uiText(QStringLiteral("close")));
    row->addWidget(m_close);

    // The toast is hidden and queued for deletion before openLog runs, so the log opens without it
    // on screen.
    connect(m_action, &QPushButton::clicked, this, [this, openLog = std::move(openLog)] {
        hide();
        deleteLater();
        if (openLog)
            openLog();
    });
    connect(m_close, &QToolButton::clicked, this, [this] {
        hide();
        deleteLater();
    });
    // Lets the toast follow the host's resizes through eventFilter.
    host->installEventFilter(this);

    // Navigating to another window means the user has moved on; the
    // notification then goes once it has been up for its duration instead of
    // covering windows for minutes.
    m_shown.start();
    m_leaveTimer.setSingleShot(true);
    connect(&m_leaveTimer, &QTimer::timeout, this, &ErrorToast::leave);
    // Focus changes anywhere in the application are watched, not only inside the host.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

void ErrorToast::focusMoved(QWidget *now)
{
    // Ignored when already hidden, when the timer already runs (later focus changes never restart
    // it), or when focus lands inside the toast.
    if (isHidden() || m_leaveTimer.isActive() || (now && isAncestorOf(now)))
        return;
    // Example: duration 5000 ms, up for 3200 ms, leaves in 1800 ms; up for 7000 ms gives a
    // negative rest, clamped to 0, so it leaves at the next turn.
    const auto left = m_duration - std::chrono::milliseconds(m_shown.elapsed());
    m_leaveTimer.start(std::max(std::chrono::milliseconds(0), left));
}

void ErrorToast::leave()
{
    hide();
    deleteLater();
}

QString ErrorToast::shownText() const
{
    return m_text->text();
}

void ErrorToast::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // Example: an 800 px host gives min(560, 768) = 560; a 400 px host gives 368.
    const int width = std::min(kMaxWidth, host->width() - 2 * kMargin);
    const QMargins margins = layout()->contentsMargins();
    // The text gets what is left after the 16 and 8 px side margins, both buttons and two 8 px
    // spacings.
    const int textWidth = width - margins.left() - margins.right() - m_action->sizeHint().width()
        - m_close->sizeHint().width() - 2 * layout()->spacing();
    // At least 40 px wide, the message is cut to at most three lines before the height is
    // measured.
    m_text->setText(elideToLines(uiText(m_message), m_text->font(), std::max(40, textWidth), kMaxLines));
    const int height = std::max(sizeHint().height(), layout()->minimumSize().height());
    // Centred across the host and 16 px above its bottom edge.
    setGeometry((host->width() - width) / 2, host->height() - height - kMargin, width, height);
}

bool ErrorToast::eventFilter(QObject *watched, QEvent *event)
{
    // The event is always passed on; the filter never consumes it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

} // namespace corvane
