/*
 * Translates the application's user-facing texts, given as Russian source text or as keys, into
 * Russian, Ukrainian or English, using the tables from localization_tables. A single Catalogue,
 * built on first use, turns those tables into hash maps and compiled rules. localize tries, in
 * order: an exact key or Russian text; a prefix key followed by a colon or line break; then, for
 * languages other than Russian, a fixed Russian prefix; and finally that language's rules. When
 * nothing matches, the text comes back unchanged. The language is either passed in directly,
 * derived from a QLocale, or derived from two process-wide atomic flags that setProcessFlags
 * stores and fromFlags combines.
 */
#include "core/app/localization.h"

#include "core/app/localization_tables.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <atomic>

namespace corvane {
namespace {

// The two flags are stored and loaded separately with relaxed order, so a reader may see one
// updated before the other.
std::atomic<bool> g_english {false};
std::atomic<bool> g_ukrainian {false};

QString toQString(std::u16string_view text)
{
    // QChar and char16_t are both 16-bit UTF-16 units, so the data is reinterpreted without
    // conversion; the QString constructor copies it, so the view need not outlive the result.
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// Older Qt has no QString + QStringView.
QString joined(const QString &head, QStringView middle, const QString &tail = QString())
{
    QString out;
    out.reserve(head.size() + middle.size() + tail.size());
    out.append(head).append(middle).append(tail);
    return out;
}

// A rule's result with the places where captured groups go. Parsed once so
// that a translation only concatenates.
class Template {
public:
    // Splits the text at each backslash followed by a digit 1–9. For example, "Open \1 now" gives
    // literal "Open ", group 1 and literal " now". A backslash before anything else, including
    // "\0", stays literal. Only one digit is read, so "\12" is group 1 followed by a literal "2".
    explicit Template(const QString &text)
    {
        QString literal;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\\' && i + 1 < text.size() && text.at(i + 1) >= u'1' && text.at(i + 1) <= u'9') {
                m_pieces.append({literal, 0});
                literal.clear();
                m_pieces.append({QString(), text.at(i + 1).unicode() - u'0'});
                ++i;
            } else {
                literal.append(c);
            }
        }
        // The last literal is always appended, even when empty, so fill needs no special case for
        // the end.
        m_pieces.append({literal, 0});
    }

    QString fill(const QRegularExpressionMatch &match) const
    {
        QString out;
        // A group that did not take part in the match gives an empty string from captured.
        for (const Piece &piece : m_pieces)
            out += piece.group ? match.captured(piece.group) : piece.literal;
        return out;
    }

private:
    struct Piece {
        QString literal;
        int group; // 0: the literal
    };
    QList<Piece> m_pieces;
};

// The text a pattern must start with, read off its leading literal part.
// Checking it first keeps an unknown text from running every expression.
QString leadingLiteral(const QString &pattern)
{
    // For example, "^Pushing (.+)$" gives "Pushing ", and "^Files?" gives "File" because the "?"
    // drops the "s". "+" removes nothing, since it requires one occurrence. Backslash counts as
    // special, so an escaped character ends the lead.
    static const QString special = QStringLiteral("\\.^$|?*+()[]{}");
    QString lead;
    for (qsizetype i = pattern.startsWith(u'^') ? 1 : 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (!special.contains(c))
            lead.append(c);
        else {
            // A quantifier makes the character before it optional.
            if ((c == u'?' || c == u'*' || c == u'{') && !lead.isEmpty())
                lead.chop(1);
            break;
        }
    }
    return lead;
}

// One translation rule in ready form. For Pattern rules, lead is only a quick filter taken from
// the expression. For Prefix and Enclosed rules, lead is the whole Russian lead-in, which is
// replaced by leadResult (and, for Enclosed, tail by tailResult).
struct CompiledRule {
    l10n::RuleKind kind;
    QString lead;
    QString leadResult;
    QString tail;
    QString tailResult;
    QList<std::pair<QString, QString>> then;
    QRegularExpression pattern;
    std::optional<Template> result;

    explicit CompiledRule(const l10n::Rule &rule)
        : kind(rule.kind)
        , tail(toQString(rule.tail))
        , tailResult(toQString(rule.tailResult))
    {
        for (const l10n::Replacement &r : rule.then)
            then.append({toQString(r.from), toQString(r.to)});
        if (kind == l10n::RuleKind::Pattern) {
            const QString source = toQString(rule.match);
            lead = leadingLiteral(source);
            // The whole text has to match: "$" alone would also accept a
            // final line break, which a message never ends with.
            pattern.setPattern(QRegularExpression::anchoredPattern(source));
            pattern.optimize();
            // Checked only in debug builds; in a release build an invalid expression simply never
            // matches.
            Q_ASSERT(pattern.isValid());
            result.emplace(toQString(rule.result));
        } else {
            lead = toQString(rule.match);
            leadResult = toQString(rule.result);
        }
    }

    std::optional<QString> apply(const QString &text) const
    {
        // The cheap prefix test runs before any regular expression; an empty lead lets every text
        // through.
        if (!text.startsWith(lead))
            return std::nullopt;
        switch (kind) {
        case l10n::RuleKind::Pattern: {
            const QRegularExpressionMatch match = pattern.match(text);
            if (!match.hasMatch())
                return std::nullopt;
            return result->fill(match);
        }
        case l10n::RuleKind::Prefix: {
            // For example, lead "A " with leadResult "B " turns "A x" into "B x". After that, each
            // then-pair replaces only its first occurrence in the translated text, in table order.
            QString out = joined(leadResult, QStringView(text).sliced(lead.size()));
            for (const auto &[from, to] : then) {
                const qsizetype at = out.indexOf(from);
                if (at >= 0)
                    out.replace(at, from.size(), to);
            }
            return out;
        }
        case l10n::RuleKind::Enclosed:
            // The lead-in and the tail must not overlap: "Добавляю в индекс…"
            // names no path at all.
            if (!text.endsWith(tail) || text.size() < lead.size() + tail.size())
                return std::nullopt;
            return joined(
                leadResult, QStringView(text).sliced(lead.size(), text.size() - lead.size() - tail.size()), tailResult);
        }
        // Reached only for a kind value outside the three handled above.
        return std::nullopt;
    }
};

struct Texts {
    // Filled as Russian, Ukrainian, English; in() casts the enum straight to an index with no
    // range check.
    std::array<QString, 3> byLanguage; // indexed by Language
    const QString &in(Language language) const { return byLanguage[size_t(language)]; }
};

struct PrefixRow {
    QString russian;
    Texts replacement;
};

class Catalogue {
public:
    static const Catalogue &instance()
    {
        // A function-local static, so the catalogue is built once on the first call and never
        // changes after that.
        static const Catalogue catalogue;
        return catalogue;
    }

    QString localize(const QString &text, Language language) const
    {
        // A known Russian text stands for its key; otherwise the text may be a key itself.
        const auto indexed = m_index.constFind(text);
        // A Russian text found in m_index is replaced by its key, and that key's row gives the
        // requested language. A text missing from the index is tried as a key itself.
        const auto row = m_byKey.constFind(indexed != m_index.constEnd() ? *indexed : text);
        if (row != m_byKey.constEnd())
            return row->in(language);

        for (const auto &[key, texts] : m_prefixKeys) {
            // A prefix key counts only when a colon or line break follows it, so a longer word
            // that merely begins with the key is left alone; the rest of the text is kept
            // verbatim.
            if (text.size() > key.size() && text.startsWith(key)) {
                const QChar next = text.at(key.size());
                if (next == u':' || next == u'\n' || next == u'\r')
                    return joined(texts.in(language), QStringView(text).sliced(key.size()));
            }
        }

        // Russian stops here: the remaining steps only turn Russian text into the other two
        // languages.
        if (language == Language::Russian)
            return text;

        // The first matching row wins, so table order decides between overlapping prefixes.
        for (const PrefixRow &row : m_prefixReplacements) {
            if (text.startsWith(row.russian))
                return joined(row.replacement.in(language), QStringView(text).sliced(row.russian.size()));
        }

        // Rules run in table order, and the first one that returns a value wins.
        for (const CompiledRule &rule : language == Language::Ukrainian ? m_ukrainianRules : m_englishRules) {
            if (std::optional<QString> translated = rule.apply(text))
                return *std::move(translated);
        }
        return text;
    }

    QString sourceText(const QString &key) const
    {
        const auto row = m_byKey.constFind(key);
        // An unknown key is returned as it is.
        return row != m_byKey.constEnd() ? row->in(Language::Russian) : key;
    }

private:
    // Order matters here. unindexed must be complete before entries are indexed, and m_byKey must
    // be filled before the prefix keys look up their texts. When two entries share a Russian text,
    // QHash::insert keeps the later key.
    Catalogue()
    {
        // Keys named only directly, and keys whose index entry is an older
        // wording, get no entry for their current Russian text.
        QSet<QString> unindexed;
        for (std::u16string_view key : l10n::keysWithoutIndexEntry())
            unindexed.insert(toQString(key));
        for (const l10n::OlderWording &older : l10n::olderWordings()) {
            unindexed.insert(toQString(older.key));
            m_index.insert(toQString(older.russian), toQString(older.key));
        }
        for (const l10n::Entry &entry : l10n::entries()) {
            const QString key = toQString(entry.key);
            const Texts texts {{toQString(entry.russian), toQString(entry.ukrainian), toQString(entry.english)}};
            m_byKey.insert(key, texts);
            if (!unindexed.contains(key))
                m_index.insert(texts.in(Language::Russian), key);
        }
        for (std::u16string_view key : l10n::prefixKeys())
            m_prefixKeys.append({toQString(key), m_byKey.value(toQString(key))});
        for (const l10n::PrefixReplacement &row : l10n::prefixReplacements()) {
            m_prefixReplacements.append({toQString(row.russian),
                Texts {{toQString(row.russian), toQString(row.ukrainian), toQString(row.english)}}});
        }
        for (const l10n::Rule &rule : l10n::ukrainianRules())
            m_ukrainianRules.append(CompiledRule(rule));
        for (const l10n::Rule &rule : l10n::englishRules())
            m_englishRules.append(CompiledRule(rule));
    }

    QHash<QString, Texts> m_byKey;
    QHash<QString, QString> m_index; // Russian text → key
    QList<std::pair<QString, Texts>> m_prefixKeys;
    QList<PrefixRow> m_prefixReplacements;
    QList<CompiledRule> m_ukrainianRules;
    QList<CompiledRule> m_englishRules;
};

} // namespace

QString languageCode(Language language)
{
    switch (language) {
    case Language::Ukrainian:
        return QStringLiteral("uk");
    case Language::English:
        return QStringLiteral("en");
    case Language::Russian:
        break;
    }
    // Russian, and any value outside the enum, maps to "ru".
    return QStringLiteral("ru");
}

Language languageOf(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::English:
        return Language::English;
    case QLocale::Ukrainian:
        return Language::Ukrainian;
    default:
        // Every locale other than English or Ukrainian, not only Russian, falls back to Russian.
        return Language::Russian;
    }
}

QString AppLanguage::localize(
    const QString &text, std::optional<bool> englishOverride, std::optional<bool> ukrainianOverride)
{
    // Each override replaces only its own flag. For example, englishOverride = true while the
    // Ukrainian flag is set still yields Ukrainian.
    return localize(
        text, fromFlags(englishOverride.value_or(englishFlag()), ukrainianOverride.value_or(ukrainianFlag())));
}

QString AppLanguage::localize(const QString &text, Language language)
{
    return Catalogue::instance().localize(text, language);
}

QString AppLanguage::localize(const QString &text, const QLocale &locale)
{
    return localize(text, languageOf(locale));
}

void AppLanguage::setProcessFlags(bool english, bool ukrainian)
{
    g_english.store(english, std::memory_order_relaxed);
    g_ukrainian.store(ukrainian, std::memory_order_relaxed);
}

bool AppLanguage::englishFlag()
{
    return g_english.load(std::memory_order_relaxed);
}

bool AppLanguage::ukrainianFlag()
{
    return g_ukrainian.load(std::memory_order_relaxed);
}

Language AppLanguage::fromFlags(bool english, bool ukrainian)
{
    // Ukrainian takes precedence when both flags are set.
    if (ukrainian)
        return Language::Ukrainian;
    return english ? Language::English : Language::Russian;
}

QString setupText(Language language, const QString &russian, const QString &ukrainian, const QString &english)
{
    switch (language) {
    case Language::Ukrainian:
        return ukrainian;
    case Language::English:
        return english;
    case Language::Russian:
        break;
    }
    return russian;
}

QString setupText(const QLocale &locale, const QString &russian, const QString &ukrainian, const QString &english)
{
    return setupText(languageOf(locale), russian, ukrainian, english);
}

QString sourceText(const QString &key)
{
    return Catalogue::instance().sourceText(key);
}

} // namespace corvane
