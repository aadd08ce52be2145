/*
 * Builds the main window and keeps it in step with the root state: each changed signal of AppState
 * runs rebuild. rebuild applies the theme, shows the placeholder until startup is ready, then
 * refills the sidebar and either the welcome page or the repository page. Every callback it hands
 * out holds a QPointer to the state and does nothing once the state is gone. AdaptiveScaffold puts
 * the sidebar beside the body on wide windows, in a slide-in drawer behind a top bar on narrow
 * ones, and hides navigation for the tiling workspace. The window also floats an error badge,
 * binds window-wide shortcuts and passes platform theme and locale changes to the state.
 */
#include "ui/app/main_window.h"

#include "ui/app/app_state.h"
#include "ui/app/placeholder_window.h"
#include "ui/app/repository_page.h"
#include "ui/app/window_prompts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/tiling/error_toast.h"
#include "ui/tiling/tiling_options.h"
#include "ui/views/dashboard_inputs.h"
#include "ui/views/sidebar.h"
#include "ui/views/welcome.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformtheme.h>

#include <algorithm>

namespace corvane {

// Asks the platform theme for an explicit appearance first. When it reports neither dark nor
// light, the palette's window colour decides: a lightness below 128 on the 0–255 scale counts as
// dark, so a grey of 100 is dark and one of 200 light. With no platform theme or no palette, light
// is assumed.
bool platformPrefersDark()
{
    if (const QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme()) {
        switch (theme->appearance()) {
        case QPlatformTheme::Appearance::Dark:
            return true;
        case QPlatformTheme::Appearance::Light:
            return false;
        default:
            break;
        }
        if (const QPalette *palette = theme->palette())
            return palette->color(QPalette::Window).lightness() < 128;
    }
    return false;
}

namespace {

// The workspace's calls into the root state; each answers as declined once
// the state is gone.
QCoro::Task<GitResult> runExclusiveOn(QPointer<AppState> state, ExclusiveAction action)
{
    // A state that is already gone answers with the same busy refusal that runExclusive gives
    // while another action runs, so the workspace handles both cases the same way.
    if (!state)
        co_return GitResult::refusal(QStringLiteral("busy"), 1);
    co_return co_await state->runExclusive(std::move(action));
}

QCoro::Task<bool> commitDraftOn(QPointer<AppState> state, CommitDraft draft)
{
    if (!state)
        co_return false;
    co_return co_await state->commitDraft(std::move(draft));
}

QCoro::Task<bool> runToolOperationOn(QPointer<AppState> state, RepositoryOperation operation)
{
    if (!state)
        co_return false;
    co_return co_await state->runToolOperation(std::move(operation));
}

// What the tiling workspace receives besides the dashboard's data and
// callbacks.
std::shared_ptr<const TilingOptions> tilingOptionsOf(AppState *s)
{
    // The data fields are read from the state at the moment of the call. The callbacks capture
    // this QPointer instead of the raw pointer, so a workspace that outlives the state gets
    // declined answers and no call into a deleted object.
    QPointer<AppState> state(s);
    auto tiling = std::make_shared<TilingOptions>();
    tiling->git = s->git();
    tiling->layout = s->tilingLayout();
    tiling->appearance = s->settings().tilingAppearance;
    tiling->scratchpads = s->scratchpads();
    tiling->conflictDrafts = s->conflictDrafts();
    // Tool actions go through runExclusive, so the state's busy flag refuses a second one while
    // the first still runs.
    tiling->runExclusive = [state](ExclusiveAction action) { return runExclusiveOn(state, std::move(action)); };
    tiling->commitDraft = [state](CommitDraft draft) { return commitDraftOn(state, std::move(draft)); };
    tiling->errorCount = s->errorCount();
    tiling->reportToolError = [state](const QString &message) {
        if (state)
            state->reportToolError(message);
    };
    tiling->shortcuts = s->settings().tilingShortcuts;
    tiling->saveSettings = [state] {
        if (state)
            state->saveSettings();
    };
    tiling->runCommand = [state](const QString &id) {
        if (state)
            state->runCommand(id);
    };
    tiling->onRevert = [state](const GitCommit &commit) {
        // Revert, rollback and cherry-pick act on the repository open when the callback runs, not
        // on the one open when these options were built.
        if (state)
            state->confirmRevert(state->repository(), commit);
    };
    tiling->onRollback = [state](const GitCommit &commit) {
        if (state)
            state->confirmRollback(state->repository(), commit);
    };
    tiling->graphActions.cherryPick = [state](const GitCommit &commit) {
        if (state)
            state->confirmCherryPick(state->repository(), commit);
    };
    tiling->graphActions.checkout = [state](const GitCommit &commit) {
        if (state)
            state->checkoutCommit(commit);
    };
    // Only the deleted-branch events recorded for the open repository's path reach the workspace.
    tiling->deletedBranches = s->deletedBranchesOfOpenRepository();
    tiling->runOperation
        = [state](RepositoryOperation operation) { return runToolOperationOn(state, std::move(operation)); };
    return tiling;
}

} // namespace

// --- AdaptiveScaffold ---------------------------------------------------------------

AdaptiveScaffold::AdaptiveScaffold(Sidebar *sidebar, QWidget *body, QWidget *parent)
    : QWidget(parent)
    , m_sidebar(sidebar)
    , m_body(body)
{
    setObjectName(QStringLiteral("adaptive-scaffold"));
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("top-bar"));
    auto *bar = new QHBoxLayout(m_topBar);
    bar->setContentsMargins(8, 4, 8, 4);
    m_menuButton = new QToolButton(m_topBar);
    m_menuButton->setObjectName(QStringLiteral("open-navigation"));
    setButtonGlyph(m_menuButton, QStringLiteral("menu"));
    m_menuButton->setIconSize(QSize(24, 24));
    connect(m_menuButton, &QToolButton::clicked, this, [this] { openDrawer(); });
    bar->addWidget(m_menuButton);
    m_topTitle = new QLabel(QStringLiteral("Corvane"), m_topBar);
    QFont titleFont = m_topTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setWeight(QFont::DemiBold);
    m_topTitle->setFont(titleFont);
    bar->addWidget(m_topTitle, 1);

    // The scrim dims the page behind the open drawer and stays hidden until openDrawer shows it.
    m_scrim = new QWidget(this);
    m_scrim->setObjectName(QStringLiteral("drawer-scrim"));
    m_scrim->setAttribute(Qt::WA_StyledBackground);
    m_scrim->setStyleSheet(QStringLiteral("background: rgba(0,0,0,0.32);"));
    m_scrim->installEventFilter(this);
    m_scrim->hide();

    m_drawer = new QWidget(this);
    m_drawer->setObjectName(QStringLiteral("navigation-drawer"));
    m_drawer->setAttribute(Qt::WA_StyledBackground);
    m_drawer->setAutoFillBackground(true);
    new QVBoxLayout(m_drawer);
    m_drawer->layout()->setContentsMargins(0, 0, 0, 0);
    m_drawer->hide();

    // Both widgets become children of the scaffold, so relayout can place them by geometry alone.
    // The drawer later borrows the sidebar into its own layout.
    m_sidebar->setParent(this);
    m_body->setParent(this);
    relayout();
}

int AdaptiveScaffold::narrowThreshold(double textScale)
{
    // The window counts as narrow below 900 pixels times the text scale, with the scale held
    // between 1.0 and 1.5. At scale 1.2 the threshold is 1080, at 2.0 it stops at 1350, and below
    // 1.0 it stays 900.
    return static_cast<int>(std::lround(900.0 * std::clamp(textScale, 1.0, 1.5)));
}

void AdaptiveScaffold::setHideNavigation(bool hide)
{
    if (m_hideNavigation == hide)
        return;
    m_hideNavigation = hide;
    relayout();
}

bool AdaptiveScaffold::drawerOpen() const
{
    return m_drawer->isVisible();
}

void AdaptiveScaffold::openDrawer()
{
    // The drawer exists only in narrow mode, and never while navigation is hidden.
    if (!m_narrow || m_hideNavigation)
        return;
    // Adding the sidebar to the drawer's layout makes the drawer its parent. Wide mode in relayout
    // reparents it back to the scaffold.
    m_drawer->layout()->addWidget(m_sidebar);
    m_sidebar->show();
    m_scrim->setGeometry(rect());
    m_scrim->show();
    m_scrim->raise();
    // The drawer is at least Sidebar::kWidth wide and starts fully beyond the left edge. It slides
    // to x = 0 in 180 ms; the animation is parented to the drawer and deletes itself when it
    // stops.
    const int width = std::max(m_sidebar->sizeHint().width(), Sidebar::kWidth);
    m_drawer->setGeometry(-width, 0, width, height());
    m_drawer->show();
    m_drawer->raise();
    auto *slide = new QPropertyAnimation(m_drawer, "pos", m_drawer);
    slide->setDuration(180);
    slide->setStartValue(QPoint(-width, 0));
    slide->setEndValue(QPoint(0, 0));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    // Focus moves into the sidebar, so the keyboard reaches the navigation as soon as the drawer
    // opens.
    m_sidebar->setFocus();
}

void AdaptiveScaffold::closeDrawer()
{
    if (!m_drawer->isVisible())
        return;
    m_drawer->hide();
    m_scrim->hide();
    // With the drawer hidden, relayout in narrow mode hides the sidebar too. The sidebar stays a
    // child of the drawer until wide mode takes it back.
    relayout();
}

void AdaptiveScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void AdaptiveScaffold::relayout()
{
    const bool narrow = width() < narrowThreshold(textScaleFactor());
    // Crossing the threshold while the drawer is open closes it, so a drawer never carries over
    // into the other mode.
    if (narrow != m_narrow && m_drawer->isVisible()) {
        m_drawer->hide();
        m_scrim->hide();
    }
    m_narrow = narrow;
    const QRect area = rect();
    // Hidden navigation gives the whole area to the body and hides every other part, whatever the
    // width.
    if (m_hideNavigation) {
        m_topBar->hide();
        m_sidebar->hide();
        m_drawer->hide();
        m_scrim->hide();
        m_body->setGeometry(area);
        return;
    }
    if (m_narrow) {
        const int barHeight = m_topBar->sizeHint().height();
        m_topBar->setGeometry(0, 0, area.width(), barHeight);
        m_topBar->show();
        setIconButtonLabel(m_menuButton, uiText(QStringLiteral("navigationMenu")));
        m_body->setGeometry(0, barHeight, area.width(), area.height() - barHeight);
        // While the drawer is closed the sidebar is hidden. An open drawer keeps its width and
        // follows the new height.
        if (!m_drawer->isVisible())
            m_sidebar->hide();
        else
            m_drawer->setGeometry(0, 0, m_drawer->width(), area.height());
        m_scrim->setGeometry(area);
        return;
    }
    m_topBar->hide();
    // Coming back from narrow mode, the sidebar may still be a child of the drawer. Reparenting it
    // takes it out of the drawer's layout before it is placed at the left edge.
    if (m_sidebar->parentWidget() != this)
        m_sidebar->setParent(this);
    const int sidebarWidth = Sidebar::kWidth;
    m_sidebar->setGeometry(0, 0, sidebarWidth, area.height());
    m_sidebar->show();
    m_body->setGeometry(sidebarWidth, 0, area.width() - sidebarWidth, area.height());
}

// --- MainWindow ---------------------------------------------------------------------

MainWindow::MainWindow(AppState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("main-window"));
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/logo.png")));
    // The first size comes from the screen the window is on. Without a screen, kPreferredSize is
    // used as it is.
    if (QScreen *screen = this->screen())
        setGeometry(initialGeometry(screen->availableGeometry()));
    else
        resize(kPreferredSize);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    m_placeholder = new PlaceholderWindow(m_pages);
    m_pages->addWidget(m_placeholder);

    // Sidebar and body start without a parent, because the scaffold adopts them in its
    // constructor.
    m_sidebar = new Sidebar;
    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("page"));
    m_welcome = new Welcome(m_body);
    m_repositoryPage = new RepositoryPage(m_body);
    m_body->addWidget(m_welcome);
    m_body->addWidget(m_repositoryPage);
    m_scaffold = new AdaptiveScaffold(m_sidebar, m_body, m_pages);
    m_pages->addWidget(m_scaffold);

    // Floats over the window's bottom right corner; the only way to the
    // error log while the status line shows just the latest message.
    m_errorBadge = new QToolButton(this);
    m_errorBadge->setObjectName(QStringLiteral("open-error-log"));
    m_errorBadge->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_errorBadge->setIconSize(QSize(20, 20));
    m_errorBadge->setCursor(Qt::PointingHandCursor);
    m_errorBadge->hide();
    connect(m_errorBadge, &QToolButton::clicked, this, [this] {
        if (m_state)
            m_state->showErrorLog();
    });

    // The shortcuts work from the moment the window shows: the window itself
    // holds the focus until the user clicks somewhere.
    setFocusPolicy(Qt::StrongFocus);
    bindShortcuts();

    // The window's real dialogs become the state's prompter. The destructor takes them back only
    // while they are still the ones set.
    m_prompts = std::make_unique<WindowPrompts>(this);
    state->setPrompts(m_prompts.get());
    connect(state, &AppState::changed, this, [this] { rebuild(); });
    connect(state, &AppState::commitFocusRequested, this, [this] { m_repositoryPage->focusCommitMessage(); });
    // An application-wide filter sees every object's events. eventFilter needs this both for
    // platform changes sent to the application and for polishing every label.
    qApp->installEventFilter(this);
    // The platform's darkness and locale reach the state before the first rebuild, so the first
    // theme applied already matches them.
    syncPlatform();
    rebuild();
}

MainWindow::~MainWindow()
{
    // Flows still waiting on git must not ask a window that is gone.
    if (m_state && m_state->prompts() == m_prompts.get())
        m_state->setPrompts(nullptr);
}

// The window is at most nine tenths of the available width and height, otherwise kPreferredSize,
// and is centred on the available area. On a 1280×800 area the room is 1152×720, so a larger
// preferred size is cut down to that.
QRect MainWindow::initialGeometry(const QRect &available)
{
    const QSize room(available.width() * 9 / 10, available.height() * 9 / 10);
    QRect frame(QPoint(0, 0), kPreferredSize.boundedTo(room));
    frame.moveCenter(available.center());
    return frame;
}

void MainWindow::bindShortcuts()
{
    // Each command gets both a Ctrl and a Meta binding, and commit answers both Return and the
    // keypad Enter, so either modifier key and either Enter key work.
    struct Binding {
        QKeySequence keys;
        std::function<void(AppState *)> action;
    };
    const auto pick = [](AppState *s) { s->pickRepository(); };
    const auto refresh = [](AppState *s) { s->refresh(); };
    const auto focus = [](AppState *s) { s->focusCommit(); };
    const auto commit = [](AppState *s) { s->commit(); };
    const auto help = [](AppState *s) { s->showKeyboardHelp(); };
    const Binding bindings[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), pick},
        {QKeySequence(Qt::META | Qt::Key_O), pick},
        {QKeySequence(Qt::CTRL | Qt::Key_R), refresh},
        {QKeySequence(Qt::META | Qt::Key_R), refresh},
        {QKeySequence(Qt::CTRL | Qt::Key_M), focus},
        {QKeySequence(Qt::META | Qt::Key_M), focus},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), commit},
        {QKeySequence(Qt::CTRL | Qt::Key_Enter), commit},
        {QKeySequence(Qt::META | Qt::Key_Return), commit},
        {QKeySequence(Qt::META | Qt::Key_Enter), commit},
        {QKeySequence(Qt::Key_F1), help},
    };
    for (const Binding &binding : bindings) {
        auto *shortcut = new QShortcut(binding.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // Holding the keys repeats the command, for example refresh after refresh.
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, [this, action = binding.action] {
            // Until startup is ready, every shortcut is swallowed without running anything.
            if (m_state && m_state->startupReady())
                action(m_state);
        });
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is left alone when a widget of this window already holds it. Only otherwise does the
    // window take it, so the shortcuts work from the start.
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != this)
        setFocus(Qt::ActiveWindowFocusReason);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeErrorBadge();
}

void MainWindow::placeErrorBadge()
{
    // The badge sits 16 px inside the bottom right corner at its own size hint. raise keeps it
    // above the stacked pages, which share its parent.
    const QSize size = m_errorBadge->sizeHint();
    constexpr int margin = 16;
    m_errorBadge->setGeometry(
        width() - size.width() - margin, height() - size.height() - margin, size.width(), size.height());
    m_errorBadge->raise();
}

void MainWindow::updateErrorBadge()
{
    AppState *s = m_state;
    // The tiling workspace has an error log command of its own.
    const bool shown = s && s->startupReady() && !s->recentErrors().isEmpty() && !s->tilingWorkspaceShown();
    m_errorBadge->setVisible(shown);
    if (!shown)
        return;
    const Theme &theme = Theme::current();
    const QColor foreground = theme.color(theme.scheme.onErrorContainer);
    m_errorBadge->setIcon(materialIcon(QStringLiteral("error"), foreground));
    const QString style = QStringLiteral("QToolButton#open-error-log { background: %1; color: %2; border-radius: %3px;"
                                         " padding: 6px 12px; font-weight: 600; }")
                              .arg(cssColor(theme.color(theme.scheme.errorContainer)), cssColor(foreground));
    // The number of errors added since the log was last opened.
    const QString unseen = s->errorCount() > 0 ? QString::number(s->errorCount()) : QString();
    m_errorBadge->setText(unseen);
    // A pill: the radius is half the badge's own height. A radius larger than
    // that makes Qt's style sheet drop the rounding and paint a square block.
    m_errorBadge->setStyleSheet(style.arg(0));
    m_errorBadge->setStyleSheet(style.arg(m_errorBadge->sizeHint().height() / 2));
    const QString title = uiText(QStringLiteral("errorLog"));
    setIconButtonLabel(m_errorBadge, title);
    // With no unseen count the description is emptied, so assistive technology reads only the
    // title.
    m_errorBadge->setAccessibleDescription(
        unseen.isEmpty() ? QString() : uiText(QStringLiteral("newErrors")).arg(unseen));
    placeErrorBadge();
}

void MainWindow::syncPlatform()
{
    if (!m_state)
        return;
    // Both values are sent on every theme or locale change, and the state compares them itself.
    m_state->setPlatformDark(platformPrefersDark());
    m_state->setPlatformLocale(QLocale::system());
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ThemeChange:
    case QEvent::LocaleChange:
        // The platform announces these to its windows, not to the application.
        if (watched == qApp || watched == this || (windowHandle() && watched == windowHandle()))
            syncPlatform();
        break;
    case QEvent::ApplicationFontChange:
        // The text scale follows the platform's font size, and with it the
        // widths at which the layouts change.
        if (watched == this) {
            m_scaffold->updateLayout();
            rebuild();
        }
        break;
    case QEvent::Polish:
        // Names, messages and subjects come from repositories and git; a label
        // shows them as written unless it asked for rich text itself.
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::rebuild()
{
    AppState *s = m_state;
    if (!s)
        return;
    const bool dark = s->dark();
    // Theme::apply runs on the first rebuild and afterwards only when darkness flips. Its second
    // argument tells it whether a theme was applied before.
    if (!m_themeApplied || dark != m_lastDark) {
        Theme::apply(dark, m_themeApplied);
        m_themeApplied = true;
        m_lastDark = dark;
    }

    updateErrorBadge();
    // Before startup the badge has already hidden itself, because updateErrorBadge checks
    // startupReady too.
    if (!s->startupReady()) {
        m_pages->setCurrentWidget(m_placeholder);
        return;
    }
    m_pages->setCurrentWidget(m_scaffold);
    const auto &repo = s->repository();
    const bool tiling = s->tilingWorkspaceShown();
    // The tiling workspace takes the whole window: no top bar, no sidebar and no drawer.
    m_scaffold->setHideNavigation(tiling);
    // The notification speaks of the workspace; the classic window has its
    // status line and error badge.
    if (!tiling)
        ErrorToast::dismiss(this);

    QPointer<AppState> state(s);
    // run turns a member function of AppState into a callback that checks the QPointer on each
    // call. For example, run(&AppState::refresh) does nothing once the state is deleted.
    auto run = [state](auto method) {
        return [state, method] {
            if (state)
                (state.data()->*method)();
        };
    };

    // Cloning starts with an empty address from every control.
    const auto clone = [state] {
        if (state)
            state->showCloneDialog();
    };

    // Cancel is the command of the command table that stops the running
    // remote command, wherever its button sits.
    const auto cancelTransfer = [state] {
        if (state)
            state->runCommand(QStringLiteral("cancel"));
    };

    SidebarInputs side;
    side.snapshot = repo;
    side.recentRepositories = s->recentRepositories();
    side.onPickRepository = run(&AppState::pickRepository);
    side.onClone = clone;
    side.onCreateRepository = run(&AppState::showInitDialog);
    side.onProjectSearch = run(&AppState::showProjectSearchDialog);
    side.onSettings = run(&AppState::showSettingsDialog);
    side.onOpenRecent = [state](const QString &path) {
        if (state)
            state->openRepository(path, true);
    };
    side.onForgetRecent = [state](const QString &path) {
        if (state)
            state->removeRecentRepository(path);
    };
    // closeDrawer returns at once when no drawer is open, so the sidebar may call it after any
    // choice, in wide mode as well.
    side.closeDrawer = [this] { m_scaffold->closeDrawer(); };
    m_sidebar->setInputs(side);

    // With no open repository the welcome page shows, while the sidebar above is still filled.
    if (!repo) {
        WelcomeInputs welcome;
        welcome.busy = s->busy();
        welcome.statusMessage = s->statusMessage();
        welcome.statusIsError = s->statusIsError();
        welcome.onPickRepository = run(&AppState::pickRepository);
        welcome.onClone = clone;
        welcome.onCreateRepository = run(&AppState::showInitDialog);
        welcome.transfer = s->transferFeed();
        welcome.onCancelTransfer = cancelTransfer;
        m_welcome->setInputs(welcome);
        m_body->setCurrentWidget(m_welcome);
        return;
    }

    DashboardInputs board;
    // Only a shown workspace gets tiling options. Otherwise board.tiling is left unset and the
    // page shows the classic dashboard.
    if (tiling)
        board.tiling = tilingOptionsOf(s);
    board.snapshot = repo;
    board.busy = s->busy();
    board.statusMessage = s->statusMessage();
    board.statusIsError = s->statusIsError();
    // The accept and decline buttons exist only while the state holds a performance offer. Their
    // texts are given as keys.
    if (s->performanceOffer()) {
        board.statusAcceptText = QStringLiteral("speedUp");
        board.statusDeclineText = QStringLiteral("doNotOfferAgain");
        board.onStatusAccept = run(&AppState::acceptPerformanceOffer);
        board.onStatusDecline = run(&AppState::declinePerformanceOffer);
    }
    board.transfer = s->transferFeed();
    board.onCancelTransfer = cancelTransfer;
    board.commitMessage = s->commitMessage();
    board.onCommitMessageEdited = [state](QString text) {
        if (state)
            state->setCommitMessage(text);
    };
    board.commitDescription = s->commitDescription();
    board.onCommitDescriptionEdited = [state](QString text) {
        if (state)
            state->setCommitDescription(text);
    };
    board.commitAmend = s->commitAmend();
    board.onCommitAmendToggled = [state](bool on) {
        if (state)
            state->setCommitAmend(on);
    };
    board.onDiscardFile = [state](const GitChange &change) {
        if (state)
            state->discardFile(change);
    };
    // Unlike the other callbacks, this one passes the QPointer itself to applyLinesAndReload and
    // returns that task to the page, which awaits the new diff state.
    board.onApplyLines = [state](linestaging::Selection selection) {
        return AppState::applyLinesAndReload(state, std::move(selection));
    };
    board.onDiscardAll = run(&AppState::discardAll);
    board.onRefresh = run(&AppState::refresh);
    board.onClone = clone;
    board.onStageAll = run(&AppState::stageAll);
    board.onUnstageAll = run(&AppState::unstageAll);
    board.onCommit = run(&AppState::commit);
    board.onToggleStage = [state](const GitChange &change, bool stage) {
        if (state)
            state->toggleFileStage(change, stage);
    };
    board.onOpenDiff = [state](const GitChange &change) {
        if (state)
            state->showFileDiff(change);
    };
    board.onSwitchBranch = [state](const QString &name) {
        if (state)
            state->switchBranch(name);
    };
    board.onCompleteMerge = run(&AppState::continueMerge);
    board.onContinueRevert = run(&AppState::continueRevert);
    board.onFetch = run(&AppState::fetch);
    board.onPull = run(&AppState::pull);
    board.onPush = run(&AppState::push);
    board.onMerge = run(&AppState::showMergeDialog);
    board.onNewBranch = run(&AppState::showBranchDialog);
    board.onAbortMerge = run(&AppState::confirmAbortMerge);
    board.onAbortRevert = run(&AppState::confirmAbortRevert);
    board.onContinueCherryPick = run(&AppState::continueCherryPick);
    board.onAbortCherryPick = run(&AppState::confirmAbortCherryPick);
    board.onCreateTag = run(&AppState::showCreateTagDialog);
    board.onPushTag = run(&AppState::showPublishTagDialog);
    board.onOpenHistory = run(&AppState::showHistoryDialog);
    board.onOpenGraph = [state] {
        if (state)
            state->showGraphDialog();
    };
    board.onStash = [state] {
        if (state)
            state->showStashDialog();
    };
    board.onDeleteBranch = [state](const QString &name) {
        if (state)
            state->confirmDeleteBranch(name);
    };
    board.onRenameBranch = [state](const QString &name) {
        if (state)
            state->renameBranch(name);
    };
    board.onDeleteRemoteBranch = [state](const QString &name) {
        if (state)
            state->confirmDeleteRemoteBranch(name);
    };
    board.onCheckoutTag = [state](const QString &name) {
        if (state)
            state->checkoutTag(name);
    };
    board.onDeleteTag = [state](const QString &name) {
        if (state)
            state->confirmDeleteTag(name);
    };
    board.onDeleteRemoteTag = [state](const QString &name, const QString &remote) {
        if (state)
            state->confirmDeleteRemoteTag(name, remote);
    };
    m_repositoryPage->setInputs(board);
    m_body->setCurrentWidget(m_repositoryPage);
}

} // namespace corvane
