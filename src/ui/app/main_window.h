#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <memory>

class QStackedWidget;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace corvane {

class AppState;
class Sidebar;
class Welcome;
class PlaceholderWindow;
class RepositoryPage;
class WindowPrompts;

// The frame around the sidebar and the body: the sidebar beside the body
// on wide windows, a top bar with a slide-in drawer on narrow ones, the body
// alone when navigation is hidden (tiling mode with a repository open).
class AdaptiveScaffold : public QWidget {
    Q_OBJECT

public:
    AdaptiveScaffold(Sidebar *sidebar, QWidget *body, QWidget *parent = nullptr);

    void setHideNavigation(bool hide);
    // Below 900 × text scale (clamped to 1..1.5) the window counts as narrow.
    static int narrowThreshold(double textScale);
    bool isNarrow() const { return m_narrow; }
    bool drawerOpen() const;
    void openDrawer();
    void closeDrawer();
    // Lays out again, e.g. after the text scale changed.
    void updateLayout() { relayout(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    Sidebar *m_sidebar;
    QWidget *m_body;
    QWidget *m_topBar;
    QLabel *m_topTitle;
    QToolButton *m_menuButton;
    QWidget *m_drawer;
    QWidget *m_scrim;
    bool m_hideNavigation = false;
    bool m_narrow = false;
};

// The application window: the placeholder until start-up is ready, then
// the sidebar with the welcome screen or the repository's page. It binds the
// application shortcuts, answers the root state's questions with dialogs and
// rebuilds its views after every state change.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kPreferredSize {1280, 820};

    explicit MainWindow(AppState *state, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The first window's frame on a screen whose free area (without panels)
    // is `available`: the preferred size, shrunk to nine tenths of that area
    // when it does not fit, so the title bar and borders fit too; centred.
    static QRect initialGeometry(const QRect &available);

    AdaptiveScaffold *scaffold() const { return m_scaffold; }
    RepositoryPage *repositoryPage() const { return m_repositoryPage; }
    Welcome *welcome() const { return m_welcome; }
    Sidebar *sidebar() const { return m_sidebar; }

    // Reads the platform's brightness and locale into the state.
    void syncPlatform();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void bindShortcuts();
    void rebuild();
    void updateErrorBadge();
    void placeErrorBadge();

    QPointer<AppState> m_state;
    QStackedWidget *m_pages;
    PlaceholderWindow *m_placeholder;
    AdaptiveScaffold *m_scaffold;
    QStackedWidget *m_body;
    Sidebar *m_sidebar;
    Welcome *m_welcome;
    RepositoryPage *m_repositoryPage;
    // Opens the error log; shown while the log holds entries, with the number
    // of errors not yet seen.
    QToolButton *m_errorBadge;
    std::unique_ptr<WindowPrompts> m_prompts;
    bool m_themeApplied = false;
    bool m_lastDark = false;
};

// The platform's own brightness, read from its theme.
bool platformPrefersDark();

} // namespace corvane
