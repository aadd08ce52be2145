#pragma once

// The desktop's wish for an interface without motion, read through the
// desktop settings portal and followed while it changes: GNOME's
// "enable-animations" turned off, or KDE's animation speed set to instant.

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusVariant;
class QVariant;

namespace corvane {

class DesktopMotion : public QObject {
    Q_OBJECT

public:
    // Asks `bus` (the session bus in the program) without waiting; without a
    // bus or a portal the desktop asks for nothing.
    explicit DesktopMotion(QDBusConnection bus, QObject *parent = nullptr);

    bool reduced() const { return m_gnomeOff || m_kdeOff; }
    // Every first reading has been answered (or failed).
    bool settled() const { return m_pending == 0; }

Q_SIGNALS:
    void reducedChanged(bool reduced);

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &group, const QString &key);
    void take(const QString &group, const QString &key, QVariant value);

    QDBusConnection m_bus;
    bool m_gnomeOff = false;
    bool m_kdeOff = false;
    int m_pending = 0;
};

namespace tiling {

// Makes the workspace's windows and scrolling follow the desktop for as long
// as `owner` lives.
void followDesktopMotion(QDBusConnection bus, QObject *owner);

} // namespace tiling

} // namespace corvane
