#pragma once

// The longest time the event loop could not run, measured by a 2 ms
// heartbeat: what a user feels as the window freezing.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace corvane::bench {

class StallMeter {
public:
    StallMeter()
    {
        m_tick.start();
        m_heartbeat.setInterval(2);
        QObject::connect(&m_heartbeat, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_tick.restart()); });
        m_heartbeat.start();
    }
    void reset()
    {
        m_tick.restart();
        m_longest = 0;
    }
    qint64 longest() const { return std::max(m_longest, m_tick.elapsed()); }

private:
    QElapsedTimer m_tick;
    QTimer m_heartbeat;
    qint64 m_longest = 0;
};

} // namespace corvane::bench
