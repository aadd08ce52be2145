// Dialogs reused inside tool windows.

#include "ui/common/dialog_parts.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/tiling/tool_surface.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace corvane;

TEST(ToolSurface, EmbeddingKeepsTheContentAndDropsTheFrame)
{
    auto *dialog = new KeyboardDialog;
    dialog->setTitle(QStringLiteral("Title"));
    auto *box = new PreferredSizeFrame(QSize(900, 700));
    auto *label = new QLabel(QStringLiteral("content"), box);
    new QVBoxLayout(box);
    box->layout()->addWidget(label);
    dialog->setContent(box);
    dialog->addAction(QStringLiteral("Close"), "text", [] {});
    // QPointer becomes null once the dialog is deleted, which is how the test later sees that the
    // surface has discarded the frame.
    QPointer<KeyboardDialog> frame(dialog);
    auto *extra = new QPushButton(QStringLiteral("Refresh"));

    QWidget window;
    window.resize(500, 600);
    // The surface is a child of window and is destroyed with it; the extra button is expected to
    // appear below the content.
    auto *surface = new ToolSurface(dialog, true, extra, &window);
    surface->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(surface->content(), label);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(extra->isVisible());
    // Compared in surface coordinates, so the button's top must be lower than the label's top.
    EXPECT_GT(extra->mapTo(surface, QPoint(0, 0)).y(), label->mapTo(surface, QPoint(0, 0)).y());
    // The content's left edge sits exactly kInset pixels from the surface's left edge.
    EXPECT_EQ(label->mapTo(surface, QPoint(0, 0)).x(), ToolSurface::kInset);
    // The dialog's frame (title, actions) is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 10000));
    EXPECT_FALSE(surface->scrolling());

    // Lower than the least height: the column keeps it and scrolls.
    surface->resize(500, ToolSurface::minimumColumnHeight() - 100);
    // Checking 100 pixels on each side of minimumColumnHeight shows that scrolling follows the
    // surface height both ways.
    EXPECT_TRUE(surface->scrolling());
    surface->resize(500, ToolSurface::minimumColumnHeight() + 100);
    EXPECT_FALSE(surface->scrolling());
}

TEST(ToolSurface, WithoutContentItIsAnEmptyArea)
{
    auto *dialog = new KeyboardDialog;
    // No content was ever set on this dialog, so the surface has no content widget to take.
    ToolSurface surface(dialog, true);
    EXPECT_EQ(surface.content(), nullptr);
}
