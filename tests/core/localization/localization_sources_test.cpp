// Reads the sources under src/ the way a translator's tool would: every
// translation key the code names and every Russian text it writes must be in
// the tables, so that no text reaches a Ukrainian or English reader in
// Russian or as a bare key.

#include "core/localization/localization.h"
#include "core/localization/localization_tables.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace corvane {
namespace {

QString fromView(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// --- reading C++ -------------------------------------------------------------

struct Literal {
    QString text; // as the compiler sees it: escapes decoded, neighbours joined
    qsizetype begin;
    qsizetype end;
};

struct Source {
    QString code; // comments and literals blanked, everything else where it was
    QList<Literal> literals;
};

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Whether the characters before `at` are a literal's encoding prefix (u8, u,
// U, L, each optionally followed by R) rather than the end of a name.
qsizetype prefixStart(const QString &code, qsizetype at)
{
    for (const QStringView prefix : {u"u8R", u"uR", u"UR", u"LR", u"R", u"u8", u"u", u"U", u"L"}) {
        const qsizetype start = at - prefix.size();
        if (start >= 0 && QStringView(code).sliced(start, prefix.size()) == prefix
            && (start == 0 || !isIdentifierChar(code.at(start - 1))))
            return start;
    }
    return at;
}

// Decodes one escape sequence starting at the backslash `at`; returns where
// the next character starts.
qsizetype decodeEscape(const QString &code, qsizetype at, QString &out)
{
    const QChar kind = at + 1 < code.size() ? code.at(at + 1) : QChar();
    const auto digitsWhile = [&](qsizetype from, qsizetype most, auto accepts) {
        qsizetype end = from;
        while (end < code.size() && end - from < most && accepts(code.at(end)))
            ++end;
        return end;
    };
    const auto isHex = [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); };
    switch (kind.unicode()) {
    case 'n':
        out += u'\n';
        return at + 2;
    case 't':
        out += u'\t';
        return at + 2;
    case 'r':
        out += u'\r';
        return at + 2;
    case 'x': {
        // A hex escape takes every hex digit after it.
        const qsizetype end = digitsWhile(at + 2, code.size(), isHex);
        out += QChar(char16_t(QStringView(code).sliced(at + 2, end - at - 2).toUInt(nullptr, 16)));
        return end;
    }
    case 'u':
    case 'U': {
        const qsizetype end = digitsWhile(at + 2, kind == u'u' ? 4 : 8, isHex);
        const char32_t point = char32_t(QStringView(code).sliced(at + 2, end - at - 2).toUInt(nullptr, 16));
        out += QString::fromUcs4(&point, 1);
        return end;
    }
    default:
        if (kind >= u'0' && kind <= u'7') {
            const qsizetype end = digitsWhile(at + 1, 3, [](QChar c) { return c >= u'0' && c <= u'7'; });
            out += QChar(char16_t(QStringView(code).sliced(at + 1, end - at - 1).toUInt(nullptr, 8)));
            return end;
        }
        out += kind;
        return at + 2;
    }
}

Source readSource(const QString &text)
{
    Source source {text, {}};
    QString &code = source.code;
    const auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (code.at(i) != u'\n')
                code[i] = u' ';
        }
    };
    qsizetype i = 0;
    while (i < code.size()) {
        const QChar c = code.at(i);
        const QChar next = i + 1 < code.size() ? code.at(i + 1) : QChar();
        if (c == u'/' && next == u'/') {
            qsizetype end = code.indexOf(u'\n', i);
            end = end < 0 ? code.size() : end;
            blank(i, end);
            i = end;
        } else if (c == u'/' && next == u'*') {
            qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? code.size() : end + 2;
            blank(i, end);
            i = end;
        } else if (c == u'"') {
            const qsizetype begin = prefixStart(code, i);
            QString value;
            qsizetype end;
            if (begin < i && code.at(i - 1) == u'R') {
                const qsizetype open = code.indexOf(u'(', i);
                const QString close = QLatin1Char(')') + code.sliced(i + 1, open - i - 1) + QLatin1Char('"');
                const qsizetype closing = code.indexOf(close, open);
                value = code.sliced(open + 1, closing - open - 1);
                end = closing + close.size();
            } else {
                qsizetype j = i + 1;
                while (j < code.size() && code.at(j) != u'"') {
                    if (code.at(j) == u'\\')
                        j = decodeEscape(code, j, value);
                    else
                        value += code.at(j++);
                }
                end = j + 1;
            }
            blank(begin, end);
            // "a" "b" is one literal to the compiler.
            if (!source.literals.isEmpty()
                && QStringView(code)
                       .sliced(source.literals.last().end, begin - source.literals.last().end)
                       .trimmed()
                       .isEmpty()) {
                source.literals.last().text += value;
                source.literals.last().end = end;
            } else {
                source.literals.append({value, begin, end});
            }
            i = end;
        } else if (c == u'\'' && (i == 0 || !isIdentifierChar(code.at(i - 1)) || prefixStart(code, i) < i)) {
            // A character literal; after a digit the quote separates digits.
            qsizetype j = i + 1;
            while (j < code.size() && code.at(j) != u'\'')
                j += code.at(j) == u'\\' ? 2 : 1;
            blank(i, j + 1);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return source;
}

// The literals inside the parentheses that open at `open`.
QList<Literal> literalsWithin(const Source &source, qsizetype open, qsizetype stop)
{
    QList<Literal> inside;
    for (const Literal &literal : source.literals) {
        if (literal.begin > open && literal.end <= stop)
            inside.append(literal);
    }
    return inside;
}

qsizetype closingParenthesis(const Source &source, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < source.code.size(); ++i) {
        const QChar c = source.code.at(i);
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return i;
    }
    return source.code.size();
}

// --- what the tables know ----------------------------------------------------

QString unescapedPattern(const QString &pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) == u'\\' && i + 1 < pattern.size()) {
            ++i;
            out += pattern.at(i) == u'n' ? QChar(u'\n') : pattern.at(i);
        } else {
            out += pattern.at(i);
        }
    }
    return out;
}

// The Russian side of a language's rules: the texts a message built at run
// time may be glued from.
QStringList ruleTexts(std::span<const l10n::Rule> rules)
{
    QStringList texts;
    for (const l10n::Rule &rule : rules) {
        const QString match = fromView(rule.match);
        texts.append(rule.kind == l10n::RuleKind::Pattern ? unescapedPattern(match) : match);
        texts.append(fromView(rule.tail));
        for (const l10n::Replacement &then : rule.then)
            texts.append(fromView(then.from));
    }
    texts.removeAll(QString());
    return texts;
}

class Tables {
public:
    Tables()
    {
        for (const l10n::Entry &entry : l10n::entries())
            m_keys.insert(fromView(entry.key));
        m_ukrainianPieces = ruleTexts(l10n::ukrainianRules());
        m_englishPieces = ruleTexts(l10n::englishRules());
        for (const l10n::PrefixReplacement &row : l10n::prefixReplacements())
            m_replacedLeads.append(fromView(row.russian));
    }

    bool hasKey(const QString &key) const { return m_keys.contains(key); }

    // A Russian text the code writes: a whole text shown translated, or
    // pieces (between placeholders and the "|" of plural forms) of a message
    // that rules for both other languages, or a replaced lead-in, recognise.
    bool knowsRussian(const QString &text) const
    {
        if (AppLanguage::localize(text, Language::Ukrainian) != text
            || AppLanguage::localize(text, Language::English) != text)
            return true;
        static const QRegularExpression separators(QStringLiteral("%\\d|\\|"));
        for (const QString &piece : text.split(separators, Qt::SkipEmptyParts)) {
            if (!hasCyrillic(piece))
                continue;
            const auto within = [&piece](const QStringList &texts) {
                return std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.contains(piece); });
            };
            if (!within(m_replacedLeads) && !(within(m_ukrainianPieces) && within(m_englishPieces)))
                return false;
        }
        return true;
    }

    static bool hasCyrillic(const QString &text)
    {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'\u0400' && c <= u'\u04FF'; });
    }

private:
    QSet<QString> m_keys;
    QStringList m_ukrainianPieces;
    QStringList m_englishPieces;
    QStringList m_replacedLeads;
};

// --- the check ---------------------------------------------------------------

struct Finding {
    qsizetype line;
    QString what; // "key x" or "text x"
};

// Calls whose text arguments are translation keys or Russian source texts,
// and the fields of a question that the flows fill with them.
const QRegularExpression kTextCall(QStringLiteral(
    "(?<![\\w])(?:uiText|localize|sourceText|sayKey|setStatus|runAction|operationFailure|showNotice|reportToolError|"
    "CreationRefused|GitError)\\s*\\("));
const QRegularExpression kTextField(QStringLiteral("\\.(?:title|message|keep|confirm)\\s*=[^=]"));
const QRegularExpression kKeyShape(QStringLiteral("^[a-z][A-Za-z0-9]*$"));

QList<Finding> untranslated(const QString &text, const Tables &tables)
{
    const Source source = readSource(text);
    QList<Finding> findings;
    const auto lineOf = [&](qsizetype offset) { return text.first(offset).count(u'\n') + 1; };

    QSet<qsizetype> seenKeys;
    const auto checkKeys = [&](const QList<Literal> &literals) {
        for (const Literal &literal : literals) {
            if (kKeyShape.match(literal.text).hasMatch() && !tables.hasKey(literal.text)
                && !seenKeys.contains(literal.begin)) {
                seenKeys.insert(literal.begin);
                findings.append({lineOf(literal.begin), QStringLiteral("key ") + literal.text});
            }
        }
    };
    for (const QRegularExpressionMatch &call : kTextCall.globalMatch(source.code)) {
        const qsizetype open = call.capturedEnd() - 1;
        checkKeys(literalsWithin(source, open, closingParenthesis(source, open)));
    }
    for (const QRegularExpressionMatch &field : kTextField.globalMatch(source.code)) {
        const qsizetype stop = source.code.indexOf(u';', field.capturedEnd());
        checkKeys(literalsWithin(source, field.capturedEnd() - 1, stop < 0 ? source.code.size() : stop));
    }
    for (const Literal &literal : source.literals) {
        if (Tables::hasCyrillic(literal.text) && !tables.knowsRussian(literal.text))
            findings.append({lineOf(literal.begin), QStringLiteral("text ") + literal.text});
    }
    return findings;
}

// --- tests ---------------------------------------------------------------------

TEST(LocalizationSources, TheCheckFindsUnknownKeysAndRussianTextsAndNothingElse)
{
    struct Case {
        const char *source;
        QStringList expected;
    };
    const Case cases[] = {
        {"label->setText(uiText(QStringLiteral(\"someNewKey\")));", {QString::fromUtf8("key someNewKey")}},
        {"label->setText(QStringLiteral(\"Новая надпись\"));", {QString::fromUtf8("text Новая надпись")}},
        {"label->setText(uiText(QStringLiteral(\"Новая \"\n  \"надпись\")));",
            {QString::fromUtf8("text Новая надпись")}},
        {"button->setText(uiText(busy ? QStringLiteral(\"operationRunning\") : QStringLiteral(\"notAKey\")));",
            {QString::fromUtf8("key notAKey")}},
        {"question.title = QStringLiteral(\"noSuchTitle\");\nquestion.keep = QStringLiteral(\"cancel\");",
            {QString::fromUtf8("key noSuchTitle")}},
        {"co_await runAction(QStringLiteral(\"creatingCommit\"), operation, QStringLiteral(\"commitMade\"));",
            {QString::fromUtf8("key commitMade")}},
        {"setText(AppLanguage::localize(QStringLiteral(\"cancel\"), language).arg(QStringLiteral(\"x\")));", {}},
        // Known texts: a key, an indexed Russian text, a message the rules
        // build, its plural forms and a placeholder text.
        {"uiText(QStringLiteral(\"cancel\")) + uiText(QStringLiteral(\"Отмена\"));", {}},
        {"runAction(QStringLiteral(\"Создаю тег \") + name + QStringLiteral(\"…\"), op);", {}},
        {"countText(language, n, u\"ветка|ветки|веток\") + QStringLiteral(\"В индексе: %1 из %2\");", {}},
        // Not texts: comments, object names, and characters that only look
        // like the start of a literal.
        {"// uiText(QStringLiteral(\"commentedKey\")) \"Комментарий\"\n/* \"Ещё\" */ setObjectName(\"someName\");", {}},
        {"const int n = 1'000'000; const QChar q = u'\"'; const char c = '\\'';\n"
         "uiText(QStringLiteral(\"stillFound\"));",
            {QString::fromUtf8("key stillFound")}},
        {"QStringLiteral(R\"(^\\s*\"x\"$)\"); uiText(QStringLiteral(\"afterRaw\"));",
            {QString::fromUtf8("key afterRaw")}},
    };
    const Tables tables;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        QStringList found;
        for (const Finding &finding : untranslated(QString::fromUtf8(c.source), tables))
            found.append(finding.what);
        EXPECT_EQ(found, c.expected);
    }
}

TEST(LocalizationSources, EveryTextTheCodeNamesIsInTheTables)
{
    const QString root = QStringLiteral(CORVANE_SOURCE_DIR "/src");
    ASSERT_TRUE(QDir(root).exists()) << root.toStdString();
    const Tables tables;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The tables themselves are the Russian texts' home.
        if (path.endsWith(QLatin1String("/core/localization/localization_tables.cpp")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const Finding &finding : untranslated(QString::fromUtf8(file.readAll()), tables)) {
            ADD_FAILURE() << path.mid(root.size() + 1).toStdString() << ":" << finding.line << ": "
                          << finding.what.toStdString() << " is not in the translation tables";
        }
    }
}

} // namespace
} // namespace corvane
