// Any JSON value gives a valid appearance, and writing it is stable.
#include "core/tiling/tiling_appearance.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // With exceptions off, malformed bytes yield a discarded value instead of a throw, and such
    // inputs end the run here.
    const auto json = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded())
        return 0;
    const TilingAppearance appearance = TilingAppearance::fromJson(json);

    // The negated conjunction also rejects a NaN opacity, because every comparison with NaN is
    // false.
    if (!(appearance.windowOpacity >= TilingAppearance::minWindowOpacity
            && appearance.windowOpacity <= TilingAppearance::maxWindowOpacity))
        std::abort();
    // Each accent's top byte, shifted down by 24 bits, must be 0xFF.
    if (appearance.accent && (*appearance.accent >> 24) != 0xFF)
        std::abort();
    if (appearance.backgroundImage && appearance.backgroundImage->isEmpty())
        std::abort();
    // The recent list must already be in its normalized form, so normalizing it again changes
    // nothing.
    if (appearance.recentAccents != TilingAppearance::normalizeRecent(appearance.recentAccents))
        std::abort();
    for (const std::uint32_t colour : appearance.recentAccents) {
        if ((colour >> 24) != 0xFF)
            std::abort();
    }

    // The replace handler substitutes invalid UTF-8 instead of throwing, so both dumps are always
    // produced and must match exactly.
    const std::string written
        = appearance.toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const TilingAppearance reread = TilingAppearance::fromJson(nlohmann::json::parse(written));
    if (reread.toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) != written)
        std::abort();
    return 0;
}
