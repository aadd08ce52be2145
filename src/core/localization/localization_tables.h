#pragma once

// The translation data, kept apart from the code that uses it: the texts of
// every key in the three languages, the index that maps Russian source texts
// back to keys, and the rules for messages that are assembled at run time.
// localization.cpp compiles all of it once into hash maps and regular
// expressions; the tests read it directly to check that the pieces agree.

#include <span>
#include <string_view>

namespace corvane::l10n {

struct Entry {
    std::u16string_view key;
    std::u16string_view russian;
    std::u16string_view ukrainian;
    std::u16string_view english;
};

// A Russian wording that older code still produces; it is shown as the key's
// current text in every language, Russian included.
struct OlderWording {
    std::u16string_view russian;
    std::u16string_view key;
};

// A Russian lead-in that is replaced wherever a message starts with it.
struct PrefixReplacement {
    std::u16string_view russian;
    std::u16string_view ukrainian;
    std::u16string_view english;
};

struct Replacement {
    std::u16string_view from;
    std::u16string_view to;
};

enum class RuleKind {
    // The whole text matches `match`; the result is `result` with \1 to \9
    // standing for the captured groups.
    Pattern,
    // The text begins with `match`: that lead-in becomes `result`, then the
    // first occurrence of each `then.from` (in order) becomes its `to`.
    Prefix,
    // The text begins with `match` and ends with `tail`: both are replaced by
    // `result` and `tailResult`, the part between them (a path) is kept.
    Enclosed,
};

struct Rule {
    RuleKind kind;
    std::u16string_view match;
    std::u16string_view result;
    std::u16string_view tail = {};
    std::u16string_view tailResult = {};
    std::span<const Replacement> then = {};
};

// Every key with its three texts.
std::span<const Entry> entries();
// Index entries that map an older wording instead of the current Russian text.
std::span<const OlderWording> olderWordings();
// Keys that code always names directly, so the index has no entry for them.
std::span<const std::u16string_view> keysWithoutIndexEntry();
// Keys that may arrive followed by ":" or a line break and details.
std::span<const std::u16string_view> prefixKeys();
std::span<const PrefixReplacement> prefixReplacements();
// Rules for dynamic Russian messages, tried in order; the first that applies wins.
std::span<const Rule> ukrainianRules();
std::span<const Rule> englishRules();

} // namespace corvane::l10n
