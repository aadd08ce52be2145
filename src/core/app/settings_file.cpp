#include "core/app/settings_file.h"

#include "core/app/recent_repositories.h"
#include "core/files/file_jobs.h"
#include "core/git/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtGlobal>

#include <qcorofuture.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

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

// True when `key` holds something other than `type` (null counts as missing).
bool holdsOtherThan(const Json &object, const char *key, Json::value_t type)
{
    const auto it = object.find(key);
    return it != object.end() && !it->is_null() && it->type() != type;
}

DecodedSettings decodeSettingsObject(const QByteArray &bytes)
{
    const Json root = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!root.is_object())
        return {std::nullopt, false};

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
        return {std::nullopt, false};

    // Values replaced by their defaults below because of their type: the
    // file is used, but the next save would not write back what it held.
    bool complete = !holdsOtherThan(root, "tilingMode", Type::boolean)
        && !holdsOtherThan(root, "tilingAppearance", Type::object)
        && !holdsOtherThan(root, "tilingLayout", Type::object)
        && !holdsOtherThan(root, "tilingShortcuts", Type::object);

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
            else
                complete = false;
        }
    }

    QStringList recentPaths;
    if (recent) {
        for (const Json &element : *recent) {
            if (!element.is_string()) {
                complete = false;
                continue;
            }
            // A blank entry carries nothing worth keeping.
            QString path = fromJsonString(element);
            if (!path.trimmed().isEmpty())
                recentPaths.append(std::move(path));
        }
    }
    // Files from before the recent list only knew the last repository.
    if (!root.contains("recentRepositories") && settings.lastPath)
        recentPaths.prepend(*settings.lastPath);
    settings.recentRepositories = RecentRepositories::unique(recentPaths);
    return {std::move(settings), complete};
}

} // namespace

DecodedSettings decodeSettingsChecked(const QByteArray &bytes)
{
    // Whatever goes wrong while reading (also inside a nested reader), the
    // file is ignored as a whole rather than applied in part.
    try {
        return decodeSettingsObject(bytes);
    } catch (const std::exception &) {
        return {std::nullopt, false};
    }
}

std::optional<StoredSettings> decodeSettings(const QByteArray &bytes)
{
    return decodeSettingsChecked(bytes).settings;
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

// Corvane has no log file; a note on standard error, once per process, is
// for whoever runs it from a terminal. The user is told in the error log.
void noteKeptCopy(const QString &path, const QString &copy)
{
    static std::atomic_flag noted;
    if (!noted.test_and_set())
        qWarning("Corvane: %s could not be read in full; it is kept as %s", qUtf8Printable(path), qUtf8Printable(copy));
}

} // namespace

// A settings file that could not be read in full and is still to be kept
// aside. Only the file thread touches it, in the order of the queued jobs.
struct SettingsFile::DamagedFile {
    QString path;
    std::optional<QByteArray> bytes; // nothing when the file could not be read at all
    bool pending = false;

    // True once nothing is left to keep; false while keeping it fails, and
    // then nothing may replace the file.
    bool keepAside()
    {
        if (!pending)
            return true;
        const QString copy = path + QLatin1String(keptCopySuffix);
        bool kept = false;
        if (bytes) {
            kept = files::writeAtomically(copy, *bytes);
        } else {
            // What cannot be read cannot be copied either; moved aside whole,
            // it is kept all the same. Gone meanwhile, there is nothing to keep.
            kept = std::rename(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0
                || errno == ENOENT;
        }
        if (!kept)
            return false;
        pending = false;
        bytes.reset();
        noteKeptCopy(path, copy);
        return true;
    }
};

SettingsFile::SettingsFile(std::optional<QString> folder)
    : m_folder(std::move(folder))
    , m_damaged(std::make_shared<DamagedFile>())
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

SettingsFile::ReadResult SettingsFile::read() const
{
    const QString path = filePath();
    QFile file(path);
    std::optional<QByteArray> bytes;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray all = file.readAll();
        if (file.error() == QFileDevice::NoError)
            bytes = std::move(all);
    } else if (!QFileInfo::exists(path)) {
        return {}; // a first start
    }
    DecodedSettings decoded = bytes ? decodeSettingsChecked(*bytes) : DecodedSettings {std::nullopt, false};
    if (decoded.complete)
        return {std::move(decoded.settings), std::nullopt};

    // The next save would lose part of what the file holds, so it is kept
    // aside first: copied at once when its bytes could be read, else moved
    // aside by the first write.
    files::runInOrder([damaged = m_damaged, path, bytes = std::move(bytes)]() mutable {
        const bool readable = bytes.has_value();
        *damaged = DamagedFile {path, std::move(bytes), true};
        if (readable)
            damaged->keepAside();
    });
    return {std::move(decoded.settings), path + QLatin1String(keptCopySuffix)};
}

QCoro::Task<void> SettingsFile::save(const StoredSettings &settings) const
{
    return saveEncoded(encodeSettings(settings));
}

QCoro::Task<void> SettingsFile::saveEncoded(QByteArray text) const
{
    // The job is queued right now, so writes land in the order requested;
    // only the waiting is asynchronous.
    return awaitWrite(files::runInOrder([folder = m_folder, damaged = m_damaged, text = std::move(text)] {
        if (!damaged->keepAside())
            return;
        // Failures are silent by design: the previous file stays intact.
        files::writeAtomically(locateFile(settingsFolderOr(folder)), text);
    }));
}

QString settingsNotReadInFullMessage(const QString &keptCopy)
{
    return QStringLiteral("settingsCouldNotBeReadInFull\n") + keptCopy;
}

} // namespace corvane
