// The notes window: what it keeps in the root state's memory.

#include "workspace_fixture.h"

#include <QPlainTextEdit>

using namespace corvane;
using namespace corvane::test;

TEST(NotesWindow, TextOutlivesTheWindowAndTheRepository)
{
    WorkspaceFixture f;
    f.state()->open(QStringLiteral("notes"));
    TilingWindowFrame *frame = f.waitFrame(QStringLiteral("notes"));
    ASSERT_NE(frame, nullptr);
    auto *field = frame->findChild<QPlainTextEdit *>(QStringLiteral("notes-text"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("ask about the release"));

    // Another repository: a fresh workspace, the same note.
    TempRepo other;
    fillRepository(other);
    f.snapshot = std::make_shared<const RepositorySnapshot>(await(f.git->load(other.path())));
    f.push();
    frame = f.waitFrame(QStringLiteral("notes"));
    ASSERT_NE(frame, nullptr);
    field = frame->findChild<QPlainTextEdit *>(QStringLiteral("notes-text"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("ask about the release"));

    // Discarded after closing: a new notes window starts empty.
    QTest::mouseClick(frame->findChild<QAbstractButton *>(QStringLiteral("window-close")), Qt::LeftButton);
    f.state()->clearClosedScratchpads();
    WorkspaceFixture::answer(WorkspaceFixture::confirmation(), true);
    f.state()->open(QStringLiteral("notes"));
    frame = f.waitFrame(QStringLiteral("notes"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->findChild<QPlainTextEdit *>(QStringLiteral("notes-text"))->toPlainText().isEmpty());
}
