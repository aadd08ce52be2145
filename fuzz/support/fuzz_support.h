#pragma once

// Small helpers shared by the fuzz targets.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

// An invariant the code under test promises; a violation is a finding, so
// it aborts with the condition named (libFuzzer then saves the input).
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "invariant violated: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                  \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace corvane::fuzz {

// Captured git output reaches the parsers as decoded UTF-8 text.
inline QString text(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Two inputs from one: the text before the first NUL and the text after it.
inline std::pair<QString, QString> splitAtNul(const QString &input)
{
    const qsizetype at = input.indexOf(QChar(0));
    if (at < 0)
        return {input, QString()};
    return {input.left(at), input.mid(at + 1)};
}

inline bool hasNul(QStringView value)
{
    return value.contains(QChar(0));
}

inline bool hasLineBreak(QStringView value)
{
    return value.contains(QLatin1Char('\n'));
}

inline bool isTrimmed(QStringView value)
{
    return value.trimmed().size() == value.size();
}

} // namespace corvane::fuzz
