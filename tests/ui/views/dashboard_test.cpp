#include "ui/views/dashboard.h"

#include "support/qt_printers.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/views/changes_list.h"
#include "ui/views/dashboard_cards.h"
#include "ui/views/view_fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

struct DashboardFixture {
    Dashboard dashboard;
    QStringList log;

    explicit DashboardFixture(
        std::shared_ptr<const RepositorySnapshot> snapshot = demoSnapshot(), bool busy = false, int width = 1200)
    {
        dashboard.resize(width, 900);
        dashboard.setInputs(wiredInputs(std::move(snapshot), &log, busy));
        dashboard.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dashboard));
        settle();
    }

    void update(std::shared_ptr<const RepositorySnapshot> snapshot, bool busy = false)
    {
        DashboardInputs inputs = wiredInputs(std::move(snapshot), &log, busy);
        inputs.commitMessage = dashboard.inputs().commitMessage;
        dashboard.setInputs(inputs);
        settle();
    }

    template <typename T = QWidget> T *get(const QString &name) const
    {
        T *found = child<T>(dashboard, name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    bool enabled(const QString &name) const { return get(name)->isEnabled(); }
    bool shown(const QString &name) const { return get(name)->isVisibleTo(&dashboard); }
    QString text(const QString &name) const { return get<QLabel>(name)->text(); }
    void click(const QString &name) { QTest::mouseClick(get(name), Qt::LeftButton); }
    QRect geometry(const QString &name) const
    {
        QWidget *w = get(name);
        return QRect(w->mapTo(&dashboard, QPoint(0, 0)), w->size());
    }
};

std::shared_ptr<RepositorySnapshot> withMerge(bool conflicts)
{
    auto repo = demoSnapshot();
    repo->mergeInProgress = true;
    if (conflicts)
        repo->changes.append(change(QStringLiteral("clash.txt"), QStringLiteral("UU")));
    return repo;
}

// Every action control that a wired, idle dashboard on a merge offers.
const QStringList kMergeControls {"header-stash", "open-graph", "clone", "refresh", "fetch", "complete-merge",
    "abort-merge", "pull", "push", "stash", "new-branch", "stage-all", "unstage-all", "create-commit", "open-history",
    "merge-branch", "create-branch", "branches-graph", "branch-feature", "delete-branch-feature", "create-tag",
    "push-tag"};

} // namespace

TEST(Dashboard, ActionControlsAreLiveWhenWiredAndIdle)
{
    DashboardFixture f(withMerge(false));
    for (const QString &name : kMergeControls)
        EXPECT_TRUE(f.enabled(name)) << name.toStdString();
}

TEST(Dashboard, BusyDisablesEveryActionControlButOpenHistory)
{
    auto revert = demoSnapshot();
    revert->revertInProgress = true;
    for (const auto &snapshot : {withMerge(false), revert}) {
        DashboardFixture f(snapshot, true);
        int checked = 0;
        for (QAbstractButton *button : f.dashboard.findChildren<QAbstractButton *>()) {
            if (!button->isVisibleTo(&f.dashboard))
                continue;
            ++checked;
            EXPECT_EQ(button->isEnabled(), button->objectName() == "open-history")
                << button->objectName().toStdString();
        }
        EXPECT_GE(checked, 20);
        const QAbstractItemModel *changes = f.get<ChangesList>("changes-list")->model();
        EXPECT_FALSE(changes->flags(changes->index(0, 0)) & Qt::ItemIsEnabled);

        // Clicking a disabled control does nothing, and neither does Enter.
        f.click("fetch");
        QTest::keyClick(f.get("commit-message"), Qt::Key_Return);
        EXPECT_TRUE(f.log.isEmpty()) << f.log.join(", ").toStdString();
    }
}

TEST(Dashboard, FlowsWithoutACallbackAreDisabled)
{
    DashboardFixture f(withMerge(false));
    DashboardInputs bare;
    bare.snapshot = withMerge(false);
    f.dashboard.setInputs(bare);
    for (const QString &name : kMergeControls)
        EXPECT_FALSE(f.enabled(name)) << name.toStdString();
}

TEST(Dashboard, ButtonsCallTheirFlows)
{
    DashboardFixture f(withMerge(false));
    const QStringList order {"refresh", "fetch", "pull", "push", "stash", "header-stash", "new-branch", "create-branch",
        "merge-branch", "open-graph", "branches-graph", "clone", "complete-merge", "abort-merge", "stage-all",
        "unstage-all", "create-commit", "open-history", "create-tag", "push-tag"};
    for (const QString &name : order)
        f.click(name);
    EXPECT_EQ(f.log,
        (QStringList {"refresh", "fetch", "pull", "push", "stash", "stash", "newBranch", "newBranch", "merge", "graph",
            "graph", "clone", "completeMerge", "abortMerge", "stageAll", "unstageAll", "commit", "history", "createTag",
            "pushTag"}));
}

TEST(Dashboard, ConflictsBlockStagingAllAndCommittingAndExplainWhy)
{
    struct Case {
        bool conflicts;
        QString banner;
        bool canCommit;
    };
    const Case cases[] = {
        {true, uiText("thereAreUnresolvedConflictsOpenTheDiffResolve"), false},
        {false, uiText("mergeInProgress"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.conflicts ? "conflicts" : "no conflicts");
        DashboardFixture f(withMerge(c.conflicts));
        EXPECT_TRUE(f.shown("merge-banner"));
        EXPECT_FALSE(f.shown("revert-banner"));
        EXPECT_EQ(f.text("merge-banner-text"), c.banner);
        EXPECT_EQ(f.enabled("stage-all"), !c.conflicts);
        EXPECT_EQ(f.enabled("create-commit"), c.canCommit);
        QTest::keyClick(f.get("commit-message"), Qt::Key_Return);
        EXPECT_EQ(f.log, c.canCommit ? QStringList {"commit"} : QStringList {});
    }
}

TEST(Dashboard, RevertInProgressHidesTheMergeBannerAndBlocksCommitting)
{
    auto repo = withMerge(false);
    repo->revertInProgress = true;
    DashboardFixture f(repo);
    EXPECT_FALSE(f.shown("merge-banner"));
    EXPECT_TRUE(f.shown("revert-banner"));
    EXPECT_EQ(f.text("revert-banner-text"), uiText("revertInProgress"));
    EXPECT_FALSE(f.enabled("create-commit"));
    QTest::keyClick(f.get("commit-message"), Qt::Key_Return);
    f.click("continue-revert");
    f.click("abort-revert");
    EXPECT_EQ(f.log, (QStringList {"continueRevert", "abortRevert"}));
}

TEST(Dashboard, CommittingNeedsSomethingStaged)
{
    auto repo = demoSnapshot();
    repo->changes = {change("a.txt", " M"), change("b.txt", "??")};
    DashboardFixture f(repo);
    EXPECT_FALSE(f.enabled("create-commit"));
    EXPECT_FALSE(f.enabled("unstage-all"));
    EXPECT_EQ(f.text("staged-count"), uiText("В индексе: 0 из 2"));
    QTest::keyClick(f.get("commit-message"), Qt::Key_Return);
    EXPECT_TRUE(f.log.isEmpty());
}

TEST(Dashboard, SummaryAndActivityShowTheSnapshot)
{
    DashboardFixture f;
    EXPECT_EQ(f.text("repository-name"), "demo");
    EXPECT_EQ(f.text("repository-path"), "/home/ann/demo");
    EXPECT_EQ(f.text("summary-branch-value"), "main");
    EXPECT_EQ(f.text("summary-working-tree-value"), "3 файла изменено");
    EXPECT_EQ(f.text("summary-sync-value"), "2↑  1↓");
    EXPECT_EQ(f.text("staged-count"), uiText("В индексе: 1 из 3"));
    EXPECT_TRUE(f.shown("recent-commit-0"));
    EXPECT_TRUE(f.shown("recent-commit-1"));
    EXPECT_FALSE(f.shown("recent-commit-2"));
    const QList<QLabel *> first = f.get("recent-commit-0")->findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : first)
        texts << label->text();
    EXPECT_TRUE(texts.contains("Add parser"));
    EXPECT_TRUE(texts.contains("abc1234 · Ann · 2024-05-01"));

    auto bare = std::make_shared<RepositorySnapshot>();
    bare->name = "empty";
    f.update(bare);
    EXPECT_EQ(f.text("summary-working-tree-value"), uiText("clean"));
    EXPECT_EQ(f.text("summary-sync-value"), uiText("noUpstreamBranch"));
    EXPECT_TRUE(f.shown("working-tree-clean"));
    EXPECT_FALSE(f.shown("stage-all"));
    EXPECT_FALSE(f.shown("commit-message"));
    EXPECT_TRUE(f.shown("no-commits"));
    EXPECT_FALSE(f.shown("open-history"));
    EXPECT_TRUE(f.shown("no-branches"));
    EXPECT_EQ(f.text("no-tags"), uiText("noTagsYetCreateATagToMark"));
}

TEST(Dashboard, TagsShowAtMostTwelveChipsAndCountTheRest)
{
    struct Case {
        int tags;
        int chips;
        QString more; // empty: no line
    };
    const Case cases[] = {{0, 0, {}}, {12, 12, {}}, {15, 12, "И ещё 3 тега"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tags);
        auto repo = demoSnapshot();
        repo->tags.clear();
        for (int i = 0; i < c.tags; ++i)
            repo->tags.append({QStringLiteral("v%1").arg(i), QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'))});
        DashboardFixture f(repo);
        int chips = 0;
        for (QWidget *chip : f.dashboard.findChildren<QWidget *>(QRegularExpression("^tag-chip-")))
            chips += chip->isVisibleTo(&f.dashboard) ? 1 : 0;
        EXPECT_EQ(chips, c.chips);
        EXPECT_EQ(f.shown("more-tags"), !c.more.isEmpty());
        if (!c.more.isEmpty()) {
            EXPECT_EQ(f.text("more-tags"), c.more);
        }
        EXPECT_EQ(f.shown("no-tags"), c.tags == 0);
    }
}

TEST(Dashboard, TheCurrentBranchChipNeitherSwitchesNorDeletes)
{
    DashboardFixture f;
    auto *current = f.get<QToolButton>("delete-branch-main");
    EXPECT_EQ(current->toolTip(), uiText("cannotDeleteTheCurrentBranch"));
    // A screen reader hears what the button does, then why it is off.
    EXPECT_EQ(current->accessibleName(), uiText("Удалить ветку main"));
    EXPECT_EQ(current->accessibleDescription(), uiText("cannotDeleteTheCurrentBranch"));
    EXPECT_FALSE(current->isEnabled());
    f.click("branch-main");
    f.click("delete-branch-main");
    EXPECT_TRUE(f.log.isEmpty());

    EXPECT_EQ(f.get("delete-branch-feature")->toolTip(), uiText("Удалить ветку feature"));
    EXPECT_EQ(f.get("delete-branch-feature")->accessibleName(), uiText("Удалить ветку feature"));
    EXPECT_EQ(f.get("delete-branch-feature")->accessibleDescription(), QString());
    f.click("branch-feature");
    f.click("delete-branch-feature");
    EXPECT_EQ(f.log, (QStringList {"switch:feature", "delete:feature"}));
    // Remote branches get no chip; remotes are listed below the chips.
    EXPECT_EQ(child(f.dashboard, "branch-origin/main"), nullptr);
    EXPECT_TRUE(f.shown("remote-0"));
}

TEST(Dashboard, UpdatesKeepWidgetsThatShowTheSameThing)
{
    DashboardFixture f;
    QPointer<QWidget> chip = f.get("branch-feature");
    QPointer<QWidget> tag = f.get("tag-chip-v1.0");
    QPointer<QWidget> remote = f.get("remote-0");
    f.update(demoSnapshot(), true);
    f.update(demoSnapshot(), false);
    EXPECT_EQ(chip.data(), f.get("branch-feature"));
    EXPECT_EQ(tag.data(), f.get("tag-chip-v1.0"));
    EXPECT_EQ(remote.data(), f.get("remote-0"));

    // A new branch list brings new chips; the old ones go.
    auto repo = demoSnapshot();
    repo->branches.append({QStringLiteral("hotfix"), false, false, std::nullopt});
    f.update(repo);
    EXPECT_TRUE(f.shown("branch-hotfix"));
    f.click("branch-hotfix");
    EXPECT_EQ(f.log, QStringList {"switch:hotfix"});
}

TEST(Dashboard, ChangesInTheListReachTheirCallbacks)
{
    DashboardFixture f;
    auto *list = f.get<ChangesList>("changes-list");
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ChangesDelegate::checkboxRect(second).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ChangesDelegate::rowRect(second).center());
    EXPECT_EQ(f.log, (QStringList {"toggle:README.md:stage", "diff:README.md"}));
    EXPECT_EQ(list->height(), 144);
}

TEST(Dashboard, CommitMessageIsOwnedByTheRootState)
{
    DashboardFixture f;
    auto *field = f.get<QLineEdit>("commit-message");
    DashboardInputs inputs = wiredInputs(demoSnapshot(), &f.log);
    inputs.commitMessage = "Fix";
    f.dashboard.setInputs(inputs);
    EXPECT_EQ(field->text(), "Fix");
    EXPECT_EQ(field->accessibleName(), uiText("commitMessageLabel"));

    field->setCursorPosition(1);
    QTest::keyClicks(field, "x");
    EXPECT_EQ(f.log, QStringList {"edited:Fxix"});
    // The root state echoes the text back: the cursor stays after the "x".
    inputs.commitMessage = "Fxix";
    f.dashboard.setInputs(inputs);
    EXPECT_EQ(field->cursorPosition(), 2);

    f.dashboard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.dashboard));
    f.get("fetch")->setFocus();
    f.dashboard.focusCommitMessage();
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST(Dashboard, LayoutFollowsTheWidthAndTextScale)
{
    struct Case {
        int width;
        double scale;
        bool headerInOneRow;
        bool cardsSideBySide;
        int sideMargin;
    };
    const Case cases[] = {
        {1400, 1.0, true, true, 36},
        {1000, 1.0, true, true, 22},
        {800, 1.0, true, false, 22},
        {1000, 1.5, false, true, 22},
        {800, 1.5, false, false, 22},
        {560, 1.0, false, false, 22},
    };
    DashboardFixture f;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px at scale " << c.scale);
        setTextScaleFactor(c.scale);
        f.dashboard.resize(c.width, 900);
        f.update(demoSnapshot());
        const QRect name = f.geometry("repository-name");
        const QRect fetch = f.geometry("fetch");
        EXPECT_EQ(fetch.top() < name.bottom(), c.headerInOneRow);
        const QRect changes = f.geometry("changes-card");
        const QRect activity = f.geometry("activity-card");
        if (c.cardsSideBySide) {
            EXPECT_EQ(activity.top(), changes.top());
            EXPECT_GT(changes.width(), activity.width()); // 6 : 5
        } else {
            EXPECT_EQ(activity.left(), changes.left());
            EXPECT_GT(activity.top(), changes.bottom());
        }
        EXPECT_EQ(f.geometry("dashboard-header").left(), c.sideMargin);
    }
    setTextScaleFactor(1.0);
}

TEST(Dashboard, ContentStaysCentredAt1380PixelsOnWideWindows)
{
    DashboardFixture f(demoSnapshot(), false, 2200);
    const QRect header = f.geometry("dashboard-header");
    const int viewport = f.get("page")->findChild<QWidget *>("qt_scrollarea_viewport")->width();
    EXPECT_EQ(header.width(), Dashboard::kMaxContentWidth);
    EXPECT_NEAR(header.left(), (viewport - Dashboard::kMaxContentWidth) / 2, 1);
}

TEST(Dashboard, StatusBannerShowsProgressThenTheOutcomeWithoutSecrets)
{
    DashboardFixture f;
    EXPECT_FALSE(f.shown("status-banner"));
    DashboardInputs inputs = wiredInputs(demoSnapshot(), &f.log, true);
    inputs.statusMessage = "fetchingUpdates";
    f.dashboard.setInputs(inputs);
    auto *banner = f.get<StatusBanner>("status-banner");
    EXPECT_TRUE(f.shown("status-banner"));
    EXPECT_TRUE(banner->showsSpinner());
    EXPECT_EQ(f.text("status-text"), uiText("fetchingUpdates"));

    inputs.busy = false;
    inputs.statusIsError = true;
    inputs.statusMessage = "fatal: could not read from https://ann:s3cret@example.com/demo.git";
    f.dashboard.setInputs(inputs);
    EXPECT_FALSE(banner->showsSpinner());
    EXPECT_FALSE(f.text("status-text").contains("s3cret"));
    EXPECT_TRUE(f.text("status-text").contains("https://***@example.com"));
}
