#pragma once

// What a tool window shows inside its frame. Each tool has a maker in one
// table; a tool without a maker shows its icon and title.

#include "ui/tiling/pane_memory.h"
#include "ui/views/dashboard_inputs.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace corvane {

class TilingWorkspaceState;

struct ToolBodyContext {
    QString windowId;
    QPointer<TilingWorkspaceState> state;
    std::shared_ptr<PaneMemory> memory;
};

class ToolBody : public QWidget {
    Q_OBJECT

public:
    explicit ToolBody(ToolBodyContext context, QWidget *parent = nullptr);

    // The root state's data after each of its changes (snapshot, busy flag,
    // callbacks; the tiling options inside).
    virtual void setInputs(const DashboardInputs &inputs) = 0;
    // Puts the keyboard focus into the window's commit message; false when
    // the window has none.
    virtual bool focusCommitMessage() { return false; }

    const QString &windowId() const { return m_context.windowId; }

protected:
    // The window's memory changed outside the body (a selection made in
    // another window, a load that ended).
    virtual void paneChanged() { }
    TilingWorkspaceState *state() const;

    ToolBodyContext m_context;
};

using ToolBodyMaker = std::function<ToolBody *(const ToolBodyContext &)>;
// Tool id → the maker of its body.
const QHash<QString, ToolBodyMaker> &toolBodyMakers();
ToolBody *makeToolBody(const ToolBodyContext &context);

// Pane content that scrolls both ways, never narrower than 460 pixels, its
// offsets kept in the window's memory under `key` while it is rebuilt.
class ScrollingPane : public QScrollArea {
    Q_OBJECT

public:
    ScrollingPane(QWidget *content, std::shared_ptr<PaneMemory> memory, QString key, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<PaneMemory> m_memory;
    QString m_key;
    bool m_restored = false;
};

} // namespace corvane
