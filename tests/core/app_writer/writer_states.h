#pragma once

// The two states the writer helper alternates between. They are large (a
// long deleted-branch log) so that a kill often lands in the middle of a write.

#include "core/app/settings_file.h"

namespace corvane::test {

inline StoredSettings writerState(int which)
{
    StoredSettings settings;
    settings.darkPreference = which == 0;
    settings.lastPath = QStringLiteral("/work/state-%1").arg(which);
    settings.recentRepositories = {*settings.lastPath};
    for (int i = 0; i < 3000; ++i) {
        const QString hash = QStringLiteral("%1").arg(i * 2 + which, 40, 16, QLatin1Char('0'));
        settings.deletedBranches.append({QStringLiteral("/work/repository-%1").arg(i % 17),
            QStringLiteral("branch-%1-%2").arg(which).arg(i), hash, QStringLiteral("2024-03-01T10:20:30.123")});
    }
    return settings;
}

} // namespace corvane::test
