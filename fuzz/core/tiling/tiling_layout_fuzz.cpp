// Any bytes must read as a layout that keeps its invariants and survives
// being written and read again unchanged.
#include "core/tiling/tiling_layout.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using corvane::TilingLayout;

namespace {

// Aborting makes libFuzzer record the current input as a crash.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void requireValid(const TilingLayout &layout)
{
    const QStringList &slots = layout.slots();
    const int groups = layout.groupCount();
    // Slot 2g+1 below is the second slot of group g, so slots come in pairs with at least two
    // groups' worth.
    require(slots.size() >= 4 && slots.size() % 2 == 0);
    require(layout.joined().size() == groups && layout.vertical().size() == groups);
    QSet<QString> seen;
    for (const QString &id : slots) {
        // An empty id is a free slot; a filled one must name a known tool and may appear only
        // once.
        if (id.isEmpty())
            continue;
        require(TilingLayout::isToolId(TilingLayout::toolOf(id)));
        require(!seen.contains(id));
        seen.insert(id);
    }
    for (int g = 0; g < groups; ++g) {
        // A joined group must keep its second slot empty.
        require(!layout.joined()[g] || slots[2 * g + 1].isEmpty());
        require(layout.vertical()[g] >= TilingLayout::MinRatio && layout.vertical()[g] <= TilingLayout::MaxRatio);
    }
    require(layout.horizontal() >= TilingLayout::MinRatio && layout.horizontal() <= TilingLayout::MaxRatio);
    // Compacted: the groups with windows come first, then filler up to two.
    const QList<int> used = layout.groups();
    // Used groups must be numbered 0, 1, 2 and so on; used {0,1,2} needs a count of 3, while a
    // single used group still gives a count of 2.
    for (int k = 0; k < used.size(); ++k)
        require(used[k] == k);
    require(groups == std::max<int>(2, int(used.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nlohmann::json value = nlohmann::json::parse(data, data + size, nullptr, false);
    // Unparsable bytes become JSON null, so fromJson still runs and must still return a valid
    // layout.
    if (value.is_discarded())
        value = nullptr;

    const TilingLayout layout = TilingLayout::fromJson(value);
    requireValid(layout);

    const std::string written = layout.toJson().dump();
    const TilingLayout again = TilingLayout::fromJson(nlohmann::json::parse(written));
    // Equal layouts and an identical second dump together show that a write and read loses
    // nothing.
    require(again == layout);
    require(again.toJson().dump() == written);
    return 0;
}
