#pragma once

#include "ui/common/view_parts.h"
#include "ui/views/dashboard_inputs.h"

#include <QFrame>
#include <QList>
#include <QPointer>

#include <optional>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace corvane {

class ChangesList;
class FlowLayout;
class TransferBar;

// Wires a button to one callback of the inputs a view currently holds; the
// callback is looked up at click time, so updates never reconnect.
void connectAction(QAbstractButton *button, QObject *context, const DashboardInputs *inputs,
    std::function<void()> DashboardInputs::*action);

// A card header: the title (and an optional hint) with its action buttons in
// one row when there is room (650 × text scale), otherwise the title above
// the wrapping actions.
class CardActions : public AdaptiveBox {
    Q_OBJECT

public:
    explicit CardActions(QWidget *parent = nullptr);
    void setTitle(const QString &text);
    void setHint(const QString &text); // empty hides the hint
    QPushButton *addAction(const QString &objectName, const char *variant, const QString &icon = {});
    QLabel *titleLabel() const { return m_title; }

private:
    QLabel *m_title;
    QLabel *m_hint;
    FlowLayout *m_actions;
};

// A white rounded card with the common padding.
class DashboardCard : public QFrame {
    Q_OBJECT

public:
    explicit DashboardCard(QWidget *parent = nullptr);
    virtual void setInputs(const DashboardInputs &inputs) = 0;

protected:
    QVBoxLayout *body() const { return m_body; }
    const RepositorySnapshot &snapshot() const;

    DashboardInputs m_inputs;

private:
    QVBoxLayout *m_body;
};

// The status line of the root state: progress while busy, then the outcome,
// and the buttons of an offer it carries.
class StatusBanner : public TintedBox {
    Q_OBJECT

public:
    explicit StatusBanner(QWidget *parent = nullptr);
    // Hidden when `message` is empty.
    void setStatus(const QString &message, bool isError, bool busy);
    // The offer's buttons from the inputs' status texts and callbacks,
    // looked up at click time; hidden without callbacks.
    void setOffer(const DashboardInputs *inputs);
    QLabel *textLabel() const { return m_text; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *declineButton() const { return m_decline; }
    TransferBar *transferBar() const { return m_transfer; }
    bool showsSpinner() const;

private:
    Spinner *m_spinner;
    QLabel *m_icon;
    QLabel *m_text;
    QWidget *m_offer;
    QPushButton *m_accept;
    QPushButton *m_decline;
    TransferBar *m_transfer;
    const DashboardInputs *m_inputs = nullptr;
    QString m_lastAnnounced;
};

// The notice of an unfinished merge or revert with its two buttons.
class OperationBanner : public QFrame {
    Q_OBJECT

public:
    OperationBanner(const QString &objectName, QWidget *parent = nullptr);
    QLabel *message() const { return m_message; }
    QPushButton *primary() const { return m_primary; }
    QPushButton *secondary() const { return m_secondary; }

private:
    QLabel *m_message;
    QPushButton *m_primary;
    QPushButton *m_secondary;
};

// Current branch, working tree and sync status, with pull, push, stash and
// new branch below.
class SummaryRow : public QWidget {
    Q_OBJECT

public:
    explicit SummaryRow(QWidget *parent = nullptr);
    void setInputs(const DashboardInputs &inputs);
    void updateAdaptive();

private:
    struct Tile {
        QFrame *card;
        QLabel *icon;
        QLabel *title;
        QLabel *value;
    };
    // `userData`: the value is a name from the repository, cut to fit with
    // the whole of it in a tooltip; Corvane's own words wrap instead.
    Tile makeTile(const QString &objectName, bool userData);

    DashboardInputs m_inputs;
    AdaptiveBox *m_tiles;
    AdaptiveBox *m_buttons;
    Tile m_branch;
    Tile m_workingTree;
    Tile m_sync;
    QPushButton *m_pull;
    QPushButton *m_push;
    QPushButton *m_stash;
    QPushButton *m_newBranch;
    std::optional<bool> m_themeDark;
};

// The changed files, the staged count and the commit area: a summary line,
// a description, the amend toggle and the commit button. The commit area
// also shows on a clean tree with commits, where amending rewords the last
// one.
class ChangesCard : public DashboardCard {
    Q_OBJECT

public:
    explicit ChangesCard(QWidget *parent = nullptr);
    void setInputs(const DashboardInputs &inputs) override;
    // Focuses the commit summary field; false when it is not shown.
    bool focusCommitMessage();
    QLineEdit *commitMessageField() const { return m_message; }
    QPlainTextEdit *commitDescriptionField() const { return m_description; }
    ChangesList *list() const { return m_list; }
    bool canCommit() const { return m_canCommit; }
    // Commits when the commit button would: the Enter of the summary line
    // and Ctrl+Enter from either field.
    void commitFromField();

private:
    CardActions *m_header;
    QPushButton *m_stageAll;
    QPushButton *m_discardAll;
    QWidget *m_clean;
    QLabel *m_cleanIcon;
    QLabel *m_cleanText;
    QWidget *m_details;
    ChangesList *m_list;
    TintedBox *m_divider;
    QLabel *m_stagedCount;
    QPushButton *m_unstageAll;
    QWidget *m_commitArea;
    QLabel *m_messageLabel;
    QLineEdit *m_message;
    QLabel *m_summaryHint;
    QLabel *m_descriptionLabel;
    QPlainTextEdit *m_description;
    QCheckBox *m_amend;
    QPushButton *m_commit;
    bool m_canCommit = false;
    std::optional<bool> m_themeDark;
};

// The four most recent commits and the way into the full history.
class ActivityCard : public DashboardCard {
    Q_OBJECT

public:
    static constexpr int kShownCommits = 4;

    explicit ActivityCard(QWidget *parent = nullptr);
    void setInputs(const DashboardInputs &inputs) override;

private:
    struct Row {
        QWidget *widget;
        QLabel *dot;
        ElidedLabel *subject;
        ElidedLabel *meta;
    };

    CardActions *m_header;
    QPushButton *m_openHistory;
    QList<Row> m_rows;
    QLabel *m_empty;
    std::optional<bool> m_themeDark;
};

// Local branches as chips (switch by clicking, delete with the close
// button) and the remotes below them.
class BranchesCard : public DashboardCard {
    Q_OBJECT

public:
    explicit BranchesCard(QWidget *parent = nullptr);
    void setInputs(const DashboardInputs &inputs) override;

private:
    struct Chip {
        QString name;
        bool current = false;
        TintedBox *box = nullptr;
        QToolButton *label = nullptr;
        QToolButton *remove = nullptr;
    };
    void rebuildBranchChips(const QList<GitBranch> &local);
    // Rename, delete, delete on the remote: the menu of branch `name`.
    void openBranchMenu(const QString &name, QPoint at);
    void rebuildRemoteChips(const QStringList &remotes);
    void styleChips();

    CardActions *m_header;
    QPushButton *m_merge;
    QPushButton *m_create;
    QPushButton *m_graph;
    QWidget *m_chipArea;
    FlowLayout *m_chipFlow;
    QList<Chip> m_chips;
    QLabel *m_empty;
    QWidget *m_remoteArea;
    FlowLayout *m_remoteFlow;
    QList<TintedBox *> m_remoteChips;
    QStringList m_remotes;
    std::optional<bool> m_themeDark;
};

// Up to twelve version tags as chips, with create and push.
class TagsCard : public DashboardCard {
    Q_OBJECT

public:
    static constexpr int kShownTags = 12;

    explicit TagsCard(QWidget *parent = nullptr);
    void setInputs(const DashboardInputs &inputs) override;

private:
    void rebuildChips(const QList<GitTag> &shown);
    // Check out, delete, delete from each remote: the menu of tag `name`.
    void openTagMenu(const QString &name, QPoint at);

    CardActions *m_header;
    QPushButton *m_createTag;
    QPushButton *m_pushTag;
    QWidget *m_chipArea;
    FlowLayout *m_chipFlow;
    QList<TintedBox *> m_chips;
    QList<GitTag> m_shown;
    QLabel *m_more;
    QLabel *m_empty;
    std::optional<bool> m_themeDark;
};

} // namespace corvane
