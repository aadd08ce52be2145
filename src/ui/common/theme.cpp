/*
 * Keeps the process-wide current Theme (a seeded colour scheme plus fixed page, card and field
 * colours, light or dark) and turns it into a QPalette and an application style sheet.
 * Theme::apply swaps the theme, installs the flat scroll-bar style once, and then sets the palette
 * and the style sheet in that order. When asked, it fades snapshots of the old look away. The text
 * scale comes from a fixed override (environment or test) or else from the application font. The
 * mark and set helpers put dynamic properties on widgets, which the style sheet's attribute
 * selectors match.
 */
#include "ui/common/theme.h"

#include "ui/common/flat_scroll_bars.h"

#include <QApplication>
#include <QFontInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace corvane {

namespace {

Theme &currentTheme()
{
    // Being a function-local static, the theme exists before apply is ever called, and it starts
    // light.
    static Theme theme = Theme::make(false);
    return theme;
}

// A fixed scale: CORVANE_TEXT_SCALE, or one set by a test. Without it the
// scale follows the platform's font.
std::optional<double> &scaleOverride()
{
    // The environment is read only on the first call. A value that is not a number, or is zero or
    // negative, leaves no override.
    static std::optional<double> scale = []() -> std::optional<double> {
        bool ok = false;
        const double fromEnv = qEnvironmentVariable("CORVANE_TEXT_SCALE").toDouble(&ok);
        if (ok && fromEnv > 0)
            return fromEnv;
        return std::nullopt;
    }();
    return scale;
}

QColor withAlpha(QColor color, double alpha)
{
    // Alpha is a fraction from 0 to 1. 0.38 is used for disabled text and 0.12 for disabled fills.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QPalette paletteFor(const Theme &t)
{
    const ColorScheme &s = t.scheme;
    QPalette p;
    // Active and Inactive get the same colour, so a window that loses focus keeps its look. Only
    // Disabled differs, and for text roles it is onSurface at 38% alpha.
    auto set = [&p](QPalette::ColorRole role, const QColor &color, const QColor &disabled) {
        p.setColor(QPalette::Active, role, color);
        p.setColor(QPalette::Inactive, role, color);
        p.setColor(QPalette::Disabled, role, disabled);
    };
    const QColor onSurface = t.color(s.onSurface);
    set(QPalette::Window, t.page, t.page);
    set(QPalette::WindowText, onSurface, withAlpha(onSurface, 0.38));
    set(QPalette::Base, t.field, t.field);
    set(QPalette::AlternateBase, t.card, t.card);
    set(QPalette::Text, onSurface, withAlpha(onSurface, 0.38));
    set(QPalette::PlaceholderText, t.color(s.onSurfaceVariant), withAlpha(onSurface, 0.38));
    set(QPalette::Button, t.color(s.surfaceContainerHigh), t.color(s.surfaceContainerHigh));
    set(QPalette::ButtonText, onSurface, withAlpha(onSurface, 0.38));
    set(QPalette::Highlight, t.color(s.primary), withAlpha(t.color(s.primary), 0.38));
    set(QPalette::HighlightedText, t.color(s.onPrimary), t.color(s.onPrimary));
    set(QPalette::ToolTipBase, t.color(s.inverseSurface), t.color(s.inverseSurface));
    set(QPalette::ToolTipText, t.color(s.onInverseSurface), t.color(s.onInverseSurface));
    set(QPalette::Link, t.color(s.primary), t.color(s.primary));
    set(QPalette::BrightText, t.color(s.error), t.color(s.error));
    set(QPalette::Light, t.color(s.surfaceContainerHighest), t.color(s.surfaceContainerHighest));
    set(QPalette::Mid, t.color(s.outlineVariant), t.color(s.outlineVariant));
    set(QPalette::Dark, t.color(s.outline), t.color(s.outline));
    set(QPalette::Shadow, t.color(s.shadow), t.color(s.shadow));
    return p;
}

// Fades a snapshot of the old look away over the freshly themed window.
void crossFade(QWidget *window, const QPixmap &before)
{
    // The cover is a child of the window, so it dies with it. Being transparent to the mouse, it
    // lets clicks reach the new look during the fade.
    auto *cover = new QLabel(window);
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->setPixmap(before);
    cover->setGeometry(window->rect());
    auto *effect = new QGraphicsOpacityEffect(cover);
    cover->setGraphicsEffect(effect);
    cover->show();
    cover->raise();
    // The animation and the effect both hang off the cover, so deleting the cover when the fade
    // finishes frees all three.
    auto *fade = new QPropertyAnimation(effect, "opacity", cover);
    fade->setDuration(kThemeAnimationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, cover, &QObject::deleteLater);
    fade->start();
}

} // namespace

QString cssColor(const QColor &color)
{
    // CSS rgba takes alpha as a fraction, so it is printed with three decimals: opaque red gives
    // "rgba(255,0,0,1.000)", and alpha 0.38 gives "0.380".
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

Theme Theme::make(bool dark)
{
    Theme t;
    t.dark = dark;
    t.scheme = ColorScheme::fromSeed(kSeedColor, dark);
    // Page, card and field are fixed opaque ARGB values. Every other colour comes from the scheme
    // derived from kSeedColor.
    t.page = QColor::fromRgba(dark ? 0xFF101016 : 0xFFF6F5FA);
    t.card = QColor::fromRgba(dark ? 0xFF191920 : 0xFFFFFFFF);
    t.field = QColor::fromRgba(dark ? 0xFF202027 : 0xFFF0EFF5);
    return t;
}

const Theme &Theme::current()
{
    return currentTheme();
}

QString Theme::styleSheet() const
{
    const ColorScheme &s = scheme;
    // The colours shared by several rules are formatted once here.
    const QString primary = cssColor(color(s.primary));
    const QString onPrimary = cssColor(color(s.onPrimary));
    const QString onSurface = cssColor(color(s.onSurface));
    const QString disabledText = cssColor(withAlpha(color(s.onSurface), 0.38));
    const QString disabledFill = cssColor(withAlpha(color(s.onSurface), 0.12));
    const QString outline = cssColor(color(s.outline));
    const QString hover = cssColor(withAlpha(color(s.primary), 0.08));
    const QString pressed = cssColor(withAlpha(color(s.primary), 0.14));
    QString css;
    // The page's content only: a rule that reached the scroll bars (in
    // their containers beside the viewport) would have the style sheet draw
    // them instead of the style.
    css += QStringLiteral(
        "QWidget#page, QScrollArea#page > QWidget#qt_scrollarea_viewport > QWidget { background: %1; }\n")
               .arg(cssColor(page));
    // This matches the property that markCard sets, and only on QFrame or its subclasses.
    css += QStringLiteral("QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: 18px; }\n")
               .arg(cssColor(card), cssColor(withAlpha(color(s.outlineVariant), 0.35)));
    css += QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit[field=\"true\"] { background: %1; color: %2; border: none;"
        " border-radius: 12px; padding: 12px 14px; selection-background-color: %3; }\n")
               .arg(cssColor(field), onSurface, primary);
    // A field shows its edge as a line along the bottom (the fill alone all
    // but vanishes on a dark card); focus thickens the line without moving
    // the text.
    css += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit[field=\"true\"] { border-bottom: 1px solid %1;"
                          " padding-bottom: 12px; }\n"
                          "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit[field=\"true\"]:focus"
                          " { border-bottom: 2px solid %2; padding-bottom: 11px; }\n")
               .arg(cssColor(color(s.onSurfaceVariant)), primary);
    css += QStringLiteral("QLineEdit:disabled { color: %1; }\n").arg(disabledText);
    // Buttons: filled, tonal, outlined, text, icon.
    css += QStringLiteral(
        "QPushButton { border-radius: 18px; border: 2px solid transparent; padding: 6px 16px; min-height: 20px;"
        " font-weight: 600; }\n");
    css += QStringLiteral("QPushButton[variant=\"filled\"] { background: %1; color: %2; }\n"
                          "QPushButton[variant=\"filled\"]:hover { background: %3; }\n")
               .arg(primary, onPrimary, cssColor(color(s.primary).lighter(108)));
    css += QStringLiteral("QPushButton[variant=\"tonal\"] { background: %1; color: %2; }\n")
               .arg(cssColor(color(s.secondaryContainer)), cssColor(color(s.onSecondaryContainer)));
    // The confirm button of an action that throws work away.
    css += QStringLiteral("QPushButton[variant=\"danger\"] { background: %1; color: %2; }\n"
                          "QPushButton[variant=\"danger\"]:hover { background: %3; color: %4; }\n")
               .arg(cssColor(color(s.errorContainer)), cssColor(color(s.onErrorContainer)), cssColor(color(s.error)),
                   cssColor(color(s.onError)));
    css += QStringLiteral(
        "QPushButton[variant=\"outlined\"] { background: transparent; color: %1; border: 1px solid %2;"
        " padding: 8px 18px; }\n")
               .arg(primary, outline);
    css += QStringLiteral("QPushButton[variant=\"text\"] { background: transparent; color: %1; padding: 6px 10px; }\n")
               .arg(primary);
    css += QStringLiteral("QPushButton[variant=\"outlined\"]:hover, QPushButton[variant=\"text\"]:hover,"
                          " QToolButton:hover { background: %1; }\n"
                          "QPushButton:pressed, QToolButton:pressed { background: %2; }\n")
               .arg(hover, pressed);
    // Naming each variant makes these selectors as specific as the variant :hover rules above, and
    // coming later they win, so a disabled button under the mouse still looks disabled.
    css += QStringLiteral(
        "QPushButton:disabled, QPushButton[variant=\"filled\"]:disabled, QPushButton[variant=\"tonal\"]:disabled,"
        " QPushButton[variant=\"danger\"]:disabled"
        " { background: %1; color: %2; border-color: transparent; }\n"
        "QPushButton[variant=\"text\"]:disabled, QPushButton[variant=\"outlined\"]:disabled"
        " { background: transparent; color: %2; }\n")
               .arg(disabledFill, disabledText);
    css += QStringLiteral(
        "QToolButton { background: transparent; border: 2px solid transparent; border-radius: 18px; padding: 4px; }\n");
    // Focus turns the transparent 2px border into a coloured one without changing the size. The
    // outlined button has a 1px border, so its padding shrinks by one: 1 + 8 = 2 + 7 and 1 + 18 =
    // 2 + 17.
    css += QStringLiteral("QPushButton:focus, QToolButton:focus { outline: none; border: 2px solid %1; }\n"
                          "QPushButton[variant=\"outlined\"]:focus { padding: 7px 17px; }\n")
               .arg(primary);
    // Menus float over content of the same colour: an edge tells them apart.
    css += QStringLiteral("QMenu { border: 1px solid %1; }\n").arg(outline);
    // Text roles.
    css += QStringLiteral("QLabel[role=\"headline\"] { font-size: 26pt; font-weight: 800; }\n");
    css += QStringLiteral("QLabel[role=\"title\"] { font-size: 16pt; font-weight: 700; }\n");
    css += QStringLiteral("QLabel[role=\"caption\"] { font-size: 9pt; color: %1; }\n")
               .arg(cssColor(color(s.onSurfaceVariant)));
    css += QStringLiteral(
        "QLabel[role=\"section\"] { font-size: 10pt; font-weight: 700; letter-spacing: 1.1px; color: %1; }\n")
               .arg(cssColor(color(s.onSurfaceVariant)));
    css += QStringLiteral("QLabel[role=\"error\"] { color: %1; }\n").arg(cssColor(color(s.error)));
    css += QStringLiteral(
        "QToolTip { color: %1; background: %2; border: none; padding: 4px 8px; border-radius: 4px; }\n")
               .arg(cssColor(color(s.onInverseSurface)), cssColor(color(s.inverseSurface)));
    // Dialogs sit on surfaceContainerHigh rather than the page colour.
    css += QStringLiteral("QDialog { background: %1; }\n").arg(cssColor(color(s.surfaceContainerHigh)));
    return css;
}

void Theme::apply(bool dark, bool animate)
{
    // Without a QApplication (no widgets), nothing is changed.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // This is compared before the theme is replaced, so applying the same darkness again takes no
    // snapshots and does not fade.
    const bool changed = currentTheme().dark != dark;
    QList<std::pair<QPointer<QWidget>, QPixmap>> snapshots;
    if (animate && changed) {
        // The grabs happen before any change, so they show the old look. Hidden or zero-size
        // windows are skipped.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && !window->size().isEmpty())
                snapshots.append({window, window->grab()});
    }
    currentTheme() = make(dark);
    // Once, before the palette: a new application style resets it.
    static QPointer<QStyle> flatStyle;
    if (!flatStyle) {
        flatStyle = makeFlatScrollBarStyle();
        QApplication::setStyle(flatStyle);
    }
    QApplication::setPalette(paletteFor(currentTheme()));
    // The style sheet is regenerated from the new theme, so every rule picks up the new colours.
    app->setStyleSheet(currentTheme().styleSheet());
    for (const auto &[window, before] : snapshots)
        if (window)
            crossFade(window, before);
}

double textScaleForFont(double pointSize)
{
    // The negated test also catches zero, negative and NaN sizes, which all give 1.0.
    if (!(pointSize > 0))
        return 1.0;
    // The scale never drops below 1: a font twice the normal size gives 2.0, and a smaller font
    // gives 1.0.
    return std::max(1.0, pointSize / kNormalTextPointSize);
}

double textScaleFactor()
{
    if (const std::optional<double> &fixed = scaleOverride())
        return *fixed;
    // QFontInfo needs a GUI application, so without one the scale stays 1.0.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 1.0;
    // QFontInfo resolves a font given in pixels to points as well.
    return textScaleForFont(QFontInfo(QGuiApplication::font()).pointSizeF());
}

void setTextScaleFactor(std::optional<double> factor)
{
    // A zero or negative factor becomes 1.0. Resetting also drops a value taken from the
    // environment, which is not read again, and the scale then follows the font.
    if (factor)
        scaleOverride() = *factor > 0 ? *factor : 1.0;
    else
        scaleOverride().reset();
}

void markCard(QWidget *widget)
{
    widget->setProperty("card", true);
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground set.
    widget->setAttribute(Qt::WA_StyledBackground, true);
}

void setButtonVariant(QWidget *button, const char *variant)
{
    button->setProperty("variant", QString::fromLatin1(variant));
    // The style sheet does not re-evaluate selectors when a dynamic property changes, so unpolish
    // and polish restyle the button under its new variant.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void setTextRole(QWidget *label, const char *role)
{
    // This is the same re-polish as for variants, here so that the label picks up its role's font
    // and colour rules.
    label->setProperty("role", QString::fromLatin1(role));
    label->style()->unpolish(label);
    label->style()->polish(label);
}

} // namespace corvane
