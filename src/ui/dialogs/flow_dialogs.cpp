/*
 * Builds the command flows' small question dialogs on KeyboardDialog, which supplies the title,
 * content and buttons. Each dialog is filled with content, gets a text-style Cancel action and a
 * confirm action, and then awaits showDialog. The dialog's result is turned into the answer:
 * `true`, a chosen string, or a small struct from dialog_answers.h. Combo boxes the answer is read
 * from are held in QPointers across the await, because they can be destroyed before it resumes.
 * The tag dialog instead stores its answer in a shared slot when Create is pressed.
 */
#include "ui/dialogs/flow_dialogs.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Word wrap keeps long messages inside the dialog's width, and mouse selection lets the user copy
// them.
QLabel *wrappingLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Builds the sentence naming both branches. It is rebuilt each time the combo's choice changes.
QString mergeSentence(const QString &selected, const QString &current)
{
    return uiText(
        QStringLiteral("Ветка «") + selected + QStringLiteral("» будет влита в «") + current + QStringLiteral("»."));
}

} // namespace

QCoro::Task<bool> confirmFeatureAction(
    QPointer<QWidget> parent, QString title, QString message, QString confirm, std::optional<QString> detail)
{
    // `parent` may already be null here; the dialog is then built without a parent.
    auto *dialog = new KeyboardDialog(parent);
    dialog->setObjectName(QStringLiteral("confirm-feature-action"));
    dialog->setTitle(uiText(title));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // The optional detail goes above the message, separated by 12 px.
    if (detail) {
        layout->addWidget(wrappingLabel(*detail, content));
        layout->addSpacing(12);
    }
    layout->addWidget(wrappingLabel(uiText(message), content));
    // The scroll area keeps a long detail from growing the dialog without bound. `widgetResizable`
    // lets the content follow the scroll area's width. The minimum width stops the content from
    // narrowing below the shared confirmation width.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->setMinimumWidth(kConfirmationContentWidth);
    dialog->setContent(scroll);
    dialog->addAction(uiText(QStringLiteral("cancel")), "text", [dialog] { dialog->reject(); });
    // Every caller asks before work is thrown away (a stash, newer commits).
    dialog
        ->addAction(
            uiText(confirm), "danger", [dialog] { dialog->accept(); }, true)
        ->setObjectName(QStringLiteral("confirm-action"));
    // Only an Accepted result counts as confirmation; Cancel and a dialog that went away both give
    // false.
    co_return co_await showDialog(dialog) == QDialog::Accepted;
}

QCoro::Task<bool> askToProceed(QPointer<QWidget> parent, QString title, QString message, QString keep, QString confirm,
    const char *confirmVariant, QString objectName)
{
    auto *dialog = new KeyboardDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setTitle(uiText(title));
    // The label gets the same minimum width as the confirmation content, so both kinds of question
    // open at one width.
    QLabel *text = wrappingLabel(uiText(message), nullptr);
    text->setMinimumWidth(kConfirmationContentWidth);
    dialog->setContent(text);
    // The caller chooses the confirm button's variant. Fixed object names on both buttons let them
    // be found by name.
    dialog->addAction(uiText(keep), "text", [dialog] { dialog->reject(); })
        ->setObjectName(QStringLiteral("keep-as-is"));
    dialog
        ->addAction(
            uiText(confirm), confirmVariant, [dialog] { dialog->accept(); }, true)
        ->setObjectName(QStringLiteral("confirm-action"));
    co_return co_await showDialog(dialog) == QDialog::Accepted;
}

QCoro::Task<std::optional<QString>> chooseBranchToMerge(
    QPointer<QWidget> parent, QStringList candidates, QString currentBranch, bool clean)
{
    auto *dialog = new KeyboardDialog(parent);
    dialog->setObjectName(QStringLiteral("merge-dialog"));
    dialog->setTitle(uiText(QStringLiteral("mergeBranches")));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // `value(0)` gives an empty string when there are no candidates. Otherwise it gives the first
    // candidate, which `addItems` makes the combo's current item.
    auto *sentence = wrappingLabel(mergeSentence(candidates.value(0), currentBranch), content);
    sentence->setObjectName(QStringLiteral("merge-sentence"));
    layout->addWidget(sentence);
    auto *label = new QLabel(uiText(QStringLiteral("branchToMerge")), content);
    layout->addWidget(label);
    auto *choice = new QComboBox(content);
    choice->setObjectName(QStringLiteral("branch-to-merge"));
    choice->setAccessibleName(label->text());
    choice->addItems(candidates);
    label->setBuddy(choice);
    layout->addWidget(choice);
    // The connection is made after `addItems`, so the change signal that filling the combo emits
    // is missed; the initial sentence above covers that. The sentence label is the context, so the
    // connection ends when the label is destroyed.
    QObject::connect(
        choice, &QComboBox::currentTextChanged, sentence, [sentence, currentBranch](const QString &selected) {
            sentence->setText(mergeSentence(selected, currentBranch));
        });
    // With uncommitted changes a warning is shown and Merge is disabled below, so only Cancel can
    // close the dialog through a button.
    if (!clean) {
        auto *warning = wrappingLabel(uiText(QStringLiteral("commitOrDiscardYourUncommittedChangesFirst")), content);
        warning->setObjectName(QStringLiteral("merge-warning"));
        warning->setStyleSheet(QStringLiteral("color: #E8860C;"));
        layout->addWidget(warning);
    }
    dialog->setContent(content);
    dialog->addAction(uiText(QStringLiteral("cancel")), "text", [dialog] { dialog->reject(); });
    QPushButton *merge = dialog->addAction(
        uiText(QStringLiteral("merge")), "filled", [dialog] { dialog->accept(); }, true);
    merge->setObjectName(QStringLiteral("confirm-merge"));
    merge->setEnabled(clean);
    // The guard is taken before the await because the combo may be destroyed with the dialog by
    // the time the await returns.
    QPointer<QComboBox> guard(choice);
    const int result = co_await showDialog(dialog);
    if (result != QDialog::Accepted || !guard)
        co_return std::nullopt;
    co_return guard->currentText();
}

QCoro::Task<std::optional<NewTag>> askForNewTag(QPointer<QWidget> parent, QString currentBranch)
{
    auto *dialog = new KeyboardDialog(parent);
    dialog->setObjectName(QStringLiteral("create-tag-dialog"));
    dialog->setTitle(uiText(QStringLiteral("newVersionTag")));
    auto *content = new QWidget;
    // The fixed width keeps the wrapping note and the error label from widening the dialog.
    content->setFixedWidth(420);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *nameLabel = new QLabel(uiText(QStringLiteral("tagName")), content);
    layout->addWidget(nameLabel);
    auto *name = new QLineEdit(content);
    name->setObjectName(QStringLiteral("tag-name"));
    name->setPlaceholderText(QStringLiteral("v1.0.0"));
    name->setAccessibleName(nameLabel->text());
    nameLabel->setBuddy(name);
    layout->addWidget(name);
    auto *error = new QLabel(content);
    error->setObjectName(QStringLiteral("tag-name-error"));
    setTextRole(error, "error");
    error->hide();
    layout->addWidget(error);
    auto *descriptionLabel = new QLabel(uiText(QStringLiteral("releaseDescription")), content);
    layout->addWidget(descriptionLabel);
    auto *description = new QPlainTextEdit(content);
    description->setObjectName(QStringLiteral("tag-description"));
    description->setPlaceholderText(uiText(QStringLiteral("whatChangedInThisVersion")));
    description->setAccessibleName(descriptionLabel->text());
    description->setTabChangesFocus(true);
    // The height is held between two and four text lines plus 28 px. For example, a line spacing
    // of 16 px gives 60 to 92 px.
    const int line = description->fontMetrics().lineSpacing();
    description->setMinimumHeight(line * 2 + 28);
    description->setMaximumHeight(line * 4 + 28);
    layout->addWidget(description);
    auto *note = wrappingLabel(
        uiText(QStringLiteral("Тег будет создан на текущем коммите (") + currentBranch + QStringLiteral(").")),
        content);
    setTextRole(note, "caption");
    layout->addWidget(note);
    dialog->setContent(content);

    // Only `submit` fills this slot. It stays empty on Cancel or when the dialog goes away, so
    // `*result` is then nothing.
    auto result = std::make_shared<std::optional<NewTag>>();
    auto submit = [dialog, name, description, error, result] {
        // The name is trimmed. An empty name shows the error, puts the focus back on the field and
        // leaves the dialog open.
        const QString tag = name->text().trimmed();
        if (tag.isEmpty()) {
            error->setText(uiText(QStringLiteral("enterAVersionForExampleV100")));
            error->show();
            name->setFocus();
            return;
        }
        const QString text = description->toPlainText().trimmed();
        *result = NewTag {tag, text.isEmpty() ? tag : text};
        dialog->accept();
    };
    // Enter in the name field runs the same validation as the button. The description uses Tab to
    // move the focus, not to insert a tab character.
    QObject::connect(name, &QLineEdit::returnPressed, dialog, submit);
    dialog->addAction(uiText(QStringLiteral("cancel")), "text", [dialog] { dialog->reject(); });
    // Create calls `submit`, not `accept`, so an empty name never closes the dialog. Its initial
    // focus is not requested; the name field takes the focus below.
    dialog->addAction(uiText(QStringLiteral("createTag")), "filled", submit)
        ->setObjectName(QStringLiteral("confirm-create-tag"));
    name->setFocus();
    co_await showDialog(dialog);
    co_return *result;
}

QCoro::Task<std::optional<TagToPublish>> chooseTagToPublish(
    QPointer<QWidget> parent, QStringList tags, QStringList remotes, QString preselectedRemote)
{
    auto *dialog = new KeyboardDialog(parent);
    dialog->setObjectName(QStringLiteral("publish-tag-dialog"));
    dialog->setTitle(uiText(QStringLiteral("pushTag")));
    auto *content = new QWidget;
    content->setFixedWidth(380);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tagLabel = new QLabel(uiText(QStringLiteral("releaseTag")), content);
    layout->addWidget(tagLabel);
    auto *tag = new QComboBox(content);
    tag->setObjectName(QStringLiteral("release-tag"));
    tag->setAccessibleName(tagLabel->text());
    tag->addItems(tags);
    layout->addWidget(tag);
    auto *remoteLabel = new QLabel(QStringLiteral("Remote"), content);
    layout->addWidget(remoteLabel);
    auto *remote = new QComboBox(content);
    remote->setObjectName(QStringLiteral("tag-remote"));
    remote->setAccessibleName(remoteLabel->text());
    remote->addItems(remotes);
    // `indexOf` returns -1 when the preselected remote is not listed, and `max` turns that into 0,
    // the first remote.
    remote->setCurrentIndex(std::max(0, static_cast<int>(remotes.indexOf(preselectedRemote))));
    layout->addWidget(remote);
    auto *note = wrappingLabel(uiText(QStringLiteral("theTagWillBePushedToTheRemote")), content);
    setTextRole(note, "caption");
    layout->addWidget(note);
    dialog->setContent(content);
    dialog->addAction(uiText(QStringLiteral("cancel")), "text", [dialog] { dialog->reject(); });
    dialog
        ->addAction(
            uiText(QStringLiteral("push")), "filled", [dialog] { dialog->accept(); }, true)
        ->setObjectName(QStringLiteral("confirm-push-tag"));
    // Both combos are guarded, because the answer needs both.
    QPointer<QComboBox> tagGuard(tag), remoteGuard(remote);
    const int result = co_await showDialog(dialog);
    if (result != QDialog::Accepted || !tagGuard || !remoteGuard)
        co_return std::nullopt;
    co_return TagToPublish {tagGuard->currentText(), remoteGuard->currentText()};
}

} // namespace corvane
