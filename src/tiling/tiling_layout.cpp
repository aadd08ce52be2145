/*
 * defaults and fromJson both give a default-built layout; toJson gives an empty JSON object.
 */
#include "tiling/tiling_layout.h"

namespace corvane {

TilingLayout TilingLayout::defaults() { return {}; }
TilingLayout TilingLayout::fromJson(const nlohmann::json &) { return {}; }
nlohmann::ordered_json TilingLayout::toJson() const { return nlohmann::ordered_json::object(); }

}  // namespace corvane
