#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <stdexcept>

namespace corvane {

// Raised when the documents asset is missing, unreadable or belongs to
// another build.
class LegalDocumentsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The usage rules, terms of use and privacy policy shipped with this build,
// in every language.
struct LegalDocuments {
    // The revision of the documents this build ships: the SHA-256 (lower-case
    // hexadecimal) of the "documents" object written as compact UTF-8 JSON
    // with its keys sorted (canonicalDocumentsJson). It changes with every
    // edit of a text, so users are asked again; the asset's "revision" must
    // carry the same value. Accepting one revision does not accept another.
    static constexpr const char *currentRevision = "09667e032e316b84ec981f4a9f0b35f6e2c288bae57d62300b32a70ab4e73f52";
    static constexpr const char *resourcePath = ":/assets/legal/documents.json";

    QString revision;
    QMap<QString, QMap<QString, QString>> documents; // document id -> language code -> text

    // The compiled-in asset. Throws LegalDocumentsError.
    static LegalDocuments load();
    // Throws LegalDocumentsError unless `bytes` is a documents file of
    // `expectedRevision` whose documents are all texts.
    static LegalDocuments parse(
        const QByteArray &bytes, const QString &expectedRevision = QString::fromLatin1(currentRevision));
    // The bytes the revision is computed from.
    static QByteArray canonicalDocumentsJson(const QByteArray &assetBytes);

    // The text of one document ("rules", "terms", "privacy") in one language
    // ("ru", "uk", "en"); empty when the set has no such text.
    QString text(const QString &documentId, const QString &languageCode) const;
};

} // namespace corvane
