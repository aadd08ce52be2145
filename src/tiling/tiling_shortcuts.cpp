/*
 * defaults and fromJson both give a default-built shortcut map, and toJson writes an empty JSON
 * object.
 */
#include "tiling/tiling_shortcuts.h"

namespace corvane {

TilingShortcuts TilingShortcuts::defaults() { return {}; }
TilingShortcuts TilingShortcuts::fromJson(const nlohmann::json &) { return {}; }
nlohmann::ordered_json TilingShortcuts::toJson() const { return nlohmann::ordered_json::object(); }

}  // namespace corvane
