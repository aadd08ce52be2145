#pragma once

// The root state on its own: real git on temporary repositories, a private
// settings folder, and scripted answers in place of dialogs. Flows are
// awaited directly; no window exists.

#include "scripted_prompts.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/repo_with_origin.h"
#include "support/scoped_env.h"
#include "support/temp_repo.h"
#include "ui/app/app_state.h"

#include "core/app/legal_documents.h"
#include "core/app/onboarding_store.h"
#include "core/git/process_run.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {

inline QString canonical(const QString &path)
{
    return QDir(path).canonicalPath();
}

struct FlowFixture {
    QTemporaryDir settings;
    ScopedEnv env;
    ScriptedPrompts prompts;
    std::unique_ptr<AppState> state;

    explicit FlowFixture(bool consentRecorded = true)
    {
        env.set("CORVANE_SETTINGS_DIR", QFile::encodeName(settings.path()));
        if (consentRecorded) {
            QFile record(settings.filePath(QStringLiteral("consent.json")));
            EXPECT_TRUE(record.open(QIODevice::WriteOnly));
            record.write(OnboardingStore::encodeRecord(
                QString::fromLatin1(LegalDocuments::currentRevision), QDateTime::currentDateTimeUtc()));
        }
        state = std::make_unique<AppState>();
        state->git()->setEnvironment(pinnedEnvironment());
        state->setPrompts(&prompts);
    }

    ~FlowFixture()
    {
        // No git started by a flow may outlive the test.
        EXPECT_TRUE(QTest::qWaitFor([] { return liveProcessCount() == 0; }, 30000));
        state.reset();
    }

    // Opens `path` as the recent list does, and insists that it opened.
    void open(const QString &path)
    {
        await(state->openRepository(path));
        ASSERT_TRUE(state->repository()) << state->statusMessage().toStdString();
    }

    // Waits until the open repository's history (read after everything
    // else) is in its snapshot.
    [[nodiscard]] bool historyShown()
    {
        return QTest::qWaitFor(
            [this] { return state->repository() && state->repository()->historyLoaded && !state->historyLoading(); },
            30000);
    }

    // settings.json as a previous run left it.
    void writeSettings(const QByteArray &json)
    {
        QFile file(settings.filePath(QStringLiteral("settings.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    QByteArray savedSettings() const
    {
        QFile file(settings.filePath(QStringLiteral("settings.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace corvane::test
