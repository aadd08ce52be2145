/*
 * Builds and refreshes the cards of the repository overview: a title row with wrapping action
 * buttons, the status banner, the operation banners, the summary tiles, and the changes,
 * recent-commits, branches and tags cards. Each card creates its widgets once in its constructor
 * and wires clicks to std::function members of its own stored DashboardInputs, read at click time,
 * so a click runs whatever handler the latest inputs carried. Each setInputs call first stores the
 * inputs, then reads the repository snapshot, using an empty one when none is set, and updates
 * texts, visibility and enabled state, mostly only where a value differs. Icons and chip colours
 * are repainted only when themeChanged reports a change, and chip widgets are rebuilt only when
 * the branches, remotes or tags to show differ from those already shown.
 */
#include "ui/views/dashboard_cards.h"

#include "core/git/commit_message.h"
#include "core/git/git_result.h"
#include "core/localization/localization.h"
#include "ui/common/context_menus.h"
#include "ui/common/flow_layout.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/transfer_bar.h"
#include "ui/common/ui_text.h"
#include "ui/views/changes_list.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {

namespace {

// Fixed icon colours for the working-tree tile, the sync tile and the clean-tree mark; each goes
// through schemeColor before it is painted.
constexpr quint32 kWorkingTreeIconColor = 0xFFFFBA57;
constexpr quint32 kSyncIconColor = 0xFF51D6A5;
constexpr quint32 kCleanIconColor = 0xFF51D6A5;

// Multiplies a pixel width by the current text scale factor and rounds to the nearest integer, so
// breakpoints grow with the text; for example 650 at a factor of 1.25 is 812.5, which lround turns
// into 813.
int scaled(double width)
{
    return static_cast<int>(std::lround(width * textScaleFactor()));
}

// Read anew on every call, so each colour helper below follows a theme switch without caching
// anything.
const Theme &theme()
{
    return Theme::current();
}

QColor primaryColor()
{
    return theme().color(theme().scheme.primary);
}

QColor neutralFill()
{
    return theme().color(theme().scheme.surfaceContainerHigh);
}

QColor neutralBorder()
{
    return theme().color(theme().scheme.outlineVariant);
}

// The glyph is set only for a non-empty icon name, so buttons made without one stay text-only.
QPushButton *makeButton(QWidget *parent, const QString &objectName, const char *variant, const QString &icon = {})
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    setButtonVariant(button, variant);
    if (!icon.isEmpty())
        setButtonGlyph(button, icon);
    return button;
}

// Labels paint with WindowText and buttons with ButtonText, so both roles get the colour. When
// both already match it returns before setPalette, which avoids a palette change on every status
// update that keeps the same colour.
void setForeground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::ButtonText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

// The lambda keeps the pointer and the member pointer and dereferences them only when clicked, so
// after setInputs replaces *inputs the button calls the new handler. Callers pass the address of
// their own m_inputs and themselves as context, which ties the connection to the lifetime of the
// object that owns the inputs.
void connectAction(QAbstractButton *button, QObject *context, const DashboardInputs *inputs,
    std::function<void()> DashboardInputs::*action)
{
    QObject::connect(button, &QAbstractButton::clicked, context, [inputs, action] { invoke(inputs->*action); });
}

// ---------------------------------------------------------------------------

CardActions::CardActions(QWidget *parent)
    : AdaptiveBox([] { return scaled(650); }, parent)
    , m_title(new QLabel(this))
    , m_hint(new QLabel(this))
{
    // The breakpoint is handed to AdaptiveBox as a function, so scaled(650) is computed whenever
    // it is asked for and picks up the text scale at that moment.
    auto *titles = new QWidget(this);
    auto *titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    // Title and hint were created with the row as parent in the initializer list and are moved
    // into the title column here, so that column's layout places them.
    m_title->setParent(titles);
    m_hint->setParent(titles);
    setTextRole(m_title, "title");
    setTextRole(m_hint, "caption");
    m_hint->setWordWrap(true);
    // The hint starts hidden; setHint shows it only for non-empty text, so a card without a hint
    // leaves no gap under its title.
    m_hint->hide();
    titleColumn->addWidget(m_title);
    titleColumn->addWidget(m_hint);

    auto *actions = new QWidget(this);
    m_actions = new FlowLayout(actions);
    boxLayout()->setSpacing(12);
    // Titles take stretch 1 and the actions 0, so extra width goes to the text while the buttons
    // keep their natural size and wrap in their flow layout.
    boxLayout()->addWidget(titles, 1);
    boxLayout()->addWidget(actions, 0);
}

void CardActions::setTitle(const QString &text)
{
    setTextIfChanged(m_title, text);
}

void CardActions::setHint(const QString &text)
{
    setTextIfChanged(m_hint, text);
    m_hint->setVisible(!text.isEmpty());
}

QPushButton *CardActions::addAction(const QString &objectName, const char *variant, const QString &icon)
{
    // The button is parented to the widget that owns the flow layout, so it wraps together with
    // the other actions; the caller keeps the pointer to label it and connect it.
    QPushButton *button = makeButton(m_actions->parentWidget(), objectName, variant, icon);
    m_actions->addWidget(button);
    return button;
}

// ---------------------------------------------------------------------------

DashboardCard::DashboardCard(QWidget *parent)
    : QFrame(parent)
    , m_body(new QVBoxLayout(this))
{
    // Every card shares these margins and spacing; subclasses only add widgets to the body layout.
    markCard(this);
    m_body->setContentsMargins(20, 18, 20, 20);
    m_body->setSpacing(14);
}

const RepositorySnapshot &DashboardCard::snapshot() const
{
    // One empty snapshot for the whole program, returned while the inputs carry none, so cards can
    // read fields such as changes or branches without null checks.
    static const RepositorySnapshot none;
    return m_inputs.snapshot ? *m_inputs.snapshot : none;
}

// ---------------------------------------------------------------------------

StatusBanner::StatusBanner(QWidget *parent)
    : TintedBox(parent, 14)
    , m_spinner(new Spinner(this, 18))
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
    , m_offer(new QWidget(this))
    , m_accept(makeButton(m_offer, QStringLiteral("status-accept"), "tonal"))
    , m_decline(makeButton(m_offer, QStringLiteral("status-decline"), "outlined"))
    , m_transfer(new TransferBar(this))
{
    // Object names here and below are what identify these widgets from outside, for styling or
    // lookup; changing one changes that identity.
    setObjectName(QStringLiteral("status-banner"));
    m_text->setObjectName(QStringLiteral("status-text"));
    m_text->setWordWrap(true);
    // Plain text keeps markup-looking characters in a message, for example from git output, from
    // being read as rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto *buttons = new FlowLayout(m_offer);
    buttons->addWidget(m_accept);
    buttons->addWidget(m_decline);
    // The accept and decline pair stays hidden until setOffer finds both handlers present.
    m_offer->hide();
    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->addWidget(m_text);
    texts->addWidget(m_transfer);
    texts->addWidget(m_offer);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(m_spinner, 0, Qt::AlignTop);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    // Only a pointer to the inputs is kept, and it is checked at click time, because setOffer may
    // store null; the inputs it points at must stay alive as long as the offer can be clicked.
    const auto invokeOffer = [this](std::function<void()> DashboardInputs::*action) {
        if (m_inputs)
            invoke(m_inputs->*action);
    };
    connect(m_accept, &QPushButton::clicked, this, [invokeOffer] { invokeOffer(&DashboardInputs::onStatusAccept); });
    connect(m_decline, &QPushButton::clicked, this, [invokeOffer] { invokeOffer(&DashboardInputs::onStatusDecline); });
    // Starts hidden; setStatus shows the banner only for a non-empty message.
    hide();
}

void StatusBanner::setOffer(const DashboardInputs *inputs)
{
    m_inputs = inputs;
    // With null inputs the transfer bar keeps whatever feed it had before.
    if (inputs)
        m_transfer->setFeed(inputs->transfer, inputs->onCancelTransfer);
    // Both handlers are required; with only one of them set, neither button is shown.
    const bool offered = inputs && inputs->onStatusAccept && inputs->onStatusDecline;
    m_offer->setVisible(offered);
    if (!offered)
        return;
    setButtonLabel(m_accept, uiText(inputs->statusAcceptText));
    setButtonLabel(m_decline, uiText(inputs->statusDeclineText));
}

bool StatusBanner::showsSpinner() const
{
    // isHidden reads the spinner's own flag, so the answer is correct even while the banner or its
    // window is not on screen, where isVisible would report false.
    return !m_spinner->isHidden();
}

void StatusBanner::setStatus(const QString &message, bool isError, bool busy)
{
    // An empty message hides the banner and returns at once, leaving colours, text and the last
    // announced text as they were.
    setVisible(!message.isEmpty());
    if (message.isEmpty())
        return;
    const ColorScheme &s = theme().scheme;
    // One tone drives the tinted background at 10% opacity and the icon, so an error banner is
    // tinted in the error colour and any other in the primary colour.
    const QColor tone = isError ? theme().color(s.error) : primaryColor();
    setColors(withOpacity(tone, 0.1));
    // Spinner and icon never show together: a busy status shows the spinner, any other shows an
    // error or check mark icon.
    m_spinner->setVisible(busy);
    m_icon->setVisible(!busy);
    if (!busy)
        setIconPixmap(m_icon, isError ? QStringLiteral("error") : QStringLiteral("check_circle"), tone, 20);
    setForeground(m_text, isError ? theme().color(s.error) : theme().color(s.onSurface));
    // Messages may quote git, which may quote a remote address with a password.
    const QString text = redactCredentials(uiText(message));
    setTextIfChanged(m_text, text);
    // Screen readers should announce a new status without the user going to it.
    if (text != m_lastAnnounced) {
        m_lastAnnounced = text;
        QAccessibleEvent event(m_text, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

// ---------------------------------------------------------------------------

OperationBanner::OperationBanner(const QString &objectName, QWidget *parent)
    : QFrame(parent)
    , m_message(new QLabel(this))
    , m_primary(new QPushButton(this))
    , m_secondary(new QPushButton(this))
{
    // The message label's name is derived from the banner's, so each of the three banners has
    // distinct names for its parts.
    setObjectName(objectName);
    markCard(this);
    m_message->setObjectName(objectName + QStringLiteral("-text"));
    m_message->setWordWrap(true);
    setTextRole(m_message, "error");
    setButtonVariant(m_primary, "tonal");
    setButtonVariant(m_secondary, "outlined");
    // The buttons sit in a flow layout under the message so they wrap on narrow widths; the banner
    // starts hidden until something shows it.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    column->addWidget(m_message);
    auto *buttons = new QWidget(this);
    auto *flow = new FlowLayout(buttons);
    flow->addWidget(m_primary);
    flow->addWidget(m_secondary);
    column->addWidget(buttons);
    hide();
}

// ---------------------------------------------------------------------------

SummaryRow::Tile SummaryRow::makeTile(const QString &objectName, bool userData)
{
    // The tile is parented to m_tiles, so the constructor must create m_tiles before calling this.
    Tile tile;
    tile.card = new QFrame(m_tiles);
    tile.card->setObjectName(objectName);
    markCard(tile.card);
    tile.icon = new QLabel(tile.card);
    tile.title = new QLabel(tile.card);
    setTextRole(tile.title, "caption");
    // A tile for user data, such as a branch name, gets an ElidedLabel that stays one line and
    // shortens; the others wrap instead.
    if (userData) {
        tile.value = new ElidedLabel(tile.card);
    } else {
        tile.value = new QLabel(tile.card);
        tile.value->setWordWrap(true);
    }
    tile.value->setObjectName(objectName + QStringLiteral("-value"));
    tile.value->setFont(fontWith(font(), 15, QFont::DemiBold));
    auto *row = new QHBoxLayout(tile.card);
    row->setContentsMargins(18, 16, 18, 16);
    row->setSpacing(14);
    row->addWidget(tile.icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(tile.title);
    texts->addWidget(tile.value);
    row->addLayout(texts, 1);
    // Each tile has stretch 1, so the three tiles split the row's width evenly.
    m_tiles->boxLayout()->addWidget(tile.card, 1);
    return tile;
}

// Tiles and buttons each sit in their own AdaptiveBox with the same scaled 600-pixel breakpoint,
// created before any tile since makeTile adds to m_tiles.
SummaryRow::SummaryRow(QWidget *parent)
    : QWidget(parent)
    , m_tiles(new AdaptiveBox([] { return scaled(600); }, this))
    , m_buttons(new AdaptiveBox([] { return scaled(600); }, this))
{
    setObjectName(QStringLiteral("summary-row"));
    m_tiles->boxLayout()->setSpacing(16);
    m_branch = makeTile(QStringLiteral("summary-branch"), true);
    m_workingTree = makeTile(QStringLiteral("summary-working-tree"), false);
    m_sync = makeTile(QStringLiteral("summary-sync"), false);

    auto *left = new QWidget(m_buttons);
    auto *leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    m_pull = makeButton(left, QStringLiteral("pull"), "outlined", QStringLiteral("arrow_downward"));
    m_push = makeButton(left, QStringLiteral("push"), "outlined", QStringLiteral("arrow_upward"));
    leftRow->addWidget(m_pull);
    leftRow->addWidget(m_push);
    auto *right = new QWidget(m_buttons);
    auto *rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    m_stash = makeButton(right, QStringLiteral("stash"), "outlined");
    m_newBranch = makeButton(right, QStringLiteral("new-branch"), "outlined");
    rightRow->addWidget(m_stash);
    rightRow->addWidget(m_newBranch);
    m_buttons->boxLayout()->setSpacing(10);
    // Pull and push sit at the start, stash and new branch after a stretch, so in a row the two
    // groups are pushed apart.
    m_buttons->boxLayout()->addWidget(left, 0, Qt::AlignLeft);
    m_buttons->boxLayout()->addStretch(1);
    m_buttons->boxLayout()->addWidget(right, 0, Qt::AlignLeft);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(m_tiles);
    column->addWidget(m_buttons);

    // Each button reads the handler from this row's own copy of the inputs when clicked, which
    // setInputs keeps current.
    connectAction(m_pull, this, &m_inputs, &DashboardInputs::onPull);
    connectAction(m_push, this, &m_inputs, &DashboardInputs::onPush);
    connectAction(m_stash, this, &m_inputs, &DashboardInputs::onStash);
    connectAction(m_newBranch, this, &m_inputs, &DashboardInputs::onNewBranch);
}

// Both boxes re-evaluate their direction; setInputs calls this last, after the texts that decide
// the widths have been set.
void SummaryRow::updateAdaptive()
{
    m_tiles->updateDirection();
    m_buttons->updateDirection();
}

void SummaryRow::setInputs(const DashboardInputs &inputs)
{
    // Stored first, since the connected buttons read m_inputs when clicked.
    m_inputs = inputs;
    static const RepositorySnapshot none;
    const RepositorySnapshot &snapshot = inputs.snapshot ? *inputs.snapshot : none;

    // Icons are repainted only when themeChanged reports a change against the remembered
    // m_themeDark, not on every update.
    if (themeChanged(m_themeDark)) {
        setIconPixmap(m_branch.icon, QStringLiteral("call_split"), primaryColor(), 24);
        setIconPixmap(m_workingTree.icon, QStringLiteral("note"), schemeColor(kWorkingTreeIconColor), 24);
        setIconPixmap(m_sync.icon, QStringLiteral("sync"), schemeColor(kSyncIconColor), 24);
    }
    setTextIfChanged(m_branch.title, uiText(QStringLiteral("currentBranch")));
    setTextIfChanged(m_branch.value, snapshot.currentBranch);
    // The tooltip carries the full branch name because the tile's label may elide it.
    m_branch.value->setToolTip(snapshot.currentBranch);
    setTextIfChanged(m_workingTree.title, uiText(QStringLiteral("workingTree")));
    // A clean tree shows a fixed word; otherwise the number of changed files is given to countText
    // together with three bar-separated forms of the phrase.
    setTextIfChanged(m_workingTree.value,
        snapshot.clean ? uiText(QStringLiteral("clean"))
                       : uiText(countText(Language::Russian, snapshot.changes.size(),
                           u"файл изменён|файла изменено|файлов изменено")));
    setTextIfChanged(m_sync.title, uiText(QStringLiteral("syncStatus")));
    // With an upstream the value shows ahead then behind, for example ahead 3 and behind 1 gives
    // "3↑  1↓"; without one a fixed text replaces the counts.
    setTextIfChanged(m_sync.value,
        snapshot.hasUpstream ? QStringLiteral("%1↑  %2↓").arg(snapshot.ahead).arg(snapshot.behind)
                             : uiText(QStringLiteral("noUpstreamBranch")));

    // These four words read the same in every language.
    setButtonLabel(m_pull, uiText(QStringLiteral("Pull")));
    setButtonLabel(m_push, uiText(QStringLiteral("Push")));
    setButtonLabel(m_stash, uiText(QStringLiteral("Stash")));
    setButtonLabel(m_newBranch, uiText(QStringLiteral("newBranch")));
    // Each action button gets two facts, whether its handler exists and whether no command is
    // running, so every one of them is unavailable while busy.
    const bool idle = !inputs.busy;
    setActionState(m_pull, bool(inputs.onPull), idle);
    setActionState(m_push, bool(inputs.onPush), idle);
    setActionState(m_stash, bool(inputs.onStash), idle);
    setActionState(m_newBranch, bool(inputs.onNewBranch), idle);
    updateAdaptive();
}

// ---------------------------------------------------------------------------

ChangesCard::ChangesCard(QWidget *parent)
    : DashboardCard(parent)
    , m_header(new CardActions(this))
    , m_clean(new QWidget(this))
    , m_cleanIcon(new QLabel(m_clean))
    , m_cleanText(new QLabel(m_clean))
    , m_details(new QWidget(this))
    , m_list(new ChangesList(m_details))
    , m_divider(new TintedBox(m_details, 0))
    , m_stagedCount(new QLabel(m_details))
    , m_unstageAll(new QPushButton(m_details))
    , m_commitArea(new QWidget(this))
    , m_messageLabel(new QLabel(m_commitArea))
    , m_message(new QLineEdit(m_commitArea))
    , m_summaryHint(new QLabel(m_commitArea))
    , m_descriptionLabel(new QLabel(m_commitArea))
    , m_description(new QPlainTextEdit(m_commitArea))
    , m_amend(new QCheckBox(m_commitArea))
    , m_commit(new QPushButton(m_commitArea))
{
    // Content is grouped into three widgets, the clean notice, the file list with its count row,
    // and the commit area, so setInputs can show or hide each group as a whole.
    setObjectName(QStringLiteral("changes-card"));
    m_stageAll = m_header->addAction(QStringLiteral("stage-all"), "tonal", QStringLiteral("add"));
    m_discardAll = m_header->addAction(QStringLiteral("discard-all"), "text", QStringLiteral("delete"));

    auto *cleanRow = new QHBoxLayout(m_clean);
    cleanRow->setContentsMargins(0, 8, 0, 8);
    cleanRow->setSpacing(10);
    cleanRow->addWidget(m_cleanIcon);
    cleanRow->addWidget(m_cleanText, 1);
    m_cleanText->setObjectName(QStringLiteral("working-tree-clean"));
    m_cleanText->setWordWrap(true);

    m_divider->setFixedHeight(1);
    m_stagedCount->setObjectName(QStringLiteral("staged-count"));
    m_unstageAll->setObjectName(QStringLiteral("unstage-all"));
    setButtonVariant(m_unstageAll, "text");
    m_messageLabel->setObjectName(QStringLiteral("commit-message-label"));
    setTextRole(m_messageLabel, "caption");
    // Buddies tie each caption to its field, so the label's mnemonic moves focus to the field.
    m_messageLabel->setBuddy(m_message);
    m_message->setObjectName(QStringLiteral("commit-message"));
    m_message->setClearButtonEnabled(false);
    m_summaryHint->setObjectName(QStringLiteral("commit-summary-hint"));
    setTextRole(m_summaryHint, "caption");
    m_summaryHint->setWordWrap(true);
    // The hint stays hidden until the trimmed summary is longer than kSummarySoftLimit.
    m_summaryHint->hide();
    m_descriptionLabel->setObjectName(QStringLiteral("commit-description-label"));
    setTextRole(m_descriptionLabel, "caption");
    m_descriptionLabel->setBuddy(m_description);
    m_description->setObjectName(QStringLiteral("commit-description"));
    // Tab moves focus out of the description instead of inserting a tab character.
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(scaled(88));
    m_amend->setObjectName(QStringLiteral("amend-commit"));
    m_commit->setObjectName(QStringLiteral("create-commit"));
    setButtonVariant(m_commit, "filled");
    setButtonGlyph(m_commit, QStringLiteral("check"));

    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(10);
    details->addWidget(m_list);
    details->addWidget(m_divider);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(m_stagedCount, 1);
    countRow->addWidget(m_unstageAll);
    details->addLayout(countRow);

    auto *commitArea = new QVBoxLayout(m_commitArea);
    commitArea->setContentsMargins(0, 0, 0, 0);
    commitArea->setSpacing(10);
    commitArea->addWidget(m_messageLabel);
    commitArea->addWidget(m_message);
    commitArea->addWidget(m_summaryHint);
    commitArea->addWidget(m_descriptionLabel);
    commitArea->addWidget(m_description);
    commitArea->addWidget(m_amend);
    commitArea->addWidget(m_commit);

    body()->addWidget(m_header);
    body()->addWidget(m_clean);
    body()->addWidget(m_details);
    body()->addWidget(m_commitArea);
    // The stretch keeps the groups at the top when the card is taller than its content.
    body()->addStretch(1);

    connectAction(m_stageAll, this, &m_inputs, &DashboardInputs::onStageAll);
    connectAction(m_discardAll, this, &m_inputs, &DashboardInputs::onDiscardAll);
    connectAction(m_unstageAll, this, &m_inputs, &DashboardInputs::onUnstageAll);
    // Button and Return both go through commitFromField, whose m_canCommit check keeps Return from
    // committing when the button is disabled.
    connect(m_commit, &QPushButton::clicked, this, [this] { commitFromField(); });
    connect(m_message, &QLineEdit::returnPressed, this, [this] { commitFromField(); });
    // textEdited is emitted only for the user's typing, not for setText, so the text set in
    // setInputs is not echoed back; the hint follows each keystroke without waiting for new
    // inputs.
    connect(m_message, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_summaryHint->setVisible(text.trimmed().size() > kSummarySoftLimit);
        invoke(m_inputs.onCommitMessageEdited, text);
    });
    // textChanged also fires for setPlainText; setInputs stores the inputs before setting the
    // text, so that text equals m_inputs and is not reported, and storing the user's text keeps
    // the next comparison right.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_description->toPlainText();
        // Only the user's edits go back; a text set from the inputs is theirs.
        if (text != m_inputs.commitDescription) {
            m_inputs.commitDescription = text;
            invoke(m_inputs.onCommitDescriptionEdited, text);
        }
    });
    // Reports only a state that differs from the inputs; setInputs also blocks this signal while
    // it sets the box.
    connect(m_amend, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_inputs.commitAmend)
            invoke(m_inputs.onCommitAmendToggled, on);
    });
}

void ChangesCard::commitFromField()
{
    // Skips the handler whenever setInputs last found the commit not allowed.
    if (m_canCommit)
        invoke(m_inputs.onCommit);
}

bool ChangesCard::focusCommitMessage()
{
    // isHidden checks the widgets' own flags, so a card or commit area hidden by setInputs
    // declines focus even when its window is not shown; the false result tells the caller nothing
    // was focused.
    if (m_commitArea->isHidden() || isHidden())
        return false;
    m_message->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void ChangesCard::setInputs(const DashboardInputs &inputs)
{
    m_inputs = inputs;
    const RepositorySnapshot &repo = snapshot();
    const QList<GitChange> &changes = repo.changes;
    const bool conflicts = repo.hasConflicts();
    const bool idle = !inputs.busy;
    // Staged files are counted once here and used for the count label, the unstage-all state and
    // the commit rule.
    qsizetype staged = 0;
    for (const GitChange &change : changes)
        staged += change.staged() ? 1 : 0;

    if (themeChanged(m_themeDark)) {
        setIconPixmap(m_cleanIcon, QStringLiteral("check_circle"), withOpacity(schemeColor(kCleanIconColor), 0.8), 24);
        m_divider->setColors(neutralBorder());
    }

    m_header->setTitle(uiText(QStringLiteral("changes")));
    m_header->updateDirection();
    m_header->setHint(uiText(QStringLiteral("selectFilesToCommitClickAFilenameTo")));
    setButtonLabel(m_stageAll, uiText(QStringLiteral("stageAll")));
    // Stage all appears only when there are changes and stays disabled while conflicts exist.
    m_stageAll->setVisible(!changes.isEmpty());
    setActionState(m_stageAll, bool(inputs.onStageAll), idle && !conflicts);
    setButtonLabel(m_discardAll, uiText(QStringLiteral("discardAllChanges")));
    // Discard all is hidden entirely without a handler, unlike stage all, which stays visible and
    // is only disabled.
    m_discardAll->setVisible(!changes.isEmpty() && bool(inputs.onDiscardAll));
    setActionState(m_discardAll, bool(inputs.onDiscardAll), idle);

    m_clean->setVisible(changes.isEmpty());
    m_details->setVisible(!changes.isEmpty());
    setTextIfChanged(m_cleanText, uiText(QStringLiteral("workingTreeIsClean")));

    // The list gets the changes, the busy flag and its three per-file handlers in one
    // brace-initialized value.
    m_list->setInputs({changes, inputs.busy, inputs.onToggleStage, inputs.onOpenDiff, inputs.onDiscardFile});
    setTextIfChanged(m_stagedCount, uiText(QStringLiteral("В индексе: %1 из %2").arg(staged).arg(changes.size())));
    setButtonLabel(m_unstageAll, uiText(QStringLiteral("unstageAll")));
    // Unstage all needs at least one staged file; with 0 of 5 staged it is disabled.
    setActionState(m_unstageAll, bool(inputs.onUnstageAll), idle && staged > 0);

    // With commits and a clean tree the area stays, to reword the last one.
    const bool hasCommits = repo.hasHeadCommit();
    // The area is hidden only when there are no changes and no head commit, as in an empty
    // repository with a clean tree.
    m_commitArea->setVisible(!changes.isEmpty() || hasCommits);
    const QString messageLabel = uiText(QStringLiteral("commitMessageLabel"));
    setTextIfChanged(m_messageLabel, messageLabel);
    // The accessible name is set only when it differs, so each update does not set it again.
    if (m_message->accessibleName() != messageLabel)
        m_message->setAccessibleName(messageLabel);
    // Only an outside change replaces the text, so typing keeps its cursor.
    if (m_message->text() != inputs.commitMessage)
        m_message->setText(inputs.commitMessage);
    // The hint follows the message from the inputs as well, so an outside change to the text also
    // updates it.
    m_summaryHint->setVisible(inputs.commitMessage.trimmed().size() > kSummarySoftLimit);
    setTextIfChanged(m_summaryHint, uiText(QStringLiteral("summaryLongerThan72Characters")));

    const QString descriptionLabel = uiText(QStringLiteral("commitDescriptionLabel"));
    setTextIfChanged(m_descriptionLabel, descriptionLabel);
    if (m_description->accessibleName() != descriptionLabel)
        m_description->setAccessibleName(descriptionLabel);
    if (m_description->toPlainText() != inputs.commitDescription)
        m_description->setPlainText(inputs.commitDescription);

    const QString amendText = uiText(QStringLiteral("amendLastCommit"));
    if (m_amend->text() != amendText)
        m_amend->setText(amendText);
    m_amend->setVisible(hasCommits);
    m_amend->setEnabled(bool(inputs.onCommitAmendToggled) && idle);
    // The blocker keeps toggled from firing, so a state set from the inputs is not reported back
    // as a user toggle.
    if (m_amend->isChecked() != inputs.commitAmend) {
        const QSignalBlocker quiet(m_amend);
        m_amend->setChecked(inputs.commitAmend);
    }

    // Committing needs a handler, no running command and no conflicts; amending then needs only a
    // head commit, a new commit needs a staged file and no revert or cherry-pick in progress. For
    // example amend on with 0 staged and a head commit is allowed, while amend off with 2 staged
    // during a revert is not.
    m_canCommit = bool(inputs.onCommit) && idle && !conflicts
        && (inputs.commitAmend ? hasCommits : staged > 0 && !repo.revertInProgress && !repo.cherryPickInProgress);
    setButtonLabel(
        m_commit, uiText(inputs.commitAmend ? QStringLiteral("amendCommit") : QStringLiteral("createCommit")));
    m_commit->setEnabled(m_canCommit);
}

// ---------------------------------------------------------------------------

ActivityCard::ActivityCard(QWidget *parent)
    : DashboardCard(parent)
    , m_header(new CardActions(this))
    , m_empty(new QLabel(this))
{
    // A fixed pool of kShownCommits rows is built once; setInputs only fills, shows and hides
    // them.
    setObjectName(QStringLiteral("activity-card"));
    m_openHistory = m_header->addAction(QStringLiteral("open-history"), "text", QStringLiteral("history"));
    body()->addWidget(m_header);
    for (int i = 0; i < kShownCommits; ++i) {
        Row row;
        row.widget = new QWidget(this);
        row.widget->setObjectName(QStringLiteral("recent-commit-%1").arg(i));
        row.dot = new QLabel(row.widget);
        row.subject = new ElidedLabel(row.widget);
        row.subject->setFont(fontWith(font(), 12, QFont::DemiBold));
        row.meta = new ElidedLabel(row.widget);
        setTextRole(row.meta, "caption");
        auto *layout = new QHBoxLayout(row.widget);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(12);
        layout->addWidget(row.dot, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(row.subject);
        texts->addWidget(row.meta);
        layout->addLayout(texts, 1);
        body()->addWidget(row.widget);
        m_rows.append(row);
    }
    m_empty->setObjectName(QStringLiteral("no-commits"));
    setTextRole(m_empty, "caption");
    body()->addWidget(m_empty);
    body()->addStretch(1);
    connectAction(m_openHistory, this, &m_inputs, &DashboardInputs::onOpenHistory);
}

void ActivityCard::setInputs(const DashboardInputs &inputs)
{
    m_inputs = inputs;
    const RepositorySnapshot &repo = snapshot();
    const QList<GitCommit> &commits = repo.commits;
    // Until the history stage brings them, the card waits quietly instead
    // of claiming there are no commits.
    const bool loading = !repo.historyLoaded && commits.isEmpty();
    // Evaluated once, before the loop, and applied to every row including the hidden ones, so rows
    // shown later already have a dot in the current colour.
    const bool recolor = themeChanged(m_themeDark);

    m_header->setTitle(uiText(QStringLiteral("commitHistory")));
    m_header->updateDirection();
    setButtonLabel(m_openHistory, uiText(QStringLiteral("openHistory")));
    m_openHistory->setVisible(!commits.isEmpty());
    // Reading the history changes nothing, so it stays open during commands.
    setActionState(m_openHistory, bool(inputs.onOpenHistory), true);

    // Rows past the number of commits are hidden and keep their old text; only the first
    // commits.size() rows are filled.
    for (int i = 0; i < kShownCommits; ++i) {
        const Row &row = m_rows.at(i);
        row.widget->setVisible(i < commits.size());
        if (recolor)
            setIconPixmap(row.dot, QStringLiteral("fiber_manual_record"), primaryColor(), 14);
        if (i >= commits.size())
            continue;
        const GitCommit &commit = commits.at(i);
        // The date is shown in local time as year-month-day; a commit without a date leaves it
        // empty, so the meta line then ends in a separator.
        const QString date
            = commit.date ? commit.date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) : QString();
        setTextIfChanged(row.subject, commit.subject);
        setTextIfChanged(row.meta, commit.hash + QStringLiteral(" · ") + commit.author + QStringLiteral(" · ") + date);
    }
    m_empty->setVisible(commits.isEmpty());
    // While the history is still loading and no commits are known the text says so; after loading
    // with none it says there are no commits.
    setTextIfChanged(m_empty, uiText(loading ? QStringLiteral("historyIsLoading") : QStringLiteral("noCommitsYet")));
}

// ---------------------------------------------------------------------------

BranchesCard::BranchesCard(QWidget *parent)
    : DashboardCard(parent)
    , m_header(new CardActions(this))
    , m_chipArea(new QWidget(this))
    , m_empty(new QLabel(this))
    , m_remoteArea(new QWidget(this))
{
    // The create action shares the onNewBranch handler with the summary row's new branch button.
    setObjectName(QStringLiteral("branches-card"));
    m_merge = m_header->addAction(QStringLiteral("merge-branch"), "text", QStringLiteral("merge_type"));
    m_create = m_header->addAction(QStringLiteral("create-branch"), "tonal", QStringLiteral("add"));
    m_graph = m_header->addAction(QStringLiteral("branches-graph"), "outlined", QStringLiteral("account_tree"));
    m_chipFlow = new FlowLayout(m_chipArea);
    m_remoteFlow = new FlowLayout(m_remoteArea);
    m_empty->setObjectName(QStringLiteral("no-branches"));
    setTextRole(m_empty, "caption");
    body()->addWidget(m_header);
    body()->addWidget(m_chipArea);
    body()->addWidget(m_empty);
    body()->addWidget(m_remoteArea);
    connectAction(m_merge, this, &m_inputs, &DashboardInputs::onMerge);
    connectAction(m_create, this, &m_inputs, &DashboardInputs::onNewBranch);
    connectAction(m_graph, this, &m_inputs, &DashboardInputs::onOpenGraph);
}

void BranchesCard::rebuildBranchChips(const QList<GitBranch> &local)
{
    // Old chips are handed to retireLater and forgotten before the new ones are built, so m_chips
    // only ever holds the current set.
    for (const Chip &chip : std::as_const(m_chips))
        retireLater(chip.box);
    m_chips.clear();
    for (const GitBranch &branch : local) {
        Chip chip;
        // Name and current flag are kept on the chip, because setInputs compares exactly these two
        // to decide whether to rebuild.
        chip.name = branch.name;
        chip.current = branch.isCurrent;
        chip.box = new TintedBox(m_chipArea, 16);
        // Object names include the branch name, so each chip and its buttons can be told apart by
        // name.
        chip.box->setObjectName(QStringLiteral("branch-chip-") + branch.name);
        chip.label = new QToolButton(chip.box);
        chip.label->setObjectName(QStringLiteral("branch-") + branch.name);
        chip.label->setText(branch.name);
        chip.label->setAccessibleName(branch.name);
        chip.label->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip.label->setIconSize(QSize(16, 16));
        chip.label->setFont(fontWith(font(), font().pointSizeF(), branch.isCurrent ? QFont::Bold : QFont::Medium));
        // The current branch is where we already are: its name is no button.
        chip.label->setFocusPolicy(branch.isCurrent ? Qt::NoFocus : Qt::StrongFocus);
        chip.remove = new QToolButton(chip.box);
        chip.remove->setObjectName(QStringLiteral("delete-branch-") + branch.name);
        chip.remove->setIconSize(QSize(14, 14));
        auto *row = new QHBoxLayout(chip.box);
        row->setContentsMargins(6, 2, 4, 2);
        row->setSpacing(0);
        row->addWidget(chip.label);
        row->addWidget(chip.remove);
        const QString name = branch.name;
        const bool current = branch.isCurrent;
        // Name and current flag are captured by value, so each chip acts on its own branch; clicks
        // on the current branch or during a command are ignored here even if the button is
        // enabled.
        connect(chip.label, &QToolButton::clicked, this, [this, name, current] {
            if (current || m_inputs.busy)
                return;
            invoke(m_inputs.onSwitchBranch, name);
        });
        connect(chip.remove, &QToolButton::clicked, this, [this, name, current] {
            if (current || m_inputs.busy)
                return;
            invoke(m_inputs.onDeleteBranch, name);
        });
        // The menu is given only the name; openBranchMenu looks the branch up in the snapshot at
        // the moment it opens.
        onMenuRequest(chip.label, [this, name](QPoint at) { openBranchMenu(name, at); });
        m_chipFlow->addWidget(chip.box);
        m_chips.append(chip);
    }
    m_themeDark.reset(); // new chips need their colours
}

void BranchesCard::openBranchMenu(const QString &name, QPoint at)
{
    std::optional<GitBranch> branch;
    // Only local branches match; if several have the name the last one wins, and if none does,
    // because the branch is gone, no menu opens.
    for (const GitBranch &candidate : snapshot().branches)
        if (!candidate.isRemote && candidate.name == name)
            branch = candidate;
    if (!branch)
        return;
    const bool idle = !m_inputs.busy;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("branch-menu"));
    // The menu deletes itself when closed, so each request makes a fresh one without piling up.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](const QString &objectName, const QString &text, bool enabled, std::function<void()> run) {
        QAction *action = menu->addAction(text);
        action->setObjectName(objectName);
        // An item is enabled only when its own condition holds, no command runs and a handler
        // exists.
        action->setEnabled(enabled && idle && bool(run));
        connect(action, &QAction::triggered, this, [run] { invoke(run); });
    };
    // Turns a name-taking handler into one bound to this branch, and gives back an empty function
    // when the handler is missing, so add disables that item.
    const auto bound = [&](const std::function<void(const QString &)> &handler) -> std::function<void()> {
        if (!handler)
            return {};
        return [handler, name] { handler(name); };
    };
    add(QStringLiteral("branch-rename"), uiText(QStringLiteral("renameBranchMenu")), true,
        bound(m_inputs.onRenameBranch));
    add(QStringLiteral("branch-delete"), uiText(QStringLiteral("deleteBranch2")).trimmed(), !branch->isCurrent,
        bound(m_inputs.onDeleteBranch));
    // Deleting on the remote is offered only for a branch with an upstream.
    if (branch->upstream)
        add(QStringLiteral("branch-delete-remote"), uiText(QStringLiteral("deleteOnTheRemote")), true,
            bound(m_inputs.onDeleteRemoteBranch));
    menu->popup(at);
}

void BranchesCard::rebuildRemoteChips(const QStringList &remotes)
{
    for (QWidget *chip : std::as_const(m_remoteChips))
        retireLater(chip);
    m_remoteChips.clear();
    // The list is stored so setInputs can compare it with the next snapshot's remotes.
    m_remotes = remotes;
    for (int i = 0; i < remotes.size(); ++i) {
        auto *box = new TintedBox(m_remoteArea, 16);
        // Chips are named by position, not by remote text, with an elided label capped at 450
        // pixels and the full text in the tooltip.
        box->setObjectName(QStringLiteral("remote-%1").arg(i));
        box->setMaximumWidth(450);
        auto *icon = new QLabel(box);
        icon->setObjectName(QStringLiteral("remote-icon"));
        auto *text = new ElidedLabel(box);
        text->setText(remotes.at(i));
        text->setToolTip(remotes.at(i));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(10, 6, 12, 6);
        row->setSpacing(8);
        row->addWidget(icon);
        row->addWidget(text, 1);
        m_remoteFlow->addWidget(box);
        m_remoteChips.append(box);
    }
    m_remoteArea->setVisible(!remotes.isEmpty());
    m_themeDark.reset();
}

void BranchesCard::styleChips()
{
    // The current branch gets a primary tint at 16% fill and 45% border and a dot icon; every
    // other chip uses neutral colours and a branch icon.
    const QColor primary = primaryColor();
    for (const Chip &chip : std::as_const(m_chips)) {
        if (chip.current) {
            chip.box->setColors(withOpacity(primary, 0.16), withOpacity(primary, 0.45));
            chip.label->setIcon(materialIcon(QStringLiteral("fiber_manual_record"), primary));
        } else {
            chip.box->setColors(neutralFill(), neutralBorder());
            chip.label->setIcon(materialIcon(QStringLiteral("call_split")));
        }
        setButtonGlyph(chip.remove, QStringLiteral("close"));
    }
    for (TintedBox *box : std::as_const(m_remoteChips)) {
        box->setColors(neutralFill(), neutralBorder());
        // Remote icons are found again by the object name given in rebuildRemoteChips.
        if (auto *icon = box->findChild<QLabel *>(QStringLiteral("remote-icon")))
            setIconPixmap(icon, QStringLiteral("link"), theme().color(theme().scheme.onSurfaceVariant), 16);
    }
}

void BranchesCard::setInputs(const DashboardInputs &inputs)
{
    m_inputs = inputs;
    const RepositorySnapshot &repo = snapshot();
    const bool idle = !inputs.busy;

    // Only local branches become chips; remote branches are filtered out here.
    QList<GitBranch> local;
    for (const GitBranch &branch : repo.branches)
        if (!branch.isRemote)
            local.append(branch);
    // Chips are rebuilt only when the branches themselves changed.
    bool sameChips = local.size() == m_chips.size();
    // Names and current flags are compared in order, so a reorder or a switch of the current
    // branch rebuilds every chip, while an unchanged list keeps the existing widgets.
    for (qsizetype i = 0; sameChips && i < local.size(); ++i)
        sameChips = local.at(i).name == m_chips.at(i).name && local.at(i).isCurrent == m_chips.at(i).current;
    // Rebuilding happens before the theme check below, because a rebuild clears m_themeDark so
    // that styleChips then colours the new chips.
    if (!sameChips)
        rebuildBranchChips(local);
    if (repo.remotes != m_remotes || (m_remoteChips.isEmpty() && !repo.remotes.isEmpty()))
        rebuildRemoteChips(repo.remotes);
    m_remoteArea->setVisible(!repo.remotes.isEmpty());
    if (themeChanged(m_themeDark))
        styleChips();

    m_header->setTitle(uiText(QStringLiteral("branches")));
    m_header->updateDirection();
    setButtonLabel(m_merge, uiText(QStringLiteral("mergeBranch")));
    setButtonLabel(m_create, uiText(QStringLiteral("create")));
    setButtonLabel(m_graph, uiText(QStringLiteral("graph")));
    setActionState(m_merge, bool(inputs.onMerge), idle);
    setActionState(m_create, bool(inputs.onNewBranch), idle);
    setActionState(m_graph, bool(inputs.onOpenGraph), idle);

    for (const Chip &chip : std::as_const(m_chips)) {
        // The current branch's label stays enabled while idle even without a switch handler, since
        // its click does nothing anyway.
        chip.label->setEnabled(idle && (chip.current || bool(inputs.onSwitchBranch)));
        // The button is named by what it does; why it cannot be used on
        // the current branch is its description (and the pointer's tip).
        const QString name = uiText(QStringLiteral("Удалить ветку ") + chip.name);
        const QString reason = chip.current ? uiText(QStringLiteral("cannotDeleteTheCurrentBranch")) : QString();
        // The tooltip gives the reason on the current branch and the action name on the others;
        // the description is empty for the others.
        const QString tip = chip.current ? reason : name;
        if (chip.remove->toolTip() != tip)
            chip.remove->setToolTip(tip);
        if (chip.remove->accessibleName() != name)
            chip.remove->setAccessibleName(name);
        if (chip.remove->accessibleDescription() != reason)
            chip.remove->setAccessibleDescription(reason);
        // Deleting needs a handler and is never allowed for the current branch.
        setActionState(chip.remove, !chip.current && bool(inputs.onDeleteBranch), idle);
    }
    // Exactly one of chip area and empty notice is visible.
    m_chipArea->setVisible(!m_chips.isEmpty());
    m_empty->setVisible(m_chips.isEmpty());
    setTextIfChanged(m_empty, uiText(QStringLiteral("noBranchesFound")));
}

// ---------------------------------------------------------------------------

TagsCard::TagsCard(QWidget *parent)
    : DashboardCard(parent)
    , m_header(new CardActions(this))
    , m_chipArea(new QWidget(this))
    , m_more(new QLabel(this))
    , m_empty(new QLabel(this))
{
    // Tags are shown as chips with a caption counting those beyond kShownTags and a notice when
    // there are none.
    setObjectName(QStringLiteral("tags-card"));
    m_createTag = m_header->addAction(QStringLiteral("create-tag"), "outlined", QStringLiteral("sell"));
    m_pushTag = m_header->addAction(QStringLiteral("push-tag"), "tonal", QStringLiteral("arrow_upward"));
    m_chipFlow = new FlowLayout(m_chipArea);
    m_more->setObjectName(QStringLiteral("more-tags"));
    setTextRole(m_more, "caption");
    m_empty->setObjectName(QStringLiteral("no-tags"));
    m_empty->setWordWrap(true);
    setTextRole(m_empty, "caption");
    body()->addWidget(m_header);
    body()->addWidget(m_chipArea);
    body()->addWidget(m_more);
    body()->addWidget(m_empty);
    connectAction(m_createTag, this, &m_inputs, &DashboardInputs::onCreateTag);
    connectAction(m_pushTag, this, &m_inputs, &DashboardInputs::onPushTag);
}

void TagsCard::rebuildChips(const QList<GitTag> &shown)
{
    for (QWidget *chip : std::as_const(m_chips))
        retireLater(chip);
    m_chips.clear();
    // The shown tags are stored so setInputs can compare them with the next snapshot's first tags.
    m_shown = shown;
    for (const GitTag &tag : shown) {
        auto *box = new TintedBox(m_chipArea, 16);
        box->setObjectName(QStringLiteral("tag-chip-") + tag.name);
        // The chip's accessible name joins tag name and short hash, since the chip itself is the
        // focusable element.
        box->setAccessibleName(tag.name + QLatin1Char(' ') + tag.shortHash);
        auto *icon = new QLabel(box);
        icon->setObjectName(QStringLiteral("tag-icon"));
        auto *name = new QLabel(tag.name, box);
        name->setTextFormat(Qt::PlainText);
        name->setFont(fontWith(font(), font().pointSizeF(), QFont::Bold));
        auto *hash = new QLabel(tag.shortHash, box);
        // The hash uses a monospace font one point smaller, but never below 8: 10 points gives 9,
        // and 8.5 gives 8.
        hash->setFont(monospaceFont(std::max(8.0, font().pointSizeF() - 1)));
        setTextRole(hash, "caption");
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(10, 6, 12, 6);
        row->setSpacing(8);
        row->addWidget(icon);
        row->addWidget(name);
        row->addWidget(hash);
        // A tag's actions are in its menu; the chip takes the keyboard for it.
        box->setFocusPolicy(Qt::StrongFocus);
        const QString tagName = tag.name;
        onMenuRequest(box, [this, tagName](QPoint at) { openTagMenu(tagName, at); });
        m_chipFlow->addWidget(box);
        m_chips.append(box);
    }
    m_themeDark.reset();
}

void TagsCard::openTagMenu(const QString &name, QPoint at)
{
    const bool idle = !m_inputs.busy;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tag-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // An item is enabled only when no command runs and it has a handler; an empty function
    // disables it.
    const auto add = [&](const QString &objectName, const QString &text, std::function<void()> run) {
        QAction *action = menu->addAction(text);
        action->setObjectName(objectName);
        action->setEnabled(idle && bool(run));
        connect(action, &QAction::triggered, this, [run] { invoke(run); });
    };
    // The handlers are copied when the menu opens, so its actions keep calling the handlers of
    // that moment even if later inputs change m_inputs.
    const std::function<void(const QString &)> checkout = m_inputs.onCheckoutTag;
    const std::function<void(const QString &)> remove = m_inputs.onDeleteTag;
    const std::function<void(const QString &, const QString &)> removeThere = m_inputs.onDeleteRemoteTag;
    add(QStringLiteral("tag-checkout"), uiText(QStringLiteral("checkoutTag")),
        checkout ? std::function<void()>([checkout, name] { checkout(name); }) : nullptr);
    add(QStringLiteral("tag-delete"), uiText(QStringLiteral("deleteTagMenu")),
        remove ? std::function<void()>([remove, name] { remove(name); }) : nullptr);
    // One delete item per remote name in the snapshot at opening, with the remote in its object
    // name and text.
    for (const QString &remote : snapshot().remoteNames)
        add(QStringLiteral("tag-delete-remote-") + remote, uiText(QStringLiteral("deleteTagFrom")).arg(remote),
            removeThere ? std::function<void()>([removeThere, name, remote] { removeThere(name, remote); }) : nullptr);
    menu->popup(at);
}

void TagsCard::setInputs(const DashboardInputs &inputs)
{
    m_inputs = inputs;
    const QList<GitTag> &tags = snapshot().tags;
    // mid takes at most kShownTags tags from the front, fewer when the list is shorter.
    const QList<GitTag> shown = tags.mid(0, kShownTags);
    // Chips are rebuilt only when the shown tags differ from the stored ones; an unchanged list
    // keeps the existing widgets.
    if (shown != m_shown)
        rebuildChips(shown);
    // Colours and icons are set only when themeChanged reports a change; rebuildChips clears
    // m_themeDark so the new chips are painted here.
    if (themeChanged(m_themeDark)) {
        for (TintedBox *box : std::as_const(m_chips)) {
            box->setColors(neutralFill(), neutralBorder());
            if (auto *icon = box->findChild<QLabel *>(QStringLiteral("tag-icon")))
                setIconPixmap(icon, QStringLiteral("sell"), primaryColor(), 16);
        }
    }
    const bool idle = !inputs.busy;
    m_header->setTitle(uiText(QStringLiteral("versionTags")));
    m_header->updateDirection();
    setButtonLabel(m_createTag, uiText(QStringLiteral("createTag")));
    setButtonLabel(m_pushTag, uiText(QStringLiteral("pushTag")));
    setActionState(m_createTag, bool(inputs.onCreateTag), idle);
    setActionState(m_pushTag, bool(inputs.onPushTag), idle);

    // The chip area is hidden when there are no tags, and the empty notice shows instead.
    m_chipArea->setVisible(!tags.isEmpty());
    // Counts the tags beyond those shown; with two more than kShownTags this is 2 and the caption
    // counts two tags, while at or under the limit it is zero or negative and the caption is
    // hidden with empty text.
    const qsizetype hidden = tags.size() - kShownTags;
    m_more->setVisible(hidden > 0);
    setTextIfChanged(m_more,
        hidden > 0 ? uiText(QStringLiteral("И ещё ") + countText(Language::Russian, hidden, u"тег|тега|тегов"))
                   : QString());
    m_empty->setVisible(tags.isEmpty());
    setTextIfChanged(m_empty, uiText(QStringLiteral("noTagsYetCreateATagToMark")));
}

} // namespace corvane
