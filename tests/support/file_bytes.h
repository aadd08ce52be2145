#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace corvane::test {

// The whole file at `path`; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace corvane::test
