/*
 * Checks the offer made when a push is rejected because the remote branch moved ahead, using the
 * RolledBack setup and scripted askToProceed answers. Declining keeps the rejection as a
 * non-fast-forward error; accepting pushes with --force-with-lease. A whileAsking hook moves the
 * remote while the offer is open, and the lease then refuses.
 */
#include "flow_fixture.h"

using namespace corvane;
using namespace corvane::test;

TEST(PushFlow, ARejectedPushOffersToReplaceTheRemoteHistoryWithLease)
{
    struct Case {
        const char *label;
        bool replace;
    };
    // A fresh setup and fixture for each case, so the first case's push cannot affect the second.
    for (const Case &c : {Case {"kept", false}, Case {"replaced", true}}) {
        SCOPED_TRACE(c.label);
        RolledBack r;
        FlowFixture f;
        f.open(r.remote.repo->path());
        f.prompts.proceed = {c.replace};
        await(f.state->push());

        // Exactly one question, identified by its id after the colon.
        ASSERT_EQ(f.prompts.asked, QStringList {"askToProceed:force-push-dialog"});
        const ProceedQuestion &offer = f.prompts.proceedQuestions.first();
        EXPECT_EQ(offer.title, QStringLiteral("theRemoteBranchHasNewerCommits"));
        EXPECT_TRUE(offer.message.contains(QStringLiteral("«main»"))) << offer.message.toStdString();
        EXPECT_TRUE(offer.message.contains(QStringLiteral("--force-with-lease")));
        EXPECT_EQ(offer.confirm, QStringLiteral("replaceRemoteHistory"));
        if (c.replace) {
            EXPECT_EQ(f.state->statusMessage(), QStringLiteral("rollbackPushedToTheRemoteBranch"));
            // Replaced: the remote main now matches the local head.
            EXPECT_EQ(r.remoteMain(), r.remote.repo->head());
        } else {
            EXPECT_TRUE(f.state->statusIsError());
            EXPECT_TRUE(AppState::isNonFastForwardError(f.state->statusMessage()))
                << f.state->statusMessage().toStdString();
            // Kept: the remote main is still where it was before the push.
            EXPECT_EQ(r.remoteMain(), r.remoteHead);
        }
        EXPECT_FALSE(f.state->busy());
    }
}

TEST(PushFlow, TheLeaseRefusesWhenTheRemoteMovedWhileTheOfferWasOpen)
{
    RolledBack r;
    FlowFixture f;
    f.open(r.remote.repo->path());
    QString theirs;
    // Runs inside askToProceed, after the offer is shown and before its answer is returned.
    f.prompts.whileAsking = [&](const ProceedQuestion &) {
        auto other = cloneOf(r.remote.bare);
        other->write("theirs.txt", "t\n").commit("theirs");
        other->git({"push", "-q", "origin", "main"});
        theirs = other->head();
    };
    f.prompts.proceed = {true};
    await(f.state->push());
    // Confirms the hook really pushed before the forced push ran.
    ASSERT_FALSE(theirs.isEmpty());
    EXPECT_TRUE(f.state->statusIsError()) << f.state->statusMessage().toStdString();
    EXPECT_EQ(r.remoteMain(), theirs);
}
