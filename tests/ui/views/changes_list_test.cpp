#include "ui/views/changes_list.h"

#include "support/qt_printers.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/views/view_fixtures.h"
#include "ui/views/view_test_support.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::change;

namespace {

// A staged file, an unstaged one and a conflict, shown in a real window.
struct ListFixture {
    ChangesList list;
    QStringList log;
    QList<GitChange> changes {change(QStringLiteral("staged.cpp"), QStringLiteral("M ")),
        change(QStringLiteral("edited.cpp"), QStringLiteral(" M")),
        change(QStringLiteral("both.cpp"), QStringLiteral("UU"))};

    explicit ListFixture(bool busy = false)
    {
        list.resize(500, list.height());
        setInputs(changes, busy);
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    void setInputs(const QList<GitChange> &list_, bool busy)
    {
        list.setInputs({list_, busy,
            [this](const GitChange &c, bool stage) {
                log << QStringLiteral("toggle:%1:%2").arg(c.path, stage ? "stage" : "unstage");
            },
            [this](const GitChange &c) { log << QStringLiteral("diff:") + c.path; }});
    }

    QRect item(int row) const { return list.visualRect(list.model()->index(row, 0)); }
    QPoint checkbox(int row) const { return ChangesDelegate::checkboxRect(item(row)).center(); }
    QPoint rowArea(int row) const { return ChangesDelegate::rowRect(item(row)).center(); }
    void click(const QPoint &at) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at); }
};

QList<GitChange> manyChanges(int count, const QString &status)
{
    QList<GitChange> changes;
    changes.reserve(count);
    for (int i = 0; i < count; ++i)
        changes.append(change(QStringLiteral("src/module%1/file%2.cpp").arg(i / 100).arg(i), status));
    return changes;
}

} // namespace

TEST(ChangesList, CheckboxTogglesToTheOppositeOfStagedAndRowOpensTheDiff)
{
    ListFixture f;
    f.click(f.checkbox(0));
    f.click(f.checkbox(1));
    f.click(f.rowArea(1));
    f.click(f.rowArea(2));
    EXPECT_EQ(f.log,
        (QStringList {"toggle:staged.cpp:unstage", "toggle:edited.cpp:stage", "diff:edited.cpp", "diff:both.cpp"}));
}

TEST(ChangesList, KeyboardSpaceTogglesAndEnterOpensTheCurrentRow)
{
    ListFixture f;
    f.list.setFocus();
    f.list.setCurrentIndex(f.list.model()->index(1, 0));
    QTest::keyClick(&f.list, Qt::Key_Space);
    QTest::keyClick(&f.list, Qt::Key_Return);
    QTest::keyClick(&f.list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(f.log, (QStringList {"toggle:edited.cpp:stage", "diff:edited.cpp", "diff:edited.cpp"}));
}

TEST(ChangesList, EverythingIsInertWhileBusy)
{
    ListFixture f(true);
    f.click(f.checkbox(0));
    f.click(f.rowArea(0));
    f.list.setCurrentIndex(f.list.model()->index(0, 0));
    QTest::keyClick(&f.list, Qt::Key_Space);
    QTest::keyClick(&f.list, Qt::Key_Return);
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_FALSE(f.list.model()->flags(f.list.model()->index(0, 0)) & Qt::ItemIsEnabled);

    // Clearing the busy flag makes the same rows live again.
    f.setInputs(f.changes, false);
    f.click(f.checkbox(0));
    EXPECT_EQ(f.log, QStringList {"toggle:staged.cpp:unstage"});
}

TEST(ChangesList, RowsDescribeThemselvesToTooltipsAndAssistiveTechnology)
{
    ListFixture f;
    const QAbstractItemModel *model = f.list.model();
    struct Row {
        int row;
        QString label;
        QString checkboxTip;
        QString status;
        Qt::CheckState checked;
    };
    const Row rows[] = {
        {0, uiText("viewFileDiff") + ": staged.cpp", uiText("includeFileInCommit"), "M", Qt::Checked},
        {1, uiText("viewFileDiff") + ": edited.cpp", uiText("includeFileInCommit"), "M", Qt::Unchecked},
        {2, uiText("resolveConflict") + ": both.cpp", uiText("resolveConflict"), uiText("conflict"), Qt::Unchecked},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.row);
        const QModelIndex index = model->index(r.row, 0);
        EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), r.label);
        EXPECT_EQ(index.data(Qt::AccessibleDescriptionRole).toString(),
            uiText("stageFileLabel") + ": " + index.data(Qt::DisplayRole).toString());
        EXPECT_EQ(index.data(ChangesModel::CheckboxToolTipRole).toString(), r.checkboxTip);
        EXPECT_EQ(index.data(ChangesModel::StatusTextRole).toString(), r.status);
        EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), r.checked);
    }
}

TEST(ChangesList, AnUntrackedFileSaysNewInsteadOfGitsMarks)
{
    corvane::test::EnglishTexts english;
    ListFixture f;
    f.setInputs({change(QStringLiteral("fresh.txt"), QStringLiteral("??")),
                    change(QStringLiteral("added.txt"), QStringLiteral("A "))},
        false);
    const QAbstractItemModel *model = f.list.model();
    EXPECT_EQ(model->index(0, 0).data(ChangesModel::StatusTextRole).toString(), QStringLiteral("new"));
    EXPECT_EQ(model->index(1, 0).data(ChangesModel::StatusTextRole).toString(), QStringLiteral("A"));
}

TEST(ChangesList, HeightFollowsTheRowCountBetween48And420)
{
    struct Case {
        int changes;
        double scale;
        int height;
    };
    const Case cases[] = {{0, 1.0, 48}, {1, 1.0, 48}, {3, 1.0, 144}, {20, 1.0, 420}, {5, 1.5, 360}, {1, 0.5, 48}};
    ChangesList list;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.changes << " changes at scale " << c.scale);
        setTextScaleFactor(c.scale);
        list.setInputs({manyChanges(c.changes, " M"), false, {}, {}});
        EXPECT_EQ(list.height(), c.height);
    }
    setTextScaleFactor(1.0);
}

TEST(ChangesList, TheScrollBarShowsOnlyWhenTheChangesDoNotFit)
{
    for (const int count : {2, 200}) {
        SCOPED_TRACE(count);
        ChangesList list;
        list.resize(600, 420);
        list.setInputs({manyChanges(count, " M"), false, {}, {}});
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        EXPECT_EQ(list.verticalScrollBar()->isVisible(), count == 200);
    }
}

TEST(ChangesList, AHundredThousandChangesUpdateWithoutLosingTheScrollPosition)
{
    ChangesList list;
    list.resize(600, 420);
    list.setInputs({manyChanges(100000, " M"), false, {}, {}});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QScrollBar *bar = list.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 48 * 99000);
    bar->setValue(48 * 50000);
    const int scrolled = bar->value();
    list.setCurrentIndex(list.model()->index(50002, 0));

    // Same paths, everything staged now, then busy: only the rows refresh.
    list.setInputs({manyChanges(100000, "M "), false, {}, {}});
    list.setInputs({manyChanges(100000, "M "), true, {}, {}});
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(list.currentIndex().row(), 50002);
    EXPECT_EQ(list.model()->index(50002, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // A file gone after a commit: new rows, but the view stays where it was.
    list.setInputs({manyChanges(99999, "M "), false, {}, {}});
    QApplication::processEvents();
    EXPECT_EQ(list.model()->rowCount(), 99999);
    EXPECT_EQ(bar->value(), scrolled);
    const QModelIndex top = list.indexAt(QPoint(10, 10));
    EXPECT_NEAR(top.row(), 50000, 1);
}
