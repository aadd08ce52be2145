/*
 * Builds product web addresses, opens addresses in the desktop's browser, and draws LinkRow, a
 * flat push button painted by hand. LinkRow's Look fixes the icon sizes, font size, side padding
 * and row height. sizeHint and paintEvent use the same 12-pixel gaps around the label, so the
 * measured width matches what is drawn. SettingsLinkTile is a LinkRow with a fixed, dense Look and
 * an open-in-new trailing icon.
 */
#include "ui/dialogs/link_rows.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"

#include <QDesktopServices>
#include <QPainter>
#include <QStyleOptionButton>
#include <QUrl>

namespace corvane {

QString productPageUrl(const char *path, const QString &languageCode)
{
    // Plain concatenation, so the path must end in "lang=": "/terms.html?lang=" with "uk" gives
    // the site address followed by /terms.html?lang=uk.
    return QLatin1String(kProductWebSite) + QLatin1String(path) + languageCode;
}

bool openExternalUrl(const QString &address)
{
    // The desktop's own way (through the portal where there is one).
    const QUrl url(address, QUrl::StrictMode);
    // Strict parsing rejects a malformed address before it reaches the desktop, and false is
    // returned in that case too.
    return url.isValid() && QDesktopServices::openUrl(url);
}

LinkRow::LinkRow(const QString &leadingIcon, const QString &label, const QString &trailingIcon, Look look,
    std::function<void()> onTap, QWidget *parent)
    : QPushButton(label, parent)
    , m_leading(leadingIcon)
    , m_trailing(trailingIcon)
    , m_look(look)
{
    setAccessibleName(label);
    setAutoDefault(false);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A plain row of text, not the bold face of the application's buttons.
    setStyleSheet(QStringLiteral("font-weight: 400; font-size: %1pt;").arg(look.pointSize));
    // An empty function connects nothing, so clicking such a row only emits the button's own
    // signals.
    if (onTap)
        connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

QSize LinkRow::sizeHint() const
{
    // With the settings tile's Look {19, 16, 13, 0, 32} and a label 100 pixels wide: 0 + 19 + 12 +
    // 100 + 12 + 16 = 159 pixels wide, 32 high.
    const int width = m_look.padding * 2 + m_look.leadingIconSize + 12 + fontMetrics().horizontalAdvance(text()) + 12
        + m_look.trailingIconSize;
    return {width, m_look.height};
}

QSize LinkRow::minimumSizeHint() const
{
    // The label may be squeezed to 40 pixels; paintEvent elides whatever does not fit.
    return {m_look.leadingIconSize + m_look.trailingIconSize + 40, m_look.height};
}

void LinkRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme &theme = Theme::current();
    const QRect area = rect();
    // Hover, press and keyboard focus tint the whole row.
    QColor tint = theme.color(theme.scheme.primary);
    float alpha = 0;
    // Pressed takes precedence over hover and focus, so holding the row down shows the stronger
    // tint.
    if (isDown())
        alpha = 0.14f;
    else if (underMouse() || hasFocus())
        alpha = 0.08f;
    if (alpha > 0) {
        tint.setAlphaF(alpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(area, 8, 8);
    }
    if (hasFocus()) {
        painter.setPen(QPen(theme.color(theme.scheme.primary), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by one pixel so the 2-pixel pen stays inside the widget instead of being clipped
        // at its edges.
        painter.drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 8, 8);
    }
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    int x = area.left() + m_look.padding;
    const int lead = m_look.leadingIconSize;
    materialIcon(m_leading).paint(&painter, QRect(x, area.center().y() - lead / 2, lead, lead), Qt::AlignCenter, mode);
    x += lead + 12;
    const int trail = m_look.trailingIconSize;
    // The trailing icon is anchored to the right edge, so the label gets whatever space lies
    // between the two icons.
    const int trailX = area.right() - m_look.padding - trail;
    materialIcon(m_trailing)
        .paint(&painter, QRect(trailX, area.center().y() - trail / 2, trail, trail), Qt::AlignCenter, mode);
    QColor textColor = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    painter.setPen(textColor);
    painter.setFont(font());
    // Clamped at zero so a very narrow row gives an empty rectangle rather than a negative width.
    const QRect textRect(x, area.top(), std::max(0, trailX - 12 - x), area.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

SettingsLinkTile::SettingsLinkTile(
    const QString &icon, const QString &label, std::function<void()> onTap, QWidget *parent)
    : LinkRow(icon, label, QStringLiteral("open_in_new"), Look {19, 16, 13, 0, 32}, std::move(onTap), parent)
{
}

} // namespace corvane
