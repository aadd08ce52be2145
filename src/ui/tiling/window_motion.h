#pragma once

// Window motion. When the layout changes (a window opens, closes, docks,
// swaps, moves to a new group, is maximized or restored), every window that
// stays on screen glides from where it was drawn before to its new place
// and size, with a short blur along the way it travels.
//
// The real window is laid out at its new place at once and kept there,
// invisible and deaf to the pointer, while a picture of it taken once at
// the start is drawn by a layer over the canvas. A tick therefore only
// draws pictures; no window content is laid out or painted again until
// the motion ends.

#include "ui/tiling/chain_geometry.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <optional>

class QGraphicsOpacityEffect;
class QPainter;
class QVariantAnimation;

namespace corvane {

namespace tiling {

inline constexpr double kMotionBlurStrength = 0.85;
inline constexpr double kMotionBlurScale = 160; // logical pixels of travel for the full blur
inline constexpr double kMotionBlurMinFactor = 0.18;
// Moves and size changes below this are not worth a motion.
inline constexpr double kMotionThreshold = 0.5;

// Whether the workspace animates its windows and its scrolling: the
// application's own switch (tests turn it off) and the desktop's wish for
// an interface without motion, which the desktop settings report.
bool animationsEnabled();
void setAnimationsEnabled(bool enabled);
void setDesktopReducedMotion(bool reduced);

// Ease-out cubic: fast at first, settling gently.
double easeOutCubic(double t);

} // namespace tiling

namespace detail {

class MotionLayer;

// `sharp` blurred by a three-tap kernel along each axis with the spreads
// given in logical pixels (0 leaves that axis sharp).
QImage blurredPicture(const QImage &sharp, double sigmaX, double sigmaY);

// The motion of one window. The workspace captures where each window is
// drawn just before an animated change (through `visualRect`) and hands
// the rectangle back with the next generation; after the canvas has laid
// the window out, `afterLayout` decides whether it moves.
class TilingWindowMotion : public QObject {
    Q_OBJECT

public:
    explicit TilingWindowMotion(QWidget *window);
    ~TilingWindowMotion() override;

    void setLayer(MotionLayer *layer);
    // A new generation of the workspace, with the window's rectangle before
    // the change (global coordinates), or none: then it just shows up at its
    // new place.
    void setGeneration(quint64 generation, std::optional<QRect> initialRect);
    quint64 generation() const { return m_generation; }
    // The canvas has placed the window for the latest generation.
    void afterLayout();

    // Where the window is seen right now, in global coordinates; none
    // while it is not on screen. A change made during a motion starts the
    // next one from here.
    std::optional<QRect> visualRect() const;
    bool running() const;
    // The raw progress, 0 to 1 (1 when no motion runs).
    double progress() const;
    // Makes the half-blurred picture once the motion is far enough to show
    // it; false when it was not due or exists already.
    bool makeHalfBlurIfDue();
    // Holds the running motion at `progress` (measuring a single frame).
    void seek(double progress);

    // The picture at its place of this moment, in the layer's coordinates.
    QRectF drawnRect() const;
    void paint(QPainter &painter) const;

private:
    void start(const QRect &from, const QRect &to);
    void jump();
    void tick();
    std::optional<QRect> currentRect() const;
    QRectF drawnGlobal(const QRect &current) const;
    void hideWindow();
    void showWindow();

    QPointer<QWidget> m_window;
    QPointer<MotionLayer> m_layer;
    QVariantAnimation *m_controller;
    quint64 m_generation = 0;
    std::optional<QRect> m_initialRect;
    std::optional<QRect> m_fromRect;
    std::optional<QRect> m_toRect;
    bool m_pending = false;
    // The window's picture, sharp, half and fully blurred.
    std::array<QPixmap, 3> m_pictures;
    QPointF m_halfBlur; // the half blur's spreads, until it is made
    QPointer<QGraphicsOpacityEffect> m_hidden;
    QRect m_lastDrawn;
};

// Draws the moving windows over the canvas; takes no pointer input.
class MotionLayer : public QWidget {
    Q_OBJECT

public:
    explicit MotionLayer(QWidget *parent);

    void add(TilingWindowMotion *motion);
    void remove(TilingWindowMotion *motion);
    int moving() const;
    void paintMotions(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPointer<TilingWindowMotion>> m_motions;
};

} // namespace detail

} // namespace corvane
