#pragma once

// Readable test failure output for Qt strings and byte arrays; without these
// gtest prints them element by element as raw objects. Found through ADL.

#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Long arrays (file contents of a mebibyte) are cut to their start.
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    constexpr qsizetype kShown = 80;
    static const char hex[] = "0123456789abcdef";
    *os << bytes.size() << " bytes \"";
    for (const char c : bytes.left(kShown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n')
            *os << "\\n";
        else if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '"')
            *os << c;
        else
            *os << "\\x" << hex[byte >> 4] << hex[byte & 0xf];
    }
    *os << (bytes.size() > kShown ? "\"..." : "\"");
}
