// A refused push offers the guarded force push only when the remote branch
// holds commits this clone lacks, in whatever language git speaks.
#include "core/git/branches.h"
#include "core/git/git_service.h"
#include "git_languages.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// What git printed on standard error (GitResult::message trims it), taken
// from real runs: English and Russian from git 2.39, Ukrainian as git's
// Ukrainian catalogue words it (git 2.39 has none and speaks English).
struct Case {
    // This label is printed when the case fails.
    const char *what;
    // The error text is fed straight to the classifier.
    const char *text;
    // It tells whether the guarded force push should be offered.
    bool nonFastForward;
};

// True cases carry git's "! [rejected]" line with "fetch first" or "non-fast-forward", in long or
// porcelain form. False cases cover stale leases, hook refusals, a marker a hook printed after
// "remote:", an existing tag, git's words without its marker, and network failures.
const Case kCases[] = {
    {"English, remote has new commits",
        "To ../remote.git\n"
        " ! [rejected]        main -> main (fetch first)\n"
        "error: failed to push some refs to '../remote.git'\n"
        "hint: Updates were rejected because the remote contains work that you do\n"
        "hint: not have locally. This is usually caused by another repository pushing\n"
        "hint: to the same ref. You may want to first integrate the remote changes\n"
        "hint: (e.g., 'git pull ...') before pushing again.\n"
        "hint: See the 'Note about fast-forwards' in 'git push --help' for details.",
        true},
    {"English, branch behind its remote",
        "To ../remote.git\n"
        " ! [rejected]        main -> main (non-fast-forward)\n"
        "error: failed to push some refs to '../remote.git'\n"
        "hint: Updates were rejected because the tip of your current branch is behind\n"
        "hint: its remote counterpart. Integrate the remote changes (e.g.\n"
        "hint: 'git pull ...') before pushing again.\n"
        "hint: See the 'Note about fast-forwards' in 'git push --help' for details.",
        true},
    {"Russian, remote has new commits",
        "To ../remote.git\n"
        " ! [rejected]        main -> main (fetch first)\n"
        "error: не удалось отправить некоторые ссылки в «../remote.git»\n"
        "подсказка: Обновления были отклонены, так как внешний репозиторий содержит\n"
        "подсказка: изменения, которых у вас нет в вашем локальном репозитории.\n"
        "подсказка: Обычно, это связанно с тем, что кто-то уже отправил изменения в \n"
        "подсказка: то же место. Перед повторной отправкой ваших изменений, вам нужно\n"
        "подсказка: забрать и слить изменения из внешнего репозитория себе\n"
        "подсказка: (например, с помощью «git pull ...»).\n"
        "подсказка: Для дополнительной информации, смотрите «Заметку о быстрой перемотке»\n"
        "подсказка: в «git push --help».",
        true},
    {"Russian, branch behind its remote",
        "To ../remote.git\n"
        " ! [rejected]        main -> main (non-fast-forward)\n"
        "error: не удалось отправить некоторые ссылки в «../remote.git»\n"
        "подсказка: Обновления были отклонены, так как верхушка текущей ветки\n"
        "подсказка: позади ее внешней части. Заберите и слейте внешние изменения \n"
        "подсказка: (например, с помощью «git pull ...») перед повторной попыткой отправки\n"
        "подсказка: изменений.\n"
        "подсказка: Для дополнительной информации, смотрите «Заметку о быстрой перемотке»\n"
        "подсказка: в «git push --help».",
        true},
    {"Ukrainian, remote has new commits",
        "To ../remote.git\n"
        " ! [rejected]        main -> main (fetch first)\n"
        "помилка: не вдалося надіслати деякі посилання до \"../remote.git\"\n"
        "підказка: Оновлення були відхилені, оскільки у віддаленому сховищі міститься робота, якої\n"
        "підказка: немає локально. Зазвичай це стається, коли інше сховище надсилає\n"
        "підказка: до того самого посилання. Якщо ви хочете інтегрувати віддалені зміни,\n"
        "підказка: скористайтесь командою \"git pull\" перед повторним надсиланням.\n"
        "підказка: Докладні відомості наведено у розділі \"Зауваження щодо перемотування вперед\" команди \"git "
        "push --help\".",
        true},
    {"Ukrainian, branch behind its remote",
        "To ../remote.git\n"
        " ! [rejected]        main -> main (non-fast-forward)\n"
        "помилка: не вдалося надіслати деякі посилання до \"../remote.git\"\n"
        "підказка: Оновлення були відхилені, оскільки верхівка вашої поточної гілки знаходиться позаду\n"
        "підказка: її віддаленого аналога. Якщо ви хочете інтегрувати віддалені зміни,\n"
        "підказка: скористайтесь командою \"git pull\" перед повторним надсиланням.",
        true},
    {"porcelain status line",
        "To ../remote.git\n!\trefs/heads/main:refs/heads/main\t[rejected] (non-fast-forward)\nDone", true},
    // A guarded force push that lost its lease must not be offered again.
    {"English, lease no longer holds",
        "To ../remote.git\n"
        " ! [rejected]        main -> main (stale info)\n"
        "error: failed to push some refs to '../remote.git'",
        false},
    {"Russian, lease no longer holds",
        "To ../remote.git\n"
        " ! [rejected]        main -> main (stale info)\n"
        "error: не удалось отправить некоторые ссылки в «../remote.git»",
        false},
    {"English, refused by a hook",
        "remote: refused by policy        \n"
        "To ../remote.git\n"
        " ! [remote rejected] main -> main (pre-receive hook declined)\n"
        "error: failed to push some refs to '../remote.git'",
        false},
    {"Russian, refused by a hook",
        "remote: refused by policy        \n"
        "To ../remote.git\n"
        " ! [remote rejected] main -> main (pre-receive hook declined)\n"
        "error: не удалось отправить некоторые ссылки в «../remote.git»",
        false},
    {"a hook printing the marker itself",
        "remote:  ! [rejected]        main -> main (fetch first)\n"
        "To ../remote.git\n"
        " ! [remote rejected] main -> main (pre-receive hook declined)",
        false},
    {"an existing tag", " ! [rejected]        v1.0 -> v1.0 (already exists)", false},
    {"English words without git's marker",
        "error: failed to push some refs: non-fast-forward, updates were rejected (fetch first)", false},
    {"no network", "fatal: unable to access 'https://example.com/r.git/': Could not resolve host: example.com", false},
};

// A clone whose push the remote refuses: the remote got a commit from
// another clone, and this clone has one of its own.
struct Diverged {
    // This is the remote both clones push to.
    TempRepo bare {TempRepo::Kind::Bare};
    TempRepo repo;
    Diverged()
    {
        // The -u push sets the upstream, so later bare push and fetch calls need no arguments.
        repo.write("a.txt", "base\n").commit("base").addRemote("origin", bare);
        repo.git({"push", "-q", "-u", "origin", "main"});
        // Another clone pushes a commit, then this clone commits its own, so the two histories
        // diverge.
        auto other = cloneOf(bare);
        other->write("b.txt", "theirs\n").commit("theirs");
        other->git({"push", "-q"});
        repo.write("a.txt", "mine\n").commit("mine");
    }
};

// Real pushes run in the given language's environment, so the classifier sees git's translated
// output.
void expectOfferedOnlyWhenBehind(const GitLanguage &language)
{
    Diverged f;
    auto service = makeService();
    service->setEnvironment(environmentIn(language));

    // Before a fetch git says "fetch first", after it "non-fast-forward".
    const GitResult unfetched = await(service->push(f.repo.path()));
    EXPECT_NE(unfetched.exitCode, 0);
    EXPECT_TRUE(GitService::isNonFastForwardRejection(unfetched.message())) << unfetched.message().toStdString();
    // After the fetch the remote commit is known, so git gives the "non-fast-forward" reason
    // instead.
    f.repo.git({"fetch", "-q"});
    const GitResult behind = await(service->push(f.repo.path()));
    EXPECT_NE(behind.exitCode, 0);
    EXPECT_TRUE(GitService::isNonFastForwardRejection(behind.message())) << behind.message().toStdString();

    // The lease of the guarded force push then fails only if the remote moved.
    auto other = cloneOf(f.bare);
    other->write("c.txt", "more\n").commit("more");
    other->git({"push", "-q"});
    const GitResult stale = await(service->forcePushWithLease(f.repo.path()));
    EXPECT_NE(stale.exitCode, 0);
    EXPECT_FALSE(GitService::isNonFastForwardRejection(stale.message())) << stale.message().toStdString();

    // A hook that refuses everything is no case for a forced push.
    QFile hook(f.bare.file(QStringLiteral("hooks/pre-receive")));
    ASSERT_TRUE(hook.open(QIODevice::WriteOnly));
    hook.write("#!/bin/sh\necho refused by policy >&2\nexit 1\n");
    hook.close();
    // git runs the hook only if it is executable.
    hook.setPermissions(hook.permissions() | QFileDevice::ExeOwner);
    f.repo.git({"fetch", "-q"});
    // Merging origin/main makes the next push a fast-forward, so the only thing left to refuse it
    // is the hook.
    f.repo.git({"merge", "-q", "--no-edit", "origin/main"});
    const GitResult refused = await(service->push(f.repo.path()));
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_FALSE(GitService::isNonFastForwardRejection(refused.message())) << refused.message().toStdString();
}

} // namespace

// This is a text-only check of the classifier in branches; the real pushes above use the one in
// GitService.
TEST(PushRejection, GitsOwnOutputInEveryLanguage)
{
    for (const Case &c : kCases)
        EXPECT_EQ(branches::isNonFastForwardRejection(QString::fromUtf8(c.text)), c.nonFastForward) << c.what;
}

TEST(PushRejection, RealPushesInEnglish)
{
    expectOfferedOnlyWhenBehind(kEnglish);
}

TEST(PushRejection, RealPushesInRussianKeepGitsRussianMessage)
{
    // The test is skipped when the system lacks a Russian locale for git to speak in.
    CORVANE_SKIP_WITHOUT_LOCALE(kRussian);
    expectOfferedOnlyWhenBehind(kRussian);

    // Corvane shows git's messages as git wrote them: in the user's language.
    Diverged f;
    auto service = makeService();
    service->setEnvironment(environmentIn(kRussian));
    const GitResult rejected = await(service->push(f.repo.path()));
    // The message must keep git's Russian words rather than being switched to English.
    EXPECT_TRUE(rejected.message().contains(QStringLiteral("не удалось отправить")))
        << rejected.message().toStdString();
}

TEST(PushRejection, RealPushesInUkrainian)
{
    CORVANE_SKIP_WITHOUT_LOCALE(kUkrainian);
    expectOfferedOnlyWhenBehind(kUkrainian);
}
