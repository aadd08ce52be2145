#pragma once

// Everything the user has done to one conflicted file in the resolver: the
// result being edited, the version chosen, the loaded conflict and the last
// failure. The modal resolver keeps its own; the tiling workspace keeps one
// per window so that unsaved work outlives the view.

#include "core/conflicts/conflict_resolution.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextDocument>

#include <optional>

class QTextDocument;

namespace corvane {

// How the result text sits in the editor's document. A text document keeps
// no carriage return (it turns "\r\n" and a lone "\r" into paragraph
// breaks, and U+2029 too), so a file with Windows line ends is shown without
// them and gets them back on every line when read, and a file with mixed
// line ends shows each "\r" as "␍". A text the document cannot give back
// byte for byte is not put into it.
class EditorTextForm {
public:
    enum class LineEnds { Unix, Windows, Marked };

    EditorTextForm() = default;
    // The form `text` is shown in, or nothing when the editor cannot hold it.
    static std::optional<EditorTextForm> of(QStringView text);

    LineEnds lineEnds() const { return m_lineEnds; }
    QString toShown(const QString &text) const;
    QString fromShown(const QString &shown) const;

private:
    explicit EditorTextForm(LineEnds lineEnds)
        : m_lineEnds(lineEnds)
    {
    }
    LineEnds m_lineEnds = LineEnds::Unix;
};

class ConflictDraft : public QObject {
    Q_OBJECT

public:
    explicit ConflictDraft(QObject *parent = nullptr);
    ~ConflictDraft() override;

    // The result text. Nothing once disposed.
    QTextDocument *editor() const { return m_editor; }
    // The editor's text as the file holds it.
    QString editorText() const;
    // The editor's text as shown (no "\r"), for finding conflict blocks.
    QString shownText() const;
    const EditorTextForm &editorForm() const { return m_form; }
    // Replaces the whole text without counting as an edit. False (and an
    // empty editor) when the editor cannot hold `text` byte for byte.
    bool setEditorText(const QString &text);
    // Whether the editor holds the text last given (see setEditorText).
    bool editorHoldsText() const { return m_holdsText; }
    // Counts up whenever the editor's text changes.
    quint64 editorRevision() const { return m_editorRevision; }
    // What the resolver needs to know about the editor's text, worked out
    // once per revision of it.
    struct TextFacts {
        bool markers = false; // a conflict marker line is left
        // The first conflict block, in shown offsets with shown sides.
        std::optional<conflicts::ConflictBlock> block;
    };
    const TextFacts &textFacts() const;

    // The loaded conflict; every load gives a new `fileGeneration`.
    const std::optional<conflicts::ConflictFile> &file() const { return m_file; }
    void setFile(conflicts::ConflictFile file);
    quint64 fileGeneration() const { return m_fileGeneration; }

    // A whole version chosen by the user, saved instead of the editor text.
    std::optional<QByteArray> chosenBytes;
    // The chosen version's file mode; absent after editing.
    std::optional<QString> mode;
    // The last failure code of loading or saving.
    std::optional<QString> error;
    bool busy = false; // loading or saving is under way
    bool dirty = false; // the result differs from what was loaded or saved
    bool deleteFile = false; // the result is "delete the file"
    bool resolved = false; // a save succeeded

    bool isDisposed() const { return m_disposed; }
    // Tells the views about a change, unless disposed.
    void publish();
    // Marks the draft disposed and releases the editor. Work still running
    // for it then stops without touching anything.
    void dispose();

Q_SIGNALS:
    void changed();
    // The editor is about to go; views let go of it.
    void disposing();

private:
    void editorChanged();

    QPointer<QTextDocument> m_editor;
    EditorTextForm m_form;
    bool m_holdsText = true;
    bool m_settingText = false;
    quint64 m_editorRevision = 0;
    mutable std::optional<quint64> m_factsRevision;
    mutable TextFacts m_facts;
    std::optional<conflicts::ConflictFile> m_file;
    quint64 m_fileGeneration = 0;
    bool m_disposed = false;
};

} // namespace corvane
