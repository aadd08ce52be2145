#pragma once

// The small choice and confirmation dialogs of the root state's command
// flows. Each opens window-modal on `parent` without a nested event loop and
// completes when it closes; a dialog whose parent went away completes as
// cancelled, which ends the flow silently.

#include "ui/dialogs/dialog_answers.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcorotask.h>

#include <optional>
#include <utility>

namespace corvane {

// Title, optional plain detail, message; "Cancel" and a tonal confirm button
// with the initial focus. True only when confirmed.
QCoro::Task<bool> confirmFeatureAction(QPointer<QWidget> parent, QString title, QString message, QString confirm,
    std::optional<QString> detail = std::nullopt);

// Two-button question: `keep` (text) and `confirm` (`confirmVariant`,
// initial focus). True only when confirmed.
QCoro::Task<bool> askToProceed(QPointer<QWidget> parent, QString title, QString message, QString keep, QString confirm,
    const char *confirmVariant, QString objectName);

// Branch to merge into `currentBranch`; Merge is disabled unless `clean`.
QCoro::Task<std::optional<QString>> chooseBranchToMerge(
    QPointer<QWidget> parent, QStringList candidates, QString currentBranch, bool clean);

QCoro::Task<std::optional<NewTag>> askForNewTag(QPointer<QWidget> parent, QString currentBranch);

QCoro::Task<std::optional<TagToPublish>> chooseTagToPublish(
    QPointer<QWidget> parent, QStringList tags, QStringList remotes, QString preselectedRemote);

} // namespace corvane
