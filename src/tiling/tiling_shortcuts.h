#pragma once

#include <nlohmann/json.hpp>

namespace corvane {

// The workspace keyboard map.
class TilingShortcuts {
public:
    static TilingShortcuts defaults();
    // Tolerant: any value (also a missing one, passed as null) gives a valid map.
    static TilingShortcuts fromJson(const nlohmann::json &value);
    nlohmann::ordered_json toJson() const;
};

}  // namespace corvane
