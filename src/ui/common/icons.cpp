/*
 * Draws icons from glyphs of the Material Icons font, which is loaded from resources once.
 * materialIcon maps a name to its code point and wraps that glyph in a GlyphEngine. The engine
 * paints the glyph in a fixed colour or the palette's text colour and keeps the rendered pixmaps
 * in QPixmapCache. setButtonGlyph gives each button one GlyphFollower, which rebuilds the icon in
 * the button's text colour after a polish, palette change or style change.
 */
#include "ui/common/icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>

namespace corvane {

namespace {

// Names mapped to code points in the bundled font. A name missing here gives an empty glyph, and
// so a null icon.
const QHash<QString, char16_t> &codepoints()
{
    static const QHash<QString, char16_t> table {
        {"inventory_2", 0xe1a1},
        {"account_tree", 0xe97a},
        {"download", 0xf090},
        {"refresh", 0xe5d5},
        {"cloud_sync", 0xeb5a},
        {"call_split", 0xe0b6},
        {"note", 0xe06f},
        {"sync", 0xe627},
        {"arrow_downward", 0xe5db},
        {"arrow_upward", 0xe5d8},
        {"check_circle", 0xe86c},
        {"error", 0xe000},
        {"merge_type", 0xe252},
        {"merge", 0xeb98},
        {"visibility", 0xe8f4},
        {"folder_open", 0xe2c8},
        {"folder", 0xe2c7},
        {"add", 0xe145},
        {"link", 0xe157},
        {"local_offer", 0xe54e},
        {"sell", 0xf05b},
        {"close", 0xe5cd},
        {"settings", 0xe8b8},
        {"search", 0xe8b6},
        {"undo", 0xe166},
        {"content_copy", 0xe14d},
        {"difference", 0xeb7d},
        {"description", 0xe873},
        {"chevron_right", 0xe5cc},
        {"key", 0xe73c},
        {"desktop_windows", 0xe30c},
        {"fiber_manual_record", 0xe061},
        {"circle", 0xef4a},
        {"open_in_new", 0xe89e},
        {"history", 0xe889},
        {"commit", 0xeaf5},
        {"menu", 0xe5d2},
        {"check", 0xe5ca},
        {"add_circle", 0xe147},
        {"create_new_folder", 0xe2cc},
        {"travel_explore", 0xe2db},
        {"tag", 0xe9ef},
        {"edit", 0xe3c9},
        {"warning", 0xe002},
        {"info", 0xe88e},
        {"keyboard", 0xe312},
        {"person", 0xe7fd},
        {"lock_reset", 0xeade},
        {"restore", 0xe8b3},
        {"more_vert", 0xe5d4},
        {"delete", 0xe872},
        {"star", 0xe838},
        {"cached", 0xe86a},
        {"code", 0xe86f},
        {"device_hub", 0xe335},
        // Settings dialog.
        {"menu_book", 0xea19},
        {"privacy_tip", 0xf0dc},
        {"feedback", 0xe87f},
        {"gavel", 0xe90e},
        {"image", 0xe3f4},
        {"hide_image", 0xf022},
        {"checklist", 0xe6b1},
        {"edit_note", 0xe745},
        {"fork_right", 0xebac},
        {"chevron_left", 0xe5cb},
        {"view_column", 0xe8ec},
        {"view_agenda", 0xe8e9},
        {"table_rows", 0xf101},
        {"open_in_full", 0xf1ce},
        {"close_fullscreen", 0xf1cf},
        {"dashboard", 0xe871},
        {"error_outline", 0xe001},
        {"person_search", 0xf106},
        {"history_edu", 0xea3e},
        // Photo window.
        {"add_photo_alternate", 0xe43e},
        {"photo_library", 0xe413},
        {"fit_screen", 0xea10},
        {"zoom_out_map", 0xe56b},
        {"zoom_out", 0xe900},
    };
    return table;
}

class GlyphEngine : public QIconEngine {
public:
    // An invalid colour means the icon follows the application palette's text colour each time it
    // is painted.
    GlyphEngine(QString glyph, QColor color)
        : m_glyph(std::move(glyph))
        , m_color(color)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QColor color = colorFor(mode);
        QFont font(materialIconFamily());
        // The glyph's pixel size is the rectangle's shorter side, at least 1: a 24×16 rectangle
        // gives a 16 px glyph.
        font.setPixelSize(std::max(1, std::min(rect.width(), rect.height())));
        painter->save();
        painter->setFont(font);
        painter->setPen(color);
        painter->drawText(rect, Qt::AlignCenter, m_glyph);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // A button asks for its picture on every paint, and shaping the
        // glyph each time cost more than the rest of a toolbar's repaint:
        // the pictures are kept in the shared pixmap cache.
        const QString key = QStringLiteral("corvane-glyph-%1-%2-%3x%4")
                                .arg(m_glyph)
                                .arg(colorFor(mode).rgba(), 0, 16)
                                .arg(size.width())
                                .arg(size.height());
        // The key includes the resolved colour as well as the glyph and size, so disabled icons
        // and palette changes get entries of their own.
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        // The transparent fill leaves only the glyph visible.
        pixmap = QPixmap(size);
        pixmap.fill(Qt::transparent);
        {
            // The painter is scoped so it finishes before the pixmap is stored.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        // The cache may evict entries when it reaches its size limit; a later miss simply paints
        // the pixmap again.
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    // The copy keeps the glyph and the colour setting and paints its own pixmaps.
    QIconEngine *clone() const override { return new GlyphEngine(m_glyph, m_color); }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        // Disabled icons keep their colour at 38% opacity.
        QColor color = m_color.isValid() ? m_color : QApplication::palette().color(QPalette::WindowText);
        if (mode == QIcon::Disabled)
            color.setAlphaF(0.38f);
        return color;
    }

    QString m_glyph;
    QColor m_color;
};

// Re-colours its button's icon whenever the button's palette may have
// changed; one per button, found again by its object name.
class GlyphFollower : public QObject {
    Q_OBJECT

public:
    GlyphFollower(QAbstractButton *button, QString name)
        : QObject(button)
        , m_button(button)
        , m_name(std::move(name))
    {
        // The fixed object name lets setButtonGlyph find this follower again instead of adding a
        // second one.
        setObjectName(QStringLiteral("corvane-glyph-follower"));
        button->installEventFilter(this);
        recolour();
    }

    void setName(QString name)
    {
        m_name = std::move(name);
        // Clearing the remembered colour forces recolour to set the new icon even when the palette
        // has not changed.
        m_colour = QColor();
        recolour();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button) {
            switch (event->type()) {
            case QEvent::Polish:
            case QEvent::PaletteChange:
            case QEvent::StyleChange:
                recolour();
                break;
            default:
                break;
            }
        }
        // Never consumes events; the button still receives every one.
        return false;
    }

private:
    void recolour()
    {
        const QColor colour = m_button->palette().color(QPalette::Active, QPalette::ButtonText);
        // When the colour is unchanged, the current icon is kept, so repeated polish events do not
        // rebuild it.
        if (colour == m_colour)
            return;
        m_colour = colour;
        m_button->setIcon(materialIcon(m_name, colour));
    }

    QAbstractButton *m_button;
    QString m_name;
    QColor m_colour;
};

} // namespace

void setButtonGlyph(QAbstractButton *button, const QString &name)
{
    if (!button)
        return;
    if (auto *follower
        = button->findChild<GlyphFollower *>(QStringLiteral("corvane-glyph-follower"), Qt::FindDirectChildrenOnly)) {
        follower->setName(name);
        return;
    }
    // Parented to the button, so it is deleted together with it.
    new GlyphFollower(button, name);
}

QString materialIconFamily()
{
    static const QString family = [] {
        // The static initialiser registers the font only once. If loading fails, the family list
        // is empty and the family is requested by its name instead.
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

QString materialGlyph(const QString &name)
{
    const auto it = codepoints().constFind(name);
    // An unknown name gives an empty string.
    return it == codepoints().cend() ? QString() : QString(QChar(*it));
}

QIcon materialIcon(const QString &name, const QColor &color)
{
    const QString glyph = materialGlyph(name);
    if (glyph.isEmpty())
        return {};
    // The icon takes over the engine it is given.
    return QIcon(new GlyphEngine(glyph, color));
}

} // namespace corvane

#include "icons.moc"
