#include "ui/views/error_log.h"

#include "ui/views/view_test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

QStringList texts(const QWidget &root, const QString &objectName)
{
    QStringList result;
    const QList<QLabel *> labels = root.findChildren<QLabel *>(objectName);
    for (const QLabel *label : labels)
        result.append(label->text());
    return result;
}

} // namespace

TEST(ErrorLogDialog, EmptyLogSaysSo)
{
    EnglishTexts english;
    ErrorLogDialog dialog({});
    EXPECT_EQ(dialog.objectName(), QStringLiteral("recent-error-dialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Recent errors"));
    EXPECT_EQ(texts(dialog, "error-log-empty"), QStringList {"No errors yet."});
    EXPECT_TRUE(texts(dialog, "error-log-message").isEmpty());
}

TEST(ErrorLogDialog, ListsEntriesNewestFirstWithTheirTimes)
{
    EnglishTexts english;
    QList<RecentError> errors;
    int unseen = 0;
    const QDate day(2026, 3, 4);
    appendRecentError(errors, unseen, QStringLiteral("fatal: could not read from remote"), QDateTime(day, QTime(9, 5)));
    appendRecentError(errors, unseen, QStringLiteral("cancel"), QDateTime(day, QTime(17, 42)));
    appendRecentError(errors, unseen, QStringLiteral("push to https://ann:pw@example.com/r.git failed"),
        QDateTime(day, QTime(23, 0)));

    ErrorLogDialog dialog(errors);
    // Three entries: the title counts nothing it does not show.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Recent errors"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Messages are translated when shown; git's own text stays as it is.
    EXPECT_EQ(texts(dialog, "error-log-message"),
        (QStringList {"push to https://***@example.com/r.git failed", "Cancel", "fatal: could not read from remote"}));
    EXPECT_EQ(texts(dialog, "error-log-time"), (QStringList {"23:00", "17:42", "09:05"}));

    // One "Close" button; Enter presses it.
    ASSERT_EQ(dialog.actions().size(), 1);
    EXPECT_EQ(dialog.actions().first()->text(), QStringLiteral("Close"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ErrorLogDialog, SaysLastFiveOnlyWithFiveEntries)
{
    EnglishTexts english;
    QList<RecentError> errors;
    int unseen = 0;
    for (int i = 0; i < 7; ++i)
        appendRecentError(errors, unseen, QStringLiteral("failure %1").arg(i), QDateTime::currentDateTime());
    ASSERT_EQ(errors.size(), 5) << "the log keeps five";
    EXPECT_EQ(ErrorLogDialog(errors).windowTitle(), QStringLiteral("Last 5 errors"));
}

TEST(FeatureLoadError, ReportsItsMessageToTheEnclosingScopeWhenShownAndChanged)
{
    QWidget scope;
    QStringList reported;
    setToolErrorReporter(&scope, [&](const QString &message) { reported.append(message); });
    auto *pane = new QWidget(&scope);
    int retries = 0;
    auto *view = new FeatureLoadError(
        QStringLiteral("Exception: fetch from ssh://git:key@host/x failed"), [&] { ++retries; }, pane);
    EXPECT_TRUE(reported.isEmpty()) << "nothing is reported before the view is on screen";

    scope.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope));
    const QString first = QStringLiteral("fetch from ssh://***@host/x failed");
    EXPECT_EQ(view->message(), first);
    EXPECT_EQ(reported, QStringList {first});

    view->setError(QStringLiteral("Exception: fetch from ssh://git:key@host/x failed"));
    EXPECT_EQ(reported.size(), 1) << "the same failure again is not a new report";
    view->setError(QStringLiteral("timed out"));
    EXPECT_EQ(reported, (QStringList {first, "timed out"}));

    QTest::mouseClick(view->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    // A retry that fails the same way is reported again, once.
    view->setError(QStringLiteral("timed out"));
    view->setError(QStringLiteral("timed out"));
    EXPECT_EQ(reported, (QStringList {first, "timed out", "timed out"}));

    // Without a scope nothing is reported and nothing breaks.
    FeatureLoadError alone(QStringLiteral("x"), {});
    alone.show();
    EXPECT_FALSE(reportToolError(&alone, QStringLiteral("x")));
}
