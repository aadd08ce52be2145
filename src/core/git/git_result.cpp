#include "core/git/git_result.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace corvane {

QString GitResult::message() const
{
    QString text = stdErr.trimmed();
    if (text.isEmpty())
        text = stdOut.trimmed();
    return redactCredentials(text);
}

GitResult GitResult::refusal(const QString &text, int code)
{
    GitResult result;
    result.stdErr = text;
    result.exitCode = code;
    return result;
}

GitError::GitError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

std::optional<QString> decodeUtf8Strictly(const QByteArray &bytes)
{
    QStringDecoder decoder(
        QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString redactCredentials(const QString &text)
{
    // Up to the last "@" before the host: a password may itself contain an
    // unencoded "@", and stopping at the first one would show the rest.
    static const QRegularExpression pattern(
        QStringLiteral(R"((https?://|(?:git\+)?ssh://)[^\s/]+@)"), QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(QLatin1Char('@')))
        return text;
    QString copy = text;
    return copy.replace(pattern, QStringLiteral("\\1***@"));
}

} // namespace corvane
