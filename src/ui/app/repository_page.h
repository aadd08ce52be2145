#pragma once

#include <QWidget>

class QStackedLayout;

namespace corvane {

class Dashboard;
class TilingArea;
struct DashboardInputs;

// The open repository's page in either mode: the dashboard, or in tiling
// mode the tiling workspace in its place, on the page colour with the
// wallpaper behind it. The workspace is built when tiling mode first shows;
// it follows the repository path, so another repository gets a fresh one.
class RepositoryPage : public QWidget {
    Q_OBJECT

public:
    explicit RepositoryPage(QWidget *parent = nullptr);

    // Shows the workspace when `inputs` carry the tiling options, else the
    // dashboard; only the one shown receives them.
    void setInputs(const DashboardInputs &inputs);

    // Puts the keyboard focus into the commit message of the mode shown.
    void focusCommitMessage();

    Dashboard *dashboard() const { return m_dashboard; }
    // The tiling area, once tiling mode has been shown.
    TilingArea *tilingArea() const { return m_tiling; }

private:
    QStackedLayout *m_modes;
    Dashboard *m_dashboard;
    TilingArea *m_tiling = nullptr;
};

} // namespace corvane
