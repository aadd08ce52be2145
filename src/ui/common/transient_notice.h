#pragma once

#include <QLabel>
#include <QString>

class QTimer;

namespace corvane {

// A short message floating over the bottom of a window that goes away by
// itself after a few seconds, or when the next one replaces it. It never
// takes the keyboard focus.
class TransientNotice : public QLabel {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    // Shows `text` over `host`, replacing a notice already shown there.
    static TransientNotice *notify(QWidget *host, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TransientNotice(QWidget *host);
    void place();

    QTimer *m_timer;
};

} // namespace corvane
