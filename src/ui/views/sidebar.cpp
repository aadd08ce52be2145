/*
 * Builds the fixed-width navigation column and its tiles. NavTile is a hand-painted button with an
 * icon, a label and optional selected, hover and focus highlights. A label that is too wide wraps
 * to a second line, or is elided once the tile has a trailing button; heightForWidth and
 * paintEvent apply the same rule so the height asked for matches what is drawn. Sidebar builds its
 * whole layout once in the constructor, and setInputs is then called again and again with fresh
 * SidebarInputs. Each call stores the inputs, refreshes texts and enabled states, rebuilds the
 * recent tiles only when the path list changes and updates the current-project card. Clicks look
 * up their callback in the stored inputs at click time, then run it through runTile.
 */
#include "ui/views/sidebar.h"

#include "core/localization/localization.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// QColor::fromRgba reads these as AARRGGBB, so the top byte is alpha and all four colours are
// opaque.
constexpr quint32 kSelectedIconColor = 0xFFAC9FFF;
constexpr quint32 kProjectIconColor = 0xFFA394FF;
constexpr quint32 kLogoGradientTop = 0xFF9D8AFF;
constexpr quint32 kLogoGradientBottom = 0xFF7060DF;
// Logical pixels: it fixes the logo label's size, and applicationLogo multiplies it by the pixel
// ratio to get the pixmap's device size.
constexpr int kLogoSize = 38;
constexpr int kTileIconSize = 17;

// The label starts without text; setInputs fills it later through setTextIfChanged.
QLabel *sectionLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    setTextRole(label, "section");
    return label;
}

} // namespace

// Example: "C:\\src\\app\\" becomes "C:/src/app/", splits into C:, src and app, and yields "app";
// "" or "///" has no segments and comes back unchanged.
QString recentRepositoryLabel(const QString &path)
{
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList segments = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return segments.isEmpty() ? path : segments.last();
}

QPixmap applicationLogo(qreal devicePixelRatio)
{
    // A zero or negative ratio falls back to 1, so the pixmap never gets a zero size; a ratio of 2
    // gives 76 × 76 device pixels drawn in a 38 × 38 logical square.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize pixels = QSize(kLogoSize, kLogoSize) * ratio;
    QPixmap logo(pixels);
    logo.setDevicePixelRatio(ratio);
    // A transparent start keeps the corners outside the rounded clip see-through.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, kLogoSize, kLogoSize);
    QPainterPath rounded;
    rounded.addRoundedRect(square, 10, 10);
    // The radius-10 clip applies to everything painted after it: the gradient, the image and the
    // fallback letter.
    painter.setClipPath(rounded);
    QLinearGradient gradient(square.topLeft(), square.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(kLogoGradientTop));
    gradient.setColorAt(1, QColor::fromRgba(kLogoGradientBottom));
    painter.fillRect(square, gradient);

    // Decoded straight at the size it is drawn, never at the file's own size.
    QImageReader reader(QStringLiteral(":/assets/logo.png"));
    if (reader.canRead()) {
        reader.setScaledSize(pixels);
        QImage image = reader.read();
        if (!image.isNull()) {
            // Tagging the decoded image with the same ratio makes drawImage map it one to one onto
            // the 38-point square.
            image.setDevicePixelRatio(ratio);
            painter.drawImage(square, image);
            return logo;
        }
    }
    // Reached only when the resource cannot be read or decodes to a null image.
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setWeight(QFont::ExtraBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(square, Qt::AlignCenter, QStringLiteral("C"));
    return logo;
}

// ---------------------------------------------------------------------------

NavTile::NavTile(QWidget *parent)
    : QAbstractButton(parent)
{
    // StrongFocus lets both Tab and a click focus the tile; paintEvent then draws the focus ring.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void NavTile::setIconName(const QString &icon)
{
    // An unchanged name returns early so no repaint is queued.
    if (icon == m_iconName)
        return;
    m_iconName = icon;
    update();
}

void NavTile::setLabel(const QString &label, bool literal)
{
    // A literal label is shown as given; otherwise it goes through uiText. Comparing with text()
    // skips setText and the repaint when nothing changed.
    const QString shown = literal ? label : uiText(label);
    if (text() != shown) {
        setText(shown);
        update();
    }
}

void NavTile::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // updateGeometry is needed because the selected label is bold and therefore wider, which can
    // change whether it wraps and so the height heightForWidth reports.
    updateGeometry();
    update();
}

QToolButton *NavTile::trailingButton()
{
    // Made once, on first call. Its existence makes the tile elide its label instead of wrapping.
    // placeTrailing positions it at once, because no resize may follow.
    if (!m_trailing) {
        m_trailing = new QToolButton(this);
        m_trailing->setIconSize(QSize(14, 14));
        setButtonGlyph(m_trailing, QStringLiteral("close"));
        m_trailing->setFixedSize(26, 26);
        placeTrailing();
    }
    return m_trailing;
}

namespace {

// heightForWidth and paintEvent both measure with this font, so their wrapping decisions match.
QFont tileLabelFont(const QFont &base, bool selected)
{
    return fontWith(base, 13, selected ? QFont::Bold : QFont::Normal);
}

// Where the label starts: after the icon and its gap.
constexpr int kTileHeight = 40;
// 12 px inset (the icon's x in paintEvent), plus the 17 px icon, minus one, plus a 13 px gap: 41.
constexpr int kTileLabelLeft = 12 + kTileIconSize - 1 + 13;

} // namespace

QSize NavTile::sizeHint() const
{
    // The height is fixed for the layout, so it follows the width here: a
    // label that wraps asks for its second line.
    return {200, width() > 0 ? heightForWidth(width()) : kTileHeight};
}

// Example: width 220 leaves room 220 − 41 − 12 = 167. A label that fits, or any tile with a
// trailing button, gets 40. A wrapped label whose two lines measure 34 px gets max(40, 34 + 12) =
// 46. max(1, room) keeps the measuring rectangle valid at tiny widths.
int NavTile::heightForWidth(int width) const
{
    const QFontMetrics metrics(tileLabelFont(font(), m_selected));
    const int room = width - kTileLabelLeft - 12;
    if (m_trailing || metrics.horizontalAdvance(text()) <= room)
        return kTileHeight;
    const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(1, room), 1000), Qt::TextWordWrap, text());
    return std::max(kTileHeight, needed.height() + 12);
}

QSize NavTile::minimumSizeHint() const
{
    // At least 80 wide and one plain row high.
    return {80, kTileHeight};
}

void NavTile::placeTrailing()
{
    // Right-aligned with a 6 px margin and centred vertically; the 26 × 26 button set in
    // trailingButton relies on this.
    if (m_trailing)
        m_trailing->move(width() - m_trailing->width() - 6, (height() - m_trailing->height()) / 2);
}

void NavTile::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The layout is asked again only when the width changed and the wrapped height would differ,
    // so height-only resizes do not trigger another request.
    if (event->oldSize().width() != width() && heightForWidth(width()) != height())
        updateGeometry();
    placeTrailing();
}

void NavTile::enterEvent(QEnterEvent *event)
{
    // The hover flag only tints the background; paintEvent ignores it while the tile is disabled.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NavTile::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::current();
    const ColorScheme &s = theme.scheme;
    // Disabled tiles draw their icon and label at 38 % opacity; the highlight fills are not
    // dimmed.
    const double dim = isEnabled() ? 1.0 : 0.38;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1 px inset keeps the 2 px focus pen, which is centred on the outline, inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    // The selected tint (0.14) wins over the hover tint (0.06); the focus ring is drawn on top of
    // either.
    if (m_selected) {
        painter.setBrush(withOpacity(theme.color(s.primary), 0.14));
        painter.drawRoundedRect(box, 12, 12);
    } else if (m_hovered && isEnabled()) {
        painter.setBrush(withOpacity(theme.color(s.primary), 0.06));
        painter.drawRoundedRect(box, 12, 12);
    }
    if (hasFocus()) {
        painter.setPen(QPen(theme.color(s.primary), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 12, 12);
    }

    // The selected icon uses a fixed colour rather than a theme colour.
    const QColor iconColor = m_selected ? QColor::fromRgba(kSelectedIconColor) : theme.color(s.onSurfaceVariant);
    const QRect iconRect(12, (height() - kTileIconSize) / 2, kTileIconSize, kTileIconSize);
    materialIcon(m_iconName, withOpacity(iconColor, dim)).paint(&painter, iconRect);

    const QFont labelFont = tileLabelFont(font(), m_selected);
    const int left = kTileLabelLeft;
    // The text stops 4 px before the trailing button, or 12 px before the right edge as in
    // heightForWidth; max(0, …) keeps a very narrow tile from giving a negative width.
    const int right = m_trailing ? m_trailing->x() - 4 : width() - 12;
    const QRect labelRect(left, 0, std::max(0, right - left), height());
    painter.setFont(labelFont);
    painter.setPen(withOpacity(theme.color(s.onSurface), dim));
    const QFontMetrics metrics(labelFont);
    // This is heightForWidth's rule: wrap only without a trailing button and only when the text is
    // too wide; otherwise one elided line.
    if (!m_trailing && metrics.horizontalAdvance(text()) > labelRect.width())
        painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
    else
        painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            metrics.elidedText(text(), Qt::ElideRight, labelRect.width()));
}

// ---------------------------------------------------------------------------

Sidebar::Sidebar(QWidget *parent)
    : QWidget(parent)
{
    // The width is fixed at kWidth (248). All texts stay empty until the first setInputs.
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 20, 15, 14);
    outer->setSpacing(10);

    auto *brand = new QHBoxLayout;
    brand->setSpacing(12);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setFixedSize(kLogoSize, kLogoSize);
    m_product = new QLabel(QStringLiteral("Corvane"), this);
    m_product->setFont(fontWith(font(), 17, QFont::ExtraBold));
    brand->addWidget(m_logo);
    brand->addWidget(m_product, 1);
    outer->addLayout(brand);

    // With horizontal scrolling off and the widget resizable, the list follows the viewport width,
    // so long labels wrap or elide instead of scrolling sideways.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    // Both the list and the viewport are transparent so the sidebar's own background shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(2);

    m_workspaceSection = sectionLabel(list, QStringLiteral("workspace-section"));
    column->addWidget(m_workspaceSection);
    m_repository = addTile(
        column, QStringLiteral("nav-repository"), QStringLiteral("folder_open"), &SidebarInputs::onPickRepository);
    m_createRepository = addTile(column, QStringLiteral("nav-create-repository"), QStringLiteral("create_new_folder"),
        &SidebarInputs::onCreateRepository);
    m_clone = addTile(column, QStringLiteral("nav-clone"), QStringLiteral("download"), &SidebarInputs::onClone);
    m_projectSearch = addTile(column, QStringLiteral("nav-project-search"), QStringLiteral("travel_explore"),
        &SidebarInputs::onProjectSearch);

    column->addSpacing(16);
    m_recentSection = sectionLabel(list, QStringLiteral("recent-section"));
    column->addWidget(m_recentSection);
    // rebuildRecent fills this area; m_noRecent is shown in its place when the list is empty.
    m_recentArea = new QWidget(list);
    m_recentLayout = new QVBoxLayout(m_recentArea);
    m_recentLayout->setContentsMargins(0, 0, 0, 0);
    m_recentLayout->setSpacing(2);
    column->addWidget(m_recentArea);
    m_noRecent = new QLabel(list);
    m_noRecent->setObjectName(QStringLiteral("no-recent"));
    m_noRecent->setWordWrap(true);
    setTextRole(m_noRecent, "caption");
    column->addWidget(m_noRecent);

    column->addSpacing(16);
    m_projectSection = sectionLabel(list, QStringLiteral("project-section"));
    column->addWidget(m_projectSection);
    m_noProject = new QLabel(list);
    m_noProject->setObjectName(QStringLiteral("no-project"));
    m_noProject->setWordWrap(true);
    setTextRole(m_noProject, "caption");
    column->addWidget(m_noProject);
    // updateProject shows either this card or m_noProject and sets the card's colours when the
    // theme changes.
    m_project = new TintedBox(list, 14);
    m_project->setObjectName(QStringLiteral("current-project"));
    auto *projectColumn = new QVBoxLayout(m_project);
    projectColumn->setContentsMargins(12, 10, 12, 10);
    projectColumn->setSpacing(6);
    auto *nameRow = new QHBoxLayout;
    m_projectIcon = new QLabel(m_project);
    m_projectName = new ElidedLabel(m_project);
    m_projectName->setObjectName(QStringLiteral("project-name"));
    m_projectName->setFont(fontWith(font(), font().pointSizeF(), QFont::Bold));
    nameRow->addWidget(m_projectIcon);
    nameRow->addWidget(m_projectName, 1);
    auto *branchRow = new QHBoxLayout;
    m_branchIcon = new QLabel(m_project);
    m_projectBranch = new ElidedLabel(m_project);
    m_projectBranch->setObjectName(QStringLiteral("project-branch"));
    branchRow->addWidget(m_branchIcon);
    branchRow->addWidget(m_projectBranch, 1);
    m_projectCounts = new QLabel(m_project);
    m_projectCounts->setObjectName(QStringLiteral("project-counts"));
    setTextRole(m_projectCounts, "caption");
    projectColumn->addLayout(nameRow);
    projectColumn->addLayout(branchRow);
    projectColumn->addWidget(m_projectCounts);
    column->addWidget(m_project);
    // The stretch keeps the sections packed at the top when the list is shorter than the scroll
    // area.
    column->addStretch(1);
    scroll->setWidget(list);
    outer->addWidget(scroll, 1);

    // Settings and the version stay at the bottom, outside the scrolling list.
    auto *bottom = new QVBoxLayout;
    bottom->setSpacing(6);
    m_settings
        = addTile(bottom, QStringLiteral("nav-settings"), QStringLiteral("settings"), &SidebarInputs::onSettings);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("version"));
    m_version->setFont(fontWith(font(), 10, QFont::Normal));
    m_version->setForegroundRole(QPalette::PlaceholderText);
    m_version->setContentsMargins(12, 0, 0, 0);
    bottom->addWidget(m_version);
    outer->addLayout(bottom);
}

// Each tile keeps a pointer to a member of SidebarInputs, not the callback itself, so a click runs
// whatever the latest setInputs stored there.
NavTile *Sidebar::addTile(
    QVBoxLayout *layout, const QString &objectName, const QString &icon, std::function<void()> SidebarInputs::*action)
{
    auto *tile = new NavTile(this);
    tile->setObjectName(objectName);
    tile->setIconName(icon);
    layout->addWidget(tile);
    connect(tile, &NavTile::clicked, this, [this, action] { runTile(m_inputs.*action); });
    return tile;
}

void Sidebar::runTile(std::function<void()> action)
{
    // Both are copies: closing the drawer may already rebuild the sidebar.
    const auto closeDrawer = m_inputs.closeDrawer;
    // The drawer closes before the action runs. An empty action still closes it and then does
    // nothing.
    if (closeDrawer)
        closeDrawer();
    if (action)
        action();
}

void Sidebar::rebuildRecent(const QStringList &paths)
{
    // Old tiles are handed to retireLater and the list is replaced whole; tiles are never reused
    // across rebuilds.
    for (const RecentTile &recent : std::as_const(m_recent))
        retireLater(recent.tile);
    m_recent.clear();
    // Remembered so setInputs can skip the rebuild when an equal list arrives.
    m_recentPaths = paths;
    for (int i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        auto *tile = new NavTile(m_recentArea);
        tile->setObjectName(QStringLiteral("recent-%1").arg(i));
        tile->setIconName(QStringLiteral("folder"));
        // Literal, so repository names are never translated; the full path goes in the tooltip.
        tile->setLabel(recentRepositoryLabel(path), true);
        tile->setToolTip(path);
        QToolButton *remove = tile->trailingButton();
        remove->setObjectName(QStringLiteral("remove-recent-%1").arg(i));
        // The path is captured by value and onOpenRecent is read at click time. If it is unset,
        // runTile gets an empty function, so the drawer closes but nothing opens.
        connect(tile, &NavTile::clicked, this, [this, path] {
            const auto open = m_inputs.onOpenRecent;
            runTile(open ? std::function<void()>([open, path] { open(path); }) : std::function<void()>());
        });
        // The remove button bypasses runTile, so forgetting a repository leaves the drawer open.
        connect(remove, &QToolButton::clicked, this, [this, path] { invoke(m_inputs.onForgetRecent, path); });
        m_recentLayout->addWidget(tile);
        m_recent.append({path, tile});
    }
}

// Meant to be called after every state change; the setters it uses skip unchanged values, so
// repeated calls are cheap.
void Sidebar::setInputs(const SidebarInputs &inputs)
{
    m_inputs = inputs;
    const RepositorySnapshot *repo = inputs.snapshot.get();

    const qreal ratio = devicePixelRatioF();
    // m_logoRatio starts at 0, so the first call renders the logo; later calls re-render it only
    // when the screen's pixel ratio changes.
    if (ratio != m_logoRatio) {
        m_logoRatio = ratio;
        m_logo->setPixmap(applicationLogo(ratio));
    }
    setTextIfChanged(m_workspaceSection, uiText(QStringLiteral("workspace")));
    m_repository->setLabel(QStringLiteral("repository"));
    m_repository->setSelected(repo != nullptr);
    m_createRepository->setLabel(QStringLiteral("createRepository"));
    m_clone->setLabel(QStringLiteral("clone"));
    m_projectSearch->setLabel(QStringLiteral("projectSearch"));
    m_settings->setLabel(QStringLiteral("settings"));
    // A workspace tile is enabled only while its callback is set.
    m_repository->setEnabled(bool(inputs.onPickRepository));
    m_createRepository->setEnabled(bool(inputs.onCreateRepository));
    m_clone->setEnabled(bool(inputs.onClone));
    m_projectSearch->setEnabled(bool(inputs.onProjectSearch));
    m_settings->setEnabled(bool(inputs.onSettings));

    setTextIfChanged(m_recentSection, uiText(QStringLiteral("recentREPOSITORIES")));
    // An equal list with a matching tile count keeps the existing tiles; the same paths in a
    // different order differ and trigger a rebuild.
    if (inputs.recentRepositories != m_recentPaths || m_recent.size() != inputs.recentRepositories.size())
        rebuildRecent(inputs.recentRepositories);
    const QString removeLabel = uiText(QStringLiteral("removeFromRecent"));
    for (const RecentTile &recent : std::as_const(m_recent)) {
        // Selection is an exact string match with the open repository's path, so "C:/a" and
        // "C:\\a" do not match.
        recent.tile->setSelected(repo && recent.path == repo->path);
        recent.tile->setEnabled(bool(inputs.onOpenRecent));
        setIconButtonLabel(recent.tile->trailingButton(), removeLabel);
        recent.tile->trailingButton()->setEnabled(bool(inputs.onForgetRecent));
    }
    // Exactly one of the recent area and the empty hint is visible.
    m_recentArea->setVisible(!m_recent.isEmpty());
    m_noRecent->setVisible(m_recent.isEmpty());
    setTextIfChanged(m_noRecent, uiText(QStringLiteral("recentlyOpenedProjectsWillAppearHere")));

    setTextIfChanged(m_projectSection, uiText(QStringLiteral("currentPROJECT")));
    updateProject();
    setTextIfChanged(m_version, uiText(QStringLiteral("corvaneVersion")));
}

void Sidebar::updateProject()
{
    const RepositorySnapshot *repo = m_inputs.snapshot.get();
    m_noProject->setVisible(!repo);
    // A null snapshot hides the card and shows the hint; a non-null one does the reverse.
    m_project->setVisible(repo);
    setTextIfChanged(m_noProject, uiText(QStringLiteral("openAProjectFolderOrCloneARepository")));
    // m_themeDark starts empty; the card and its icons are recoloured only when themeChanged
    // reports a change against it.
    if (themeChanged(m_themeDark)) {
        const Theme &theme = Theme::current();
        m_project->setColors(
            withOpacity(theme.color(theme.scheme.primary), 0.08), withOpacity(theme.color(theme.scheme.primary), 0.2));
        setIconPixmap(m_projectIcon, QStringLiteral("folder"), QColor::fromRgba(kProjectIconColor), 16);
        setIconPixmap(m_branchIcon, QStringLiteral("call_split"), QColor::fromRgba(kProjectIconColor), 16);
    }
    // Without a repository the hidden card keeps the previous repository's texts.
    if (!repo)
        return;
    setTextIfChanged(m_projectName, repo->name);
    m_projectName->setToolTip(repo->path);
    setTextIfChanged(m_projectBranch, repo->currentBranch);
    // The counts are built with Russian word forms, three per noun separated by '|', and the
    // result is passed through uiText like the other Russian labels.
    setTextIfChanged(m_projectCounts,
        uiText(countText(Language::Russian, repo->branches.size(), u"ветка|ветки|веток") + QStringLiteral("  ·  ")
            + countText(Language::Russian, repo->changes.size(), u"изменение|изменения|изменений")));
}

// Only a 1 px right border is painted here, in outlineVariant; the background is left to styling.
void Sidebar::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::current();
    QPainter painter(this);
    painter.setPen(QPen(theme.color(theme.scheme.outlineVariant), 1));
    painter.drawLine(width() - 1, 0, width() - 1, height());
}

} // namespace corvane
