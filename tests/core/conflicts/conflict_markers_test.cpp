/*
 * Tests cover four areas of conflict handling. Marker lines are detected per line, and the first
 * closed conflict block is split into its ours and theirs sides, with offsets into the whole text.
 * A conflict version's bytes become text only when they are valid UTF-8 without NUL, and a file is
 * editable only when its working copy and present sides are text. Error codes map to shared or
 * distinct messages. Each case table is checked in a loop, with the input printed on failure.
 */
#include "core/conflicts/conflict_resolution.h"
#include "support/qt_printers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace corvane::conflicts;

namespace {

// The literals are UTF-8 and QString counts UTF-16 units, so offsets in the non-ASCII cases differ
// from byte counts.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// A marker line is seven or more of '<', '>' or '|' at the start of a line, optionally followed by
// a space and a label, with at most one '\r' before the line end. "=======" alone never counts.
// Six characters, a leading blank, a tab label, or "\r\r\n" are rejected.
TEST(ConflictMarkers, RecognisesMarkerLinesOnly)
{
    struct Case {
        const char *text;
        bool expected;
    };
    const Case cases[] = {
        {"", false},
        {"plain\ntext\n", false},
        {"=======\n", false},
        {"a\n=======\nb\n", false},
        {"<<<<<<<\n", true},
        {"<<<<<<< HEAD\n", true},
        {"before\n>>>>>>> theirs\r\nafter\n", true},
        {"|||||||", true},
        {"a\n||||||||| base\r", true},
        {"<<<<<<<<<<<<\n", true},
        {">>>>>>> \n", true},
        {"<<<<<<\n>>>>>>\n||||||\n", false},
        {"<<<<<<<x\n", false},
        {" <<<<<<<\n", false},
        {"x<<<<<<<\n", false},
        {"<<<<>>>>>>>\n", false},
        {"<<<<<<<\r\r\n", false},
        {"<<<<<<<\tlabel\n", false},
        {"<<<<<<<\rnot a line end\n", false},
    };
    // The rule is this pattern, applied per line.
    const QRegularExpression pattern(
        QStringLiteral("^(?:<{7,}|>{7,}|\\|{7,})(?: .*)?\\r?$"), QRegularExpression::MultilineOption);
    // Each input is checked both by hasConflictMarkers and by the pattern, so the two cannot drift
    // apart.
    for (const Case &c : cases) {
        const QString input = text(c.text);
        EXPECT_EQ(hasConflictMarkers(input), c.expected) << c.text;
        EXPECT_EQ(pattern.match(input).hasMatch(), c.expected) << "pattern disagrees: " << c.text;
    }
}

// ours and theirs leave out the marker lines and keep the original line ends. A base section is
// dropped, and when there are several, the last "|||||||" starts it. The separator and closing
// marker must be as long as the opening marker. So with an eight-character opening, "=======" and
// the seven- and nine-character closers are ordinary content.
TEST(ConflictMarkers, FirstBlockSplitsTheSides)
{
    // The block sits between `before` and `after`; its offsets follow from them.
    struct Case {
        const char *name;
        const char *before;
        const char *block;
        const char *after;
        const char *ours;
        const char *theirs;
    };
    const Case cases[] = {
        {"labelled", "x\n", "<<<<<<< HEAD\na\nb\n=======\nc\n>>>>>>> theirs\n", "y\n", "a\nb\n", "c\n"},
        {"crlf kept", "x\r\n", "<<<<<<< HEAD\r\na\r\n=======\r\nc\r\n>>>>>>> theirs\r\n", "y\r\n", "a\r\n", "c\r\n"},
        {"base dropped", "", "<<<<<<< HEAD\na\n||||||| base\nb\n=======\nc\n>>>>>>> theirs\n", "", "a\n", "c\n"},
        {"last base marker counts", "", "<<<<<<<\na\n|||||||\nb\n|||||||\nc\n=======\nd\n>>>>>>>\n", "",
            "a\n|||||||\nb\n", "d\n"},
        {"eight-character markers", "",
            "<<<<<<<< a\nx\n=======\ny\n|||||||\n========\nz\n>>>>>>>\n>>>>>>>>>\nw\n>>>>>>>> b\n", "",
            "x\n=======\ny\n|||||||\n", "z\n>>>>>>>\n>>>>>>>>>\nw\n"},
        {"empty sides", "", "<<<<<<<\n=======\n>>>>>>>\n", "", "", ""},
        {"closing line without line end", "a\n", "<<<<<<<\nb\n=======\nc\n>>>>>>> end", "", "b\n", "c\n"},
        {"second opening wins", "<<<<<<< first\nstray\n", "<<<<<<< second\na\n=======\nb\n>>>>>>> x\n", "", "a\n",
            "b\n"},
        {"opening after separator restarts", "<<<<<<<\na\n=======\n", "<<<<<<<\nb\n=======\nc\n>>>>>>>\n", "", "b\n",
            "c\n"},
        {"only the first of two", "", "<<<<<<<\na\n=======\nb\n>>>>>>>\n", "<<<<<<<\nc\n=======\nd\n>>>>>>>\n", "a\n",
            "b\n"},
        {"non-ASCII offsets", "żółw 🐢\n", "<<<<<<<\nä\n=======\n🐢\n>>>>>>>\n", "ё\n", "ä\n", "🐢\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = text(c.before);
        const QString block = text(c.block);
        // An unclosed opening resets when a later opening appears, so "second opening wins" starts
        // at the second marker.
        const std::optional<ConflictBlock> found = firstConflictBlock(before + block + text(c.after));
        ASSERT_TRUE(found.has_value());
        // Offsets are in UTF-16 units: "żółw 🐢\n" is 8 units, because the turtle takes two, so the
        // block starts at 8.
        EXPECT_EQ(found->start, before.size());
        EXPECT_EQ(found->end, before.size() + block.size());
        EXPECT_EQ(found->ours, text(c.ours));
        EXPECT_EQ(found->theirs, text(c.theirs));
    }
}

// Closing before a separator, a separator with a label, mismatched marker lengths, and a missing
// opening all yield no block.
TEST(ConflictMarkers, NoClosedBlockGivesNothing)
{
    const char *cases[] = {
        "", "plain\n",
        "<<<<<<< HEAD\na\n=======\nb\n", // never closed
        "<<<<<<<\na\n>>>>>>>\n", // closing before any separator is content
        "<<<<<<\na\n======\nb\n>>>>>>\n", // six characters
        "<<<<<<<\na\n======= \nb\n>>>>>>>\n", // a separator takes no label
        "<<<<<<<< a\nx\n=======\ny\n>>>>>>>\n", // lengths must match the opening
        "<<<<<<<x\na\n=======\nb\n>>>>>>>\n", // a label needs a blank
        "=======\na\n>>>>>>>\n", // no opening
    };
    for (const char *c : cases)
        EXPECT_FALSE(firstConflictBlock(text(c)).has_value()) << c;
}

// An absent version equals only another absent one, never empty bytes. Embedded NUL bytes are
// compared in full.
TEST(ConflictBytes, AbsentEqualsOnlyAbsent)
{
    using Bytes = std::optional<QByteArray>;
    struct Case {
        Bytes a;
        Bytes b;
        bool same;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},
        {std::nullopt, QByteArray(), false},
        {QByteArray(), std::nullopt, false},
        {QByteArray(), QByteArray(), true},
        {QByteArray("a\0b", 3), QByteArray("a\0b", 3), true},
        {QByteArray("a\0b", 3), QByteArray("a\0c", 3), false},
        {QByteArray("ab"), QByteArray("abc"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sameConflictBytes(c.a, c.b), c.same)
            << (c.a ? c.a->toStdString() : "absent") << " vs " << (c.b ? c.b->toStdString() : "absent");
}

// Text exists only for valid UTF-8 without NUL. Overlong forms, surrogates and a cut-off sequence
// yield nothing. A byte-order mark is kept as U+FEFF.
TEST(ConflictText, BinaryAndInvalidUtf8HaveNoText)
{
    struct Case {
        QByteArray bytes;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {QByteArray("plain\r\n"), QStringLiteral("plain\r\n")}, {QByteArray(), QString()},
        // A byte-order mark survives, so saving the text gives the same bytes.
        {QByteArray("\xEF\xBB\xBFx"), QString(QChar(0xFEFF)) + QLatin1Char('x')}, {QByteArray("a\0b", 3), std::nullopt},
        {QByteArray("\xFF"), std::nullopt}, {QByteArray("\xC0\xAF"), std::nullopt}, // overlong
        {QByteArray("\xED\xA0\x80"), std::nullopt}, // a surrogate
        {QByteArray("caf\xC3"), std::nullopt}, // cut inside a character
    };
    for (const Case &c : cases) {
        const ConflictVersion version(c.bytes, kRegularMode);
        EXPECT_EQ(version.text(), c.text) << c.bytes.toHex().toStdString();
        // Round-trips the text to UTF-8 and compares it with the input, so saving the text writes
        // back the same bytes.
        if (version.text()) {
            EXPECT_EQ(version.text()->toUtf8(), c.bytes);
        }
    }
}

// An absent working file reads as empty text. An absent (deleted) side is ignored. A single
// present binary side, or a binary working file, makes the file not editable.
TEST(ConflictText, EditableOnlyWhenEveryPresentPartIsText)
{
    const ConflictVersion textual(QByteArray("t\n"), kRegularMode);
    const ConflictVersion binary(QByteArray("b\0", 2), kExecutableMode);
    struct Case {
        const char *name;
        std::optional<QByteArray> working;
        std::optional<ConflictVersion> ours;
        std::optional<ConflictVersion> theirs;
        std::optional<QString> workingText;
        bool editable;
    };
    const Case cases[] = {
        {"all text", QByteArray("w\n"), textual, textual, QStringLiteral("w\n"), true},
        {"no working file reads as empty", std::nullopt, textual, textual, QString(), true},
        {"deleted sides do not matter", QByteArray("w\n"), std::nullopt, std::nullopt, QStringLiteral("w\n"), true},
        {"binary working file", QByteArray("\0", 1), textual, textual, std::nullopt, false},
        {"binary ours", QByteArray("w\n"), binary, textual, QStringLiteral("w\n"), false},
        {"binary theirs", QByteArray("w\n"), std::nullopt, binary, QStringLiteral("w\n"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ConflictFile file(QStringLiteral("f"), QString(), c.working, c.ours, c.theirs);
        EXPECT_EQ(file.workingText(), c.workingText);
        EXPECT_EQ(file.editable(), c.editable);
    }
}

// Unsupported shares its message with Unsafe, and Write shares one with Read. An unknown code such
// as "busy" falls back to the Read message. The six codes in the loop must each have their own
// message.
TEST(ConflictErrorText, SharedAndFallbackMessages)
{
    EXPECT_EQ(conflictErrorText(conflictcode::Unsupported), conflictErrorText(conflictcode::Unsafe));
    EXPECT_EQ(conflictErrorText(conflictcode::Write), conflictErrorText(conflictcode::Read));
    EXPECT_EQ(conflictErrorText(QStringLiteral("busy")), conflictErrorText(conflictcode::Read));
    QStringList distinct;
    for (const QString &code : {conflictcode::Stale, conflictcode::Markers, conflictcode::Large, conflictcode::Unsafe,
             conflictcode::SavedNotStaged, conflictcode::Read}) {
        const QString message = conflictErrorText(code);
        EXPECT_FALSE(distinct.contains(message)) << code.toStdString();
        distinct << message;
    }
}
