/*
 * Switches the repository page between the dashboard and a tiling area that share one stacked
 * layout. The dashboard is added at construction. The tiling area is created on the first inputs
 * that ask for tiling and is kept afterwards. Each call to setInputs hands the inputs only to the
 * widget it makes current.
 */
#include "ui/app/repository_page.h"

#include "ui/tiling/tiling_area.h"
#include "ui/tiling/tiling_workspace.h"
#include "ui/views/dashboard.h"

#include <QStackedLayout>

namespace corvane {

RepositoryPage::RepositoryPage(QWidget *parent)
    : QWidget(parent)
    , m_modes(new QStackedLayout(this))
    , m_dashboard(new Dashboard(this))
{
    setObjectName(QStringLiteral("repository-page"));
    m_modes->addWidget(m_dashboard);
}

void RepositoryPage::setInputs(const DashboardInputs &inputs)
{
    if (inputs.tiling) {
        if (!m_tiling) {
            m_tiling = new TilingArea(this);
            m_modes->addWidget(m_tiling);
        }
        m_tiling->setInputs(inputs);
        m_modes->setCurrentWidget(m_tiling);
        return;
    }
    m_modes->setCurrentWidget(m_dashboard);
    m_dashboard->setInputs(inputs);
}

void RepositoryPage::focusCommitMessage()
{
    // The tiling area counts only while it is current; otherwise the dashboard takes the focus,
    // even when a tiling area already exists.
    if (m_tiling && m_modes->currentWidget() == m_tiling) {
        if (TilingWorkspaceState *state = m_tiling->workspace()->state())
            state->focusDraft();
        return;
    }
    m_dashboard->focusCommitMessage();
}

} // namespace corvane
