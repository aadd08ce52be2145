#pragma once

// Readable test failure output for Qt text and bytes: without these gtest
// prints them as lists of raw code units. Found by argument-dependent lookup.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list.at(i).toStdString() << '"';
    *out << '}';
}

// Long arrays (file contents of a mebibyte) are cut to their start.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    constexpr qsizetype kShown = 80;
    static const char hex[] = "0123456789abcdef";
    *out << bytes.size() << " bytes \"";
    for (const char c : bytes.left(kShown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n')
            *out << "\\n";
        else if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '"')
            *out << c;
        else
            *out << "\\x" << hex[byte >> 4] << hex[byte & 0xf];
    }
    *out << (bytes.size() > kShown ? "\"..." : "\"");
}
