#pragma once

// Searching public projects on GitHub and GitLab and picking one to clone.
// The results are a list model painted as cards, so a long answer costs no
// widget per project.

#include "core/search/hosted_project.h"
#include "ui/common/keyboard_dialog.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>

#include <qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace corvane {

class HostingSearchService;
class Spinner;

// The projects of the last search, in the order the service returned them.
class HostedProjectModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setProjects(QList<HostedProject> projects);
    const QList<HostedProject> &projects() const { return m_projects; }
    const HostedProject &project(int row) const { return m_projects.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<HostedProject> m_projects;
};

// Paints one project as a card: service icon, name, stars and a "Clone"
// button on the first row, then the description (two lines at most), the
// first topics as chips and the language.
class HostedProjectDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kPadding = 14;
    static constexpr int kSpacing = 8; // between cards
    static constexpr int kShownTopics = 8;

    explicit HostedProjectDelegate(QListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Where the card of `rect` draws its "Clone" button.
    QRect cloneButtonRect(const QRect &rect) const;

Q_SIGNALS:
    void cloneRequested(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    struct Card;
    Card layoutCard(const HostedProject &project, const QRect &rect) const;
    int cardWidth() const;

    QListView *m_view;
    QPersistentModelIndex m_pressed;
};

// The list of project cards; Enter or Space on the current card clones it.
class ProjectList : public QListView {
    Q_OBJECT

public:
    explicit ProjectList(QWidget *parent = nullptr);

Q_SIGNALS:
    void cloneRequested(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The dialog: a search field, the two service chips and the result cards.
// Choosing "Clone" on a card closes it with that project's clone URL.
class ProjectSearchDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit ProjectSearchDialog(QPointer<HostingSearchService> service, QWidget *parent = nullptr);

    // The clone URL of the project chosen; nothing until one is.
    const std::optional<QString> &chosenUrl() const { return m_chosenUrl; }
    bool isSearching() const { return m_searching; }
    const HostedProjectModel &results() const { return *m_model; }
    // The error of each service in the last search, untranslated.
    const QMap<HostingProvider, QString> &errors() const { return m_errors; }

private:
    QCoro::Task<void> search();
    void toggleProvider(HostingProvider provider, bool selected);
    void choose(const QModelIndex &index);
    void updateView();

    QPointer<HostingSearchService> m_service;
    HostedProjectModel *m_model;
    QSet<HostingProvider> m_selected {HostingProvider::github, HostingProvider::gitlab};
    QSet<HostingProvider> m_cached;
    QMap<HostingProvider, QString> m_errors;
    bool m_searching = false;
    bool m_searched = false;
    std::optional<QString> m_chosenUrl;

    QLineEdit *m_query;
    QPushButton *m_searchButton;
    Spinner *m_spinner;
    QMap<HostingProvider, QPushButton *> m_chips;
    QLabel *m_noProvider;
    QWidget *m_cachedRow;
    QVBoxLayout *m_errorLines;
    QLabel *m_message;
    ProjectList *m_list;
};

// Opens the project search on `parent`; the chosen project's clone URL, or
// nothing when it was closed otherwise.
QCoro::Task<std::optional<QString>> askForProjectToClone(
    QPointer<QWidget> parent, QPointer<HostingSearchService> service);

} // namespace corvane
