#pragma once

#include "ui/common/keyboard_dialog.h"

namespace corvane {

// The application's keyboard shortcuts (F1); in tiling mode also how to move
// between and move windows.
class KeyboardHelpDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit KeyboardHelpDialog(bool tilingMode, QWidget *parent = nullptr);
};

} // namespace corvane
