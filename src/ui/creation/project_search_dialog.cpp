/*
 * A modal dialog that searches hosted public projects and returns the clone URL of the project the
 * user picks. `ProjectSearchDialog` sends the query and the chosen providers to
 * `HostingSearchService`, puts the projects into `HostedProjectModel`, and shows them in
 * `ProjectList` as cards drawn by `HostedProjectDelegate`. `sizeHint` and `paint` both go through
 * `layoutCard`, so the measured card and the drawn card use the same geometry. A click on a card's
 * Clone button, or Return, Enter or Space on the current card, reaches `choose`, which stores the
 * URL and accepts. `updateView` rebuilds every visible state (buttons, chips, notes, error lines,
 * message or list) from the dialog's fields after each change.
 */
#include "ui/creation/project_search_dialog.h"

#include "core/search/hosting_search_service.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace corvane {

namespace {

constexpr QSize kContentSize(850, 590);
constexpr int kRowHeight = 32;
constexpr int kIconSize = 20;
constexpr int kStarSize = 16;
constexpr int kChipHeightPadding = 8;
// Colour of the star icon, read as ARGB by `QColor::fromRgba`.
constexpr quint32 kStarColor = 0xFFFFC857;

QString providerIcon(HostingProvider provider)
{
    return provider == HostingProvider::github ? QStringLiteral("code") : QStringLiteral("device_hub");
}

QFont smallFont(const QFont &base)
{
    QFont font = base;
    // Scales the point size to 85 percent. For example, a 10 pt base font gives 8.5 pt.
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}

// A description shown on at most two lines: line breaks become blanks, and
// what does not fit ends in an ellipsis.
QStringList twoLines(const QString &text, const QFont &font, int width)
{
    // Control characters (below 0x20, and 0x7f) become blanks. `simplified` then collapses runs of
    // blanks and trims the ends, so a description split over several lines still reads as one
    // paragraph.
    QString flat = text;
    for (QChar &c : flat)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    flat = flat.simplified();
    QStringList lines;
    if (flat.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(flat, font);
    layout.beginLayout();
    // The first laid-out line is kept exactly as the layout wrapped it. When a second line begins,
    // all the remaining text from its start is elided to `width` as a single line, so the result
    // never has more than two lines.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == 1) {
            lines << QFontMetrics(font).elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString cloneText()
{
    return uiText(QStringLiteral("clone"));
}

} // namespace

// ---- model -------------------------------------------------------------------------

void HostedProjectModel::setProjects(QList<HostedProject> projects)
{
    beginResetModel();
    m_projects = std::move(projects);
    endResetModel();
}

int HostedProjectModel::rowCount(const QModelIndex &parent) const
{
    // Returns rows only for the invalid root index, which keeps the model a flat list.
    return parent.isValid() ? 0 : int(m_projects.size());
}

QVariant HostedProjectModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_projects.size())
        return {};
    const HostedProject &project = m_projects.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return project.fullName;
    case Qt::AccessibleDescriptionRole:
        // Builds a single spoken summary: the provider's display name, the star count, then the
        // description when there is one. Each part is separated by " · ".
        return providerDisplayName(project.provider) + QStringLiteral(" · ★ ") + QString::number(project.stars)
            + (project.description.isEmpty() ? QString() : QStringLiteral(" · ") + project.description);
    case Qt::ToolTipRole:
        return project.webUrl;
    default:
        return {};
    }
}

// ---- delegate ----------------------------------------------------------------------

struct HostedProjectDelegate::Card {
    QRect frame;
    QRect icon;
    QRect name;
    QRect starIcon;
    QRect stars;
    QRect clone;
    QRect description;
    QStringList descriptionLines;
    QList<std::pair<QRect, QString>> topics;
    QRect language;
};

HostedProjectDelegate::HostedProjectDelegate(QListView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

int HostedProjectDelegate::cardWidth() const
{
    // The card fills the viewport minus the list's spacing on both sides, and is never narrower
    // than 200. For example, a 700-pixel viewport with spacing 6 gives 688.
    return std::max(200, m_view->viewport()->width() - 2 * m_view->spacing());
}

QRect HostedProjectDelegate::cloneButtonRect(const QRect &rect) const
{
    const QFontMetrics metrics(m_view->font());
    // The width is the icon, a 6-pixel gap, the text and 32 pixels of padding. For example, with a
    // 40-pixel text, the button is 20 + 6 + 40 + 32 = 98 wide. The button is pinned to the
    // top-right corner inside `kPadding`.
    const int width = kIconSize + 6 + metrics.horizontalAdvance(cloneText()) + 32;
    return {rect.right() - kPadding - width + 1, rect.top() + kPadding, width, kRowHeight};
}

HostedProjectDelegate::Card HostedProjectDelegate::layoutCard(const HostedProject &project, const QRect &rect) const
{
    const QFont font = m_view->font();
    const QFontMetrics metrics(font);
    const QFont small = smallFont(font);
    const QFontMetrics smallMetrics(small);
    const int left = rect.left() + kPadding;
    const int right = rect.right() - kPadding;
    const int width = right - left + 1;
    Card card;
    int y = rect.top() + kPadding;

    // The top row is placed from the right: Clone button, then the count 12 pixels before it, then
    // the star 4 pixels before the count. The name takes whatever is left after the provider icon.
    card.clone = cloneButtonRect(rect);
    const QString stars = QString::number(project.stars);
    const int starsWidth = metrics.horizontalAdvance(stars);
    card.stars = QRect(card.clone.left() - 12 - starsWidth, y, starsWidth, kRowHeight);
    card.starIcon = QRect(card.stars.left() - 4 - kStarSize, y + (kRowHeight - kStarSize) / 2, kStarSize, kStarSize);
    card.icon = QRect(left, y + (kRowHeight - kIconSize) / 2, kIconSize, kIconSize);
    const int nameLeft = card.icon.right() + 9;
    // The name's width is clamped at 0. A long star count on a narrow card therefore hides the
    // name instead of giving it a negative width.
    card.name = QRect(nameLeft, y, std::max(0, card.starIcon.left() - 12 - nameLeft), kRowHeight);
    y += kRowHeight;

    // The description is measured with the view's full font. `paint` steps by the same font's line
    // spacing, so the reserved height and the drawn lines agree.
    card.descriptionLines = twoLines(project.description, font, width);
    if (!card.descriptionLines.isEmpty()) {
        y += 6;
        card.description = QRect(left, y, width, int(card.descriptionLines.size()) * metrics.lineSpacing());
        y += card.description.height();
    }

    const QStringList topics = project.topics.mid(0, kShownTopics);
    if (!topics.isEmpty()) {
        y += 8;
        const int chipHeight = smallMetrics.height() + kChipHeightPadding;
        int x = left;
        for (const QString &topic : topics) {
            // A chip is never wider than the card. A new row starts only when the chip is not the
            // first on its row and would cross the right edge, so an overlong topic still takes a
            // row of its own instead of looping.
            const int chipWidth = std::min(width, smallMetrics.horizontalAdvance(topic) + 16);
            if (x > left && x + chipWidth > right + 1) {
                x = left;
                y += chipHeight + 6;
            }
            card.topics.append({QRect(x, y, chipWidth, chipHeight), topic});
            x += chipWidth + 6;
        }
        // `y` is at the top of the last chip row, so the chip height is added once here to reach
        // its bottom.
        y += chipHeight;
    }

    if (project.language && !project.language->isEmpty()) {
        y += 6;
        card.language = QRect(left, y, width, smallMetrics.height());
        y += card.language.height();
    }
    y += kPadding;
    // The card's height is whatever `y` reached, measured from the top of `rect`. The incoming
    // height of `rect` is ignored, which is why `sizeHint` can pass 0.
    card.frame = QRect(rect.left(), rect.top(), rect.width(), y - rect.top());
    return card;
}

QSize HostedProjectDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Cards can be measured only from a `HostedProjectModel`. Any other model gets an empty size
    // here and nothing drawn in `paint`.
    const auto *model = qobject_cast<const HostedProjectModel *>(index.model());
    if (!model)
        return {};
    const int width = cardWidth();
    const Card card = layoutCard(model->project(index.row()), QRect(0, 0, width, 0));
    // Adds `kSpacing` below each card. `paint` removes that height from `option.rect` again,
    // leaving a gap between cards.
    return {width, card.frame.height() + kSpacing};
}

void HostedProjectDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const HostedProjectModel *>(index.model());
    if (!model)
        return;
    const HostedProject &project = model->project(index.row());
    const Theme &theme = Theme::current();
    const ColorScheme &scheme = theme.scheme;
    // Only the height shrinks, and the Clone button depends only on the right edge and top. So
    // `cloneButtonRect(option.rect)` in `editorEvent` hits the same rectangle that is drawn here.
    const QRect rect(option.rect.left(), option.rect.top(), option.rect.width(), option.rect.height() - kSpacing);
    const Card card = layoutCard(project, rect);
    const QFont font = m_view->font();
    const QFontMetrics metrics(font);
    const QColor muted = theme.color(scheme.onSurfaceVariant);
    const QColor primary = theme.color(scheme.primary);
    // The card with focus gets a 2-pixel border in the primary colour. Other cards get a 1-pixel
    // outline at 60 percent opacity.
    const bool current = option.state & QStyle::State_HasFocus;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(card.frame).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter->fillPath(frame, theme.card);
    painter->setPen(QPen(current ? primary : withOpacity(theme.color(scheme.outlineVariant), 0.6), current ? 2 : 1));
    painter->drawPath(frame);

    materialIcon(providerIcon(project.provider), primary).paint(painter, card.icon);
    QFont bold = font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(theme.color(scheme.onSurface));
    painter->drawText(card.name, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(bold).elidedText(project.fullName, Qt::ElideRight, card.name.width()));

    painter->setFont(font);
    materialIcon(QStringLiteral("star"), QColor::fromRgba(kStarColor)).paint(painter, card.starIcon);
    painter->drawText(card.stars, Qt::AlignVCenter | Qt::AlignLeft, QString::number(project.stars));

    // The outlined "Clone" button, lit while the pointer is over it.
    QPainterPath button;
    button.addRoundedRect(QRectF(card.clone).adjusted(0.5, 0.5, -0.5, -0.5), kRowHeight / 2.0, kRowHeight / 2.0);
    // The style option says only that the pointer is over the card. The cursor's actual position
    // decides whether it is over the button itself.
    const QPoint pointer = m_view->viewport()->mapFromGlobal(QCursor::pos());
    if ((option.state & QStyle::State_MouseOver) && card.clone.contains(pointer))
        painter->fillPath(button, withOpacity(primary, 0.08));
    painter->setPen(QPen(theme.color(scheme.outline), 1));
    painter->drawPath(button);
    const int textWidth = metrics.horizontalAdvance(cloneText());
    // Centres the icon, its 6-pixel gap and the text together inside the button. The icon is drawn
    // 18 pixels square, inside a 20-pixel slot.
    const int contentLeft = card.clone.left() + (card.clone.width() - (kIconSize + 6 + textWidth)) / 2;
    materialIcon(QStringLiteral("download"), primary)
        .paint(painter, QRect(contentLeft, card.clone.top() + (kRowHeight - 18) / 2, 18, 18));
    painter->setPen(primary);
    painter->drawText(QRect(contentLeft + kIconSize + 4, card.clone.top(), textWidth + 4, kRowHeight),
        Qt::AlignVCenter | Qt::AlignLeft, cloneText());

    painter->setPen(muted);
    int lineTop = card.description.top();
    for (const QString &line : card.descriptionLines) {
        painter->drawText(QRect(card.description.left(), lineTop, card.description.width(), metrics.lineSpacing()),
            Qt::AlignVCenter | Qt::AlignLeft, line);
        lineTop += metrics.lineSpacing();
    }

    const QFont small = smallFont(font);
    painter->setFont(small);
    const QFontMetrics smallMetrics(small);
    for (const auto &[chip, topic] : card.topics) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(chip), 8, 8);
        painter->fillPath(shape, theme.color(scheme.secondaryContainer));
        painter->setPen(theme.color(scheme.onSecondaryContainer));
        // Topic text is elided to 8 pixels less than the chip's width, so it never touches the
        // rounded ends.
        painter->drawText(chip, Qt::AlignCenter, smallMetrics.elidedText(topic, Qt::ElideRight, chip.width() - 8));
    }
    // `language` stays a null rectangle when `layoutCard` skipped it. That is also the case in
    // which dereferencing `project.language` would not be valid.
    if (!card.language.isNull()) {
        painter->setPen(muted);
        painter->drawText(card.language, Qt::AlignVCenter | Qt::AlignLeft, *project.language);
    }
    painter->restore();
}

bool HostedProjectDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto type = event->type();
    // Only mouse press, release and move are handled here. Every other event goes to the base
    // delegate.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const bool onButton = cloneButtonRect(option.rect).contains(mouse->position().toPoint());
    if (type == QEvent::MouseMove) {
        // Repaints the button's hover tint.
        m_view->viewport()->update(option.rect);
        return false;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonPress) {
        // Records the card only when the press lands on its Clone button. A press anywhere else
        // clears the record.
        m_pressed = onButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
        return false;
    }
    // A click counts only when the press and the release both hit the button of the same card. The
    // record is cleared either way. Returning true consumes the release only when a clone is
    // requested.
    const bool clicked = onButton && m_pressed.isValid() && m_pressed == index;
    m_pressed = QPersistentModelIndex();
    if (clicked)
        Q_EMIT cloneRequested(index);
    return clicked;
}

// ---- list --------------------------------------------------------------------------

ProjectList::ProjectList(QWidget *parent)
    : QListView(parent)
{
    // Cards differ in height, so scrolling moves by pixels rather than by items.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list lays items out again when resized. That matters because `sizeHint` takes the card
    // width from the viewport.
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    // Without mouse tracking, moves with no button held would not reach `editorEvent`, and the
    // hover tint would never update.
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Enter clones the current card instead of pressing the dialog's button.
    setProperty("ownsEnterKey", true);
}

void ProjectList::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Return, Enter and Space clone the current card. With no current card the key goes to the
    // default handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        Q_EMIT cloneRequested(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// ---- dialog ------------------------------------------------------------------------

ProjectSearchDialog::ProjectSearchDialog(QPointer<HostingSearchService> service, QWidget *parent)
    : KeyboardDialog(parent)
    , m_service(std::move(service))
    , m_model(new HostedProjectModel(this))
{
    setObjectName(QStringLiteral("project-search-dialog"));
    setTitle(uiText(QStringLiteral("searchPublicProjects")));

    auto *content = new PreferredSizeFrame(kContentSize);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(10);
    m_query = new QLineEdit(content);
    m_query->setObjectName(QStringLiteral("project-search-query"));
    m_query->setAccessibleName(uiText(QStringLiteral("searchPublicProjects")));
    m_query->setPlaceholderText(uiText(QStringLiteral("forExampleZentroGameEngineCli")));
    m_query->addAction(materialIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    // The search can be started from the field's Return and from the button. `search` ignores a
    // call while a search is already running.
    connect(m_query, &QLineEdit::returnPressed, this, [this] { search(); });
    searchRow->addWidget(m_query, 1);
    m_searchButton = contentButton(uiText(QStringLiteral("search")), "project-search-run", "filled", content);
    setButtonGlyph(m_searchButton, QStringLiteral("search"));
    connect(m_searchButton, &QPushButton::clicked, this, [this] { search(); });
    // The spinner is a child of the search button. `updateView` moves it in front of the centred
    // text while a search runs.
    m_spinner = new Spinner(m_searchButton, 16);
    m_spinner->hide();
    searchRow->addWidget(m_searchButton);
    layout->addLayout(searchRow);

    auto *chipRow = new QHBoxLayout;
    chipRow->setSpacing(8);
    for (HostingProvider provider : kHostingProviders) {
        const QString name = providerDisplayName(provider);
        auto *chip = contentButton(name, "", "outlined", content);
        chip->setObjectName(QStringLiteral("project-search-") + providerValueName(provider));
        chip->setCheckable(true);
        // Each chip starts checked from the providers already in `m_selected`. After that,
        // `updateView` keeps chips and set in step.
        chip->setChecked(m_selected.contains(provider));
        connect(
            chip, &QPushButton::toggled, this, [this, provider](bool selected) { toggleProvider(provider, selected); });
        chipRow->addWidget(chip);
        m_chips.insert(provider, chip);
    }
    chipRow->addStretch(1);
    layout->addLayout(chipRow);

    auto *note = new QLabel(uiText(QStringLiteral("searchMatchesInProjectNamesAndTopicsResults")), content);
    note->setWordWrap(true);
    setTextRole(note, "caption");
    layout->addWidget(note);

    m_noProvider = new QLabel(uiText(QStringLiteral("chooseGitHubAndOrGitLabToSearch")), content);
    m_noProvider->setObjectName(QStringLiteral("project-search-no-provider"));
    setTextRole(m_noProvider, "error");
    layout->addWidget(m_noProvider);

    m_cachedRow = new QWidget(content);
    m_cachedRow->setObjectName(QStringLiteral("project-search-cached"));
    auto *cachedLayout = new QHBoxLayout(m_cachedRow);
    cachedLayout->setContentsMargins(0, 0, 0, 0);
    cachedLayout->setSpacing(6);
    auto *cachedIcon = new QLabel(m_cachedRow);
    setIconPixmap(cachedIcon, QStringLiteral("cached"), Theme::current().color(Theme::current().scheme.primary), 18);
    cachedLayout->addWidget(cachedIcon);
    cachedLayout->addWidget(new QLabel(uiText(QStringLiteral("showingCachedResults")), m_cachedRow));
    cachedLayout->addStretch(1);
    layout->addWidget(m_cachedRow);

    m_errorLines = new QVBoxLayout;
    m_errorLines->setSpacing(4);
    layout->addLayout(m_errorLines);

    m_message = new QLabel(content);
    m_message->setObjectName(QStringLiteral("project-search-message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    layout->addWidget(m_message, 1);

    m_list = new ProjectList(content);
    m_list->setObjectName(QStringLiteral("project-search-results"));
    m_list->setAccessibleName(uiText(QStringLiteral("projectsFound")));
    m_list->setModel(m_model);
    auto *delegate = new HostedProjectDelegate(m_list);
    m_list->setItemDelegate(delegate);
    // The Clone button and the keyboard both end in `choose`.
    connect(
        delegate, &HostedProjectDelegate::cloneRequested, this, [this](const QModelIndex &index) { choose(index); });
    connect(m_list, &ProjectList::cloneRequested, this, [this](const QModelIndex &index) { choose(index); });
    layout->addWidget(m_list, 1);
    setContent(content);

    addAction(closeText(), "text", [this] { reject(); })->setObjectName(QStringLiteral("project-search-close"));

    // Sets the initial state before any search: the prompt message, the hidden list, and the chip
    // styles.
    updateView();
    m_query->setFocus();
}

void ProjectSearchDialog::toggleProvider(HostingProvider provider, bool selected)
{
    // Chips are disabled during a search. This also keeps the provider set from changing while a
    // search that used it is still running.
    if (m_searching)
        return;
    if (selected)
        m_selected.insert(provider);
    else
        m_selected.remove(provider);
    updateView();
}

void ProjectSearchDialog::choose(const QModelIndex &index)
{
    // Checks the row against the model again, because a reset may have removed it since the index
    // was made.
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    m_chosenUrl = m_model->project(index.row()).cloneUrl;
    accept();
}

QCoro::Task<void> ProjectSearchDialog::search()
{
    const QString query = m_query->text().trimmed();
    if (query.isEmpty() || m_selected.isEmpty() || m_searching)
        co_return;
    // The dialog may be closed and deleted during the `co_await`. `self` is checked before any
    // member is touched afterwards.
    QPointer<ProjectSearchDialog> self(this);
    m_searching = true;
    m_searched = true;
    m_errors.clear();
    updateView();

    const QPointer<HostingSearchService> service = m_service;
    // Copies the service pointer and the provider set before awaiting. The failure branch then
    // reports exactly the providers that were queried.
    const QSet<HostingProvider> providers = m_selected;
    std::optional<HostedSearchResult> result;
    try {
        if (service)
            result = co_await service->search(query, providers);
    } catch (...) {
        // A thrown failure and a missing service are both handled as a failed search.
        result.reset();
    }
    if (!self)
        co_return;
    if (result) {
        m_model->setProjects(result->projects);
        m_cached = result->cachedProviders;
        m_errors = result->errors;
    } else {
        // On failure, every queried provider gets the connection error key. The model is not
        // reset, so earlier results stay in it.
        for (HostingProvider provider : providers)
            m_errors.insert(provider, QStringLiteral("searchFailedCheckYourInternetConnection"));
    }
    m_searching = false;
    updateView();
}

void ProjectSearchDialog::updateView()
{
    m_searchButton->setEnabled(!m_searching && !m_selected.isEmpty());
    // While searching a spinner stands in front of the text instead of the
    // icon.
    m_searchButton->setIcon(m_searching ? QIcon() : materialIcon(QStringLiteral("search")));
    if (m_searching) {
        const int textWidth = m_searchButton->fontMetrics().horizontalAdvance(m_searchButton->text());
        // Puts the spinner 6 pixels to the left of the centred text, and never closer than 4 to
        // the edge. For example, a button 120 wide, text 60 wide and spinner 16 wide gives x = 30
        // − 16 − 6 = 8.
        m_spinner->move(std::max(4, (m_searchButton->width() - textWidth) / 2 - m_spinner->width() - 6),
            (m_searchButton->height() - m_spinner->height()) / 2);
    }
    m_spinner->setVisible(m_searching);

    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it) {
        QPushButton *chip = it.value();
        const bool selected = m_selected.contains(it.key());
        chip->setEnabled(!m_searching);
        if (chip->isChecked() != selected) {
            // Blocks `toggled` while syncing, so setting the check state does not call
            // `toggleProvider` again.
            const QSignalBlocker quiet(chip);
            chip->setChecked(selected);
        }
        const char *variant = selected ? "tonal" : "outlined";
        // The variant and the check icon are applied only when they change, not on every refresh.
        if (chip->property("variant").toString() != QLatin1String(variant)) {
            setButtonVariant(chip, variant);
            chip->setIcon(selected ? materialIcon(QStringLiteral("check")) : QIcon());
        }
    }

    m_noProvider->setVisible(m_selected.isEmpty());
    // The cached note appears only when at least one provider is selected, there are no errors,
    // and every selected provider answered from the cache.
    bool allCached = !m_selected.isEmpty() && m_errors.isEmpty();
    for (HostingProvider provider : m_selected)
        allCached = allCached && m_cached.contains(provider);
    m_cachedRow->setVisible(allCached);

    // Error lines are rebuilt from nothing on each call. The old labels are deleted together with
    // their layout items.
    while (QLayoutItem *item = m_errorLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it) {
        // The stored error values are `uiText` keys, translated only here, when the line is shown.
        auto *line = new QLabel(providerDisplayName(it.key()) + QStringLiteral(": ") + uiText(it.value()));
        line->setObjectName(QStringLiteral("project-search-error"));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setTextRole(line, "error");
        m_errorLines->addWidget(line);
    }

    // Before the first search only the message shows. During a search the list stays visible even
    // when empty. Afterwards, an empty list gives way to "no results" when there are no errors,
    // and "could not load" when there are.
    const bool showList = m_searched && (m_searching || m_model->rowCount() > 0);
    m_list->setVisible(showList);
    m_message->setVisible(!showList);
    if (!m_searched)
        m_message->setText(uiText(QStringLiteral("enterAKeywordAndSelectSearch")));
    else if (!showList)
        m_message->setText(
            uiText(m_errors.isEmpty() ? QStringLiteral("noResultsFound") : QStringLiteral("couldNotLoadResults")));
}

QCoro::Task<std::optional<QString>> askForProjectToClone(
    QPointer<QWidget> parent, QPointer<HostingSearchService> service)
{
    // Without a parent no dialog is shown, and the answer is no project.
    if (!parent)
        co_return std::nullopt;
    QPointer<ProjectSearchDialog> dialog = new ProjectSearchDialog(std::move(service), parent);
    const int result = co_await showDialog(QPointer<QDialog>(dialog.data()));
    // showDialog completes inside the dialog's "finished": it still exists
    // here and is deleted later.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    // Only an accepted dialog reaches this line, and `choose` set the URL just before accepting.
    co_return dialog->chosenUrl();
}

} // namespace corvane
