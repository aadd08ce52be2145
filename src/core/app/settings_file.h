#pragma once

#include "core/tiling/tiling_appearance.h"
#include "core/tiling/tiling_layout.h"
#include "core/tiling/tiling_shortcuts.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace corvane {

// A branch deleted through Corvane. Its commit is kept in the graph so the
// user can still find (and restore) what the branch pointed to.
struct DeletedBranchEvent {
    QString repository; // path of the repository the branch was deleted in
    QString branch; // short name
    QString hash; // full commit hash: 40 lower-case hexadecimal characters
    QString deletedAt; // local time, ISO 8601 with milliseconds and no zone

    // Nothing unless all four keys are strings and the hash is well formed.
    static std::optional<DeletedBranchEvent> fromJson(const nlohmann::json &value);
    nlohmann::ordered_json toJson() const;
    // The `deletedAt` text for a deletion at `localTime`.
    static QString timestamp(const QDateTime &localTime);

    bool operator==(const DeletedBranchEvent &) const = default;
};

// The hashes of branches deleted in `path`, in a folder above it or in a
// folder inside it, without repeats, in the order of `events`.
QStringList graphRevisionsForPath(const QList<DeletedBranchEvent> &events, const QString &path);

// Everything settings.json holds. Default-constructed, it is what a first
// start (or an unusable file) gives.
struct StoredSettings {
    std::optional<bool> darkPreference; // absent: follow the platform
    std::optional<QString> languagePreference; // "en", "ru" or "uk"; absent: follow the platform
    bool tilingMode = false;
    TilingAppearance tilingAppearance;
    TilingLayout tilingLayout = TilingLayout::defaults();
    TilingShortcuts tilingShortcuts = TilingShortcuts::defaults();
    // Read: the repository to reopen, only when the file names a non-empty
    // path. Written: the open repository, or null when none is open.
    std::optional<QString> lastPath;
    QStringList recentRepositories; // normalised, most recent first, at most 8
    QList<DeletedBranchEvent> deletedBranches; // oldest first, never trimmed
};

// "system", "dark" or "light".
QString themePreferenceText(std::optional<bool> darkPreference);
// "system" or the language code.
QString languagePreferenceText(const std::optional<QString> &languagePreference);

// What a settings file's bytes hold.
struct DecodedSettings {
    // Nothing when the file is not JSON or a top-level value has the wrong
    // type: a file is applied completely or not at all. Bad entries inside
    // the lists and the tiling objects are dropped or defaulted one by one.
    std::optional<StoredSettings> settings;
    // False when the next save would lose something the file holds beyond
    // what writing drops on purpose (unknown and legacy keys, blank or
    // repeated recent entries): the file is unusable, a value was replaced
    // by its default because of its type, or a list entry was dropped.
    bool complete = true;
};

DecodedSettings decodeSettingsChecked(const QByteArray &bytes);
// Only the settings of decodeSettingsChecked.
std::optional<StoredSettings> decodeSettings(const QByteArray &bytes);

// Compact JSON with the keys in a fixed order (legacy keys are not written).
QByteArray encodeSettings(const StoredSettings &settings);

// The per-user settings folder: CORVANE_SETTINGS_DIR when set and non-empty
// (an empty value would put the files in the working folder or at "/", which
// nobody means), else ".corvane" in the home folder (HOME, else USERPROFILE,
// else the working folder). Nothing is created.
QString settingsFolder();
// HOME, else USERPROFILE, else the working folder.
QString homeFolder();

// settings.json in one folder: located anew on every read and write (the
// folder is created when missing), written whole, one write at a time.
class SettingsFile {
public:
    // `folder` replaces the settings folder when given.
    explicit SettingsFile(std::optional<QString> folder = std::nullopt);

    QString folder() const;
    // The file's path, after creating its folder when missing.
    QString filePath() const;

    struct ReadResult {
        // Nothing when the file is missing, unreadable or unusable.
        std::optional<StoredSettings> settings;
        // Set when the file is there but could not be read in full: the file
        // as it was is kept at this path (settings.json.bad, replaced each
        // time) before any write of this object replaces it.
        std::optional<QString> keptCopy;
    };

    // Reads and decodes the file synchronously (it is small).
    ReadResult read() const;

    // Encodes `settings` now, so later changes do not leak into this write,
    // and queues the write behind every earlier one. The task completes when
    // this write and all earlier ones have finished; it never fails: a failed
    // write leaves the previous file in place and the next write tries again.
    QCoro::Task<void> save(const StoredSettings &settings) const;
    QCoro::Task<void> saveEncoded(QByteArray text) const;

    static constexpr const char *fileName = "settings.json";

    static constexpr const char *keptCopySuffix = ".bad";

private:
    struct DamagedFile;

    std::optional<QString> m_folder;
    // Shared with the queued writes, which run on the file thread.
    std::shared_ptr<DamagedFile> m_damaged;
};

// The error log entry for a settings file that could not be read in full.
QString settingsNotReadInFullMessage(const QString &keptCopy);

} // namespace corvane
