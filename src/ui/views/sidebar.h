#pragma once

#include "core/git/records.h"

#include <QAbstractButton>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace corvane {

class ElidedLabel;
class TintedBox;

struct SidebarInputs {
    std::shared_ptr<const RepositorySnapshot> snapshot; // none when no repository is open
    QStringList recentRepositories;
    std::function<void()> onSettings;
    std::function<void()> onClone;
    std::function<void()> onCreateRepository;
    std::function<void()> onProjectSearch;
    std::function<void()> onPickRepository;
    std::function<void(const QString &)> onOpenRecent; // opens and remembers the path
    std::function<void(const QString &)> onForgetRecent; // drops the path from the list
    // Set while the sidebar sits in the slide-in drawer of a narrow window:
    // a tile closes the drawer before it runs its action.
    std::function<void()> closeDrawer;
};

// One entry of the sidebar: icon, label and an optional trailing button.
// The label is a translation key or Russian text unless marked literal
// (repository names are shown as they are).
class NavTile : public QAbstractButton {
    Q_OBJECT

public:
    explicit NavTile(QWidget *parent = nullptr);

    void setIconName(const QString &icon);
    void setLabel(const QString &label, bool literal = false);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Created on first use; the tile lays it out at its right end.
    QToolButton *trailingButton();

    QSize sizeHint() const override;
    // A command's name that does not fit one line takes a second one; a
    // repository's name (a tile with a trailing button) is cut instead.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placeTrailing();

    QString m_iconName;
    bool m_selected = false;
    bool m_hovered = false;
    QToolButton *m_trailing = nullptr;
};

// The label of a recent repository: the last non-empty segment of the path
// (backslashes count as slashes), or the whole path when there is none.
QString recentRepositoryLabel(const QString &path);

// The application logo, 38 × 38 logical pixels for the given pixel ratio:
// the logo image on its violet gradient, or a white "C" on the gradient when
// the image is not built in.
QPixmap applicationLogo(qreal devicePixelRatio);

// The fixed-width navigation column: workspace actions, recent
// repositories, the current project and settings.
class Sidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 248;

    explicit Sidebar(QWidget *parent = nullptr);
    void setInputs(const SidebarInputs &inputs);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct RecentTile {
        QString path;
        NavTile *tile;
    };
    NavTile *addTile(QVBoxLayout *layout, const QString &objectName, const QString &icon,
        std::function<void()> SidebarInputs::*action);
    void runTile(std::function<void()> action);
    void rebuildRecent(const QStringList &paths);
    void updateProject();

    SidebarInputs m_inputs;
    QLabel *m_logo;
    QLabel *m_product;
    QLabel *m_workspaceSection;
    NavTile *m_repository;
    NavTile *m_createRepository;
    NavTile *m_clone;
    NavTile *m_projectSearch;
    QLabel *m_recentSection;
    QWidget *m_recentArea;
    QVBoxLayout *m_recentLayout;
    QList<RecentTile> m_recent;
    QStringList m_recentPaths;
    QLabel *m_noRecent;
    QLabel *m_projectSection;
    QLabel *m_noProject;
    TintedBox *m_project;
    QLabel *m_projectIcon;
    ElidedLabel *m_projectName;
    QLabel *m_branchIcon;
    ElidedLabel *m_projectBranch;
    QLabel *m_projectCounts;
    NavTile *m_settings;
    QLabel *m_version;
    std::optional<bool> m_themeDark;
    qreal m_logoRatio = 0;
};

} // namespace corvane
