#include "ui/tiling/desktop_motion.h"

#include "ui/tiling/window_motion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace corvane {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString kGnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeKey = QStringLiteral("enable-animations");
const QString kKdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kKdeKey = QStringLiteral("AnimationDurationFactor");

// The portal's Read answers a variant inside a variant; newer portals and
// the change signal give one level. Either way the value comes out.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopMotion::DesktopMotion(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // The slot is named by its signature: its argument type must be known
    // by name before the first reply has made it known on its own, or the
    // connection silently fails and no change is ever seen.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(kGnomeGroup, kGnomeKey);
    read(kKdeGroup, kKdeKey);
}

void DesktopMotion::read(const QString &group, const QString &key)
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("Read"));
    message << group << key;
    // A desktop without the portal or the key answers with an error: the
    // setting then keeps its default (motion on).
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    ++m_pending;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        --m_pending;
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError())
            take(group, key, reply.value().variant());
    });
}

void DesktopMotion::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    take(group, key, value.variant());
}

void DesktopMotion::take(const QString &group, const QString &key, QVariant value)
{
    value = unwrapped(std::move(value));
    const bool before = reduced();
    if (group == kGnomeGroup && key == kGnomeKey && value.metaType() == QMetaType::fromType<bool>())
        m_gnomeOff = !value.toBool();
    else if (bool number = false; group == kKdeGroup && key == kKdeKey && (value.toDouble(&number), number))
        m_kdeOff = value.toDouble() <= 0;
    else
        return;
    if (reduced() != before)
        Q_EMIT reducedChanged(reduced());
}

namespace tiling {

void followDesktopMotion(QDBusConnection bus, QObject *owner)
{
    auto *motion = new DesktopMotion(std::move(bus), owner);
    QObject::connect(
        motion, &DesktopMotion::reducedChanged, motion, [](bool reduced) { setDesktopReducedMotion(reduced); });
    QObject::connect(motion, &QObject::destroyed, [] { setDesktopReducedMotion(false); });
}

} // namespace tiling

} // namespace corvane
