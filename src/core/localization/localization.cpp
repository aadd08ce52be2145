/*
 * Turns translation keys and Russian source texts into Russian, Ukrainian or English, using the
 * tables from localization_tables. One Catalogue, built on first use, compiles those tables into
 * hash look-ups and CompiledRules, and both AppLanguage::localize and sourceText go through it.
 * Catalogue::localize tries each step in turn: an exact key or indexed Russian text, then a key
 * followed by details, then (outside Russian only) fixed lead-ins, then the language's rules. The
 * first step that matches gives the result. Rule results are Templates that put in captured groups
 * and choose plural words through pluralForm. The process language is held in two relaxed atomic
 * flags.
 */
#include "core/localization/localization.h"

#include "core/localization/localization_tables.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>

namespace corvane {
namespace {

// Read and written only with relaxed order. Another thread sees a change eventually, but the flags
// order no other memory.
std::atomic<bool> g_english {false};
std::atomic<bool> g_ukrainian {false};

// char16_t and QChar are both 16-bit UTF-16 units, so the table literals are reinterpreted as they
// are. The QString constructor copies them.
QString toQString(std::u16string_view text)
{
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

// The count a captured group of digits stands for. Beyond the range of
// qint64 only the last two digits matter for the plural form, and the
// number is certainly not 1.
qint64 countOf(QStringView digits)
{
    bool ok = false;
    const qint64 count = digits.toLongLong(&ok);
    // Example: twenty digits ending in 21 overflow, so the count becomes 121. Its last digits give
    // One in Russian, as 21 would, and the added 100 keeps a number ending in 01 from reading as 1
    // in English.
    return ok ? count : 100 + digits.right(2).toLongLong();
}

// A rule's result with the places where captured groups go: \N puts in
// group N, \N{one|few|many} (English: \N{one|other}) the form of a word
// for group N's number. Parsed once so that a translation only concatenates.
class Template {
public:
    // Example: "\1 \1{гілка|гілки|гілок}" becomes an empty literal, group 1, the literal " ",
    // group 1 with its forms, and an empty final literal. Empty literal pieces simply add nothing
    // when filled.
    Template(const QString &text, Language language)
        : m_language(language)
    {
        QString literal;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // Only a backslash followed by 1-9 starts a placeholder, so groups go up to 9. Any
            // other backslash, and the real line breaks in a result, are copied as literal text.
            if (c == u'\\' && i + 1 < text.size() && text.at(i + 1) >= u'1' && text.at(i + 1) <= u'9') {
                m_pieces.append({literal, 0, {}});
                literal.clear();
                const int group = text.at(i + 1).unicode() - u'0';
                ++i;
                // The forms run to the first closing brace after the digit. Without an opening
                // brace right after the digit, the group goes in as captured; "\3?" in the
                // reset-confirmation results is group 3 followed by a literal "?".
                const qsizetype close = text.indexOf(u'}', i + 1);
                if (i + 1 < text.size() && text.at(i + 1) == u'{' && close > 0) {
                    m_pieces.append({QString(), group, text.sliced(i + 2, close - i - 2)});
                    i = close;
                } else {
                    m_pieces.append({QString(), group, {}});
                }
            } else {
                literal.append(c);
            }
        }
        m_pieces.append({literal, 0, {}});
    }

    QString fill(const QRegularExpressionMatch &match) const
    {
        QString out;
        for (const Piece &piece : m_pieces) {
            // Example: a capture of 5 with the forms "file|files" in English gives "files". A
            // capture of 1 gives "file".
            if (!piece.group)
                out += piece.literal;
            else if (piece.forms.isNull())
                out += match.captured(piece.group);
            else
                out += pluralWord(m_language, countOf(match.capturedView(piece.group)), piece.forms);
        }
        return out;
    }

private:
    struct Piece {
        QString literal;
        int group; // 0: the literal
        QString forms; // null: the group itself
    };
    Language m_language;
    QList<Piece> m_pieces;
};

// The text a pattern must start with, read off its leading literal part.
// Checking it first keeps an unknown text from running every expression.
QString leadingLiteral(const QString &pattern)
{
    static const QString special = QStringLiteral("\\.^$|?*+()[]{}");
    QString lead;
    // Example: "^Удалить ветку (.+)$" yields "Удалить ветку ". A pattern that starts with a group,
    // such as the file-count one, yields an empty lead, which every text starts with, so its
    // expression always runs.
    for (qsizetype i = pattern.startsWith(u'^') ? 1 : 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A backslash stops the lead too, so an escaped dot ends it. For "ab?c" the lead is "a",
        // because the b may be absent; "+" requires at least one occurrence, so the character
        // before it stays.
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

struct CompiledRule {
    l10n::RuleKind kind;
    QString lead;
    QString leadResult;
    QString tail;
    QString tailResult;
    QList<std::pair<QString, QString>> then;
    QRegularExpression pattern;
    std::optional<Template> result;

    CompiledRule(const l10n::Rule &rule, Language language)
        : kind(rule.kind)
        , tail(toQString(rule.tail))
        , tailResult(toQString(rule.tailResult))
    {
        for (const l10n::Replacement &r : rule.then)
            then.append({toQString(r.from), toQString(r.to)});
        // Pattern rules match a whole regular expression. Prefix and Enclosed rules take the plain
        // match text as their lead and the result as its replacement.
        if (kind == l10n::RuleKind::Pattern) {
            const QString source = toQString(rule.match);
            lead = leadingLiteral(source);
            // The whole text has to match: "$" alone would also accept a
            // final line break, which a message never ends with.
            pattern.setPattern(QRegularExpression::anchoredPattern(source));
            pattern.optimize();
            Q_ASSERT(pattern.isValid());
            // The template is tied to this rule's language, so its plural choice follows that
            // language's forms.
            result.emplace(toQString(rule.result), language);
        } else {
            lead = toQString(rule.match);
            leadResult = toQString(rule.result);
        }
    }

    std::optional<QString> apply(const QString &text) const
    {
        // Every kind needs the lead, so this plain comparison rejects most texts before any
        // expression runs.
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
            QString out = joined(leadResult, QStringView(text).sliced(lead.size()));
            // Each replacement is searched in the text after the new lead-in and applied, in table
            // order, to its first occurrence only. A piece that is not found is skipped, and the
            // rest of the text stays as it was.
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
            // Example: with lead "Добавляю " (9 units) and tail " в индекс…" (10 units), the
            // 18-unit text "Добавляю в индекс…" fails the length test above. In Ukrainian,
            // "Добавляю a.txt в индекс…" keeps "a.txt" and becomes "Додаю a.txt до індексу…".
            return joined(
                leadResult, QStringView(text).sliced(lead.size(), text.size() - lead.size() - tail.size()), tailResult);
        }
        return std::nullopt;
    }
};

struct Texts {
    // The order Russian, Ukrainian, English matches the enum values 0, 1 and 2, and also the order
    // of the three texts in every table entry.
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
        // The tables are compiled on the first call. C++ initialises a function-local static once,
        // even if several threads make that first call at the same time.
        static const Catalogue catalogue;
        return catalogue;
    }

    QString localize(const QString &text, Language language) const
    {
        // A known Russian text stands for its key; otherwise the text may be a key itself.
        const auto indexed = m_index.constFind(text);
        // Example: the older wording "Рабочая копия чистая" maps to workingTreeIsClean, so it
        // shows "Working tree is clean" in English and "Нет изменений в рабочем дереве" in
        // Russian.
        const auto row = m_byKey.constFind(indexed != m_index.constEnd() ? *indexed : text);
        if (row != m_byKey.constEnd())
            return row->in(language);

        // A key counts only when ':' or a line break follows it at once, so a key that is merely
        // the start of a longer word does not match. The details after the key are kept verbatim,
        // and Russian passes this step too.
        for (const auto &[key, texts] : m_prefixKeys) {
            if (text.size() > key.size() && text.startsWith(key)) {
                const QChar next = text.at(key.size());
                if (next == u':' || next == u'\n' || next == u'\r')
                    return joined(texts.in(language), QStringView(text).sliced(key.size()));
            }
        }

        // Russian texts that are neither keys nor prefixed keys are already in the source
        // language.
        if (language == Language::Russian)
            return text;

        // These lead-ins are tried before any rule, in table order, and the first that starts the
        // text wins. The rest of the text is kept untranslated.
        for (const PrefixRow &row : m_prefixReplacements) {
            if (text.startsWith(row.russian))
                return joined(row.replacement.in(language), QStringView(text).sliced(row.russian.size()));
        }

        // The first rule that returns a value wins, so a narrower rule has to come before a
        // broader one that would also accept the text.
        for (const CompiledRule &rule : language == Language::Ukrainian ? m_ukrainianRules : m_englishRules) {
            if (std::optional<QString> translated = rule.apply(text))
                return *std::move(translated);
        }
        return text;
    }

    QString sourceText(const QString &key) const
    {
        const auto row = m_byKey.constFind(key);
        return row != m_byKey.constEnd() ? row->in(Language::Russian) : key;
    }

private:
    Catalogue()
    {
        // Keys named only directly, and keys whose index entry is an older
        // wording, get no entry for their current Russian text.
        QSet<QString> unindexed;
        for (std::u16string_view key : l10n::keysWithoutIndexEntry())
            unindexed.insert(toQString(key));
        for (const l10n::OlderWording &older : l10n::olderWordings()) {
            unindexed.insert(toQString(older.key));
            // Older wordings are inserted first. Their keys are also put in unindexed, so the
            // entry loop below never overwrites them with the current Russian text.
            m_index.insert(toQString(older.russian), toQString(older.key));
        }
        for (const l10n::Entry &entry : l10n::entries()) {
            const QString key = toQString(entry.key);
            const Texts texts {{toQString(entry.russian), toQString(entry.ukrainian), toQString(entry.english)}};
            m_byKey.insert(key, texts);
            if (!unindexed.contains(key))
                m_index.insert(texts.in(Language::Russian), key);
        }
        // This runs after every entry is in m_byKey, because each prefix key's texts are copied
        // from there.
        for (std::u16string_view key : l10n::prefixKeys())
            m_prefixKeys.append({toQString(key), m_byKey.value(toQString(key))});
        for (const l10n::PrefixReplacement &row : l10n::prefixReplacements()) {
            m_prefixReplacements.append({toQString(row.russian),
                Texts {{toQString(row.russian), toQString(row.ukrainian), toQString(row.english)}}});
        }
        for (const l10n::Rule &rule : l10n::ukrainianRules())
            m_ukrainianRules.append(CompiledRule(rule, Language::Ukrainian));
        for (const l10n::Rule &rule : l10n::englishRules())
            m_englishRules.append(CompiledRule(rule, Language::English));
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
    // Returned for Russian and for any value outside the enum.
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
        return Language::Russian;
    }
}

QString AppLanguage::localize(
    const QString &text, std::optional<bool> englishOverride, std::optional<bool> ukrainianOverride)
{
    // Each absent override falls back to its own flag. Overriding only English therefore still
    // honours the process Ukrainian flag, which then wins in fromFlags.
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
    if (ukrainian)
        return Language::Ukrainian;
    return english ? Language::English : Language::Russian;
}

QString sourceText(const QString &key)
{
    return Catalogue::instance().sourceText(key);
}

PluralForm pluralForm(Language language, qint64 count)
{
    // The magnitude is taken by unsigned negation, which also works for the smallest qint64, where
    // -count would overflow. So -3 gives the same form as 3.
    const quint64 n = count < 0 ? 0 - quint64(count) : quint64(count);
    if (language == Language::English)
        return n == 1 ? PluralForm::One : PluralForm::Many;
    // Example: 112 has last digit 2 but last two 12, so it gets Many. 22 gets Few, and 111 gets
    // Many.
    const quint64 lastTwo = n % 100;
    const quint64 last = n % 10;
    if (last == 1 && lastTwo != 11)
        return PluralForm::One;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return PluralForm::Few;
    return PluralForm::Many;
}

QString pluralWord(Language language, qint64 count, QStringView forms)
{
    // English forms hold two words, so Many clamps to index 1. A forms string without '|' always
    // yields its single word.
    const QList<QStringView> words = forms.split(u'|');
    qsizetype index = 0;
    switch (pluralForm(language, count)) {
    case PluralForm::One:
        index = 0;
        break;
    case PluralForm::Few:
        index = 1;
        break;
    case PluralForm::Many:
        index = 2;
        break;
    }
    // English has no "few": its second form is the one for every other count.
    return words.at(std::min(index, words.size() - 1)).toString();
}

QString countText(Language language, qint64 count, QStringView forms)
{
    return QString::number(count) + u' ' + pluralWord(language, count, forms);
}

} // namespace corvane
