/*
 * Builds the keyboard help dialog. A fixed grid lists four window shortcuts as key caps with
 * descriptions. With workspace shortcuts, it adds a note and a second grid with every command of
 * `commandTable` and the keys the workspace assigns to it, two commands to a row. Each cap is a
 * themed label built by `keyCap`, and the only action is Close.
 */
#include "ui/dialogs/keyboard_help.h"

#include "core/tiling/command_table.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

namespace {

// A key combination drawn as a key cap.
QLabel *keyCap(const QString &keys, QWidget *parent)
{
    // Plain text keeps a key text such as "<" from being read as markup.
    auto *label = new QLabel(keys, parent);
    label->setObjectName(QStringLiteral("shortcut-keys"));
    label->setTextFormat(Qt::PlainText);
    // The theme's colours are read once, when the cap is built.
    const Theme &theme = Theme::current();
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 4px 10px;"
                                        " font-weight: 600; }")
                             .arg(cssColor(theme.color(theme.scheme.surfaceContainerHighest)),
                                 cssColor(theme.color(theme.scheme.onSurface))));
    return label;
}

} // namespace

KeyboardHelpDialog::KeyboardHelpDialog(std::optional<TilingShortcuts> workspace, QWidget *parent)
    : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("keyboard-help-dialog"));
    setTitle(uiText(QStringLiteral("keyboardShortcuts")));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    // The key texts are shown literally; the descriptions are translation keys.
    const std::pair<const char *, const char *> rows[] = {
        {"Ctrl + O", "openRepositoryShortcut"},
        {"Ctrl + R", "refreshRepositoryShortcut"},
        {"Ctrl + M", "focusCommitShortcut"},
        {"Ctrl + Enter", "createCommit"},
    };
    int row = 0;
    for (const auto &[keys, description] : rows) {
        const QString keysText = QString::fromUtf8(keys);
        const QString descriptionText = uiText(QLatin1String(description));
        QLabel *cap = keyCap(keysText, content);
        // The accessible name pairs keys with meaning, such as "Ctrl + O: " followed by the
        // translated description.
        cap->setAccessibleName(keysText + QLatin1String(": ") + descriptionText);
        grid->addWidget(cap, row, 0, Qt::AlignLeft);
        auto *label = new QLabel(descriptionText, content);
        label->setObjectName(QStringLiteral("shortcut-description"));
        label->setWordWrap(true);
        grid->addWidget(label, row, 1);
        ++row;
    }
    // The description column takes the spare width, so the caps stay compact on the left.
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    if (workspace) {
        auto *tiling = new QLabel(uiText(QStringLiteral("tilingKeyboardHelp")), content);
        tiling->setObjectName(QStringLiteral("tiling-shortcuts-note"));
        tiling->setWordWrap(true);
        column->addWidget(tiling);

        // Every command of the workspace with its keys, two to a line.
        auto *commands = new QGridLayout;
        commands->setObjectName(QStringLiteral("workspace-commands"));
        commands->setHorizontalSpacing(12);
        commands->setVerticalSpacing(8);
        int index = 0;
        for (const Command &command : commandTable()) {
            // The key label comes from the workspace's own bindings, in the interface language.
            const QString keysText = workspace->toolLabel(command.id, uiLanguage());
            const QString title = uiText(command.titleKey);
            // Commands fill rows two at a time. Index 0 goes to row 0, columns 0 and 1; index 1 to
            // row 0, columns 2 and 3; index 2 to row 1, columns 0 and 1.
            const int line = index / 2;
            const int at = (index % 2) * 2;
            QLabel *cap = keyCap(keysText, content);
            cap->setObjectName(QStringLiteral("command-keys"));
            // The command id on both cap and title lets each pair be found by command.
            cap->setProperty("command", command.id);
            cap->setAccessibleName(keysText + QLatin1String(": ") + title);
            commands->addWidget(cap, line, at, Qt::AlignLeft);
            auto *label = new QLabel(title, content);
            label->setObjectName(QStringLiteral("command-title"));
            label->setProperty("command", command.id);
            commands->addWidget(label, line, at + 1);
            ++index;
        }
        // Only the two title columns stretch, so both caps keep their natural width.
        commands->setColumnStretch(1, 1);
        commands->setColumnStretch(3, 1);
        column->addLayout(commands);
    }
    // The minimum width keeps the two-column grid from squeezing the titles.
    content->setMinimumWidth(420);
    setContent(content);
    // Close accepts the dialog; the help dialog asks no question.
    addAction(uiText(QStringLiteral("close")), "text", [this] { accept(); });
}

} // namespace corvane
