/*
 * Paints the wallpaper behind the workspace and applies the accent theme to everything inside.
 * setInputs compares the wallpaper path with the last one, clears the old picture at once and
 * starts an asynchronous load tagged with a generation number; a finished load is kept only if its
 * generation is still current. paintEvent scales the decoded image to cover the widget and caches
 * the result until the size changes.
 */
#include "ui/tiling/tiling_area.h"

#include "ui/common/image_cache.h"
#include "ui/common/theme.h"
#include "ui/tiling/tiling_style.h"
#include "ui/tiling/tiling_workspace.h"

#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

TilingArea::TilingArea(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tiling-area"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_workspace = new TilingWorkspace(this);
    column->addWidget(m_workspace);
}

void TilingArea::setInputs(const DashboardInputs &inputs)
{
    const TilingAppearance appearance = inputs.tiling ? inputs.tiling->appearance : TilingAppearance();
    applyAccent(appearance);
    if (appearance.backgroundImage != m_wallpaperPath) {
        m_wallpaperPath = appearance.backgroundImage;
        // Bumping the generation makes any load still in flight for an older path discard its
        // result when it completes.
        const quint64 generation = ++m_wallpaperGeneration;
        m_image = QImage();
        m_scaled = QPixmap();
        update();
        if (m_wallpaperPath)
            loadWallpaper(*m_wallpaperPath, generation);
    }
    m_workspace->setInputs(inputs);
}

QCoro::Task<void> TilingArea::loadWallpaper(QString path, quint64 generation)
{
    QPointer<TilingArea> self(this);
    // Decoded once into the shared, bounded cache; the settings flow drops
    // a wallpaper from it once another one replaces it.
    QImage image = co_await images::cachedImage(path);
    // The widget may have been destroyed during the await, or a newer path may have been set;
    // either way this image is dropped.
    if (!self || generation != self->m_wallpaperGeneration)
        co_return;
    self->m_image = std::move(image);
    self->m_scaled = QPixmap();
    self->update();
}

void TilingArea::applyAccent(const TilingAppearance &appearance)
{
    const bool dark = Theme::current().dark;
    // m_accentApplied forces the first call through even when no accent is set, so the default
    // style is applied once; after that only a change of accent or of dark mode restyles.
    if (m_accentApplied && appearance.accent == m_accent && dark == m_accentDark)
        return;
    m_accentApplied = true;
    m_accent = appearance.accent;
    m_accentDark = dark;
    if (!appearance.accent) {
        setStyleSheet(QString());
        setPalette(QPalette());
        return;
    }
    // The application's look with the accent as primary, secondary and
    // outline colour, for everything inside the tiling area.
    const Theme accented = accentTheme(Theme::current(), appearance);
    setStyleSheet(accented.styleSheet());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, accented.color(accented.scheme.primary));
    palette.setColor(QPalette::HighlightedText, accented.color(accented.scheme.onPrimary));
    palette.setColor(QPalette::Link, accented.color(accented.scheme.primary));
    setPalette(palette);
}

void TilingArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::current().page);
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    if (m_scaled.size() != size()) {
        // Cover: scale until both sides are filled, then crop the middle.
        const QSize covered = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QImage scaled = m_image.scaled(covered, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // E.g. a 2000×1000 image in an 800×800 widget covers as 1600×800; the origin is (400, 0),
        // so the middle 800×800 is kept.
        const QPoint origin((covered.width() - width()) / 2, (covered.height() - height()) / 2);
        m_scaled = QPixmap::fromImage(scaled.copy(QRect(origin, size())));
    }
    painter.drawPixmap(0, 0, m_scaled);
}

void TilingArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scaled = QPixmap();
}

} // namespace corvane
