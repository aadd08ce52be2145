#pragma once

// The question before a commit is reverted. For a merge the user must first
// choose the parent the merge is reversed against, and can look at the
// changes against that parent before confirming.

#include "core/git/records.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/dialogs/dialog_answers.h"

#include <QPointer>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;

namespace corvane {

class RevertConfirmationDialog : public KeyboardDialog {
    Q_OBJECT

public:
    // `viewChanges` opens the commit's changes against a parent (from 0).
    RevertConfirmationDialog(
        const GitCommitDetails &details, std::function<void(int parentIndex)> viewChanges, QWidget *parent = nullptr);

    bool isMerge() const { return m_merge; }
    // The chosen parent number, from 1; nothing until one is chosen.
    std::optional<int> mainline() const;
    QComboBox *parentChooser() const { return m_parents; }
    QPushButton *viewChangesButton() const { return m_viewChanges; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    void updateButtons();

    bool m_merge;
    QComboBox *m_parents = nullptr;
    QPushButton *m_viewChanges = nullptr;
    QPushButton *m_confirm;
};

// Asks on `parent`; nothing when cancelled or when the dialog went away.
QCoro::Task<std::optional<RevertChoice>> askToRevert(
    QPointer<QWidget> parent, GitCommitDetails details, std::function<void(int parentIndex)> viewChanges);

} // namespace corvane
