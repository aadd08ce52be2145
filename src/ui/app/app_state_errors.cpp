// The error log, errors reported by tools, and the keyboard help.

#include "ui/app/app_state.h"

namespace corvane {

void AppState::showErrorLog()
{
    if (!m_prompts)
        return;
    update([this] { m_errorCount = 0; });
    prompter().showErrorLog(m_recentErrors);
}

void AppState::reportToolError(const QString &message)
{
    update([&] { addRecentError(message); });
}

void AppState::showKeyboardHelp()
{
    std::optional<TilingShortcuts> workspace;
    if (tilingWorkspaceShown())
        workspace = m_settings.tilingShortcuts;
    prompter().showKeyboardHelp(std::move(workspace));
}

} // namespace corvane
