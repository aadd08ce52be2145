/*
 * Tests merging, deleting branches, tagging, pushing and stashing by clicking dashboard controls
 * on temporary repositories, then checking both the app's state and the repository through git.
 * Each test builds its history first, opens it in a fresh driver and drives one dialog; waitIdle
 * after a confirm lets the git work finish before the checks. Some status messages are compared as
 * keys such as thereIsNoOtherLocalBranchToMerge, others by a fragment of git's own message. The
 * push tests start from RolledBack, whose plain push is rejected and then offered as a force push.
 */
#include "ui_helpers.h"

#include "ui/common/theme.h"
#include "ui/views/graph_view.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace corvane;
using namespace corvane::test;

// A file left uncommitted must disable confirming while the sentence still names both branches.
TEST(MergeFlow, UncommittedChangesDisableMergeAndShowTheWarning)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first").branch(QStringLiteral("feature"));
    repo.write("dirty.txt", "not committed\n");
    UiDriver ui;
    openIn(ui, repo);

    ui.click(QStringLiteral("merge-branch"));
    QDialog *dialog = ui.waitForDialog(QStringLiteral("merge-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(ui.find<QPushButton>(QStringLiteral("confirm-merge"))->isEnabled());
    EXPECT_NE(ui.find(QStringLiteral("merge-warning")), nullptr);
    EXPECT_EQ(labelText(ui, QStringLiteral("merge-sentence")),
        QStringLiteral("Branch \u201cfeature\u201d will be merged into \u201cmain\u201d."));
    dialog->reject();
    ui.waitIdle();
    // After rejecting, main still has just its single commit: nothing was merged.
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}).trimmed(), QStringLiteral("1"));
}

// A long branch name makes the sentence wrap: the dialog grows to show every
// line and keeps the drop-down at its own height.
TEST(MergeFlow, ALongBranchNameGrowsTheDialogInsteadOfCuttingIt)
{
    TempRepo repo;
    // The part is 19 characters with its space; eight repeats trimmed give 151, so the name is 159
    // characters, enough to wrap. The branch created replaces the spaces with hyphens.
    const QString name = QStringLiteral("feature/") + QStringLiteral("a-rather-long-part ").repeated(8).trimmed();
    repo.write("a.txt", "a\n").commit("first").branch(QString(name).replace(QLatin1Char(' '), QLatin1Char('-')));
    UiDriver ui;
    openIn(ui, repo);

    ui.click(QStringLiteral("merge-branch"));
    QDialog *dialog = ui.waitForDialog(QStringLiteral("merge-dialog"));
    ASSERT_NE(dialog, nullptr);
    auto *sentence = ui.find<QLabel>(QStringLiteral("merge-sentence"));
    auto *choice = ui.find<QComboBox>(QStringLiteral("branch-to-merge"));
    ASSERT_NE(sentence, nullptr);
    ASSERT_NE(choice, nullptr);
    // Every line of the sentence is shown and the drop-down is not squeezed.
    ASSERT_TRUE(ui.waitFor([&] { return sentence->height() >= sentence->heightForWidth(sentence->width()); }))
        << sentence->height() << " px for " << sentence->heightForWidth(sentence->width());
    EXPECT_GE(choice->height(), choice->minimumSizeHint().height());
    dialog->reject();
    ui.waitIdle();
}

TEST(MergeFlow, ACleanMergeRunsAndReportsSuccess)
{
    TempRepo repo;
    // Both branches gain a commit after the fork, so the merge cannot fast-forward and must
    // produce exactly one merge commit.
    repo.write("a.txt", "a\n").commit("first").checkoutNew(QStringLiteral("feature"));
    repo.write("b.txt", "b\n").commit("feature work").checkout(QStringLiteral("main"));
    repo.write("c.txt", "c\n").commit("main work");
    UiDriver ui;
    openIn(ui, repo);

    ui.click(QStringLiteral("merge-branch"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("merge-dialog")), nullptr);
    ui.click(QStringLiteral("confirm-merge"));
    ui.waitIdle();
    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
    // The feature branch's file must now be in main's working tree.
    EXPECT_TRUE(repo.exists(QStringLiteral("b.txt")));
    EXPECT_EQ(repo.git({"rev-list", "--count", "--merges", "HEAD"}).trimmed(), QStringLiteral("1"));
}

TEST(MergeFlow, OnlyTheCurrentLocalBranchGivesTheStatusAndNoDialog)
{
    // Only main exists locally, so the click must refuse with a status and open no dialog.
    RepoWithOrigin remote; // "origin/main" exists, but it is remote
    UiDriver ui;
    openIn(ui, *remote.repo);
    ui.click(QStringLiteral("merge-branch"));
    // One pass over events suffices because no dialog is expected; waiting for one would only time
    // out.
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.dialog(), nullptr);
    EXPECT_TRUE(ui.state().statusIsError());
    EXPECT_EQ(ui.state().statusMessage(), QStringLiteral("thereIsNoOtherLocalBranchToMerge"));
}

TEST(DeleteBranchFlow, AnUnmergedBranchIsRefusedByGitAndNothingIsRecorded)
{
    TempRepo repo;
    // topic holds a commit main lacks, so git's own delete refuses it.
    repo.write("a.txt", "a\n").commit("first").checkoutNew(QStringLiteral("topic"));
    repo.write("t.txt", "t\n").commit("unmerged work").checkout(QStringLiteral("main"));
    UiDriver ui;
    openIn(ui, repo);

    ui.click(QStringLiteral("delete-branch-topic"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("delete-branch-dialog")), nullptr);
    ui.click(QStringLiteral("confirm-action"));
    ui.waitIdle();
    EXPECT_TRUE(ui.state().statusIsError());
    EXPECT_TRUE(ui.state().statusMessage().contains(QStringLiteral("not fully merged")))
        << ui.state().statusMessage().toStdString();
    // A refused delete must leave no record and keep topic's ref.
    EXPECT_TRUE(ui.state().deletedBranches().isEmpty());
    EXPECT_FALSE(repo.rev(QStringLiteral("topic")).isEmpty());
}

TEST(DeleteBranchFlow, AMergedBranchIsRecordedOnceAndMarkedInTheGraph)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first").checkoutNew(QStringLiteral("done-work"));
    repo.write("d.txt", "d\n").commit("finished work");
    // The branch tip is captured before the merge; it is the hash the deletion must record.
    const QString head = repo.head();
    repo.checkout(QStringLiteral("main"));
    // --no-ff makes a merge commit, so done-work's tip stays a separate commit in main's history.
    repo.git({"merge", "-q", "--no-ff", "--no-edit", "done-work"});
    UiDriver ui;
    openIn(ui, repo);

    ui.click(QStringLiteral("delete-branch-done-work"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("delete-branch-dialog")), nullptr);
    ui.click(QStringLiteral("confirm-action"));
    ui.waitIdle();
    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
    EXPECT_EQ(ui.state().statusMessage(), QStringLiteral("branchDeletedEventAddedToTheGraph"));
    ASSERT_EQ(ui.state().deletedBranches().size(), 1);
    const DeletedBranchEvent event = ui.state().deletedBranches().first();
    EXPECT_EQ(event.branch, QStringLiteral("done-work"));
    EXPECT_EQ(event.hash, head);
    // The recorded repository is the canonical path, so symlinked temp paths still compare equal.
    EXPECT_EQ(event.repository, QDir(repo.path()).canonicalPath());
    // The recorded hash must also be saved in the settings file.
    EXPECT_TRUE(readFile(ui.settingsFolder() + "/settings.json").contains(head.toUtf8()));

    ui.click(QStringLiteral("open-graph"));
    // The wait's result chooses between fetching the graph view and null.
    auto *view = ui.waitFor([&] { return ui.find<BranchGraphView>(QStringLiteral("branch-graph")) != nullptr; })
        ? ui.find<BranchGraphView>(QStringLiteral("branch-graph"))
        : nullptr;
    ASSERT_NE(view, nullptr);
    // The deleted branch's tip must still be a row in the graph so its tag can be shown.
    const int row = view->timeline().rowOf(head);
    ASSERT_GE(row, 0);
    const auto colors = GraphColors::fromTheme(Theme::current());
    QStringList tags;
    for (const GraphTag &tag : view->timeline().details(row, colors).tags)
        tags << tag.text;
    EXPECT_TRUE(tags.contains(QStringLiteral("Deleted: done-work"))) << tags.join(", ").toStdString();
}

TEST(TagFlow, BlankNameIsRefusedAndBlankDescriptionUsesTheName)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    UiDriver ui;
    openIn(ui, repo);

    ui.click(QStringLiteral("create-tag"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("create-tag-dialog")), nullptr);
    // A name of spaces only counts as blank: the dialog stays open with the hint.
    ui.type(QStringLiteral("tag-name"), QStringLiteral("   "));
    ui.click(QStringLiteral("confirm-create-tag"));
    EXPECT_NE(ui.find(QStringLiteral("create-tag-dialog")), nullptr);
    EXPECT_EQ(labelText(ui, QStringLiteral("tag-name-error")), QStringLiteral("Enter a version, for example v1.0.0"));

    // Surrounding spaces are trimmed, so the tag is created as v1.2.0.
    ui.type(QStringLiteral("tag-name"), QStringLiteral(" v1.2.0 "));
    QTest::keyClick(ui.find<QLineEdit>(QStringLiteral("tag-name")), Qt::Key_Return);
    ui.waitIdle();
    EXPECT_EQ(repo.git({"tag", "--list"}).trimmed(), QStringLiteral("v1.2.0"));
    // With no description given, the tag's message is its name.
    EXPECT_EQ(repo.git({"tag", "-l", "--format=%(contents:subject)", "v1.2.0"}).trimmed(), QStringLiteral("v1.2.0"));
    EXPECT_EQ(ui.state().repository()->tags.size(), 1);
}

TEST(TagFlow, PublishingPreselectsOriginAndReachesTheRemote)
{
    RepoWithOrigin remote;
    TempRepo upstream(TempRepo::Kind::Bare);
    // A second remote makes the choice real: origin must still be preselected.
    remote.repo->addRemote(QStringLiteral("upstream"), upstream);
    remote.repo->tag(QStringLiteral("v2.0.0"), QStringLiteral("Second"));
    UiDriver ui;
    openIn(ui, *remote.repo);
    ASSERT_EQ(ui.state().repository()->remoteNames.size(), 2);

    ui.click(QStringLiteral("push-tag"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("publish-tag-dialog")), nullptr);
    EXPECT_EQ(ui.find<QComboBox>(QStringLiteral("tag-remote"))->currentText(), QStringLiteral("origin"));
    ui.click(QStringLiteral("confirm-push-tag"));
    ui.waitIdle();
    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
    EXPECT_FALSE(runGit(remote.bare.path(), {"rev-parse", "--verify", "refs/tags/v2.0.0"}).out.isEmpty());
    // The tag reaches origin only; the other remote does not know it, so rev-parse fails there.
    EXPECT_NE(runGit(upstream.path(), {"rev-parse", "--verify", "refs/tags/v2.0.0"}).exitCode, 0);
}

TEST(TagFlow, ANameThatLooksLikeAnOptionNeverReachesGit)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    UiDriver ui;
    openIn(ui, repo);
    ui.click(QStringLiteral("create-tag"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("create-tag-dialog")), nullptr);
    // A name starting with dashes must be refused before git runs: the error quotes it and no tag
    // exists.
    ui.type(QStringLiteral("tag-name"), QStringLiteral("--delete"));
    ui.click(QStringLiteral("confirm-create-tag"));
    ui.waitIdle();
    EXPECT_TRUE(ui.state().statusIsError());
    EXPECT_TRUE(ui.state().statusMessage().contains(QStringLiteral("--delete")));
    EXPECT_TRUE(repo.git({"tag", "--list"}).trimmed().isEmpty());
}

TEST(PushFlow, KeepAsIsLeavesTheRejectionAsTheError)
{
    RolledBack f;
    UiDriver ui;
    openIn(ui, *f.remote.repo);
    ui.click(QStringLiteral("push"));
    QDialog *offer = ui.waitForDialog(QStringLiteral("force-push-dialog"));
    ASSERT_NE(offer, nullptr);
    // Declining keeps the non-fast-forward rejection as the status and leaves the remote at its
    // previous head.
    ui.click(QStringLiteral("keep-as-is"));
    ui.waitIdle();
    EXPECT_TRUE(ui.state().statusIsError());
    EXPECT_TRUE(AppState::isNonFastForwardError(ui.state().statusMessage()));
    EXPECT_EQ(runGit(f.remote.bare.path(), {"rev-parse", "main"}).out.trimmed(), f.remoteHead);
}

TEST(PushFlow, ConfirmingReplacesTheRemoteBranchWithLease)
{
    RolledBack f;
    UiDriver ui;
    openIn(ui, *f.remote.repo);
    ui.click(QStringLiteral("push"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("force-push-dialog")), nullptr);
    // Confirming must replace the remote main with the local head.
    ui.click(QStringLiteral("confirm-action"));
    ui.waitIdle();
    EXPECT_FALSE(ui.state().statusIsError()) << ui.state().statusMessage().toStdString();
    EXPECT_EQ(ui.state().statusMessage(), QStringLiteral("rollbackPushedToTheRemoteBranch"));
    EXPECT_EQ(runGit(f.remote.bare.path(), {"rev-parse", "main"}).out.trimmed(), f.remote.repo->head());
}

TEST(PushFlow, ARejectionWithoutFastForwardOffersNothing)
{
    RepoWithOrigin remote;
    // A hook that refuses every push: "rejected", but not a fast-forward issue.
    QFile hook(remote.bare.file(QStringLiteral("hooks/pre-receive")));
    ASSERT_TRUE(hook.open(QIODevice::WriteOnly));
    hook.write("#!/bin/sh\necho refused by policy >&2\nexit 1\n");
    hook.close();
    // Git runs the hook only when it is executable, so the owner's execute bit is added.
    hook.setPermissions(hook.permissions() | QFileDevice::ExeOwner);
    remote.repo->write("n.txt", "n\n").commit("new");
    UiDriver ui;
    openIn(ui, *remote.repo);
    ui.click(QStringLiteral("push"));
    ui.waitIdle();
    // This rejection is not about fast-forwarding, so no force push is offered.
    EXPECT_EQ(ui.dialog(), nullptr);
    EXPECT_TRUE(ui.state().statusIsError());
    EXPECT_TRUE(ui.state().statusMessage().contains(QStringLiteral("rejected")));
}

TEST(StashFlow, SaveAndRestoreThroughTheDashboard)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    repo.write("a.txt", "edited\n");
    UiDriver ui;
    openIn(ui, repo);

    ui.click(QStringLiteral("stash"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("stash-dialog")), nullptr);
    // The stash dialog is allowed to finish loading before Save is clicked.
    ui.waitIdle();
    ui.click(QStringLiteral("stash-save"));
    ui.waitIdle();
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("stash-entry")) != nullptr; }));
    EXPECT_TRUE(ui.state().repository()->clean);
    // The stash is saved on main with the default message, and the working tree is clean.
    EXPECT_EQ(repo.git({"stash", "list", "--format=%gs"}).trimmed(), QStringLiteral("On main: Corvane stash"));

    ui.click(QStringLiteral("stash-apply"));
    ui.waitIdle();
    // Applying brings the edit back, so the tree is no longer clean.
    EXPECT_EQ(repo.read(QStringLiteral("a.txt")), QByteArray("edited\n"));
    EXPECT_FALSE(ui.state().repository()->clean);
}
