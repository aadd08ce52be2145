#pragma once

// Who last changed each line of a file: the lines of the file at a commit,
// each with the commit that wrote it (short hash, author, date, summary),
// grouped by commit and tinted by age. Lines fill in as git reports them.

#include "core/git/blame.h"
#include "core/git/git_service.h"
#include "ui/common/keyboard_dialog.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;

namespace corvane {

// One row per line of the file: the commit column and the text column.
class BlameModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { CommitColumn, TextColumn, ColumnCount };
    enum Role { HashRole = Qt::UserRole + 1, GroupStartRole };

    explicit BlameModel(QObject *parent = nullptr);

    void setLines(const QStringList &lines);
    // Lines git has assigned, with what it told about their commits.
    void addRanges(const QList<blame::BlameRange> &ranges, const QHash<QString, blame::BlameCommit> &commits);

    // The commit of line `row` (from 0); null while git has not told yet.
    const blame::BlameCommit *commitAt(int row) const;
    // "abc1234 · author · date · summary" of a line's commit.
    QString commitText(int row) const;
    qsizetype assignedLines() const { return m_assigned; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList m_lines;
    QList<QString> m_hashes; // per line; empty until assigned
    QHash<QString, blame::BlameCommit> m_commits;
    qsizetype m_assigned = 0;
    qint64 m_oldest = 0;
    qint64 m_newest = 0;
};

struct BlameViewOptions {
    std::shared_ptr<GitService> git;
    QString repositoryPath;
    QString revision = QStringLiteral("HEAD"); // HEAD or a commit hash
    QString path;
    // A line's commit was clicked (or Enter pressed on it).
    std::function<void(const GitCommit &commit)> onOpenCommit;
    // The view turned to another file or commit ("Blame the parent").
    std::function<void(const QString &revision, const QString &path)> onShown;
};

class BlameView : public QWidget {
    Q_OBJECT

public:
    explicit BlameView(BlameViewOptions options, QWidget *parent = nullptr);
    ~BlameView() override;

    // Blames `path` at `revision` again from the start.
    void show(const QString &revision, const QString &path);
    // "Blame the parent": the file as it was just before the current line's
    // commit, under its name there. Does nothing for a root commit.
    void blameParent();

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &revision() const { return m_revision; }
    const QString &path() const { return m_path; }
    BlameModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    QPushButton *parentButton() const { return m_parentButton; }
    QLabel *errorLabel() const { return m_errorLabel; }

private:
    QCoro::Task<void> load();
    void openCommitOf(int row);
    void updateState();

    BlameViewOptions m_options;
    QString m_revision;
    QString m_path;
    quint64 m_generation = 0;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::shared_ptr<Cancellation> m_cancellation;

    QLabel *m_title;
    QLabel *m_errorLabel;
    QPushButton *m_parentButton;
    QTableView *m_table;
    BlameModel *m_model;
};

// The classic mode's dialog around the view.
class BlameDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit BlameDialog(BlameViewOptions options, QWidget *parent = nullptr);
    BlameView *view() const { return m_view; }

private:
    BlameView *m_view;
};

QPointer<BlameDialog> showBlameDialog(QWidget *parent, BlameViewOptions options);

} // namespace corvane
