#pragma once

// Dialogs of the first start: the reader for one legal document and the
// start-up guide shown when git is missing or an SSH remote is unreachable.

#include "core/git/records.h"
#include "ui/common/keyboard_dialog.h"

#include <optional>

namespace corvane {

inline constexpr const char *kGitForWindowsPage = "https://git-scm.com/download/win";
inline constexpr const char *kExampleKeyEmail = "you@example.com";

// The title of a legal document ("rules", "terms", anything else: privacy).
QString legalDocumentTitle(const QString &documentId);
// The language code the legal documents are read in: "ru", "uk" or "en".
QString legalDocumentLanguage();

// One document as selectable text; "Back" closes it.
class DocumentReader : public KeyboardDialog {
    Q_OBJECT

public:
    DocumentReader(const QString &title, const QString &text, QWidget *parent = nullptr);
};

// How to install git (no check) or to set up SSH access (a failed check).
class StartupSetupDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit StartupSetupDialog(const std::optional<GitSshCheck> &sshCheck, QWidget *parent = nullptr);
};

} // namespace corvane
