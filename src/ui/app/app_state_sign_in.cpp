// Signing in to remotes: the questions git and ssh ask while a remote
// command runs, put to the user one at a time. Corvane keeps no answer.

#include "ui/app/app_state.h"

namespace corvane {

void AppState::connectSignIn()
{
    m_signIn = std::make_shared<PromptServer>();
    QPointer<AppState> self(this);
    m_signIn->setResponder([self](SignInQuestion question) { return answerSignIn(self, std::move(question)); });
    m_git->runner().signIn = m_signIn;
}

QCoro::Task<std::optional<QString>> AppState::answerSignIn(QPointer<AppState> state, SignInQuestion question)
{
    // Asked while the window was closing: nobody is there to answer.
    if (!state)
        co_return std::nullopt;
    co_return co_await state->prompter().askForSignIn(std::move(question));
}

} // namespace corvane
