/*
 * Loads the legal texts compiled into the resources and checks them against the revision this
 * build expects. load reads the resource and hands the bytes to parse. parse refuses anything but
 * a JSON object whose "revision" string equals the expected one and whose "documents" object maps
 * each id to an object of language-to-string texts. Every failure throws LegalDocumentsError; no
 * partial set is ever returned. canonicalDocumentsJson reuses the same JSON check to produce the
 * compact bytes the revision is computed from, and text looks up one translation.
 */
#include "core/app/legal_documents.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace corvane {

namespace {

nlohmann::json parseJson(const QByteArray &bytes)
{
    // With exceptions off, malformed input yields a discarded value, which is not an object, so
    // every syntax error ends in the one error below.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object())
        throw LegalDocumentsError("The legal documents file is not a JSON object");
    return json;
}

} // namespace

LegalDocuments LegalDocuments::load()
{
    QFile file(QString::fromLatin1(resourcePath));
    if (!file.open(QIODevice::ReadOnly))
        throw LegalDocumentsError("The legal documents are missing from this build");
    // parse runs with its default, currentRevision, so an asset of any other revision is refused.
    return parse(file.readAll());
}

LegalDocuments LegalDocuments::parse(const QByteArray &bytes, const QString &expectedRevision)
{
    const nlohmann::json json = parseJson(bytes);
    const auto revision = json.find("revision");
    // A missing revision, a non-string one and a different one all throw the same error, and the
    // comparison is exact.
    if (revision == json.end() || !revision->is_string()
        || QString::fromStdString(revision->get_ref<const std::string &>()) != expectedRevision)
        throw LegalDocumentsError("The legal documents belong to another build");
    const auto documents = json.find("documents");
    if (documents == json.end() || !documents->is_object())
        throw LegalDocumentsError("The legal documents file has no documents");

    LegalDocuments result;
    result.revision = expectedRevision;
    // A single translation set that is not an object, or a single text that is not a string,
    // rejects the whole file.
    for (const auto &[id, languages] : documents->items()) {
        if (!languages.is_object())
            throw LegalDocumentsError("A legal document is not a set of translations");
        QMap<QString, QString> texts;
        for (const auto &[language, text] : languages.items()) {
            if (!text.is_string())
                throw LegalDocumentsError("A legal document text is not a string");
            texts.insert(QString::fromStdString(language), QString::fromStdString(text.get<std::string>()));
        }
        result.documents.insert(QString::fromStdString(id), texts);
    }
    return result;
}

QByteArray LegalDocuments::canonicalDocumentsJson(const QByteArray &assetBytes)
{
    // nlohmann::json keeps object keys sorted, so its compact form does not
    // depend on how the asset happens to be formatted.
    const nlohmann::json json = parseJson(assetBytes);
    const auto documents = json.find("documents");
    // Unlike parse, this checks neither the revision nor the type of "documents"; dump writes
    // whatever value the key holds.
    if (documents == json.end())
        throw LegalDocumentsError("The legal documents file has no documents");
    return QByteArray::fromStdString(documents->dump());
}

QString LegalDocuments::text(const QString &documentId, const QString &languageCode) const
{
    // QMap::value gives an empty inner map for an unknown id and then an empty string for an
    // unknown language, so a lookup never throws.
    return documents.value(documentId).value(languageCode);
}

} // namespace corvane
