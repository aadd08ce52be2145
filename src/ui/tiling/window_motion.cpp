#include "ui/tiling/window_motion.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace corvane {

namespace tiling {

namespace {
bool animationsOn = true;
}

bool animationsEnabled()
{
    return animationsOn;
}

void setAnimationsEnabled(bool enabled)
{
    animationsOn = enabled;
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

// Red and blue, and alpha and green, of a premultiplied pixel each fit in
// two 16-bit lanes of one word, so a weighted sum of three pixels with
// weights adding up to 256 is four multiplications.
inline quint32 mix3(quint32 a, quint32 b, quint32 c, quint32 side, quint32 centre)
{
    const quint32 rb = ((a & 0x00ff00ffu) * side + (b & 0x00ff00ffu) * centre + (c & 0x00ff00ffu) * side) >> 8;
    const quint32 ag
        = (((a >> 8) & 0x00ff00ffu) * side + ((b >> 8) & 0x00ff00ffu) * centre + ((c >> 8) & 0x00ff00ffu) * side)
        & 0xff00ff00u;
    return (rb & 0x00ff00ffu) | ag;
}

// The side weight (of 256) of a three-tap kernel with the spread `sigma`.
// A blur this small (below a pixel) needs no wider kernel.
quint32 sideWeight(double sigma)
{
    return quint32(std::lround(std::min(sigma * sigma / 2, 1.0 / 3) * 256));
}

void blurAlongRows(QImage &image, double sigma)
{
    const quint32 side = sideWeight(sigma);
    if (side == 0 || image.width() < 2)
        return;
    const quint32 centre = 256 - 2 * side;
    const int width = image.width();
    std::vector<quint32> line(static_cast<size_t>(width));
    for (int y = 0; y < image.height(); ++y) {
        auto *pixels = reinterpret_cast<quint32 *>(image.scanLine(y));
        std::memcpy(line.data(), pixels, size_t(width) * sizeof(quint32));
        for (int x = 0; x < width; ++x)
            pixels[x] = mix3(line[size_t(std::max(0, x - 1))], line[size_t(x)],
                line[size_t(std::min(width - 1, x + 1))], side, centre);
    }
}

void blurAlongColumns(QImage &image, double sigma)
{
    const quint32 side = sideWeight(sigma);
    if (side == 0 || image.height() < 2)
        return;
    const quint32 centre = 256 - 2 * side;
    const int width = image.width();
    const int height = image.height();
    std::vector<quint32> previous(static_cast<size_t>(width));
    std::vector<quint32> current(static_cast<size_t>(width));
    std::memcpy(previous.data(), image.constScanLine(0), size_t(width) * sizeof(quint32));
    for (int y = 0; y < height; ++y) {
        auto *pixels = reinterpret_cast<quint32 *>(image.scanLine(y));
        std::memcpy(current.data(), pixels, size_t(width) * sizeof(quint32));
        const auto *next
            = y + 1 < height ? reinterpret_cast<const quint32 *>(image.constScanLine(y + 1)) : current.data();
        for (int x = 0; x < width; ++x)
            pixels[x] = mix3(previous[size_t(x)], current[size_t(x)], next[x], side, centre);
        std::swap(previous, current);
    }
}

QPixmap blurred(const QImage &sharp, double sigmaX, double sigmaY)
{
    QImage image = sharp.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    blurAlongRows(image, sigmaX * image.devicePixelRatio());
    blurAlongColumns(image, sigmaY * image.devicePixelRatio());
    return QPixmap::fromImage(std::move(image));
}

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
    // The blur fades as the window settles: full, half, none.
    const double left = 1 - progress();
    const QPixmap &picture = m_pictures[left > 0.75 ? 2 : left > 0.25 ? 1 : 0];
    if (picture.isNull())
        return;
    const QSizeF natural = picture.deviceIndependentSize();
    if (std::abs(target.width() - natural.width()) < 0.5 && std::abs(target.height() - natural.height()) < 0.5)
        painter.drawPixmap(target.topLeft().toPoint(), picture);
    else
        painter.drawPixmap(target, picture, QRectF(picture.rect()));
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
    const QImage image = sharp.toImage();
    m_pictures = {sharp, blurred(image, sigmaX / 2, sigmaY / 2), blurred(image, sigmaX, sigmaY)};
    hideWindow();
    if (m_layer)
        m_layer->add(this);
    m_controller->start();
    tick();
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
    QPainter painter(this);
    paintMotions(painter);
}

} // namespace detail

} // namespace corvane
