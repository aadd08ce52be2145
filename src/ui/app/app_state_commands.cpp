// The command table's root flows: the workspace's toolbar and keys run them
// here by the command's id.

#include "core/tiling/command_table.h"
#include "ui/app/app_state.h"

#include <QHash>

#include <functional>
#include <type_traits>

namespace corvane {

namespace {

using Flow = std::function<void(AppState &)>;

// The flow of every row that runs one, bound to the root state: the table
// names the flow, this is where it meets the root state's type.
const QHash<QString, Flow> &rootFlows()
{
    static const QHash<QString, Flow> flows = [] {
        QHash<QString, Flow> table;
        visitCommandRows([&table](const CommandRow &row, const auto &handler) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(handler)>, CommandAction>)
                table.insert(QString::fromLatin1(row.id), [handler](AppState &state) { handler(state); });
        });
        return table;
    }();
    return flows;
}

} // namespace

void AppState::runCommand(const QString &id)
{
    const auto flow = rootFlows().constFind(id);
    if (flow != rootFlows().constEnd())
        (*flow)(*this);
}

} // namespace corvane
