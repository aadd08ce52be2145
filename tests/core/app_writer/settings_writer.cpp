// Writes one of Corvane's files through the product's own code, over and
// over, and prints one line per finished write. The settings tests kill it at
// varied moments, or run two of it at once, and check that the file is always
// whole.
//
//   corvane_settings_writer                      settings.json forever, states 0 and 1
//   corvane_settings_writer FILE FIRST COUNT     FILE is settings, consent or cache;
//                                                states FIRST and FIRST + 1 in turn,
//                                                COUNT writes, after a line on stdin
//
// settings.json and consent.json go to CORVANE_SETTINGS_DIR, the search cache
// under HOME.
#include "core/app/onboarding_store.h"
#include "core/app_writer/writer_states.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace {

using namespace corvane;

struct Plan {
    QString file = QStringLiteral("settings");
    int first = 0;
    int count = -1; // forever
};

// What one write of `state` sends, prepared once, so that nearly all the
// time goes into writing the file.
QByteArray payload(const Plan &plan, int state)
{
    if (plan.file == QLatin1String("consent"))
        return test::writerRevision(state).toUtf8();
    if (plan.file == QLatin1String("cache"))
        return detail::serializeSearchCache(test::writerSearchCache(state));
    return encodeSettings(test::writerState(state));
}

QCoro::Task<bool> writeOnce(const Plan &plan, const QByteArray &payload)
{
    if (plan.file == QLatin1String("consent")) {
        try {
            co_await OnboardingStore().accept(QString::fromUtf8(payload));
        } catch (const ConsentError &) {
            co_return false;
        }
        co_return true;
    }
    if (plan.file == QLatin1String("cache"))
        co_return detail::writeSearchCacheFile(detail::searchCacheFilePath(), payload);
    co_await SettingsFile().saveEncoded(payload);
    co_return true;
}

QCoro::Task<void> run(Plan plan)
{
    const QByteArray payloads[] = {payload(plan, plan.first), payload(plan, plan.first + 1)};
    for (int n = 0; plan.count < 0 || n < plan.count; ++n) {
        if (!co_await writeOnce(plan, payloads[n % 2])) {
            QCoreApplication::exit(1);
            co_return;
        }
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Plan plan;
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3) {
        plan = {args[0], args[1].toInt(), args[2].toInt()};
        // Two writers started one after the other begin together.
        std::string line;
        std::getline(std::cin, line);
    }
    // Started from the running event loop, so that its exit() is heard even
    // when every write finishes without waiting.
    std::optional<QCoro::Task<void>> writing;
    QTimer::singleShot(0, &app, [&] { writing.emplace(run(plan)); });
    return app.exec();
}
