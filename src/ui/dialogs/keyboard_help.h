#pragma once

#include "core/tiling/tiling_shortcuts.h"
#include "ui/common/keyboard_dialog.h"

#include <optional>

namespace corvane {

// The application's keyboard shortcuts (F1). Given the workspace's shortcuts
// (in tiling mode) also how to move between and move windows, and every
// command of the command table with the keys that run it.
class KeyboardHelpDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit KeyboardHelpDialog(std::optional<TilingShortcuts> workspace, QWidget *parent = nullptr);
};

} // namespace corvane
