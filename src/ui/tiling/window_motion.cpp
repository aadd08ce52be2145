#include "ui/tiling/window_motion.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane {

namespace tiling {

namespace {
bool animationsOn = true;
bool desktopReduced = false;
} // namespace

bool animationsEnabled()
{
    return animationsOn && !desktopReduced;
}

void setAnimationsEnabled(bool enabled)
{
    animationsOn = enabled;
}

void setDesktopReducedMotion(bool reduced)
{
    desktopReduced = reduced;
}

double easeOutCubic(double t)
{
    const double rest = 1 - std::clamp(t, 0.0, 1.0);
    return 1 - rest * rest * rest;
}

} // namespace tiling

namespace detail {

namespace {

QRectF lerp(const QRectF &from, const QRectF &to, double t)
{
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {mix(from.left(), to.left()), mix(from.top(), to.top()), mix(from.width(), to.width()),
        mix(from.height(), to.height())};
}

bool barelyMoved(const QRect &a, const QRect &b)
{
    const QPointF shift = QPointF(a.topLeft() - b.topLeft());
    return std::hypot(shift.x(), shift.y()) < tiling::kMotionThreshold
        && std::abs(a.width() - b.width()) < tiling::kMotionThreshold
        && std::abs(a.height() - b.height()) < tiling::kMotionThreshold;
}

// The side weight (of 256) of a three-tap kernel with the spread `sigma`.
// A blur this small (below a pixel) needs no wider kernel.
quint32 sideWeight(double sigma)
{
    return quint32(std::lround(std::min(sigma * sigma / 2, 1.0 / 3) * 256));
}

// A pixel spread over four 16-bit lanes of a 64-bit word (0xAARRGGBB becomes
// 0x00AA00RR00GG00BB): a lane holds a channel times a weight of up to 256
// without reaching its neighbour, so one multiplication weighs all four
// channels. Plain integer code, as fast at -O2 as at -O3: the motion start
// must not depend on the compiler vectorising a byte loop.
constexpr quint64 kLanes = 0x00FF00FF00FF00FFull;

quint64 spread(quint32 pixel)
{
    return (pixel & 0x00FF00FFu) | (quint64(pixel & 0xFF00FF00u) << 24);
}

quint32 gather(quint64 lanes)
{
    return quint32(lanes) | quint32(lanes >> 24);
}

// The three-tap mix of spread pixels, with the weights adding up to 256: a
// channel never spills into its neighbour, and a premultiplied colour never
// ends above its alpha (the same weights fall on both).
quint64 mix(quint64 before, quint64 middle, quint64 after, quint32 side)
{
    return (((before + after) * side + middle * (256 - 2 * side)) >> 8) & kLanes;
}

// A row mixed with its horizontal neighbours, spread; the edge pixels
// count their missing neighbour as themselves.
void blurRow(const quint32 *in, quint64 *out, int width, quint32 side)
{
    if (side == 0) {
        for (int x = 0; x < width; ++x)
            out[x] = spread(in[x]);
        return;
    }
    quint64 before = spread(in[0]);
    quint64 middle = before;
    for (int x = 0; x < width; ++x) {
        const quint64 after = x + 1 < width ? spread(in[x + 1]) : middle;
        out[x] = mix(before, middle, after, side);
        before = middle;
        middle = after;
    }
}

} // namespace

QImage blurredPicture(const QImage &sharp, double sigmaX, double sigmaY)
{
    // Both 32-bit layouts the window grab gives mix channel by channel as
    // they are: an opaque picture keeps its alpha at 255.
    const QImage source
        = sharp.format() == QImage::Format_RGB32 || sharp.format() == QImage::Format_ARGB32_Premultiplied
        ? sharp
        : sharp.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const quint32 sideX = sideWeight(sigmaX * source.devicePixelRatio());
    const quint32 sideY = sideWeight(sigmaY * source.devicePixelRatio());
    const int width = source.width();
    const int height = source.height();
    QImage target(source.size(), source.format());
    target.setDevicePixelRatio(source.devicePixelRatio());
    if (width == 0 || height == 0)
        return target;
    const auto row = [&source](int y) { return reinterpret_cast<const quint32 *>(source.constScanLine(y)); };
    // Rows blurred along x, three at a time (above, this, below), so the
    // picture is read once and written once.
    const size_t pixels = size_t(width);
    std::vector<quint64> rows(3 * pixels);
    quint64 *above = rows.data();
    quint64 *current = above + pixels;
    quint64 *below = current + pixels;
    blurRow(row(0), current, width, sideX);
    std::copy_n(current, pixels, above);
    for (int y = 0; y < height; ++y) {
        if (y + 1 < height)
            blurRow(row(y + 1), below, width, sideX);
        else
            std::copy_n(current, pixels, below);
        auto *out = reinterpret_cast<quint32 *>(target.scanLine(y));
        if (sideY == 0) {
            for (int x = 0; x < width; ++x)
                out[x] = gather(current[x]);
        } else {
            for (int x = 0; x < width; ++x)
                out[x] = gather(mix(above[x], current[x], below[x], sideY));
        }
        std::swap(above, current);
        std::swap(current, below);
    }
    return target;
}

namespace {

QPixmap blurred(const QImage &sharp, double sigmaX, double sigmaY)
{
    return QPixmap::fromImage(blurredPicture(sharp, sigmaX, sigmaY));
}

// The blur fades as the window settles: full, half, none (the picture's
// index by the share of the way still `left`).
int pictureIndex(double left)
{
    return left > 0.75 ? 2 : left > 0.25 ? 1 : 0;
}

constexpr int kHalfBlursPerFrame = 2;

} // namespace

// --- TilingWindowMotion ---------------------------------------------------------

TilingWindowMotion::TilingWindowMotion(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_controller(new QVariantAnimation(this))
{
    m_controller->setStartValue(0.0);
    m_controller->setEndValue(1.0);
    m_controller->setDuration(tiling::kAnimationMs);
    connect(m_controller, &QVariantAnimation::valueChanged, this, [this] { tick(); });
    connect(m_controller, &QVariantAnimation::finished, this, [this] { jump(); });
}

TilingWindowMotion::~TilingWindowMotion()
{
    m_controller->stop();
    if (m_layer)
        m_layer->remove(this);
}

void TilingWindowMotion::setLayer(MotionLayer *layer)
{
    m_layer = layer;
}

void TilingWindowMotion::setGeneration(quint64 generation, std::optional<QRect> initialRect)
{
    if (generation == m_generation)
        return;
    m_generation = generation;
    m_initialRect = initialRect;
    m_pending = initialRect.has_value();
    if (!m_pending)
        jump();
}

void TilingWindowMotion::afterLayout()
{
    if (!m_pending)
        return;
    m_pending = false;
    const std::optional<QRect> current = currentRect();
    if (!m_initialRect || !current || current->isEmpty() || !tiling::animationsEnabled()) {
        jump();
        return;
    }
    if (barelyMoved(*m_initialRect, *current))
        jump();
    else
        start(*m_initialRect, *current);
}

std::optional<QRect> TilingWindowMotion::currentRect() const
{
    if (!m_window || !m_window->isVisible())
        return std::nullopt;
    return QRect(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
}

bool TilingWindowMotion::running() const
{
    return m_controller->state() != QAbstractAnimation::Stopped && m_fromRect && m_toRect
        && tiling::animationsEnabled();
}

double TilingWindowMotion::progress() const
{
    if (m_controller->state() == QAbstractAnimation::Stopped)
        return 1;
    return std::clamp(double(m_controller->currentTime()) / m_controller->duration(), 0.0, 1.0);
}

void TilingWindowMotion::seek(double progress)
{
    if (m_controller->state() == QAbstractAnimation::Stopped)
        return;
    m_controller->pause();
    m_controller->setCurrentTime(int(std::lround(std::clamp(progress, 0.0, 1.0) * m_controller->duration())));
    tick();
}

QRectF TilingWindowMotion::drawnGlobal(const QRect &current) const
{
    const QRectF at = lerp(QRectF(*m_fromRect), QRectF(*m_toRect), tiling::easeOutCubic(progress()));
    // The window may have been carried along since (the chain scrolls):
    // the motion is relative to where it is laid out now.
    return at.translated(QPointF(current.topLeft() - m_toRect->topLeft()));
}

std::optional<QRect> TilingWindowMotion::visualRect() const
{
    const std::optional<QRect> current = currentRect();
    if (!current || !running())
        return current;
    return drawnGlobal(*current).toRect();
}

QRectF TilingWindowMotion::drawnRect() const
{
    const std::optional<QRect> current = currentRect();
    if (!current || !running() || !m_layer)
        return {};
    return drawnGlobal(*current).translated(-QPointF(m_layer->mapToGlobal(QPoint(0, 0))));
}

void TilingWindowMotion::paint(QPainter &painter) const
{
    const QRectF target = drawnRect();
    if (target.isEmpty())
        return;
    const QPixmap *picture = &m_pictures[pictureIndex(1 - progress())];
    if (picture->isNull()) // the half blur not made yet: the full one
        picture = &m_pictures[2];
    if (picture->isNull())
        return;
    const QSizeF natural = picture->deviceIndependentSize();
    if (std::abs(target.width() - natural.width()) < 0.5 && std::abs(target.height() - natural.height()) < 0.5)
        painter.drawPixmap(target.topLeft().toPoint(), *picture);
    else
        painter.drawPixmap(target, *picture, QRectF(picture->rect()));
}

void TilingWindowMotion::start(const QRect &from, const QRect &to)
{
    m_controller->stop();
    m_fromRect = from;
    m_toRect = to;
    // The picture is taken at the new size: that is what the window will
    // look like when it arrives.
    showWindow();
    const QPixmap sharp = m_window->grab();
    const QPointF travel = QRectF(from).center() - QRectF(to).center();
    const double sigmaX = tiling::kMotionBlurStrength
        * std::clamp(std::abs(travel.x()) / tiling::kMotionBlurScale, tiling::kMotionBlurMinFactor, 1.0);
    const double sigmaY = tiling::kMotionBlurStrength
        * std::clamp(std::abs(travel.y()) / tiling::kMotionBlurScale, tiling::kMotionBlurMinFactor, 1.0);
    // The half blur is shown only a few frames later and made then (see
    // the layer's paint), so the frame that starts the motion pays for one.
    m_pictures = {sharp, QPixmap(), blurred(sharp.toImage(), sigmaX, sigmaY)};
    m_halfBlur = {sigmaX / 2, sigmaY / 2};
    hideWindow();
    if (m_layer)
        m_layer->add(this);
    m_controller->start();
    tick();
}

bool TilingWindowMotion::makeHalfBlurIfDue()
{
    if (!m_pictures[1].isNull() || m_pictures[0].isNull() || pictureIndex(1 - progress()) != 1)
        return false;
    m_pictures[1] = blurred(m_pictures[0].toImage(), m_halfBlur.x(), m_halfBlur.y());
    return true;
}

void TilingWindowMotion::jump()
{
    m_controller->stop();
    m_fromRect.reset();
    m_toRect.reset();
    m_pictures = {};
    showWindow();
    if (m_layer) {
        m_layer->update(m_lastDrawn);
        m_layer->remove(this);
    }
    m_lastDrawn = QRect();
}

void TilingWindowMotion::tick()
{
    if (!m_layer)
        return;
    const QRect drawn = drawnRect().toAlignedRect();
    m_layer->update(m_lastDrawn.united(drawn));
    m_lastDrawn = drawn;
}

void TilingWindowMotion::hideWindow()
{
    if (!m_window)
        return;
    // Fully transparent: the window is not painted at all, yet it keeps its
    // place, its size and the keyboard focus.
    if (!m_hidden) {
        auto *effect = new QGraphicsOpacityEffect(m_window);
        effect->setOpacity(0);
        m_window->setGraphicsEffect(effect);
        m_hidden = effect;
    }
    m_window->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void TilingWindowMotion::showWindow()
{
    if (!m_window)
        return;
    if (m_hidden)
        m_window->setGraphicsEffect(nullptr);
    m_window->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

// --- MotionLayer ------------------------------------------------------------------

MotionLayer::MotionLayer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tiling-motion-layer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void MotionLayer::add(TilingWindowMotion *motion)
{
    if (!m_motions.contains(motion))
        m_motions.append(motion);
    if (!isVisible())
        show();
    raise();
}

void MotionLayer::remove(TilingWindowMotion *motion)
{
    m_motions.removeIf([motion](const QPointer<TilingWindowMotion> &kept) { return !kept || kept == motion; });
}

int MotionLayer::moving() const
{
    return int(std::count_if(
        m_motions.cbegin(), m_motions.cend(), [](const auto &motion) { return motion && motion->running(); }));
}

void MotionLayer::paintMotions(QPainter &painter) const
{
    for (const QPointer<TilingWindowMotion> &motion : m_motions) {
        if (motion)
            motion->paint(painter);
    }
}

void MotionLayer::paintEvent(QPaintEvent *)
{
    if (m_motions.isEmpty())
        return;
    // A few half blurs per frame: ten windows set off together would
    // otherwise all make theirs in the same frame.
    int budget = kHalfBlursPerFrame;
    for (const QPointer<TilingWindowMotion> &motion : m_motions) {
        if (budget > 0 && motion && motion->makeHalfBlurIfDue())
            --budget;
    }
    QPainter painter(this);
    paintMotions(painter);
}

} // namespace detail

} // namespace corvane
