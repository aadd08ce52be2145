// The desktop's wish for no motion, read from a settings portal that the
// test serves on its own private session bus.

#include "ui/tiling/desktop_motion.h"
#include "ui/tiling/window_motion.h"

#include "support/qt_printers.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusVariant>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace corvane;

namespace {

// Upper bound for every wait in this file; QTest::qWaitFor returns as soon as its condition holds,
// so only a wait that is going to fail takes the full 30 seconds.
constexpr int kWaitMs = 30000;

// The portal's settings interface, answering from a table and announcing
// changes as the real one does.
class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Replaced wholesale by each test case; a key missing here makes Read answer with NotFound,
    // which the first case relies on to mean nothing stored.
    QHash<QString, QVariant> values; // "group/key" → value
    std::unique_ptr<QDBusConnection> bus;

    // Stores before emitting, so a Read sent in answer to the signal already sees the new value;
    // the signal reaches the bus because SetUp exports all signals of this object.
    void change(const QString &group, const QString &key, const QVariant &value)
    {
        values.insert(group + QLatin1Char('/') + key, value);
        Q_EMIT SettingChanged(group, key, QDBusVariant(value));
    }

public Q_SLOTS:
    // Answers only keys present in values; for any other key sendErrorReply turns the D-Bus reply
    // into the NotFound error, and the empty value returned after it only satisfies the signature.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        const QString name = group + QLatin1Char('/') + key;
        if (!values.contains(name)) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
            return {};
        }
        // Read wraps the value once more.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(name))));
    }

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

// A session bus of the test's own, gone with the fixture.
class PrivateBus : public ::testing::Test {
protected:
    // Starts a private dbus-daemon, reads its address, then connects, exports and names the portal
    // on it; each ASSERT ends SetUp early and fails the test, and GTEST_SKIP skips the test body
    // when the daemon is absent.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup.sh installs it)";
        daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                QStringLiteral("--print-address=1")});
        // With --print-address=1 the daemon writes its address as one line on standard output, so
        // a readable line means the bus is up; --nofork keeps it the very child process that
        // TearDown kills.
        ASSERT_TRUE(QTest::qWaitFor([this] { return daemon.canReadLine(); }, kWaitMs));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        portal.bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("corvane-test-portal")));
        ASSERT_TRUE(portal.bus->isConnected()) << portal.bus->lastError().message().toStdString();
        ASSERT_TRUE(portal.bus->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(portal.bus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // Clears the global reduced-motion flag first so a later test does not start without motion,
    // then closes the client and the portal connections by name before killing the daemon they
    // use.
    void TearDown() override
    {
        tiling::setDesktopReducedMotion(false);
        QDBusConnection::disconnectFromBus(QStringLiteral("corvane-test-client"));
        if (portal.bus) {
            portal.bus->unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
            portal.bus.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("corvane-test-portal"));
        }
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            EXPECT_TRUE(QTest::qWaitFor([this] { return daemon.state() == QProcess::NotRunning; }, kWaitMs));
        }
    }

    // Qt returns the already open connection when the name is in use, so every call in one test
    // shares a single client connection, which TearDown closes by that name.
    QDBusConnection client() { return QDBusConnection::connectToBus(address, QStringLiteral("corvane-test-client")); }

    QProcess daemon;
    QString address;
    FakeSettingsPortal portal;
};

} // namespace

// Each case replaces the portal's table and starts a fresh follower; with nothing stored neither
// key is found and motion stays on, while GNOME's false or KDE's factor 0.0 each mean reduced
// motion.
TEST_F(PrivateBus, TheDesktopsSettingDecidesWhetherWindowsGlide)
{
    struct Case {
        const char *what;
        QHash<QString, QVariant> stored;
        bool reduced;
    };
    const QString gnome = QStringLiteral("org.gnome.desktop.interface/enable-animations");
    const QString kde = QStringLiteral("org.kde.kdeglobals.KDE/AnimationDurationFactor");
    const Case cases[] = {
        {"nothing stored", {}, false},
        {"GNOME with animations", {{gnome, true}}, false},
        {"GNOME without animations", {{gnome, false}}, true},
        {"KDE at normal speed", {{kde, 1.0}}, false},
        {"KDE instant", {{kde, 0.0}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        portal.values = c.stored;
        // Cleared per case so a reduced result left by the previous case cannot pass for this
        // one's.
        tiling::setDesktopReducedMotion(false);
        // Scoped to one iteration: its DesktopMotion child, found below by findChild, is destroyed
        // with it before the next case starts.
        QObject owner;
        tiling::followDesktopMotion(client(), &owner);
        auto *motion = owner.findChild<DesktopMotion *>();
        ASSERT_NE(motion, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([motion] { return motion->settled(); }, kWaitMs));
        EXPECT_EQ(motion->reduced(), c.reduced);
        EXPECT_EQ(tiling::animationsEnabled(), !c.reduced);
    }
}

TEST_F(PrivateBus, AChangeOnTheDesktopIsFollowedAndTheApplicationSwitchStays)
{
    QObject owner;
    tiling::followDesktopMotion(client(), &owner);
    auto *motion = owner.findChild<DesktopMotion *>();
    ASSERT_NE(motion, nullptr);
    // Its first readings answered: the bus has its interest in changes too
    // (asked for before them), so no change can pass unseen.
    ASSERT_TRUE(QTest::qWaitFor([motion] { return motion->settled(); }, kWaitMs));
    EXPECT_TRUE(tiling::animationsEnabled());

    // The client can only learn of this through the SettingChanged signal, so the wait below
    // passing shows the change was followed.
    portal.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), false);
    ASSERT_TRUE(QTest::qWaitFor([] { return !tiling::animationsEnabled(); }, kWaitMs));
    portal.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), true);
    ASSERT_TRUE(QTest::qWaitFor([] { return tiling::animationsEnabled(); }, kWaitMs));

    // The application's own switch turns motion off whatever the desktop says.
    tiling::setAnimationsEnabled(false);
    EXPECT_FALSE(tiling::animationsEnabled());
    // Motion returns here because the desktop setting was set back to true above.
    tiling::setAnimationsEnabled(true);
    EXPECT_TRUE(tiling::animationsEnabled());
}

#include "desktop_motion_test.moc"
