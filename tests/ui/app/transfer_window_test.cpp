// Progress and Cancel of the commands that talk to a remote, in the real
// window: the classic status area while a clone runs, and the tiling
// workspace's status line (and its key) while a fetch runs. The remote
// stops partway through sending its pack, so the command is surely running
// when Cancel is pressed.

#include "ui_helpers.h"

#include "support/large_remote.h"
#include "ui/tiling/tiling_workspace.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace corvane;
using namespace corvane::test;

namespace {

constexpr qint64 kStallAfterBytes = 200000;

// The visible transfer bar has shown a percentage git reported between the
// first and the last, with git's words for the phase beside it.
bool showsIntermediatePercentage(UiDriver &ui)
{
    auto *bar = ui.find<QProgressBar>(QStringLiteral("transfer-progress"));
    auto *label = ui.find<QLabel>(QStringLiteral("transfer-text"));
    return bar && label && bar->maximum() == 100 && bar->value() > 0 && bar->value() < 100
        && label->text().contains(QString::number(bar->value()) + QLatin1Char('%'));
}

void chooseInChooser(UiDriver &ui, const QString &folder)
{
    auto *chooser = qobject_cast<QFileDialog *>(ui.waitForDialog(QStringLiteral("folder-chooser")));
    ASSERT_NE(chooser, nullptr);
    chooser->setDirectory(folder);
    chooser->selectFile(folder);
    QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("folder-chooser")) == nullptr; }));
}

} // namespace

TEST(TransferWindow, ACloneShowsItsProgressOnTheWelcomeScreenAndCancelRemovesIt)
{
    LargeRemote remote(3000);
    QTemporaryDir parent;
    UiDriver ui;
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.waitIdle();
    ui.state().git()->setEnvironment(remote.stalledEnvironment(kStallAfterBytes));

    ui.click(QStringLiteral("clone-from-url"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("clone-repository-dialog")), nullptr);
    ui.type(QStringLiteral("clone-url"), remote.url());
    ui.click(QStringLiteral("clone-choose-folder"));
    chooseInChooser(ui, parent.path());
    ASSERT_TRUE(ui.waitFor([&] { return ui.find<QLineEdit>(QStringLiteral("clone-parent-folder")) != nullptr; }));
    ui.click(QStringLiteral("clone-submit"));

    ASSERT_TRUE(ui.waitFor([&] { return showsIntermediatePercentage(ui); })) << "no percentage was shown";
    const QString target = parent.filePath(QDir(remote.path()).dirName());
    EXPECT_TRUE(QDir(target).exists());
    auto *cancel = ui.find<QPushButton>(QStringLiteral("transfer-cancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    ui.click(QStringLiteral("transfer-cancel"));
    ui.waitIdle();

    EXPECT_FALSE(QDir(target).exists()) << "the cancelled clone left its folder";
    EXPECT_FALSE(ui.state().repository());
    EXPECT_EQ(labelText(ui, QStringLiteral("welcome-status")), QStringLiteral("Operation cancelled"));
    EXPECT_FALSE(ui.state().statusIsError());
    EXPECT_EQ(ui.find(QStringLiteral("transfer")), nullptr) << "the bar outlived its command";
}

// In the workspace the status line carries the bar, and the Cancel command
// is on the keyboard like every other: Right Alt and its letter.
TEST(TransferWindow, AFetchInTheWorkspaceShowsItsProgressAndItsKeyCancelsIt)
{
    LargeRemote remote(3000);
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    repo.addRemote("origin", remote.url());
    UiDriver ui {UiDriver::Options {.settingsJson = tilingSettings(repo)}};
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
    ui.waitIdle();
    ui.state().git()->setEnvironment(remote.stalledEnvironment(kStallAfterBytes));
    auto *workspace = ui.find<TilingWorkspace>(QStringLiteral("tiling-workspace"));
    ASSERT_NE(workspace, nullptr);

    QTest::mouseClick(workspace->toolbarButton(QStringLiteral("fetch")), Qt::LeftButton);
    ASSERT_TRUE(ui.waitFor([&] { return showsIntermediatePercentage(ui); })) << "no percentage was shown";
    EXPECT_TRUE(workspace->isAncestorOf(ui.find(QStringLiteral("transfer"))));
    EXPECT_FALSE(ui.find(QStringLiteral("tiling-progress"))) << "two bars for one command";

    rightAltAnd('m');
    ui.waitIdle();

    EXPECT_EQ(ui.state().statusMessage(), QStringLiteral("operationCancelled"));
    EXPECT_FALSE(ui.state().statusIsError());
    EXPECT_NE(repo.tryGit({"rev-parse", "--verify", "-q", "refs/remotes/origin/main"}).exitCode, 0);
    EXPECT_EQ(ui.find(QStringLiteral("transfer")), nullptr);
}
