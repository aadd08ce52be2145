#include "core/app/settings_file.h"

#include "core/app/file_jobs.h"
#include "core/app/recent_repositories.h"
#include "core/git/records.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <qcorofuture.h>

namespace corvane {

namespace {

using Json = nlohmann::json;

QString fromJsonString(const Json &value)
{
    return QString::fromStdString(value.get_ref<const std::string &>());
}

std::string toUtf8(const QString &text)
{
    return text.toStdString();
}

// An optional top-level value: `*out` is null when it is missing (or JSON
// null, which is how "lastPath" is written without an open repository). False
// when it is there with another type, which makes the whole file unusable.
bool optionalOfType(const Json &object, const char *key, Json::value_t type, const Json **out)
{
    const auto it = object.find(key);
    *out = it == object.end() || it->is_null() ? nullptr : &*it;
    return !*out || (*out)->type() == type;
}

std::optional<QString> optionalString(const Json *value)
{
    return value ? std::optional(fromJsonString(*value)) : std::nullopt;
}

std::optional<bool> optionalBool(const Json *value)
{
    return value ? std::optional(value->get<bool>()) : std::nullopt;
}

std::optional<bool> darkPreferenceFrom(const std::optional<QString> &theme, std::optional<bool> legacyDark)
{
    if (theme == QLatin1String("dark"))
        return true;
    if (theme == QLatin1String("light"))
        return false;
    if (theme == QLatin1String("system"))
        return std::nullopt;
    return legacyDark;
}

std::optional<QString> languagePreferenceFrom(const std::optional<QString> &language, std::optional<bool> legacyEnglish)
{
    if (language == QLatin1String("en") || language == QLatin1String("ru") || language == QLatin1String("uk"))
        return language;
    if (language == QLatin1String("system"))
        return std::nullopt;
    if (!legacyEnglish)
        return std::nullopt;
    return *legacyEnglish ? QStringLiteral("en") : QStringLiteral("ru");
}

const nlohmann::json &valueOrNull(const Json &object, const char *key)
{
    static const Json null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

} // namespace

std::optional<DeletedBranchEvent> DeletedBranchEvent::fromJson(const nlohmann::json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const char *const keys[] = {"repository", "branch", "hash", "deletedAt"};
    QString fields[4];
    for (int i = 0; i < 4; ++i) {
        const auto it = value.find(keys[i]);
        if (it == value.end() || !it->is_string())
            return std::nullopt;
        fields[i] = fromJsonString(*it);
    }
    if (!isFullHash(fields[2]))
        return std::nullopt;
    return DeletedBranchEvent {fields[0], fields[1], fields[2], fields[3]};
}

nlohmann::ordered_json DeletedBranchEvent::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["repository"] = toUtf8(repository);
    json["branch"] = toUtf8(branch);
    json["hash"] = toUtf8(hash);
    json["deletedAt"] = toUtf8(deletedAt);
    return json;
}

QString DeletedBranchEvent::timestamp(const QDateTime &localTime)
{
    // Local time without an offset, as the log has always been written.
    return localTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QStringList graphRevisionsForPath(const QList<DeletedBranchEvent> &events, const QString &path)
{
    QStringList hashes;
    QSet<QString> seen;
    for (const DeletedBranchEvent &event : events) {
        const QString &repository = event.repository;
        const bool related
            = repository == path || path.startsWith(repository + u'/') || repository.startsWith(path + u'/');
        if (related && !seen.contains(event.hash)) {
            seen.insert(event.hash);
            hashes.append(event.hash);
        }
    }
    return hashes;
}

QString themePreferenceText(std::optional<bool> darkPreference)
{
    if (!darkPreference)
        return QStringLiteral("system");
    return *darkPreference ? QStringLiteral("dark") : QStringLiteral("light");
}

QString languagePreferenceText(const std::optional<QString> &languagePreference)
{
    return languagePreference.value_or(QStringLiteral("system"));
}

namespace {

std::optional<StoredSettings> decodeSettingsObject(const QByteArray &bytes)
{
    const Json root = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!root.is_object())
        return std::nullopt;

    const Json *theme = nullptr;
    const Json *language = nullptr;
    const Json *lastPath = nullptr;
    const Json *legacyDark = nullptr;
    const Json *legacyEnglish = nullptr;
    const Json *deleted = nullptr;
    const Json *recent = nullptr;
    using Type = Json::value_t;
    if (!optionalOfType(root, "themePreference", Type::string, &theme)
        || !optionalOfType(root, "languagePreference", Type::string, &language)
        || !optionalOfType(root, "lastPath", Type::string, &lastPath)
        || !optionalOfType(root, "dark", Type::boolean, &legacyDark)
        || !optionalOfType(root, "english", Type::boolean, &legacyEnglish)
        || !optionalOfType(root, "deletedBranches", Type::array, &deleted)
        || !optionalOfType(root, "recentRepositories", Type::array, &recent))
        return std::nullopt;

    StoredSettings settings;
    settings.darkPreference = darkPreferenceFrom(optionalString(theme), optionalBool(legacyDark));
    settings.languagePreference = languagePreferenceFrom(optionalString(language), optionalBool(legacyEnglish));
    const auto mode = root.find("tilingMode");
    settings.tilingMode = mode != root.end() && mode->is_boolean() && mode->get<bool>();
    settings.tilingAppearance = TilingAppearance::fromJson(valueOrNull(root, "tilingAppearance"));
    settings.tilingLayout = TilingLayout::fromJson(valueOrNull(root, "tilingLayout"));
    settings.tilingShortcuts = TilingShortcuts::fromJson(valueOrNull(root, "tilingShortcuts"));
    if (lastPath && !lastPath->get_ref<const std::string &>().empty())
        settings.lastPath = fromJsonString(*lastPath);

    if (deleted) {
        for (const Json &element : *deleted) {
            if (auto event = DeletedBranchEvent::fromJson(element))
                settings.deletedBranches.append(std::move(*event));
        }
    }

    QStringList recentPaths;
    if (recent) {
        for (const Json &element : *recent) {
            if (element.is_string()) {
                QString path = fromJsonString(element);
                if (!path.trimmed().isEmpty())
                    recentPaths.append(std::move(path));
            }
        }
    }
    // Files from before the recent list only knew the last repository.
    if (!root.contains("recentRepositories") && settings.lastPath)
        recentPaths.prepend(*settings.lastPath);
    settings.recentRepositories = RecentRepositories::unique(recentPaths);
    return settings;
}

} // namespace

std::optional<StoredSettings> decodeSettings(const QByteArray &bytes)
{
    // Whatever goes wrong while reading (also inside a nested reader), the
    // file is ignored as a whole rather than applied in part.
    try {
        return decodeSettingsObject(bytes);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QByteArray encodeSettings(const StoredSettings &settings)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["themePreference"] = toUtf8(themePreferenceText(settings.darkPreference));
    json["languagePreference"] = toUtf8(languagePreferenceText(settings.languagePreference));
    json["tilingMode"] = settings.tilingMode;
    json["tilingAppearance"] = settings.tilingAppearance.toJson();
    json["tilingLayout"] = settings.tilingLayout.toJson();
    json["tilingShortcuts"] = settings.tilingShortcuts.toJson();
    json["lastPath"] = settings.lastPath ? nlohmann::ordered_json(toUtf8(*settings.lastPath)) : nullptr;
    auto recent = nlohmann::ordered_json::array();
    for (const QString &path : settings.recentRepositories)
        recent.push_back(toUtf8(path));
    json["recentRepositories"] = std::move(recent);
    auto deleted = nlohmann::ordered_json::array();
    for (const DeletedBranchEvent &event : settings.deletedBranches)
        deleted.push_back(event.toJson());
    json["deletedBranches"] = std::move(deleted);
    // Strings come from QString and are valid UTF-8; `replace` only guards
    // against a broken nested value throwing in the middle of a save.
    const std::string text = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString settingsFolder()
{
    const QString configured = qEnvironmentVariable("CORVANE_SETTINGS_DIR");
    if (!configured.isEmpty())
        return configured;
    return homeFolder() + QStringLiteral("/.corvane");
}

QString homeFolder()
{
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = qEnvironmentVariable("USERPROFILE");
    if (home.isEmpty())
        home = QDir::currentPath();
    return home;
}

namespace {

QString settingsFolderOr(const std::optional<QString> &folder)
{
    return folder ? *folder : settingsFolder();
}

QString locateFile(const QString &folder)
{
    files::ensureFolder(folder);
    return folder + u'/' + QLatin1String(SettingsFile::fileName);
}

QCoro::Task<void> awaitWrite(QFuture<void> write)
{
    co_await write;
}

} // namespace

SettingsFile::SettingsFile(std::optional<QString> folder)
    : m_folder(std::move(folder))
{
}

QString SettingsFile::folder() const
{
    return settingsFolderOr(m_folder);
}

QString SettingsFile::filePath() const
{
    return locateFile(folder());
}

std::optional<StoredSettings> SettingsFile::read() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return decodeSettings(bytes);
}

QCoro::Task<void> SettingsFile::save(const StoredSettings &settings) const
{
    return saveEncoded(encodeSettings(settings));
}

QCoro::Task<void> SettingsFile::saveEncoded(QByteArray text) const
{
    // The job is queued right now, so writes land in the order requested;
    // only the waiting is asynchronous.
    return awaitWrite(files::runInOrder([folder = m_folder, text = std::move(text)] {
        // Failures are silent by design: the previous file stays intact.
        files::writeAtomically(locateFile(settingsFolderOr(folder)), text);
    }));
}

} // namespace corvane
