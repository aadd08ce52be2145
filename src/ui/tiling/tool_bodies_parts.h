#pragma once

// The bodies of the git panes that live in files of their own.

#include "ui/tiling/tool_bodies.h"

class QLabel;

namespace corvane {

// A body drawn from the root state's inputs and the window's memory alike:
// either changing draws it again.
class RenderedBody : public ToolBody {
    Q_OBJECT

public:
    using ToolBody::ToolBody;

    void setInputs(const DashboardInputs &inputs) override
    {
        m_inputs = inputs;
        render();
    }

protected:
    void paneChanged() override { render(); }
    virtual void render() = 0;

    DashboardInputs m_inputs;
};

// A text in the middle of a pane, wrapped: a hint, or why it is empty.
QLabel *centredText(const QString &text, const QString &objectName, QWidget *parent);

ToolBody *makeHistoryBody(const ToolBodyContext &context);
ToolBody *makeFileHistoryBody(const ToolBodyContext &context);
ToolBody *makeBlameBody(const ToolBodyContext &context);
ToolBody *makeDiffBody(const ToolBodyContext &context);
ToolBody *makeConflictsBody(const ToolBodyContext &context);

} // namespace corvane
