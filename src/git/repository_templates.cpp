/*
 * Each function here returns an empty value: no licence names, no gitignore names and an empty set
 * of starter files.
 */
#include "git/repository_templates.h"

namespace corvane {

QStringList RepositoryTemplates::licenses() { return {}; }
QStringList RepositoryTemplates::gitignoreNames() { return {}; }
StarterFiles RepositoryTemplates::files(const std::optional<QString> &, const std::optional<QString> &,
                                        const std::optional<QString> &, const QString &, bool)
{
    return {};
}

}  // namespace corvane
