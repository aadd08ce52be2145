/*
 * Builds the starter files for a new repository: an optional README titled after the path's last
 * segment, a license read from a bundled resource with the year and holder filled in, and a
 * .gitignore taken from a built-in template list. files() checks the license name against
 * licenses() and requires a one-line holder before it reads the license. An unknown license or
 * gitignore name, or a bad holder, throws GitArgumentError, and an unreadable license resource
 * throws GitError. Files come back in the order README, LICENSE, .gitignore, each only when it is
 * asked for.
 */
#include "core/git/repository_templates.h"

#include "core/git/git_result.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

namespace corvane {

namespace {

// One ignore template: `name` is both the label gitignoreNames() reports and the key
// gitignoreText() must match exactly.
struct IgnoreTemplate {
    QString name;
    QStringList lines;
};

const QList<IgnoreTemplate> &ignoreTemplates()
{
    // Built once, on first use; its order is the order gitignoreNames() lists.
    static const QList<IgnoreTemplate> templates {
        {QStringLiteral("Flutter"),
            {QStringLiteral(".dart_tool/"), QStringLiteral(".packages"), QStringLiteral(".pub-cache/"),
                QStringLiteral(".pub/"), QStringLiteral("build/"), QStringLiteral(".flutter-plugins"),
                QStringLiteral(".flutter-plugins-dependencies")}},
        {QStringLiteral("Node.js"),
            {QStringLiteral("node_modules/"), QStringLiteral("dist/"), QStringLiteral("coverage/"),
                QStringLiteral(".npm/"), QStringLiteral("*.log"), QStringLiteral(".env"), QStringLiteral(".env.*"),
                QStringLiteral("!.env.example")}},
        {QStringLiteral("Python"),
            {QStringLiteral("__pycache__/"), QStringLiteral("*.py[cod]"), QStringLiteral(".venv/"),
                QStringLiteral("venv/"), QStringLiteral(".pytest_cache/"), QStringLiteral(".mypy_cache/"),
                QStringLiteral(".ruff_cache/"), QStringLiteral("build/"), QStringLiteral("dist/"),
                QStringLiteral("*.egg-info/"), QStringLiteral(".env")}},
        {QStringLiteral("Go"),
            {QStringLiteral("*.exe"), QStringLiteral("*.test"), QStringLiteral("*.out"), QStringLiteral("coverage.out"),
                QStringLiteral("bin/")}},
        {QStringLiteral("Rust"), {QStringLiteral("/target/"), QStringLiteral("**/*.rs.bk")}},
        {QStringLiteral("Java / Gradle"),
            {QStringLiteral("*.class"), QStringLiteral(".gradle/"), QStringLiteral("build/"),
                QStringLiteral("target/")}},
        {QStringLiteral("C / C++"),
            {QStringLiteral("build/"), QStringLiteral("cmake-build-*/"), QStringLiteral("CMakeFiles/"),
                QStringLiteral("CMakeCache.txt"), QStringLiteral("*.o"), QStringLiteral("*.obj"),
                QStringLiteral("*.so"), QStringLiteral("*.dll"), QStringLiteral("*.dylib"), QStringLiteral("*.exe")}},
    };
    return templates;
}

GitArgumentError invalidArgument(const QString &name, const QString &value)
{
    // The rejected value is quoted as it was given, so it can be seen in the message.
    return GitArgumentError(QStringLiteral("Invalid argument (%1): \"%2\"").arg(name, value));
}

QString readmeText(const QString &repositoryPath)
{
    // Backslashes become slashes so a Windows path splits too; skipping empty parts ignores a
    // trailing slash, so "C:\\work\\proj\\" gives "proj", and an empty or all-slash path falls
    // back to "Repository".
    QString normalized = repositoryPath;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList segments = normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString title = segments.isEmpty() ? QStringLiteral("Repository") : segments.constLast();
    // Line breaks become spaces so the title stays a single Markdown heading line.
    title.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("# ") + title + QLatin1Char('\n');
}

QString licenseText(const QString &license, const QString &holder)
{
    // The license name picks the resource file, so "MIT" reads licenses/MIT.txt; files() has
    // already limited it to the names in licenses().
    QFile file(QStringLiteral(":/assets/repository_templates/licenses/") + license + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw GitError(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());

    // One pass over the text, so a holder that itself looks like a
    // placeholder is never replaced again.
    static const QRegularExpression placeholders(
        QStringLiteral(R"(<year>|\[yyyy\]|<copyright holders>|<owner>|\[name of copyright owner\])"));
    // The current year of the local date goes into every year placeholder.
    const QString year = QString::number(QDate::currentDate().year());
    QString result;
    qsizetype copied = 0;
    // The text between matches is copied unchanged; `copied` marks the end of the last match. The
    // two year forms get the year, and every other placeholder gets the holder.
    for (const QRegularExpressionMatch &match : placeholders.globalMatch(text)) {
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        const QString found = match.captured();
        result += (found == QLatin1String("<year>") || found == QLatin1String("[yyyy]")) ? year : holder;
        copied = match.capturedEnd();
    }
    // Whatever follows the last match, or the whole text when nothing matched.
    result += QStringView(text).mid(copied);
    return result;
}

QString gitignoreText(const QString &gitignore)
{
    for (const IgnoreTemplate &entry : ignoreTemplates()) {
        if (entry.name != gitignore)
            continue;
        // A heading comment with the template name, then one pattern per line; every template ends
        // with the same OS-files section.
        QString text = QStringLiteral("# ") + entry.name + QLatin1Char('\n');
        for (const QString &line : entry.lines)
            text += line + QLatin1Char('\n');
        return text + QStringLiteral("\n# OS files\n.DS_Store\nThumbs.db\n");
    }
    throw invalidArgument(QStringLiteral("gitignore"), gitignore);
}

} // namespace

bool containsControlCharacter(const QString &text)
{
    // Codes below space and DEL count as control characters, so tab, carriage return and newline
    // all reject the text.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

QStringList RepositoryTemplates::licenses()
{
    return {QStringLiteral("MIT"), QStringLiteral("Apache-2.0"), QStringLiteral("BSD-3-Clause")};
}

QStringList RepositoryTemplates::gitignoreNames()
{
    QStringList names;
    for (const IgnoreTemplate &entry : ignoreTemplates())
        names << entry.name;
    return names;
}

StarterFiles RepositoryTemplates::files(const std::optional<QString> &copyrightHolder,
    const std::optional<QString> &gitignore, const std::optional<QString> &license, const QString &repositoryPath,
    bool readme)
{
    StarterFiles files;
    if (readme)
        files.append({QStringLiteral("README.md"), readmeText(repositoryPath)});
    if (license) {
        if (!licenses().contains(*license))
            throw invalidArgument(QStringLiteral("license"), *license);
        // An absent holder counts as empty; the trimmed value is both the one checked and the one
        // written.
        const QString holder = copyrightHolder.value_or(QString()).trimmed();
        if (holder.isEmpty() || containsControlCharacter(holder))
            throw GitArgumentError(QStringLiteral("A single-line copyright holder is required."));
        files.append({QStringLiteral("LICENSE"), licenseText(*license, holder)});
    }
    // An unknown gitignore name throws here, after the README and license were built, so the
    // caller gets no files at all.
    if (gitignore)
        files.append({QStringLiteral(".gitignore"), gitignoreText(*gitignore)});
    return files;
}

} // namespace corvane
