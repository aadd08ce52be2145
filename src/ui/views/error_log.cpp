/*
 * Gives a widget subtree an error reporter and uses it to show load failures and list recent
 * errors. A reporter is kept in a hidden child object of its scope widget, and reportToolError
 * walks up from any widget to the nearest such scope. FeatureLoadError shows a failed load's text
 * with a Retry button. It reports the text to its scope when first shown, and later when the text
 * changes or a retry ends in the same text. ErrorLogDialog lists recent errors with their times.
 */
#include "ui/views/error_log.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/views/diff_view.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace corvane {

namespace {

// Holds a scope's reporter as a child object, so it lives and dies with the
// scope and is found by walking up the parents.
class ErrorScopeHolder : public QObject {
    Q_OBJECT

public:
    ErrorScopeHolder(ToolErrorReporter reporter, QObject *parent)
        : QObject(parent)
        , reporter(std::move(reporter))
    {
        setObjectName(QStringLiteral("tool-error-scope"));
    }
    ToolErrorReporter reporter;
};

// Looks only at the widget's own children, so a scope deeper in the tree is never mistaken for
// this widget's scope.
ErrorScopeHolder *holderOf(const QWidget *widget)
{
    return widget->findChild<ErrorScopeHolder *>(QStringLiteral("tool-error-scope"), Qt::FindDirectChildrenOnly);
}

} // namespace

// A scope holds at most one reporter: the old holder is deleted first. An empty reporter removes
// the scope without setting a new one.
void setToolErrorReporter(QWidget *scope, ToolErrorReporter reporter)
{
    if (ErrorScopeHolder *existing = holderOf(scope))
        delete existing;
    if (reporter)
        new ErrorScopeHolder(std::move(reporter), scope);
}

// The nearest scope up the parent chain gets the message and outer scopes are not called. False
// means no widget from `from` upward has a scope.
bool reportToolError(const QWidget *from, const QString &message)
{
    for (const QWidget *w = from; w; w = w->parentWidget()) {
        if (ErrorScopeHolder *holder = holderOf(w)) {
            holder->reporter(message);
            return true;
        }
    }
    return false;
}

FeatureLoadError::FeatureLoadError(const QString &error, std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("feature-load-error"));
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->addStretch(1);
    m_label = selectableLabel(QString(), inner);
    m_label->setObjectName(QStringLiteral("feature-load-error-message"));
    m_label->setAlignment(Qt::AlignCenter);
    column->addWidget(m_label);
    m_retry = contentButton(uiText(QStringLiteral("retry")), "retry", "text", inner);
    connect(m_retry, &QPushButton::clicked, this, [this, retry = std::move(retry)] {
        // What the new attempt ends with is news, even the same words.
        m_retried = true;
        if (retry)
            retry();
    });
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(verticalScrollArea(inner, this));
    setError(error);
}

void FeatureLoadError::setError(const QString &error)
{
    const QString message = loadErrorText(error);
    // Before the first show nothing is reported, since showEvent does that. When the text is
    // unchanged, a pending retry still counts as news and clears the flag. With a new text, the
    // flag is not read here.
    const bool changed = message != m_message || std::exchange(m_retried, false);
    m_message = message;
    m_label->setText(uiText(message));
    if (changed && m_shown)
        reportToolError(this, m_message);
}

void FeatureLoadError::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later show events, such as after hiding and showing again, do not report the same failure
    // twice.
    if (m_shown)
        return;
    m_shown = true;
    reportToolError(this, m_message);
}

ErrorLogDialog::ErrorLogDialog(const QList<RecentError> &entries, QWidget *parent)
    : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("recent-error-dialog"));
    // "Last 5 errors" only while there are five; fewer would make it a count that lies.
    setTitle(uiText(entries.size() >= 5 ? QStringLiteral("last5Errors") : QStringLiteral("recentErrors")));
    QWidget *content = nullptr;
    if (entries.isEmpty()) {
        auto *empty = new QLabel(uiText(QStringLiteral("noErrorsYet")));
        empty->setObjectName(QStringLiteral("error-log-empty"));
        empty->setWordWrap(true);
        content = empty;
    } else {
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("error-log-entries"));
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        const QLocale locale;
        for (const RecentError &entry : entries) {
            // Only the time of day is shown, so entries from different days look alike.
            auto *time = new QLabel(locale.toString(entry.time.time(), QStringLiteral("HH:mm")), list);
            time->setObjectName(QStringLiteral("error-log-time"));
            setTextRole(time, "caption");
            column->addWidget(time);
            QLabel *message = selectableLabel(uiText(entry.message), list);
            message->setObjectName(QStringLiteral("error-log-message"));
            column->addWidget(message);
            column->addWidget(divider(list));
        }
        column->addStretch(1);
        content = verticalScrollArea(list);
    }
    // The same width applies to the empty-state label and to the entry list.
    content->setFixedWidth(640);
    setContent(content);
    addAction(closeText(), "text", [this] { accept(); });
}

} // namespace corvane

#include "error_log.moc"
