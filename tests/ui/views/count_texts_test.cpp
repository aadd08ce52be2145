#include "core/localization/localization.h"
#include "support/qt_printers.h"
#include "ui/views/dashboard.h"
#include "ui/views/sidebar.h"
#include "ui/views/view_fixtures.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// A repository with this many local branches, changed files and tags beyond
// the twelve the dashboard shows as chips.
std::shared_ptr<RepositorySnapshot> counted(int branches, int changes, int hiddenTags)
{
    auto repo = demoSnapshot();
    repo->branches.clear();
    for (int i = 0; i < branches; ++i)
        repo->branches.append({QStringLiteral("branch-%1").arg(i), i == 0, false, std::nullopt});
    repo->changes.clear();
    for (int i = 0; i < changes; ++i)
        repo->changes.append(change(QStringLiteral("file-%1.txt").arg(i), QStringLiteral(" M")));
    repo->clean = changes == 0;
    repo->tags.clear();
    for (int i = 0; i < 12 + hiddenTags; ++i)
        repo->tags.append({QStringLiteral("v%1").arg(i), QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'))});
    return repo;
}

// The process language for one test, back to Russian afterwards.
struct LanguageScope {
    explicit LanguageScope(Language language)
    {
        AppLanguage::setProcessFlags(language == Language::English, language == Language::Ukrainian);
    }
    ~LanguageScope() { AppLanguage::setProcessFlags(false, false); }
};

} // namespace

// Counts before nouns take each language's plural form, on the sidebar's
// project summary and on the dashboard's working tree and tag cards.
TEST(CountTexts, SidebarAndDashboardUseEachLanguagesPluralForms)
{
    struct Case {
        Language language;
        int branches;
        int changes;
        int hiddenTags;
        const char *sidebar;
        const char *workingTree;
        const char *moreTags;
    };
    const Case cases[] = {
        {Language::Russian, 1, 500, 1, "1 ветка  ·  500 изменений", "500 файлов изменено", "И ещё 1 тег"},
        {Language::Russian, 2, 1, 3, "2 ветки  ·  1 изменение", "1 файл изменён", "И ещё 3 тега"},
        {Language::Russian, 21, 12, 11, "21 ветка  ·  12 изменений", "12 файлов изменено", "И ещё 11 тегов"},
        {Language::Russian, 5, 22, 21, "5 веток  ·  22 изменения", "22 файла изменено", "И ещё 21 тег"},
        {Language::Ukrainian, 1, 3, 1, "1 гілка · 3 зміни", "Змінено файлів: 3", "І ще тегів: 1"},
        {Language::Ukrainian, 14, 21, 2, "14 гілок · 21 зміна", "Змінено файлів: 21", "І ще тегів: 2"},
        {Language::English, 1, 1, 1, "1 branch · 1 change", "1 file changed", "And 1 more tag"},
        {Language::English, 2, 21, 5, "2 branches · 21 changes", "21 files changed", "And 5 more tags"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sidebar);
        const LanguageScope language(c.language);
        const auto repo = counted(c.branches, c.changes, c.hiddenTags);

        Sidebar sidebar;
        SidebarInputs sidebarInputs;
        sidebarInputs.snapshot = repo;
        sidebar.resize(Sidebar::kWidth, 800);
        sidebar.setInputs(sidebarInputs);
        sidebar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
        QStringList log;
        Dashboard dashboard;
        dashboard.resize(1200, 900);
        dashboard.setInputs(wiredInputs(repo, &log));
        dashboard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dashboard));
        settle();

        const auto *counts = child<QLabel>(sidebar, QStringLiteral("project-counts"));
        const auto *workingTree = child<QLabel>(dashboard, QStringLiteral("summary-working-tree-value"));
        const auto *moreTags = child<QLabel>(dashboard, QStringLiteral("more-tags"));
        ASSERT_TRUE(counts && workingTree && moreTags);
        EXPECT_EQ(counts->text(), QString::fromUtf8(c.sidebar));
        EXPECT_EQ(workingTree->text(), QString::fromUtf8(c.workingTree));
        EXPECT_EQ(moreTags->text(), QString::fromUtf8(c.moreTags));
    }
}
