// Window motion on screen.
//
// Target on the 2-core machine: one frame of a motion with ten windows
// moving at once (five sliding to a neighbour's place, five growing to
// twice their size) paints in under 4 ms, the whole canvas included.

#include "ui/common/theme.h"
#include "ui/tiling/window_motion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace corvane;

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A window with some text in it, as the pictures are taken of real content.
QWidget *textWindow(QWidget *parent, int index)
{
    auto *window = new QWidget(parent);
    window->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(window);
    column->addWidget(new QLabel(QStringLiteral("Window %1").arg(index), window));
    auto *text = new QPlainTextEdit(window);
    QString lines;
    for (int line = 0; line < 60; ++line)
        lines += QStringLiteral("line %1 of a window that moves across the canvas\n").arg(line);
    text->setPlainText(lines);
    column->addWidget(text, 1);
    return window;
}

struct MovingCanvas {
    QWidget host;
    detail::MotionLayer *layer;
    std::vector<QWidget *> windows;
    std::vector<detail::TilingWindowMotion *> motions;

    MovingCanvas()
    {
        Theme::apply(false);
        host.resize(1920, 1080);
        layer = new detail::MotionLayer(&host);
        layer->setGeometry(host.rect());
        // Five columns of two windows.
        const QSize size(384, 540);
        for (int i = 0; i < 10; ++i) {
            QWidget *window = textWindow(&host, i);
            window->setGeometry(QRect(QPoint((i / 2) * size.width(), (i % 2) * size.height()), size));
            windows.push_back(window);
            auto *motion = new detail::TilingWindowMotion(window);
            motion->setLayer(layer);
            motions.push_back(motion);
        }
        host.show();
        settle();
        quint64 generation = 1;
        for (int i = 0; i < 10; ++i) {
            const QRect now(windows[size_t(i)]->mapToGlobal(QPoint(0, 0)), windows[size_t(i)]->size());
            // Even ones come from the next column, odd ones from half their size.
            const QRect before = i % 2 == 0 ? now.translated(size.width(), 0) : QRect(now.topLeft(), now.size() / 2);
            motions[size_t(i)]->setGeneration(generation, before);
            motions[size_t(i)]->afterLayout();
        }
        layer->raise();
    }

    int moving() const
    {
        int count = 0;
        for (const auto *motion : motions)
            count += motion->running() ? 1 : 0;
        return count;
    }
};

void MotionFrameWithTenWindows(benchmark::State &state)
{
    MovingCanvas canvas;
    QImage image(canvas.host.size(), QImage::Format_ARGB32_Premultiplied);
    int frame = 0;
    qint64 longest = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        // Frames from the early, blurred part to the settled end.
        const double progress = 0.1 + 0.8 * ((frame++ % 9) / 8.0);
        for (auto *motion : canvas.motions)
            motion->seek(progress);
        QPainter painter(&image);
        canvas.host.render(&painter);
        if (frame > 1)
            longest = std::max(longest, clock.nsecsElapsed());
    }
    state.counters["windows_moving"] = canvas.moving();
    // The frames that first show the half blur also make it, two windows'
    // worth each (the first frame, which warms the caches up, left out).
    state.counters["longest_frame_ms"] = double(longest) / 1e6;
}
BENCHMARK(MotionFrameWithTenWindows)->Unit(benchmark::kMillisecond);

} // namespace
