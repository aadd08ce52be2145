#pragma once

#include <nlohmann/json.hpp>

namespace corvane {

// The workspace grid of two-slot groups.
class TilingLayout {
public:
    static TilingLayout defaults();
    // Tolerant: any value (also a missing one, passed as null) gives a valid layout.
    static TilingLayout fromJson(const nlohmann::json &value);
    nlohmann::ordered_json toJson() const;
};

}  // namespace corvane
