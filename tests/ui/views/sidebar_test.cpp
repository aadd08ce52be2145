#include "ui/views/sidebar.h"

#include "core/localization/localization.h"
#include "support/qt_printers.h"
#include "ui/common/ui_text.h"
#include "ui/views/view_fixtures.h"
#include "ui/views/welcome.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

struct SidebarFixture {
    Sidebar sidebar;
    QStringList log;
    SidebarInputs inputs;

    explicit SidebarFixture(QStringList recent, std::shared_ptr<const RepositorySnapshot> snapshot = {})
    {
        inputs.snapshot = std::move(snapshot);
        inputs.recentRepositories = std::move(recent);
        inputs.onSettings = [this] { log << "settings"; };
        inputs.onClone = [this] { log << "clone"; };
        inputs.onCreateRepository = [this] { log << "create"; };
        inputs.onProjectSearch = [this] { log << "search"; };
        inputs.onPickRepository = [this] { log << "pick"; };
        inputs.onOpenRecent = [this](const QString &path) { log << "open:" + path; };
        inputs.onForgetRecent = [this](const QString &path) { log << "forget:" + path; };
        sidebar.resize(Sidebar::kWidth, 800);
        sidebar.setInputs(inputs);
        sidebar.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
        settle();
    }

    template <typename T = QWidget> T *get(const QString &name) const
    {
        T *found = child<T>(sidebar, name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(const QString &name) { QTest::mouseClick(get(name), Qt::LeftButton); }
};

} // namespace

TEST(Sidebar, RecentRepositoriesAreNamedByTheirLastFolder)
{
    struct Case {
        QString path;
        QString label;
    };
    const Case cases[] = {
        {"/home/ann/demo", "demo"},
        {"/home/ann/demo/", "demo"},
        {"C:\\work\\app\\", "app"},
        {"C:\\work\\app", "app"},
        {"//server//share//", "share"},
        {"/", "/"},
        {"plain", "plain"},
    };
    QStringList paths;
    for (const Case &c : cases)
        paths << c.path;
    SidebarFixture f(paths);
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths.at(i).toStdString());
        auto *tile = f.get<NavTile>(QStringLiteral("recent-%1").arg(i));
        EXPECT_EQ(tile->text(), cases[i].label);
        EXPECT_EQ(tile->toolTip(), cases[i].path);
    }
}

TEST(Sidebar, RecentTilesOpenAndForgetTheirPath)
{
    SidebarFixture f({"/home/ann/demo", "/home/ann/other"}, demoSnapshot());
    f.inputs.closeDrawer = [&f] { f.log << "closeDrawer"; };
    f.sidebar.setInputs(f.inputs);
    EXPECT_TRUE(f.get<NavTile>("recent-0")->isSelected());
    EXPECT_FALSE(f.get<NavTile>("recent-1")->isSelected());
    EXPECT_TRUE(f.get<NavTile>("nav-repository")->isSelected());
    EXPECT_EQ(f.get("remove-recent-1")->toolTip(), uiText("removeFromRecent"));

    f.click("recent-1");
    f.click("remove-recent-0");
    f.click("nav-clone");
    EXPECT_EQ(
        f.log, (QStringList {"closeDrawer", "open:/home/ann/other", "forget:/home/ann/demo", "closeDrawer", "clone"}));

    // The same list again keeps its tiles; a shorter one rebuilds them.
    QPointer<QWidget> kept = f.get("recent-1");
    f.sidebar.setInputs(f.inputs);
    EXPECT_EQ(kept.data(), f.get("recent-1"));
    f.inputs.recentRepositories = {"/home/ann/other"};
    f.sidebar.setInputs(f.inputs);
    settle();
    EXPECT_EQ(child(f.sidebar, "recent-1"), nullptr);
    EXPECT_EQ(f.get<NavTile>("recent-0")->text(), "other");
}

TEST(Sidebar, WorkspaceTilesAndProjectSummary)
{
    SidebarFixture f({});
    EXPECT_TRUE(f.get("no-recent")->isVisibleTo(&f.sidebar));
    EXPECT_EQ(f.get<QLabel>("no-project")->text(), uiText("openAProjectFolderOrCloneARepository"));
    EXPECT_FALSE(f.get<NavTile>("nav-repository")->isSelected());
    for (const char *name :
        {"nav-repository", "nav-create-repository", "nav-clone", "nav-project-search", "nav-settings"})
        f.click(name);
    EXPECT_EQ(f.log, (QStringList {"pick", "create", "clone", "search", "settings"}));
    EXPECT_EQ(f.get<QLabel>("version")->text(), uiText("corvaneVersion"));

    f.inputs.snapshot = demoSnapshot();
    f.sidebar.setInputs(f.inputs);
    EXPECT_FALSE(f.get("no-project")->isVisibleTo(&f.sidebar));
    EXPECT_EQ(f.get<QLabel>("project-name")->text(), "demo");
    EXPECT_EQ(f.get<QLabel>("project-branch")->text(), "main");
    EXPECT_EQ(f.get<QLabel>("project-counts")->text(), "3 ветки  ·  3 изменения");

    // An unwired flow is greyed out instead of doing nothing.
    f.inputs.onProjectSearch = {};
    f.sidebar.setInputs(f.inputs);
    EXPECT_FALSE(f.get("nav-project-search")->isEnabled());
}

TEST(Sidebar, LogoIsDrawnAtTheScreenResolution)
{
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap logo = applicationLogo(ratio);
        EXPECT_EQ(logo.size(), QSize(38, 38) * ratio);
        EXPECT_EQ(logo.deviceIndependentSize(), QSizeF(38, 38));
        EXPECT_NE(logo.toImage().pixelColor(logo.width() / 2, logo.height() / 4).alpha(), 0);
    }
}

TEST(Welcome, BusyShowsConnectingAndDisablesEveryAction)
{
    Welcome welcome;
    QStringList log;
    WelcomeInputs inputs {false, {}, false, [&] { log << "pick"; }, [&] { log << "clone"; }, [&] { log << "create"; }};
    welcome.setInputs(inputs);
    welcome.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&welcome));
    auto *choose = child<QPushButton>(welcome, "choose-repository-folder");
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->text(), uiText("chooseRepositoryFolder"));
    EXPECT_FALSE(child(welcome, "welcome-status")->isVisibleTo(&welcome));
    for (const char *name : {"choose-repository-folder", "clone-from-url", "create-repository"})
        QTest::mouseClick(child(welcome, name), Qt::LeftButton);
    EXPECT_EQ(log, (QStringList {"pick", "clone", "create"}));

    inputs.busy = true;
    inputs.statusMessage = "openingRepository";
    welcome.setInputs(inputs);
    EXPECT_EQ(choose->text(), uiText("connecting"));
    EXPECT_EQ(choose->accessibleName(), uiText("connecting"));
    for (const char *name : {"choose-repository-folder", "clone-from-url", "create-repository"}) {
        EXPECT_FALSE(child(welcome, name)->isEnabled()) << name;
        QTest::mouseClick(child(welcome, name), Qt::LeftButton);
    }
    EXPECT_EQ(log.size(), 3);
    EXPECT_EQ(child<QLabel>(welcome, "welcome-status")->text(), uiText("openingRepository"));

    inputs.busy = false;
    inputs.statusIsError = true;
    inputs.statusMessage = "fatal: repository 'https://ann:s3cret@example.com/x.git' not found";
    welcome.setInputs(inputs);
    EXPECT_FALSE(child<QLabel>(welcome, "welcome-status")->text().contains("s3cret"));
    EXPECT_EQ(child(welcome, "welcome-status")->property("role").toString(), "error");
}

// A command's name too long for one line takes a second line, in every
// language, instead of ending in "…"; a short one keeps one line.
TEST(Sidebar, ALongCommandNameWrapsInsteadOfBeingCut)
{
    const struct {
        bool english;
        bool ukrainian;
        bool createWraps; // "Создать репозиторий" does not fit one line
    } languages[] = {{false, false, true}, {false, true, true}, {true, false, false}};
    for (const auto &language : languages) {
        AppLanguage::setProcessFlags(language.english, language.ukrainian);
        SidebarFixture f({});
        auto *create = f.get<NavTile>(QStringLiteral("nav-create-repository"));
        auto *repository = f.get<NavTile>(QStringLiteral("nav-repository"));
        ASSERT_TRUE(create && repository);
        SCOPED_TRACE(create->text().toStdString());
        // "Репозиторий" fits one line at any language's width.
        EXPECT_EQ(create->height() > repository->height(), language.createWraps);
        for (NavTile *tile : f.sidebar.findChildren<NavTile *>())
            EXPECT_GE(tile->height(), tile->heightForWidth(tile->width())) << tile->text().toStdString();
    }
    AppLanguage::setProcessFlags(false, false);
}
