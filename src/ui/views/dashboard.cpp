/*
 * Builds the repository overview page: a borderless vertical scroll area that holds one column,
 * with the header, three operation banners, the summary, a status banner, a row with the changes
 * and activity cards, and the branches and tags cards. Dashboard::setInputs stores the inputs,
 * hands them to each child, refreshes the header and banners, and then updates the layouts that
 * depend on width. The buttons wired in the constructor receive the address of m_inputs and a
 * member pointer, so they can reach the callbacks that setInputs stored last. Each button's state
 * is set from whether its callback exists and whether a command is running.
 */
#include "ui/views/dashboard.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/flow_layout.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/views/changes_list.h"
#include "ui/views/dashboard_cards.h"

#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// The scrolling column: side margins of 36 on wide windows and 22 on
// narrow ones, and beyond 1380 pixels of content the rest is split evenly
// so the overview stays centred.
class PageColumn : public QWidget {
    Q_OBJECT

public:
    explicit PageColumn(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_layout(new QVBoxLayout(this))
    {
        m_layout->setSpacing(18);
        updateMargins();
    }
    QVBoxLayout *column() const { return m_layout; }

    void updateMargins()
    {
        // Windows wider than 1050 px get 36 px side margins; narrower ones get 22.
        const int side = width() > 1050 ? 36 : 22;
        // Width beyond the two side margins and kMaxContentWidth is halved and added to each side;
        // a narrower column gets no extra.
        const int spare = std::max(0, (width() - 2 * side - Dashboard::kMaxContentWidth) / 2);
        const QMargins wanted(side + spare, 26, side + spare, 34);
        // Margins are applied only when they change, since setting them triggers a relayout.
        if (m_layout->contentsMargins() != wanted)
            m_layout->setContentsMargins(wanted);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The margins follow every change of width.
        updateMargins();
    }

private:
    QVBoxLayout *m_layout;
};

int scaled(double width)
{
    // Scales a pixel width by the text scale, so 650 at 1.2 gives 780.
    return static_cast<int>(std::lround(width * textScaleFactor()));
}

QToolButton *headerButton(QWidget *parent, const QString &objectName, const QString &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    setButtonGlyph(button, icon);
    button->setIconSize(QSize(22, 22));
    // Strong focus lets Tab reach each icon button.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

Dashboard::Dashboard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard"));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // The scroll area is the page's only child, filling it edge to edge.
    m_classic = new QScrollArea(this);
    m_classic->setObjectName(QStringLiteral("page"));
    m_classic->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the column track the viewport width, which updateMargins measures.
    m_classic->setWidgetResizable(true);
    m_classic->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollPageTakesWheel(m_classic);
    // The column has no parent here; setWidget makes the scroll area its owner.
    auto *column = new PageColumn;
    m_column = column;
    m_classic->setWidget(column);
    frame->addWidget(m_classic);

    // Header: name and path, then stash, graph, clone, refresh and fetch.
    m_header = new AdaptiveBox([] { return scaled(650); }, column);
    m_header->setObjectName(QStringLiteral("dashboard-header"));
    auto *titles = new QWidget(m_header);
    auto *titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(4);
    m_name = new ElidedLabel(titles);
    m_name->setObjectName(QStringLiteral("repository-name"));
    setTextRole(m_name, "headline");
    m_path = new ElidedLabel(titles);
    m_path->setObjectName(QStringLiteral("repository-path"));
    m_path->setFont(fontWith(font(), 12, QFont::Normal));
    m_path->setForegroundRole(QPalette::PlaceholderText);
    titleColumn->addWidget(m_name);
    titleColumn->addWidget(m_path);
    auto *controls = new QWidget(m_header);
    // The controls wrap in the order added, with 6 px spacing both ways.
    auto *controlFlow = new FlowLayout(controls, 6, 6);
    m_headerStash = headerButton(controls, QStringLiteral("header-stash"), QStringLiteral("inventory_2"));
    m_openGraph = headerButton(controls, QStringLiteral("open-graph"), QStringLiteral("account_tree"));
    m_clone = headerButton(controls, QStringLiteral("clone"), QStringLiteral("download"));
    m_refresh = headerButton(controls, QStringLiteral("refresh"), QStringLiteral("refresh"));
    m_fetch = new QPushButton(controls);
    m_fetch->setObjectName(QStringLiteral("fetch"));
    setButtonGlyph(m_fetch, QStringLiteral("cloud_sync"));
    setButtonVariant(m_fetch, "filled");
    for (QWidget *w : {static_cast<QWidget *>(m_headerStash), static_cast<QWidget *>(m_openGraph),
             static_cast<QWidget *>(m_clone), static_cast<QWidget *>(m_refresh), static_cast<QWidget *>(m_fetch)})
        controlFlow->addWidget(w);
    m_header->boxLayout()->setSpacing(16);
    // The titles stretch and the controls do not, so a narrow header shortens the name and path,
    // not the buttons.
    m_header->boxLayout()->addWidget(titles, 1);
    m_header->boxLayout()->addWidget(controls, 0);

    m_revertBanner = new OperationBanner(QStringLiteral("revert-banner"), column);
    m_revertBanner->primary()->setObjectName(QStringLiteral("continue-revert"));
    m_revertBanner->secondary()->setObjectName(QStringLiteral("abort-revert"));
    m_cherryPickBanner = new OperationBanner(QStringLiteral("cherry-pick-banner"), column);
    m_cherryPickBanner->primary()->setObjectName(QStringLiteral("continue-cherry-pick"));
    m_cherryPickBanner->secondary()->setObjectName(QStringLiteral("abort-cherry-pick"));
    m_mergeBanner = new OperationBanner(QStringLiteral("merge-banner"), column);
    m_mergeBanner->primary()->setObjectName(QStringLiteral("complete-merge"));
    m_mergeBanner->secondary()->setObjectName(QStringLiteral("abort-merge"));
    // The abort-merge button carries an undo glyph.
    setButtonGlyph(m_mergeBanner->secondary(), QStringLiteral("undo"));

    m_summary = new SummaryRow(column);
    m_status = new StatusBanner(column);

    // Changes and recent commits share a row (6 : 5) from 850 pixels on.
    m_work = new AdaptiveBox([] { return 850; }, column);
    m_work->setObjectName(QStringLiteral("work-row"));
    m_changes = new ChangesCard(m_work);
    m_activity = new ActivityCard(m_work);
    m_work->boxLayout()->setSpacing(18);
    // Stretch factors 6 and 5 split a side-by-side row between changes and activity.
    m_work->boxLayout()->addWidget(m_changes, 6);
    m_work->boxLayout()->addWidget(m_activity, 5);

    m_branches = new BranchesCard(column);
    m_tags = new TagsCard(column);

    QVBoxLayout *page = column->column();
    page->addWidget(m_header);
    page->addWidget(m_revertBanner);
    page->addWidget(m_cherryPickBanner);
    page->addWidget(m_mergeBanner);
    page->addWidget(m_summary);
    page->addWidget(m_status);
    page->addWidget(m_work);
    page->addWidget(m_branches);
    page->addWidget(m_tags);
    // The trailing stretch keeps the cards at the top when the page is shorter than the viewport.
    page->addStretch(1);

    // Each button is tied to its callback slot in m_inputs, not to a fixed function.
    connectAction(m_headerStash, this, &m_inputs, &DashboardInputs::onStash);
    connectAction(m_openGraph, this, &m_inputs, &DashboardInputs::onOpenGraph);
    connectAction(m_clone, this, &m_inputs, &DashboardInputs::onClone);
    connectAction(m_refresh, this, &m_inputs, &DashboardInputs::onRefresh);
    connectAction(m_fetch, this, &m_inputs, &DashboardInputs::onFetch);
    connectAction(m_revertBanner->primary(), this, &m_inputs, &DashboardInputs::onContinueRevert);
    connectAction(m_revertBanner->secondary(), this, &m_inputs, &DashboardInputs::onAbortRevert);
    connectAction(m_cherryPickBanner->primary(), this, &m_inputs, &DashboardInputs::onContinueCherryPick);
    connectAction(m_cherryPickBanner->secondary(), this, &m_inputs, &DashboardInputs::onAbortCherryPick);
    connectAction(m_mergeBanner->primary(), this, &m_inputs, &DashboardInputs::onCompleteMerge);
    connectAction(m_mergeBanner->secondary(), this, &m_inputs, &DashboardInputs::onAbortMerge);
}

void Dashboard::setInputs(const DashboardInputs &inputs)
{
    // Stored first, because updateHeader and updateBanners read m_inputs and not the parameter.
    m_inputs = inputs;
    updateHeader();
    updateBanners();
    m_summary->setInputs(inputs);
    m_status->setStatus(inputs.statusMessage, inputs.statusIsError, inputs.busy);
    // The status banner gets the member's address, which stays valid after this call returns.
    m_status->setOffer(&m_inputs);
    m_changes->setInputs(inputs);
    m_activity->setInputs(inputs);
    m_branches->setInputs(inputs);
    m_tags->setInputs(inputs);
    // The adaptive layout runs last, after the children have taken their new content.
    updateAdaptive();
}

void Dashboard::updateHeader()
{
    const bool idle = !m_inputs.busy;
    // Without a snapshot, the name and path are emptied.
    const RepositorySnapshot *repo = m_inputs.snapshot.get();
    setTextIfChanged(m_name, repo ? repo->name : QString());
    // A long folder name is cut to fit; the whole location is a hover away.
    m_name->setToolTip(repo ? repo->path : QString());
    setTextIfChanged(m_path, repo ? repo->path : QString());
    // The path's tooltip repeats its full text, since the label may be elided.
    m_path->setToolTip(m_path->text());

    // "Stash" and "Fetch" read the same in every language.
    setIconButtonLabel(m_headerStash, uiText(QStringLiteral("Stash")));
    setIconButtonLabel(m_openGraph, uiText(QStringLiteral("openBranchGraph")));
    setIconButtonLabel(m_clone, uiText(QStringLiteral("cloneRepository")));
    setIconButtonLabel(m_refresh, uiText(QStringLiteral("refresh")));
    setButtonLabel(m_fetch, uiText(QStringLiteral("Fetch")));
    // Each button's state depends on whether its callback is set and on the idle flag.
    setActionState(m_headerStash, bool(m_inputs.onStash), idle);
    setActionState(m_openGraph, bool(m_inputs.onOpenGraph), idle);
    setActionState(m_clone, bool(m_inputs.onClone), idle);
    setActionState(m_refresh, bool(m_inputs.onRefresh), idle);
    setActionState(m_fetch, bool(m_inputs.onFetch), idle);
}

void Dashboard::updateBanners()
{
    // With no snapshot, a default-constructed one is read, so each banner's flags come from its
    // defaults.
    static const RepositorySnapshot none;
    const RepositorySnapshot &repo = m_inputs.snapshot ? *m_inputs.snapshot : none;
    const bool idle = !m_inputs.busy;

    // A revert outranks a merge: git cannot finish the merge before it.
    m_revertBanner->setVisible(repo.revertInProgress);
    // Texts are set even while a banner is hidden, so it is already labelled when it appears.
    setTextIfChanged(m_revertBanner->message(), uiText(QStringLiteral("revertInProgress")));
    setButtonLabel(m_revertBanner->primary(), uiText(QStringLiteral("continueRevert")));
    setButtonLabel(m_revertBanner->secondary(), uiText(QStringLiteral("abortRevert")));
    setActionState(m_revertBanner->primary(), bool(m_inputs.onContinueRevert), idle);
    setActionState(m_revertBanner->secondary(), bool(m_inputs.onAbortRevert), idle);

    // Priority runs revert, then cherry-pick, then merge, so at most one banner shows at a time.
    m_cherryPickBanner->setVisible(repo.cherryPickInProgress && !repo.revertInProgress);
    setTextIfChanged(m_cherryPickBanner->message(), uiText(QStringLiteral("cherryPickInProgress")));
    setButtonLabel(m_cherryPickBanner->primary(), uiText(QStringLiteral("continueCherryPick")));
    setButtonLabel(m_cherryPickBanner->secondary(), uiText(QStringLiteral("abortCherryPick")));
    setActionState(m_cherryPickBanner->primary(), bool(m_inputs.onContinueCherryPick), idle);
    setActionState(m_cherryPickBanner->secondary(), bool(m_inputs.onAbortCherryPick), idle);

    m_mergeBanner->setVisible(repo.mergeInProgress && !repo.revertInProgress && !repo.cherryPickInProgress);
    // During a merge with conflicts, the message sends the user to the diff instead of the plain
    // merge notice.
    setTextIfChanged(m_mergeBanner->message(),
        repo.hasConflicts() ? uiText(QStringLiteral("thereAreUnresolvedConflictsOpenTheDiffResolve"))
                            : uiText(QStringLiteral("mergeInProgress")));
    setButtonLabel(m_mergeBanner->primary(), uiText(QStringLiteral("completeMerge")));
    setButtonLabel(m_mergeBanner->secondary(), uiText(QStringLiteral("abortMerge")));
    setActionState(m_mergeBanner->primary(), bool(m_inputs.onCompleteMerge), idle);
    setActionState(m_mergeBanner->secondary(), bool(m_inputs.onAbortMerge), idle);
}

void Dashboard::updateAdaptive()
{
    // The text scale may have changed since the last resize.
    static_cast<PageColumn *>(m_column)->updateMargins();
    // Each adaptive box rechecks its direction against its threshold.
    m_header->updateDirection();
    m_work->updateDirection();
    m_summary->updateAdaptive();
}

void Dashboard::focusCommitMessage()
{
    // The page scrolls only when focusing succeeded, keeping a 40 px vertical margin around the
    // commit field.
    if (m_changes->focusCommitMessage())
        m_classic->ensureWidgetVisible(m_changes->commitMessageField(), 0, 40);
}

} // namespace corvane

#include "dashboard.moc"
