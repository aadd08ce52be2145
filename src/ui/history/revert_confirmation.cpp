/*
 * Builds the confirmation asked before a revert and the coroutine that shows it. A commit with
 * more than one parent counts as a merge: the dialog then adds a warning, a chooser of parents
 * numbered from 1 and a button that shows the changes against the chosen parent. For a merge,
 * confirming stays disabled until a parent is picked. askToRevert shows the dialog, waits for it
 * to close and turns an accept into a RevertChoice; the parent number is filled in only for
 * merges.
 */
#include "ui/history/revert_confirmation.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace corvane {

RevertConfirmationDialog::RevertConfirmationDialog(
    const GitCommitDetails &details, std::function<void(int parentIndex)> viewChanges, QWidget *parent)
    : KeyboardDialog(parent)
    , m_merge(details.parents.size() > 1)
{
    setObjectName(QStringLiteral("revert-dialog"));
    setTitle(uiText(QStringLiteral("confirmRevert")));

    auto *content = new QWidget;
    content->setFixedWidth(kConfirmationContentWidth);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Seven digits, as every other list names a commit; the whole hash is
    // a hover away.
    auto *commit
        = selectableLabel(details.commit.hash.left(7) + QStringLiteral(" · ") + details.commit.subject, content);
    commit->setObjectName(QStringLiteral("revert-commit"));
    commit->setToolTip(details.commit.hash);
    layout->addWidget(commit);
    layout->addWidget(selectableLabel(uiText(QStringLiteral("revertExplanation")), content));

    if (m_merge) {
        auto *warning = selectableLabel(uiText(QStringLiteral("mergeRevertWarning")), content);
        warning->setObjectName(QStringLiteral("revert-merge-warning"));
        setTextRole(warning, "error");
        layout->addWidget(warning);
        auto *label = new QLabel(uiText(QStringLiteral("mainlineParent")), content);
        layout->addWidget(label);
        m_parents = new QComboBox(content);
        m_parents->setObjectName(QStringLiteral("revert-mainline"));
        m_parents->setAccessibleName(label->text());
        m_parents->setPlaceholderText(label->text());
        // Full hashes are long: each entry keeps to one line, cut at the end.
        m_parents->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_parents->setMinimumContentsLength(24);
        m_parents->view()->setTextElideMode(Qt::ElideRight);
        label->setBuddy(m_parents);
        // Entries read "1 · <hash>", "2 · <hash>", and so on; entry i stands for parent number i +
        // 1.
        for (int i = 0; i < details.parents.size(); ++i)
            m_parents->addItem(QString::number(i + 1) + QStringLiteral(" · ") + details.parents.at(i));
        // No parent is chosen at first, so the placeholder shows and a merge cannot be confirmed
        // by default.
        m_parents->setCurrentIndex(-1);
        connect(m_parents, &QComboBox::currentIndexChanged, this, [this] { updateButtons(); });
        layout->addWidget(m_parents);

        m_viewChanges
            = contentButton(uiText(QStringLiteral("viewChanges")), "revert-view-changes", "outlined", content);
        setButtonGlyph(m_viewChanges, QStringLiteral("difference"));
        connect(m_viewChanges, &QPushButton::clicked, this, [this, viewChanges = std::move(viewChanges)] {
            // The chooser counts parents from 1, while viewChanges takes an index from 0: choosing
            // parent 2 opens the changes against parents.at(1).
            if (const std::optional<int> number = mainline())
                invoke(viewChanges, *number - 1);
        });
        layout->addWidget(m_viewChanges, 0, Qt::AlignLeft);
    }
    setContent(content);

    addAction(uiText(QStringLiteral("cancel")), "text", [this] {
        reject();
    })->setObjectName(QStringLiteral("revert-cancel"));
    m_confirm = addAction(
        uiText(QStringLiteral("revertAction")), "tonal", [this] { accept(); }, true);
    m_confirm->setObjectName(QStringLiteral("revert-confirm"));
    // Sets the first enabled states, before any parent has been picked.
    updateButtons();
}

std::optional<int> RevertConfirmationDialog::mainline() const
{
    // A non-merge has no chooser, so m_parents stays null and the answer is none.
    if (!m_parents || m_parents->currentIndex() < 0)
        return std::nullopt;
    // Chooser index 0 becomes parent number 1.
    return m_parents->currentIndex() + 1;
}

void RevertConfirmationDialog::updateButtons()
{
    const bool chosen = mainline().has_value();
    if (m_viewChanges)
        m_viewChanges->setEnabled(chosen);
    // A non-merge can always be confirmed; a merge only once mainline() has a value.
    m_confirm->setEnabled(!m_merge || chosen);
}

QCoro::Task<std::optional<RevertChoice>> askToRevert(
    QPointer<QWidget> parent, GitCommitDetails details, std::function<void(int parentIndex)> viewChanges)
{
    // The parent is already gone: answered as if cancelled.
    if (!parent)
        co_return std::nullopt;
    auto *dialog = new RevertConfirmationDialog(details, std::move(viewChanges), parent);
    // The dialog is deleted after it closes; keep the choice apart.
    auto choice = std::make_shared<std::optional<RevertChoice>>();
    QObject::connect(dialog, &QDialog::accepted, dialog,
        [dialog, choice] { *choice = RevertChoice {dialog->isMerge() ? dialog->mainline() : std::nullopt}; });
    co_await showDialog(QPointer<QDialog>(dialog));
    // Copied out of the shared holder, which the closed dialog's connection may still hold.
    co_return std::optional<RevertChoice>(*choice);
}

} // namespace corvane
