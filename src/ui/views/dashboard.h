#pragma once

#include "ui/views/dashboard_inputs.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace corvane {

class ActivityCard;
class AdaptiveBox;
class BranchesCard;
class ChangesCard;
class ElidedLabel;
class OperationBanner;
class StatusBanner;
class SummaryRow;
class TagsCard;

// The overview of an open repository in classic mode: header,
// unfinished-operation banners, summary, status, changes, recent commits,
// branches and tags, in a scrolling column at most 1380 pixels wide. Built
// once; every state change of the root state arrives through setInputs.
class Dashboard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 1380;

    explicit Dashboard(QWidget *parent = nullptr);

    void setInputs(const DashboardInputs &inputs);
    const DashboardInputs &inputs() const { return m_inputs; }

    // Puts the keyboard focus into the commit message and scrolls it into
    // view; does nothing when the working tree is clean (no field shown).
    void focusCommitMessage();

    ChangesCard *changesCard() const { return m_changes; }

private:
    void updateHeader();
    void updateBanners();
    void updateAdaptive();

    DashboardInputs m_inputs;
    QScrollArea *m_classic;
    QWidget *m_column;

    AdaptiveBox *m_header;
    ElidedLabel *m_name;
    ElidedLabel *m_path;
    QToolButton *m_headerStash;
    QToolButton *m_openGraph;
    QToolButton *m_clone;
    QToolButton *m_refresh;
    QPushButton *m_fetch;

    OperationBanner *m_revertBanner;
    OperationBanner *m_cherryPickBanner;
    OperationBanner *m_mergeBanner;
    SummaryRow *m_summary;
    StatusBanner *m_status;
    AdaptiveBox *m_work;
    ChangesCard *m_changes;
    ActivityCard *m_activity;
    BranchesCard *m_branches;
    TagsCard *m_tags;
};

} // namespace corvane
