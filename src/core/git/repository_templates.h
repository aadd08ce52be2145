#pragma once

#include "core/git/records.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// Starter files of a new repository (README, licence, ignore file).
class RepositoryTemplates {
public:
    static QStringList licenses(); // "MIT", "Apache-2.0", "BSD-3-Clause"
    static QStringList gitignoreNames(); // the seven ignore templates, in order

    // Throws GitArgumentError for a licence or ignore template the dialog
    // never offers, or a copyright holder that is empty or spans lines.
    static StarterFiles files(const std::optional<QString> &copyrightHolder, const std::optional<QString> &gitignore,
        const std::optional<QString> &license, const QString &repositoryPath, bool readme);
};

// true when `text` holds a character U+0000 to U+001F or U+007F: such a
// value would break the single line it is written to.
bool containsControlCharacter(const QString &text);

} // namespace corvane
