#pragma once

// A tiling workspace on a real repository, in a shown and active window,
// with the root state's side played by recording callbacks: what was
// saved, which commands ran, which errors were reported. Keys are sent as
// the platform sends them, with native scan codes, so left and right
// modifiers and letters under any layout are told apart as in real use.

#include "core/localization/localization.h"
#include "core/tiling/key_scheme.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/conflicts/conflict_draft.h"
#include "ui/tiling/tiling_area.h"
#include "ui/tiling/tiling_workspace.h"
#include "ui/tiling/workspace_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {

inline constexpr int kWaitMs = 30000;

// Shows the English texts while alive.
struct EnglishTexts {
    EnglishTexts() { AppLanguage::setProcessFlags(true, false); }
    ~EnglishTexts() { AppLanguage::setProcessFlags(false, false); }
};

// A repository with two commits, one modified and one new file.
inline void fillRepository(TempRepo &repo)
{
    repo.write("a.txt", "one\n").commit("first");
    repo.write("b.txt", "two\n").commit("second");
    repo.write("a.txt", "changed\n").write("new.txt", "new\n");
}

class WorkspaceFixture {
public:
    explicit WorkspaceFixture(TilingLayout initial = TilingLayout::defaults(), QSize size = QSize(1400, 900))
        : layout(std::move(initial))
    {
        fillRepository(repo);
        git = std::shared_ptr<GitService>(makeService());
        snapshot = std::make_shared<const RepositorySnapshot>(await(git->load(repo.path())));
        scratchpads = std::make_shared<ScratchpadMemories>();
        host.resize(size);
        area = new TilingArea(&host);
        area->setGeometry(QRect(QPoint(0, 0), size));
        push();
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        settle();
    }

    ~WorkspaceFixture()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = dynamic_cast<QDialog *>(window); dialog && dialog->isVisible())
                dialog->reject();
        }
    }

    // The root state's bundle, as the main window would build it.
    DashboardInputs inputs()
    {
        auto options = std::make_shared<TilingOptions>();
        options->git = git;
        options->layout = &layout;
        options->appearance = appearance;
        options->scratchpads = scratchpads;
        options->shortcuts = shortcuts;
        options->errorCount = errorCount;
        options->saveSettings = [this] { ++saves; };
        options->reportToolError = [this](const QString &message) { errors.append(message); };
        // The root state's flows, by the command's id.
        options->runCommand = [this](const QString &id) { log.append(id); };
        options->conflictDrafts = conflictDrafts;
        // Conflict saves run as they are; the busy flag is the root's concern.
        options->runExclusive = [](ExclusiveAction action) { return action(); };
        DashboardInputs inputs;
        inputs.tiling = options;
        inputs.snapshot = snapshot;
        inputs.busy = busy;
        inputs.commitMessage = commitMessage;
        inputs.onCommitMessageEdited = [this](QString text) { commitMessage = std::move(text); };
        const auto record
            = [this](const char *name) { return [this, name] { log.append(QString::fromLatin1(name)); }; };
        inputs.onRefresh = record("refresh");
        inputs.onToggleStage = [this](const GitChange &change, bool stage) {
            log.append((stage ? "stage " : "unstage ") + change.path);
        };
        inputs.onClone = record("clone");
        inputs.onNewBranch = record("newBranch");
        inputs.onPull = record("pull");
        inputs.onPush = record("push");
        inputs.onFetch = record("fetch");
        inputs.onCompleteMerge = record("completeMerge");
        inputs.onAbortMerge = record("abortMerge");
        inputs.onContinueRevert = record("continueRevert");
        inputs.onAbortRevert = record("abortRevert");
        return inputs;
    }

    // Hands the current values to the workspace, as after a root change.
    void push()
    {
        area->setInputs(inputs());
        settle();
    }

    void reload()
    {
        snapshot = std::make_shared<const RepositorySnapshot>(await(git->load(repo.path())));
        push();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    TilingWorkspace *workspace() const { return area->workspace(); }
    TilingWorkspaceState *state() const { return workspace()->state(); }
    TilingCanvas *canvas() const { return workspace()->canvas(); }
    TilingWindowFrame *frame(const QString &id) const { return canvas()->frame(id); }
    // The frame of `id` once it is built and shown (a reveal may scroll first).
    [[nodiscard]] TilingWindowFrame *waitFrame(const QString &id) const
    {
        (void)QTest::qWaitFor([&] { return frame(id) && frame(id)->isVisible(); }, kWaitMs);
        settle();
        return frame(id);
    }

    // Opens windows one after another, each in a group of its own.
    void openAll(const QStringList &tools)
    {
        for (const QString &tool : tools)
            state()->open(tool);
        settle();
    }

    // Waits until no chain scroll runs and no reveal is pending.
    void waitScrollIdle()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !canvas()->scrollRunning(); }, kWaitMs));
        settle();
    }

    // --- keys, as the platform reports them ------------------------------
    static std::uint32_t scanCode(keys::PhysicalKey key) { return keys::scanCodeOf(key).value_or(0); }

    // A key event to the focused widget (the workspace when nothing is).
    void key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, keys::PhysicalKey place,
        const QString &text = {}, bool repeat = false)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = workspace();
        QKeyEvent event(type, qtKey, modifiers, scanCode(place), 0, 0, text, repeat);
        QApplication::sendEvent(target, &event);
    }
    void press(int qtKey, Qt::KeyboardModifiers modifiers, keys::PhysicalKey place, const QString &text = {},
        bool repeat = false)
    {
        key(QEvent::KeyPress, qtKey, modifiers, place, text, repeat);
    }
    void release(int qtKey, Qt::KeyboardModifiers modifiers, keys::PhysicalKey place)
    {
        key(QEvent::KeyRelease, qtKey, modifiers, place);
    }

    // Holds a modifier key (a Qt key and where it sits) around `inside`;
    // holds nest, and every key sent meanwhile carries their flags.
    void holding(
        int qtModifierKey, Qt::KeyboardModifiers flags, keys::PhysicalKey place, const std::function<void()> &inside)
    {
        press(qtModifierKey, heldFlags, place);
        const Qt::KeyboardModifiers before = heldFlags;
        heldFlags |= flags;
        inside();
        heldFlags = before;
        release(qtModifierKey, heldFlags, place);
    }
    // A letter tapped with the modifiers held now.
    // A letter ('a'..'z') or a digit of the digit row.
    void tapLetter(char letter, const QString &text = {})
    {
        const bool digit = letter >= '0' && letter <= '9';
        const int qtKey = digit ? Qt::Key_0 + (letter - '0') : Qt::Key_A + (letter - 'a');
        const keys::PhysicalKey key = *keys::toolKey(letter);
        press(qtKey, heldFlags, key, text);
        release(qtKey, heldFlags, key);
    }
    // Right Alt (as the tool modifier) and a letter or digit.
    void rightAlt(char letter, const QString &text = {})
    {
        holding(Qt::Key_AltGr, Qt::NoModifier, keys::physical::AltRight, [&] { tapLetter(letter, text); });
    }

    // --- pointer ------------------------------------------------------------
    static void mouse(QWidget *widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
    {
        const QPointF global = widget->mapToGlobal(QPointF(local));
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(local), QPointF(local), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // Drags the header of `id` and lets go over `target` at `where` (a
    // fraction of its width and height). Without `settleAfter` nothing else
    // runs after the drop, so what it started is seen at its very beginning.
    void dragHeader(const QString &id, QWidget *target, QPointF where, bool settleAfter = true)
    {
        QWidget *header = frame(id)->headerLabel();
        const QPoint start(10, header->height() / 2);
        mouse(header, QEvent::MouseButtonPress, start, Qt::LeftButton);
        const QPoint onTarget(int(target->width() * where.x()), int(target->height() * where.y()));
        const QPoint there = header->mapFromGlobal(target->mapToGlobal(onTarget));
        mouse(header, QEvent::MouseMove, start + QPoint(30, 0), Qt::LeftButton);
        mouse(header, QEvent::MouseMove, there, Qt::LeftButton);
        settle();
        mouse(header, QEvent::MouseButtonRelease, there, Qt::NoButton);
        if (settleAfter)
            settle();
    }

    // The visible confirmation dialog, once it shows.
    static KeyboardDialog *confirmation()
    {
        KeyboardDialog *found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    auto *dialog = dynamic_cast<KeyboardDialog *>(window);
                    if (dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("tiling-confirm"))
                        found = dialog;
                }
                return found != nullptr;
            },
            kWaitMs);
        return found;
    }
    static void answer(KeyboardDialog *dialog, bool confirm)
    {
        ASSERT_NE(dialog, nullptr);
        auto *button = dialog->findChild<QAbstractButton *>(
            confirm ? QStringLiteral("confirm-action") : QStringLiteral("keep-as-is"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    TempRepo repo;
    std::shared_ptr<GitService> git;
    std::shared_ptr<const RepositorySnapshot> snapshot;
    TilingLayout layout;
    TilingAppearance appearance;
    TilingShortcuts shortcuts;
    std::shared_ptr<ScratchpadMemories> scratchpads;
    int errorCount = 0;
    bool busy = false;
    std::shared_ptr<ConflictDrafts> conflictDrafts = std::make_shared<ConflictDrafts>();
    QString commitMessage;
    int saves = 0;
    QStringList log;
    QStringList errors;
    Qt::KeyboardModifiers heldFlags;
    QWidget host;
    TilingArea *area = nullptr;
};

// A layout from slot contents ("" for an empty slot).
inline TilingLayout layoutOf(const QStringList &slots, bool rows = false)
{
    TilingLayout layout;
    for (int i = 0; i < slots.size(); ++i) {
        if (!slots.at(i).isEmpty())
            layout.place(slots.at(i), i);
    }
    layout.setRows(rows);
    return layout;
}

} // namespace corvane::test
