/*
 * Builds the tiling workspace as a column: a horizontally scrolling toolbar, a status row, a row
 * for a merge, revert or cherry-pick in progress, and the canvas, which takes the remaining
 * height. setInputs takes each new set of root-state inputs and starts a fresh
 * TilingWorkspaceState when the repository path changes. Both the state's changed signal and every
 * setInputs end in rebuild, which recolours the toolbar, refreshes the two rows and hands a
 * FrameLook to the canvas. Shortcuts arrive through WorkspaceKeys and runCommand; pointer presses
 * and focus moves arrive through an application-wide event filter and focusChanged. The state's
 * view calls are answered mostly by forwarding to the canvas.
 */
#include "ui/tiling/tiling_workspace.h"

#include "core/tiling/command_table.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/transfer_bar.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/dialogs/flow_dialogs.h"
#include "ui/tiling/tiling_texts.h"
#include "ui/tiling/tool_bodies.h"
#include "ui/tiling/window_motion.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

namespace {

// Opaque red background of the unseen-errors badge on the error log button.
constexpr QRgb kBadgeColor = 0xFFD32F2F;

// Every toolbar button, including previous, next and the window menu, uses 22-pixel icons.
QToolButton *makeToolbarButton(QWidget *parent, const QString &objectName)
{
    return tilingIconButton(parent, objectName, 22);
}

// Walks the parent chain starting with the object itself, so a frame also matches itself. Returns
// the nearest object of type Widget, or null when none is found up to the root.
template <typename Widget> Widget *ancestorOf(QObject *object)
{
    for (QObject *o = object; o; o = o->parent()) {
        if (auto *match = qobject_cast<Widget *>(o))
            return match;
    }
    return nullptr;
}

// The label of a named navigation binding, or an empty string when that name has no binding.
QString navigationLabel(const TilingShortcuts &shortcuts, const QString &name)
{
    const auto binding = shortcuts.navigation.constFind(name);
    return binding == shortcuts.navigation.constEnd() ? QString() : binding->label();
}

QString windowActionLabel(const TilingShortcuts &shortcuts, const QString &name)
{
    const auto binding = shortcuts.windowActions.constFind(name);
    return binding == shortcuts.windowActions.constEnd() ? QString() : binding->label();
}

} // namespace

TilingWorkspace::TilingWorkspace(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tiling-workspace"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(uiText(QStringLiteral("tilingWorkspace")));

    // Order from top to bottom: toolbar, status row, operation row, canvas. buildToolbar must run
    // first because it creates m_toolbarScroll.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    buildToolbar();
    column->addWidget(m_toolbarScroll);

    m_status = new QWidget(this);
    m_status->setObjectName(QStringLiteral("tiling-status"));
    auto *statusRow = new QHBoxLayout(m_status);
    statusRow->setContentsMargins(12, 4, 12, 4);
    statusRow->setSpacing(0);
    m_repositoryLine = new ElidedLabel(m_status);
    m_repositoryLine->setObjectName(QStringLiteral("tiling-repository"));
    // Stretch factors 1, 2, 2 and 1 split the status row between the repository line, the busy
    // bar, the transfer bar and the experimental note.
    statusRow->addWidget(m_repositoryLine, 1);
    statusRow->addSpacing(24);
    m_progress = thinProgressBar("tiling-progress", m_status);
    m_progress->setAccessibleName(uiText(QStringLiteral("operationRunning")));
    statusRow->addWidget(m_progress, 2);
    // A clone, fetch, pull or push shows its own progress and Cancel here.
    m_transfer = new TransferBar(m_status, TransferBar::Shape::Inline);
    statusRow->addWidget(m_transfer, 2);
    statusRow->addSpacing(24);
    m_experimental = new QLabel(m_status);
    m_experimental->setObjectName(QStringLiteral("tiling-experimental"));
    m_experimental->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextRole(m_experimental, "caption");
    statusRow->addWidget(m_experimental, 1);
    column->addWidget(m_status);

    m_operationRow = new QWidget(this);
    m_operationRow->setObjectName(QStringLiteral("tiling-operation"));
    auto *operationLayout = new QHBoxLayout(m_operationRow);
    operationLayout->setContentsMargins(12, 4, 12, 4);
    m_operationNotice = new QLabel(m_operationRow);
    m_operationNotice->setObjectName(QStringLiteral("tiling-operation-notice"));
    m_operationNotice->setWordWrap(true);
    setTextRole(m_operationNotice, "error");
    operationLayout->addWidget(m_operationNotice, 1);
    m_operationPrimary = new QPushButton(m_operationRow);
    m_operationPrimary->setObjectName(QStringLiteral("tiling-operation-primary"));
    setButtonVariant(m_operationPrimary, "tonal");
    m_operationSecondary = new QPushButton(m_operationRow);
    m_operationSecondary->setObjectName(QStringLiteral("tiling-operation-secondary"));
    setButtonVariant(m_operationSecondary, "outlined");
    operationLayout->addWidget(m_operationPrimary);
    operationLayout->addWidget(m_operationSecondary);
    // Stays hidden until updateOperationRow finds a merge, revert or cherry-pick in progress.
    m_operationRow->hide();
    column->addWidget(m_operationRow);
    // Chooses the callback pair the same way updateOperationRow chooses its labels. Merge is the
    // default, and revert is checked before cherry-pick, so a repository that reports both runs
    // the revert callbacks. The primary button continues or completes the operation; the secondary
    // one aborts it.
    const auto runOperation = [this](bool primary) {
        const RepositorySnapshot *repo = m_inputs.snapshot.get();
        if (!repo)
            return;
        std::function<void()> action = primary ? m_inputs.onCompleteMerge : m_inputs.onAbortMerge;
        if (repo->revertInProgress)
            action = primary ? m_inputs.onContinueRevert : m_inputs.onAbortRevert;
        else if (repo->cherryPickInProgress)
            action = primary ? m_inputs.onContinueCherryPick : m_inputs.onAbortCherryPick;
        invoke(action);
    };
    connect(m_operationPrimary, &QPushButton::clicked, this, [runOperation] { runOperation(true); });
    connect(m_operationSecondary, &QPushButton::clicked, this, [runOperation] { runOperation(false); });

    m_canvas = new TilingCanvas(this);
    column->addWidget(m_canvas, 1);

    // WorkspaceKeys turns key presses into WorkspaceCommands, which runCommand hands to the state.
    m_keys = new WorkspaceKeys(this, [this](const WorkspaceCommand &command) { runCommand(command); });
    // Filtering the application lets presses and wheel turns on any widget inside the canvas be
    // seen before that widget handles them. The destructor removes the filter again.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!m_state || !now)
            return;
        // The isAncestorOf check limits this to frames of this workspace, so focus moving into
        // another window's widgets is ignored. The state learns the slot of the frame that now
        // holds the focus.
        if (TilingWindowFrame *frame = ancestorOf<TilingWindowFrame>(now); frame && isAncestorOf(frame))
            m_state->focusEntered(frame->slot());
    });
}

TilingWorkspace::~TilingWorkspace()
{
    // The filter and the view link go first, so that no event or state callback reaches this
    // widget while it is being torn down.
    qApp->removeEventFilter(this);
    if (m_state)
        m_state->setView(nullptr);
    m_canvas->setState(nullptr);
}

void TilingWorkspace::buildToolbar()
{
    // Scrolls only sideways. fitToolbarHeight fixes its height so the scroll bar, when shown, sits
    // below the buttons.
    m_toolbarScroll = new QScrollArea(this);
    m_toolbarScroll->setObjectName(QStringLiteral("tiling-toolbar-scroll"));
    m_toolbarScroll->setFrameShape(QFrame::NoFrame);
    m_toolbarScroll->setWidgetResizable(true);
    m_toolbarScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_toolbarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created without a parent: setWidget at the end of this method hands it to the scroll area.
    m_toolbar = new QWidget;
    m_toolbar->setObjectName(QStringLiteral("tiling-toolbar"));
    m_toolbar->setMinimumWidth(tiling::kToolbarMinWidth);
    m_toolbar->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(2);

    // A command's button: the command table gives its id, icon and words.
    const auto addCommand = [this, row](const Command &command) {
        // Each button is named "toolbar-" plus the command id and remembered under that id. Its
        // "icon-name" property is read later by updateToolbar, which draws the icon in the
        // toolbar's text colour.
        QToolButton *button = makeToolbarButton(m_toolbar, QStringLiteral("toolbar-") + command.id);
        button->setProperty("icon-name", command.icon);
        m_buttons.insert(command.id, button);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, command] {
            // A click runs the command only when a state exists, and while the root is busy only
            // for commands marked buttonWhileBusy.
            if (m_state && (command.buttonWhileBusy || !m_state->busy()))
                m_state->runCommand(command);
        });
    };
    // Left commands, a stretch, then previous, window menu and next, a second stretch, then the
    // right commands. The two equal stretches keep the navigation group centred.
    for (const Command &command : toolbarCommands(ToolbarSide::Left))
        addCommand(command);
    row->addStretch(1);

    m_previous = makeToolbarButton(m_toolbar, QStringLiteral("toolbar-previous"));
    m_previous->setProperty("icon-name", QStringLiteral("chevron_left"));
    const Command *windowMenu = commandFor(CommandAction::OpenWindowMenu);
    m_menuButton = makeToolbarButton(m_toolbar, QStringLiteral("toolbar-") + windowMenu->id);
    m_menuButton->setProperty("icon-name", windowMenu->icon);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_next = makeToolbarButton(m_toolbar, QStringLiteral("toolbar-next"));
    m_next->setProperty("icon-name", QStringLiteral("chevron_right"));
    row->addWidget(m_previous);
    row->addWidget(m_menuButton);
    row->addWidget(m_next);
    // Previous and next move the focus one occupied slot back or forward through the state.
    connect(m_previous, &QToolButton::clicked, this, [this] {
        if (m_state)
            m_state->focusSequential(-1);
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_state)
            m_state->focusSequential(1);
    });
    connect(m_menuButton, &QToolButton::clicked, this, [this] { openWindowMenu(); });
    m_windowMenu = new QMenu(this);
    m_windowMenu->setObjectName(QStringLiteral("window-menu"));
    m_windowMenu->setToolTipsVisible(true);
    m_windowMenu->setStyleSheet(QStringLiteral("QMenu::item { padding: 14px 28px 14px 12px; }"));
    row->addStretch(1);

    for (const Command &command : toolbarCommands(ToolbarSide::Right))
        addCommand(command);

    // The badge is a child of the error log button, placed at (18, 0) over the top right of its
    // icon. Mouse events pass through it, so clicks on it still reach the button.
    QToolButton *errors = m_buttons.value(QStringLiteral("errorLog"));
    m_errorBadge = new QLabel(errors);
    m_errorBadge->setObjectName(QStringLiteral("error-badge"));
    m_errorBadge->setAlignment(Qt::AlignCenter);
    m_errorBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_errorBadge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px;"
                                               " font-size: 8pt; font-weight: 700; padding: 0 4px; }")
                                    .arg(cssColor(QColor::fromRgba(kBadgeColor))));
    m_errorBadge->setMinimumSize(16, 16);
    m_errorBadge->move(18, 0);
    m_errorBadge->hide();

    m_toolbarScroll->setWidget(m_toolbar);
    fitToolbarHeight();
}

void TilingWorkspace::fitToolbarHeight()
{
    // The toolbar scrolls once the width it needs exceeds the workspace's width. Its scroll bar's
    // height is then added. Example: a toolbar 40 high needing 900 pixels in an 800-wide workspace
    // gets 40 plus the bar's height.
    const int needed = std::max(m_toolbar->minimumWidth(), m_toolbar->minimumSizeHint().width());
    const bool scrolls = needed > width();
    const int bar = scrolls ? m_toolbarScroll->horizontalScrollBar()->sizeHint().height() : 0;
    const int height = m_toolbar->sizeHint().height() + bar;
    // Setting the height only when it differs avoids a relayout on every call, since this also
    // runs from resizeEvent.
    if (m_toolbarScroll->height() != height || m_toolbarScroll->minimumHeight() != height)
        m_toolbarScroll->setFixedHeight(height);
}

// "previous" and "next" are fixed names, not command ids. Any other name that is neither the
// window-menu id nor a toolbar command gives null.
QToolButton *TilingWorkspace::toolbarButton(const QString &command) const
{
    if (command == QLatin1String("previous"))
        return m_previous;
    if (command == QLatin1String("next"))
        return m_next;
    if (command == commandFor(CommandAction::OpenWindowMenu)->id)
        return m_menuButton;
    return m_buttons.value(command);
}

void TilingWorkspace::setInputs(const DashboardInputs &inputs)
{
    // Without a snapshot the path is empty, so closing the repository also replaces the state.
    const QString path = inputs.snapshot ? inputs.snapshot->path : QString();
    // A repository change gets a fresh state; otherwise the existing state keeps its layout and
    // only takes the new inputs.
    if (!m_state || path != m_repositoryPath)
        startState(path);
    m_inputs = inputs;
    m_state->setInputs(inputs);
    // Shortcuts change only when tiling options are present; otherwise the previous bindings stay.
    if (const TilingOptions *tiling = inputs.tiling.get())
        m_keys->setShortcuts(tiling->shortcuts);
    m_canvas->setBodyInputs(inputs);
    rebuild();
}

void TilingWorkspace::startState(const QString &repositoryPath)
{
    // The old state is detached first so it stops calling this view. Its deletion waits for the
    // event loop rather than happening at once.
    if (m_state) {
        m_state->setView(nullptr);
        m_state->deleteLater();
    }
    m_repositoryPath = repositoryPath;
    m_state = new TilingWorkspaceState(this);
    m_state->setView(this);
    // The asker holds a QPointer, so a question raised after the workspace is gone gets a null
    // parent, and askQuestion then answers false.
    m_state->setAsker([self = QPointer<TilingWorkspace>(this)](WorkspaceQuestion question) {
        return askQuestion(self ? QPointer<QWidget>(self->window()) : QPointer<QWidget>(), std::move(question));
    });
    connect(m_state, &TilingWorkspaceState::changed, this, [this] { rebuild(); });
    // Per TilingCanvas::setState, every window is built again for the new state.
    m_canvas->setState(m_state);
}

QCoro::Task<bool> TilingWorkspace::askQuestion(QPointer<QWidget> parent, WorkspaceQuestion question)
{
    // No parent window left means no dialog; the question counts as declined.
    if (!parent)
        co_return false;
    const QString objectName = QStringLiteral("tiling-confirm");
    co_return co_await askToProceed(
        parent, question.title, question.text, QStringLiteral("cancel"), question.confirm, "filled", objectName);
}

void TilingWorkspace::rebuild()
{
    // Needs both a state and tiling options; before setInputs has provided them, nothing is drawn.
    if (!m_state || !m_inputs.tiling)
        return;
    const TilingOptions &tiling = *m_inputs.tiling;
    const TilingColors colors = TilingColors::make(tiling.appearance, Theme::current());
    updateToolbar(colors);
    updateStatus();
    updateOperationRow();

    FrameLook look;
    look.colors = colors;
    look.busy = m_inputs.busy;
    // Each hint is the label of the matching window-action shortcut, empty when unbound. The close
    // hint comes from the tool shortcut of the close-active-window command instead.
    look.duplicateHint = windowActionLabel(tiling.shortcuts, QStringLiteral("duplicate"));
    look.newGroupHint = windowActionLabel(tiling.shortcuts, QStringLiteral("newGroup"));
    look.actionsHint = windowActionLabel(tiling.shortcuts, QStringLiteral("actions"));
    look.maximizeHint = windowActionLabel(tiling.shortcuts, QStringLiteral("maximize"));
    look.closeHint = tiling.shortcuts.toolLabel(commandFor(CommandAction::CloseActiveWindow)->id);
    m_canvas->rebuild(look);
}

void TilingWorkspace::updateToolbar(const TilingColors &colors)
{
    const TilingOptions &tiling = *m_inputs.tiling;
    const TilingShortcuts &shortcuts = tiling.shortcuts;
    const bool idle = !m_inputs.busy;

    QPalette palette = m_toolbar->palette();
    // The palette is reset only when the toolbar or its text colour changes; the scroll area's
    // viewport gets the same palette so its background matches.
    if (palette.color(QPalette::Window) != colors.toolbar || palette.color(QPalette::ButtonText) != colors.onToolbar) {
        palette.setColor(QPalette::Window, colors.toolbar);
        palette.setColor(QPalette::WindowText, colors.onToolbar);
        palette.setColor(QPalette::ButtonText, colors.onToolbar);
        m_toolbar->setPalette(palette);
        m_toolbarScroll->viewport()->setPalette(palette);
    }
    // The icon is redrawn only when its name or colour changes. The pair is kept in the "icon-key"
    // property, for example "view_agenda#ffffff".
    const auto iconFor = [&](QToolButton *button) {
        const QString name = button->property("icon-name").toString();
        const QString key = name + colors.onToolbar.name();
        if (button->property("icon-key").toString() != key) {
            button->setIcon(materialIcon(name, colors.onToolbar));
            button->setProperty("icon-key", key);
        }
    };

    const bool rows = m_state->layout().rows();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const Command *command = findCommand(it.key());
        QToolButton *button = it.value();
        QString label = uiText(command->toolbarKey);
        // The orientation toggle is labelled with the orientation it switches to. In rows mode it
        // shows view_agenda; changing icon-name before iconFor makes the key differ, so the icon
        // is redrawn.
        if (command->action == CommandAction::ToggleOrientation) {
            label = rows ? uiText(QStringLiteral("canvasOrientationSwitchToHorizontal"))
                         : uiText(QStringLiteral("canvasOrientationSwitchToVertical"));
            button->setProperty("icon-name", rows ? QStringLiteral("view_agenda") : command->icon);
        }
        setIconButtonLabel(button, withShortcut(label, shortcuts.toolLabel(command->id)));
        iconFor(button);
        // Availability comes from the state. Busy gating follows the same rule as the click
        // handler in buildToolbar.
        setActionState(button, m_state->commandAvailable(*command), command->buttonWhileBusy || idle);
    }

    // indexOf gives -1 when the active slot is not occupied: previous is then disabled, and next
    // is enabled if any slot is occupied. Example: occupied [0, 2, 5] with slot 5 active enables
    // previous only.
    const QList<int> occupied = m_state->layout().occupied();
    const qsizetype position = occupied.indexOf(m_state->activeSlot());
    m_previous->setEnabled(position > 0);
    m_next->setEnabled(position < occupied.size() - 1);
    setIconButtonLabel(m_previous,
        withShortcut(uiText(QStringLiteral("previousWindow")), navigationLabel(shortcuts, QStringLiteral("previous"))));
    setIconButtonLabel(
        m_next, withShortcut(uiText(QStringLiteral("nextWindow")), navigationLabel(shortcuts, QStringLiteral("next"))));
    const Command *windowMenu = commandFor(CommandAction::OpenWindowMenu);
    const QString menuLabel = uiText(windowMenu->titleKey);
    if (m_menuButton->text() != menuLabel)
        m_menuButton->setText(menuLabel);
    m_menuButton->setToolTip(withShortcut(menuLabel, shortcuts.toolLabel(windowMenu->id)));
    m_menuButton->setAccessibleName(menuLabel);
    for (QToolButton *button : {m_previous, m_next, m_menuButton})
        iconFor(button);

    // The count is clamped to 0..5 and the badge hidden at 0. adjustSize lets the badge keep its
    // width fitted to its text.
    const int count = std::clamp(tiling.errorCount, 0, 5);
    m_errorBadge->setVisible(count > 0);
    setTextIfChanged(m_errorBadge, QString::number(count));
    m_errorBadge->adjustSize();
    // The labels may have made the toolbar wider than the workspace.
    fitToolbarHeight();
}

void TilingWorkspace::updateStatus()
{
    const RepositorySnapshot *repo = m_inputs.snapshot.get();
    // "name · branch", or an empty line without a repository.
    const QString line = repo ? repo->name + QStringLiteral(" · ") + repo->currentBranch : QString();
    setTextIfChanged(m_repositoryLine, line);
    m_repositoryLine->setToolTip(line);
    const bool transferring = m_inputs.transfer && m_inputs.transfer->running();
    // A running transfer shows its own bar, so the busy bar shows only for other busy work.
    m_progress->setVisible(m_inputs.busy && !transferring);
    // The bar's room is kept while idle, so the texts do not jump; the
    // transfer's bar takes it while one runs.
    QSizePolicy policy = m_progress->sizePolicy();
    // The flag needs changing exactly when it equals transferring; the check avoids resetting the
    // size policy on every rebuild.
    if (policy.retainSizeWhenHidden() == transferring) {
        policy.setRetainSizeWhenHidden(!transferring);
        m_progress->setSizePolicy(policy);
    }
    m_transfer->setFeed(m_inputs.transfer, m_inputs.onCancelTransfer);
    setTextIfChanged(m_experimental, uiText(QStringLiteral("tilingExperimental")));
}

void TilingWorkspace::updateOperationRow()
{
    const RepositorySnapshot *repo = m_inputs.snapshot.get();
    const bool merge = repo && repo->mergeInProgress;
    const bool revert = repo && repo->revertInProgress;
    // Excluding revert here makes revert win when both flags are set, which matches runOperation.
    const bool cherryPick = repo && repo->cherryPickInProgress && !revert;
    m_operationRow->setVisible(merge || revert || cherryPick);
    if (!merge && !revert && !cherryPick)
        return;
    // Notice precedence: unresolved conflicts first, then revert, then cherry-pick, with merge as
    // the default.
    QString notice = QStringLiteral("mergeInProgress");
    if (repo->hasConflicts())
        notice = QStringLiteral("thereAreUnresolvedConflictsOpenTheDiffResolve");
    else if (revert)
        notice = QStringLiteral("revertInProgress");
    else if (cherryPick)
        notice = QStringLiteral("cherryPickInProgress");
    setTextIfChanged(m_operationNotice, uiText(notice));
    // Each button is enabled only while the root is idle, and marked available only when its
    // callback is set.
    const bool idle = !m_inputs.busy;
    if (revert) {
        setButtonLabel(m_operationPrimary, uiText(QStringLiteral("continueRevert")));
        setButtonLabel(m_operationSecondary, uiText(QStringLiteral("abortRevert")));
        setActionState(m_operationPrimary, bool(m_inputs.onContinueRevert), idle);
        setActionState(m_operationSecondary, bool(m_inputs.onAbortRevert), idle);
    } else if (cherryPick) {
        setButtonLabel(m_operationPrimary, uiText(QStringLiteral("continueCherryPick")));
        setButtonLabel(m_operationSecondary, uiText(QStringLiteral("abortCherryPick")));
        setActionState(m_operationPrimary, bool(m_inputs.onContinueCherryPick), idle);
        setActionState(m_operationSecondary, bool(m_inputs.onAbortCherryPick), idle);
    } else {
        setButtonLabel(m_operationPrimary, uiText(QStringLiteral("completeMerge")));
        setButtonLabel(m_operationSecondary, uiText(QStringLiteral("abortMerge")));
        setActionState(m_operationPrimary, bool(m_inputs.onCompleteMerge), idle);
        setActionState(m_operationSecondary, bool(m_inputs.onAbortMerge), idle);
    }
}

void TilingWorkspace::runCommand(const WorkspaceCommand &command)
{
    if (!m_state)
        return;
    using Kind = WorkspaceCommand::Kind;
    // Each kind maps to one state call; step carries the direction for panning and sequential
    // focus.
    switch (command.kind) {
    case Kind::PanCanvas:
        m_state->panCanvas(command.step);
        break;
    case Kind::FocusDraft:
        m_state->focusDraft();
        break;
    case Kind::FocusSequential:
        m_state->focusSequential(command.step);
        break;
    case Kind::WindowAction:
        m_state->activateWindowAction(command.name);
        break;
    case Kind::Toolbar:
        m_state->activateToolbar(command.name);
        break;
    case Kind::Move:
        m_state->moveActive(command.name);
        break;
    }
}

void TilingWorkspace::fillWindowMenu()
{
    // Rebuilt on every open so the entries follow the current shortcuts and the current closed
    // scratchpads.
    m_windowMenu->clear();
    if (!m_state || !m_inputs.tiling)
        return;
    const TilingShortcuts &shortcuts = m_inputs.tiling->shortcuts;
    // Actions hold a QPointer, so those triggered after the state was replaced do nothing.
    QPointer<TilingWorkspaceState> state = m_state;
    for (const Command &command : commandTable()) {
        // Only commands that open a tool get an entry.
        if (command.action != CommandAction::OpenTool)
            continue;
        const QString title = uiText(command.titleKey);
        const QString shortcut = shortcuts.toolLabel(command.id);
        // Text after a tab is drawn at the right, like a shortcut, without
        // binding one.
        QAction *action = m_windowMenu->addAction(materialIcon(command.icon), title + QLatin1Char('\t') + shortcut);
        action->setObjectName(QStringLiteral("open-") + command.id);
        action->setToolTip(withShortcut(title, shortcut));
        connect(action, &QAction::triggered, this, [state, command] {
            if (state)
                state->runCommand(command);
        });
    }
    const QStringList closed = m_state->closedScratchpads();
    if (closed.isEmpty())
        return;
    m_windowMenu->addSeparator();
    for (const QString &id : closed) {
        QAction *action = m_windowMenu->addAction(
            materialIcon(toolIcon(id)), uiText(QStringLiteral("restoreWindowNamed")).arg(headerLabel(id)));
        action->setObjectName(QStringLiteral("restore-") + id);
        connect(action, &QAction::triggered, this, [state, id] {
            if (state)
                state->open(TilingLayout::toolOf(id), false, id);
        });
    }
    QAction *discard = m_windowMenu->addAction(uiText(QStringLiteral("discardClosedScratchpads")));
    discard->setObjectName(QStringLiteral("discard-closed-scratchpads"));
    connect(discard, &QAction::triggered, this, [state] {
        if (state)
            state->clearClosedScratchpads();
    });
}

// --- WorkspaceView -----------------------------------------------------------------

std::optional<WorkspaceView::ChainMetrics> TilingWorkspace::chainMetrics() const
{
    // The canvas owns the chain's geometry and scroll animation; the state reaches them only
    // through these forwards.
    return m_canvas->chainMetrics();
}

void TilingWorkspace::scrollChain(double offset, bool animate, std::function<void()> done)
{
    m_canvas->scrollChain(offset, animate, std::move(done));
}

void TilingWorkspace::stopChainScroll()
{
    m_canvas->stopChainScroll();
}

bool TilingWorkspace::animationsDisabled() const
{
    return !tiling::animationsEnabled();
}

bool TilingWorkspace::windowBuilt(const QString &windowId) const
{
    const TilingWindowFrame *frame = m_canvas->frame(windowId);
    // A frame that exists but is hidden counts as not built.
    return frame && frame->isVisible();
}

void TilingWorkspace::focusSlot(int slot)
{
    TilingWindowFrame *frame = m_canvas->frameAtSlot(slot);
    if (!frame)
        return;
    QWidget *focus = QApplication::focusWidget();
    // Focus already inside the frame is left where it is, so a click in an inner widget does not
    // hand the focus back to the frame.
    if (focus && (focus == frame || frame->isAncestorOf(focus)))
        return;
    frame->setFocus(Qt::OtherFocusReason);
}

void TilingWorkspace::focusWorkspace()
{
    setFocus(Qt::OtherFocusReason);
}

void TilingWorkspace::openWindowMenu()
{
    fillWindowMenu();
    // Pops the menu up just below the button's bottom-left corner.
    m_windowMenu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
}

void TilingWorkspace::openActionMenu(const QString &windowId)
{
    if (TilingWindowFrame *frame = m_canvas->frame(windowId))
        frame->openActionMenu();
}

void TilingWorkspace::focusCommitMessage(const QString &windowId)
{
    if (TilingWindowFrame *frame = m_canvas->frame(windowId))
        frame->body()->focusCommitMessage();
}

// --- events -------------------------------------------------------------------------

bool TilingWorkspace::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only presses and wheel turns on the canvas or its descendants count, and only while a state
    // exists.
    if ((type == QEvent::MouseButtonPress || type == QEvent::Wheel) && m_state) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == m_canvas || m_canvas->isAncestorOf(widget))) {
            // The user took over the canvas: pending reveals and pans stop.
            m_state->cancelReveals();
            if (type == QEvent::MouseButtonPress) {
                // A press inside a frame also marks that frame's slot as pressed and focuses it.
                if (TilingWindowFrame *frame = ancestorOf<TilingWindowFrame>(widget)) {
                    m_state->pointerPressed(frame->slot());
                    focusSlot(frame->slot());
                }
            }
        }
    }
    // The base result is returned, so the event still reaches its target.
    return QWidget::eventFilter(watched, event);
}

void TilingWorkspace::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width may add or remove the toolbar's scroll bar.
    fitToolbarHeight();
}

void TilingWorkspace::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show sets the focus.
    if (m_focusedOnce)
        return;
    m_focusedOnce = true;
    // After the first frame, so that the shortcuts work at once.
    QTimer::singleShot(0, this, [this] {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !isAncestorOf(focus))
            setFocus(Qt::OtherFocusReason);
    });
}

} // namespace corvane
