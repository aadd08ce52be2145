#pragma once

// How failures reach the user outside the status line: the view a tool
// shows when its data cannot be loaded, the scope that collects such
// failures (the tiling workspace), and the log of the last errors.

#include "core/app/recent_errors.h"
#include "ui/common/keyboard_dialog.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace corvane {

// A widget whose tools report their failures to `reporter` (the workspace
// hands them on to the error log). Views below it find the nearest scope.
using ToolErrorReporter = std::function<void(const QString &message)>;
void setToolErrorReporter(QWidget *scope, ToolErrorReporter reporter);
// Reports to the nearest scope above `from`; false when there is none.
bool reportToolError(const QWidget *from, const QString &message);

// A failed load: the failure, centred, and a "Retry" button. The failure is
// reported to the enclosing scope when the view is first shown and again
// whenever it changes.
class FeatureLoadError : public QWidget {
    Q_OBJECT

public:
    FeatureLoadError(const QString &error, std::function<void()> retry, QWidget *parent = nullptr);

    void setError(const QString &error);
    // The message as shown, before translation.
    const QString &message() const { return m_message; }
    QPushButton *retryButton() const { return m_retry; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_message;
    QLabel *m_label;
    QPushButton *m_retry;
    bool m_shown = false;
    bool m_retried = false;
};

// "Last 5 errors": the entries as they were when the log was opened.
class ErrorLogDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit ErrorLogDialog(const QList<RecentError> &entries, QWidget *parent = nullptr);
};

} // namespace corvane
