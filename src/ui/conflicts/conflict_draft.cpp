#include "ui/conflicts/conflict_draft.h"

#include <QPlainTextDocumentLayout>
#include <QTextDocument>

namespace corvane {

namespace {

// Shown in place of a carriage return the editor cannot hold.
constexpr char16_t kCarriageReturnMark = u'\u240D';
// Characters a text document turns into paragraph breaks on the way in.
constexpr char16_t kFrameStart = u'\uFDD0';
constexpr char16_t kFrameEnd = u'\uFDD1';

} // namespace

std::optional<EditorTextForm> EditorTextForm::of(QStringView text)
{
    qsizetype returns = 0;
    qsizetype windowsEnds = 0;
    qsizetype newlines = 0;
    bool marks = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == QChar::ParagraphSeparator || c == kFrameStart || c == kFrameEnd)
            return std::nullopt;
        if (c == u'\r') {
            ++returns;
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++windowsEnds;
        } else if (c == u'\n') {
            ++newlines;
        } else if (c == kCarriageReturnMark) {
            marks = true;
        }
    }
    if (returns == 0)
        return EditorTextForm(LineEnds::Unix);
    if (returns == windowsEnds && windowsEnds == newlines)
        return EditorTextForm(LineEnds::Windows);
    // The mark would be read back as a carriage return.
    if (marks)
        return std::nullopt;
    return EditorTextForm(LineEnds::Marked);
}

QString EditorTextForm::toShown(const QString &text) const
{
    switch (m_lineEnds) {
    case LineEnds::Unix:
        return text;
    case LineEnds::Windows:
        return QString(text).remove(QLatin1Char('\r'));
    case LineEnds::Marked:
        return QString(text).replace(QLatin1Char('\r'), QChar(kCarriageReturnMark));
    }
    return text;
}

QString EditorTextForm::fromShown(const QString &shown) const
{
    switch (m_lineEnds) {
    case LineEnds::Unix:
        return shown;
    case LineEnds::Windows:
        return QString(shown).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    case LineEnds::Marked:
        return QString(shown).replace(QChar(kCarriageReturnMark), QLatin1Char('\r'));
    }
    return shown;
}

ConflictDraft::ConflictDraft(QObject *parent)
    : QObject(parent)
    , m_editor(new QTextDocument(this))
{
    m_editor->setDocumentLayout(new QPlainTextDocumentLayout(m_editor));
    connect(m_editor, &QTextDocument::contentsChanged, this, &ConflictDraft::editorChanged);
}

ConflictDraft::~ConflictDraft() = default;

QString ConflictDraft::shownText() const
{
    if (!m_editor)
        return {};
    // The raw text, not toPlainText(): that one also turns no-break spaces
    // into blanks and line separators into line feeds.
    return m_editor->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString ConflictDraft::editorText() const
{
    return m_form.fromShown(shownText());
}

bool ConflictDraft::setEditorText(const QString &text)
{
    if (!m_editor)
        return false;
    const std::optional<EditorTextForm> form = EditorTextForm::of(text);
    m_holdsText = form.has_value();
    m_form = form.value_or(EditorTextForm());
    m_settingText = true;
    m_editor->setPlainText(form ? form->toShown(text) : QString());
    m_settingText = false;
    return m_holdsText;
}

void ConflictDraft::editorChanged()
{
    ++m_editorRevision;
    if (!m_settingText) {
        // Typing makes the editor text the result again.
        dirty = true;
        chosenBytes.reset();
        mode.reset();
    }
    publish();
}

const ConflictDraft::TextFacts &ConflictDraft::textFacts() const
{
    if (m_factsRevision == m_editorRevision)
        return m_facts;
    m_factsRevision = m_editorRevision;
    if (m_form.lineEnds() == EditorTextForm::LineEnds::Marked) {
        // Marker lines are told apart by the "\r" they may end with, so a
        // text shown with marks is read as the file holds it; one mark per
        // carriage return keeps the offsets the same.
        const QString text = editorText();
        m_facts = {conflicts::hasConflictMarkers(text), conflicts::firstConflictBlock(text)};
        if (m_facts.block) {
            m_facts.block->ours = m_form.toShown(m_facts.block->ours);
            m_facts.block->theirs = m_form.toShown(m_facts.block->theirs);
        }
    } else {
        // Without carriage returns the lines and markers are the same.
        const QString text = shownText();
        m_facts = {conflicts::hasConflictMarkers(text), conflicts::firstConflictBlock(text)};
    }
    return m_facts;
}

void ConflictDraft::setFile(conflicts::ConflictFile file)
{
    m_file = std::move(file);
    ++m_fileGeneration;
}

void ConflictDraft::publish()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void ConflictDraft::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    Q_EMIT disposing();
    if (m_editor)
        m_editor->deleteLater();
    m_editor = nullptr;
}

} // namespace corvane
