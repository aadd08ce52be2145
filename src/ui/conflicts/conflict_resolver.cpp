/*
 * Shows a conflicted file's two versions beside an editable result, and saves the result through
 * the git service; all state lives in a shared ConflictDraft. Loading and saving run as coroutines
 * that mark the draft busy, publish, and after each await check whether the draft was disposed
 * before touching it. The draft's changed signal drives refresh, which derives visibility and
 * enabled state from the draft. The view switches between a three-column row and tabs by the panel
 * area's width, and between a compact and a full action row by window height and text scale.
 * ConflictResolverDialog wraps the view in a modal dialog whose close guard protects unsaved work.
 */
#include "ui/conflicts/conflict_resolver.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace corvane {

namespace {

using conflicts::ConflictFile;
using conflicts::ConflictVersion;
namespace conflictcode = conflicts::conflictcode;

// Longer versions are shown cut: a label of a megabyte would stall the
// window, and choosing a version always takes the whole file.
constexpr qsizetype kPreviewLimit = 24000;
// Below this width the versions and the result become tabs.
constexpr int kWideBodyWidth = 900;
// Windows lower than this (or large text) get the compact layout.
constexpr int kTallWindowHeight = 800;
// A text scale above this counts as large text; for example 1.8 forces the compact layout even in
// a window 800 high.
constexpr double kLargeTextScale = 1.7;

// The values index blockButtons in buildResultPanel and pick which halves acceptBlock keeps, so
// their order must match that array.
enum BlockSide { CurrentSide = 0, IncomingSide = 1, BothSides = 2 };

QFont codeFont(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

QLabel *plainLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The first `kPreviewLimit` characters, without splitting a character.
QString previewOf(const QString &text)
{
    if (text.size() <= kPreviewLimit)
        return text;
    qsizetype cut = kPreviewLimit;
    // Cutting right after a high surrogate would split a pair. For example, a high surrogate at
    // index 23999 moves the cut to 23999, so the preview ends before the pair. The appended
    // ellipsis line marks the cut.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.first(cut) + QStringLiteral("\n…");
}

// A question on the keyboard dialog frame; true only when confirmed.
QCoro::Task<bool> askQuestion(QPointer<QWidget> parent, QString objectName, QString title,
    std::optional<QString> content, QString keep, QString confirm, const char *confirmVariant, bool confirmFocused)
{
    auto *dialog = new KeyboardDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setTitle(title);
    if (content)
        dialog->setContent(selectableLabel(*content));
    // Only the confirm action accepts, so closing the dialog any other way counts as keeping.
    dialog->addAction(keep, "text", [dialog] { dialog->reject(); })->setObjectName(QStringLiteral("keep-as-is"));
    dialog
        ->addAction(
            confirm, confirmVariant, [dialog] { dialog->accept(); }, confirmFocused)
        ->setObjectName(QStringLiteral("confirm-action"));
    co_return co_await showDialog(dialog) == QDialog::Accepted;
}

// Reads the conflict into the draft; the draft keeps its work when the load
// fails. Stops without touching anything once the draft is disposed.
QCoro::Task<void> loadInto(
    std::shared_ptr<ConflictDraft> draft, std::shared_ptr<GitService> git, QString repositoryPath, QString path)
{
    // Busy is published before the await so views disable their actions while the read runs.
    draft->busy = true;
    draft->error.reset();
    draft->publish();
    std::optional<QString> failure;
    try {
        ConflictFile file = co_await git->loadConflict(repositoryPath, path);
        // The view may be gone by now; a disposed draft is left exactly as it is.
        if (draft->isDisposed())
            co_return;
        // A working file without text empties the editor. setEditorText does not count as an edit,
        // and when the text cannot be held byte for byte, editorHoldsText turns false and
        // isTextual hides the editor.
        draft->setEditorText(file.workingText().value_or(QString()));
        draft->chosenBytes.reset();
        draft->mode.reset();
        // A working copy without bytes starts the result as a deletion.
        draft->deleteFile = !file.workingBytes().has_value();
        draft->dirty = false;
        // setFile gives a new generation, which makes refresh refill the version panels.
        draft->setFile(std::move(file));
    } catch (const conflicts::ConflictException &error) {
        // On failure the draft keeps its earlier text, choice and file; only the error changes.
        failure = error.code();
    } catch (...) {
        failure = conflictcode::Read;
    }
    // This second check covers the failure paths, which also resumed after an await.
    if (draft->isDisposed())
        co_return;
    if (failure)
        draft->error = failure;
    draft->busy = false;
    draft->publish();
}

// Writes and stages the draft's result; true when the conflict is resolved.
QCoro::Task<bool> saveFrom(std::shared_ptr<ConflictDraft> draft, std::shared_ptr<GitService> git,
    QString repositoryPath, ConflictSaveRunner runner)
{
    draft->busy = true;
    draft->error.reset();
    draft->publish();

    // No bytes means "delete the file"; otherwise the chosen version's bytes win over the editor
    // text, which editorText returns with its line ends restored and which is encoded as UTF-8.
    std::optional<QByteArray> bytes;
    if (!draft->deleteFile)
        bytes = draft->chosenBytes ? *draft->chosenBytes : draft->editorText().toUtf8();
    // The lambda captures copies of the file, bytes and mode taken now, so edits made while the
    // save runs do not change what is written. It dereferences the loaded file, which canSave
    // requires before runSave gets here.
    const ConflictSave resolve = [git, repositoryPath, file = *draft->file(), bytes, mode = draft->mode] {
        return git->resolveConflict(repositoryPath, file, bytes, mode);
    };
    bool resolved = false;
    std::optional<QString> failure;
    try {
        // A runner, when set, decides how resolve is run; otherwise resolve runs directly.
        QCoro::Task<GitResult> saving = runner ? runner(resolve) : resolve();
        const GitResult result = co_await std::move(saving);
        if (draft->isDisposed())
            co_return false;
        if (result.ok()) {
            draft->dirty = false;
            draft->resolved = true;
            resolved = true;
        } else {
            // On failure stdErr carries the conflict code shown by refresh.
            failure = result.stdErr;
            // The result is on disk; only staging is missing.
            if (result.stdErr == conflictcode::SavedNotStaged)
                draft->dirty = false;
        }
    } catch (...) {
        // Any exception, whatever its kind, is reported as a write failure.
        failure = conflictcode::Write;
    }
    if (draft->isDisposed())
        co_return false;
    if (failure)
        draft->error = failure;
    draft->busy = false;
    draft->publish();
    // True only for an ok result with the draft still alive.
    co_return resolved;
}

} // namespace

// The widgets of one side's panel; fillVersion shows either preview or note.
struct ConflictResolverView::VersionPanel {
    QWidget *frame = nullptr;
    QPlainTextEdit *preview = nullptr;
    QLabel *note = nullptr; // absent or binary
    QPushButton *choose = nullptr;
    QLabel *shortened = nullptr;
};

// Without a draft in the options the view makes its own, owns it and disposes it in the
// destructor. A shared draft belongs to its keeper.
ConflictResolverView::ConflictResolverView(ConflictResolverOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_draft(m_options.draft)
{
    if (!m_draft) {
        m_draft = std::make_shared<ConflictDraft>();
        m_ownsDraft = true;
    }
    setObjectName(QStringLiteral("conflict-resolver"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);
    QWidget *column = buildColumn();
    // Embedded, the tool window's surface scrolls the column when low.
    m_pages->addWidget(column);
    // Page 1 is shown by refresh only when embedded and resolved.
    auto *resolved
        = plainLabel(uiText(QStringLiteral("conflictResolved")), QStringLiteral("conflict-resolved"), m_pages);
    resolved->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(resolved);

    colorFrames();
    connect(m_draft.get(), &ConflictDraft::changed, this, [this] { refresh(); });
    // The editor must not outlive its document.
    connect(m_draft.get(), &ConflictDraft::disposing, this, [this] { m_editor->setDocument(nullptr); });
    // Runs before the first refresh so m_tall and the action row are already set.
    updateLayoutClass();
    refresh();
    // A view opened on a kept draft shows its work instead of reloading; only a draft with nothing
    // loaded, nothing running and no completed save triggers a load.
    if (!m_draft->file() && !m_draft->busy && !m_draft->resolved)
        load();
}

ConflictResolverView::~ConflictResolverView()
{
    // A draft kept elsewhere survives this view with its unsaved work.
    if (m_ownsDraft)
        m_draft->dispose();
}

QWidget *ConflictResolverView::buildColumn()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    auto *titleRow = new QHBoxLayout;
    auto *title = new ElidedLabel(column);
    title->setObjectName(QStringLiteral("conflict-title"));
    title->setText(uiText(QStringLiteral("resolveConflict")));
    setTextRole(title, "title");
    titleRow->addWidget(title, 1);
    m_helpButton = new QToolButton(column);
    m_helpButton->setObjectName(QStringLiteral("conflict-help-button"));
    setButtonGlyph(m_helpButton, QStringLiteral("info"));
    setIconButtonLabel(m_helpButton, uiText(QStringLiteral("conflictHelp")));
    // The tooltip also on a click, for keyboards and touch.
    connect(m_helpButton, &QToolButton::clicked, this, [this] {
        QToolTip::showText(
            m_helpButton->mapToGlobal(QPoint(0, m_helpButton->height())), m_helpButton->toolTip(), m_helpButton);
    });
    titleRow->addWidget(m_helpButton);
    layout->addLayout(titleRow);

    auto *path = new ElidedLabel(column);
    path->setObjectName(QStringLiteral("conflict-path"));
    path->setText(m_options.path);
    path->setFont(codeFont(13));
    layout->addWidget(path);

    m_helpLabel = plainLabel(uiText(QStringLiteral("conflictHelp")), QStringLiteral("conflict-help"), column);
    layout->addWidget(m_helpLabel);
    m_errorLabel = plainLabel(QString(), QStringLiteral("conflict-error"), column);
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextRole(m_errorLabel, "error");
    layout->addWidget(m_errorLabel);

    m_body = new QStackedWidget(column);
    m_placeholder = plainLabel(QString(), QStringLiteral("conflict-placeholder"), m_body);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_placeholder);
    m_panelArea = new QWidget(m_body);
    // The filter switches between row and tabs on the panel area's own width, not the window's.
    m_panelArea->installEventFilter(this);
    auto *areaLayout = new QVBoxLayout(m_panelArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_panelRow = new QWidget(m_panelArea);
    auto *rowLayout = new QHBoxLayout(m_panelRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    areaLayout->addWidget(m_panelRow);
    m_tabs = new QTabWidget(m_panelArea);
    m_tabs->setObjectName(QStringLiteral("conflict-tabs"));
    m_tabs->setDocumentMode(true);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // While wide, removeTab in placePanels changes the current index; ignoring it keeps the
        // remembered tab. A negative index means no tabs.
        if (!m_wide && index >= 0)
            m_tabIndex = index;
    });
    areaLayout->addWidget(m_tabs);
    m_body->addWidget(m_panelArea);
    layout->addWidget(m_body, 1);

    m_current = buildVersionPanel(uiText(QStringLiteral("currentVersion")), QStringLiteral("current"));
    m_incoming = buildVersionPanel(uiText(QStringLiteral("incomingVersion")), QStringLiteral("incoming"));
    m_resultPanel = buildResultPanel();
    rowLayout->addWidget(m_current->frame, 1);
    rowLayout->addWidget(m_incoming->frame, 1);
    rowLayout->addWidget(m_resultPanel, 1);
    m_tabs->hide();

    // The buttons are created without a layout; placeActions puts them in m_actionRow.
    m_reloadButton = contentButton(uiText(QStringLiteral("reloadVersions")), "reload-conflict", "text", column);
    connect(m_reloadButton, &QPushButton::clicked, this, [this] { reload(); });
    m_closeButton = contentButton(uiText(QStringLiteral("close")), "close-conflict", "text", column);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { invoke(m_options.onClose); });
    m_saveButton = contentButton(uiText(QStringLiteral("saveAndMarkResolved")), "save-conflict", "filled", column);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    m_actionRow = new QHBoxLayout;
    m_actionRow->setSpacing(8);
    layout->addLayout(m_actionRow);
    return column;
}

std::unique_ptr<ConflictResolverView::VersionPanel> ConflictResolverView::buildVersionPanel(
    const QString &title, const QString &key)
{
    auto panel = std::make_unique<VersionPanel>();
    // Made without a parent; adding it to the row layout reparents it. The list lets colorFrames
    // restyle it.
    auto *frame = new TintedBox(nullptr, 12);
    frame->setObjectName(QStringLiteral("conflict-%1-panel").arg(key));
    m_frames.append(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(boldLabel(title, frame));

    panel->preview = new QPlainTextEdit(frame);
    panel->preview->setObjectName(QStringLiteral("conflict-%1-text").arg(key));
    panel->preview->setAccessibleName(title);
    panel->preview->setReadOnly(true);
    panel->preview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    panel->preview->setFont(codeFont(13));
    layout->addWidget(panel->preview, 1);
    panel->note = plainLabel(QString(), QStringLiteral("conflict-%1-note").arg(key), frame);
    panel->note->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(panel->note, 1);

    panel->choose = contentButton(uiText(QStringLiteral("useThisVersion")),
        key == QLatin1String("current") ? "choose-current" : "choose-incoming", "outlined", frame);
    panel->choose->setAccessibleName(uiText(QStringLiteral("useThisVersion")) + QStringLiteral(": ") + title);
    layout->addWidget(panel->choose, 0, Qt::AlignLeft);
    panel->shortened = plainLabel(
        uiText(QStringLiteral("conflictPreviewShortened")), QStringLiteral("conflict-%1-shortened").arg(key), frame);
    setTextRole(panel->shortened, "caption");
    layout->addWidget(panel->shortened);
    panel->frame = frame;

    const bool current = key == QLatin1String("current");
    connect(panel->choose, &QPushButton::clicked, this, [this, current] {
        // The file is read at click time, so a reload between clicks chooses from the newest
        // versions; ours is the current side and theirs the incoming.
        const std::optional<ConflictFile> &file = m_draft->file();
        if (file)
            choose(current ? file->ours() : file->theirs());
    });
    return panel;
}

QWidget *ConflictResolverView::buildResultPanel()
{
    auto *frame = new TintedBox(nullptr, 12);
    frame->setObjectName(QStringLiteral("conflict-result-panel"));
    m_frames.append(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(boldLabel(uiText(QStringLiteral("conflictResult")), frame));

    m_blockLabel
        = plainLabel(uiText(QStringLiteral("firstUnresolvedBlock")), QStringLiteral("conflict-block-label"), frame);
    layout->addWidget(m_blockLabel);
    m_blockRow = new QWidget(frame);
    auto *row = new QHBoxLayout(m_blockRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const std::pair<QString, const char *> blockButtons[] = {
        {uiText(QStringLiteral("conflictCurrent")), "accept-current-block"},
        {uiText(QStringLiteral("conflictIncoming")), "accept-incoming-block"},
        {uiText(QStringLiteral("conflictBoth")), "accept-both-block"},
    };
    // Relies on CurrentSide through BothSides being 0 to 2, the indexes of blockButtons.
    for (int side = CurrentSide; side <= BothSides; ++side) {
        auto *button = contentButton(blockButtons[side].first, blockButtons[side].second, "tonal", m_blockRow);
        connect(button, &QPushButton::clicked, this, [this, side] { acceptBlock(side); });
        row->addWidget(button);
        m_blockButtons.append(button);
    }
    row->addStretch(1);
    layout->addWidget(m_blockRow);

    m_editor = new QPlainTextEdit(frame);
    m_editor->setObjectName(QStringLiteral("conflict-result"));
    m_editor->setAccessibleName(uiText(QStringLiteral("conflictResult")));
    m_editor->setFont(codeFont(14));
    // The editor shows the draft's document, so the text stays with the draft when this view goes;
    // a disposed draft has none and the editor keeps its own.
    if (QTextDocument *document = m_draft->editor()) {
        document->setDefaultFont(m_editor->font());
        m_editor->setDocument(document);
    }
    // Tab types a tab in the result (code keeps its indentation), so
    // Ctrl+Tab and Ctrl+Shift+Tab lead the keyboard out of it.
    m_editor->installEventFilter(this);
    layout->addWidget(m_editor, 1);
    m_resultNote = plainLabel(QString(), QStringLiteral("conflict-result-note"), frame);
    m_resultNote->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(m_resultNote, 1);
    return frame;
}

int ConflictResolverView::referenceHeight() const
{
    // Options may name another window, such as the dialog's main window, so the dialog's own
    // height does not decide the layout.
    const QWidget *reference = m_options.referenceWindow ? m_options.referenceWindow.data() : window();
    return reference->height();
}

void ConflictResolverView::updateLayoutClass()
{
    // For example, a height of 800 with scale 1.7 is tall; 799 or scale 1.8 is not.
    const bool tall = referenceHeight() >= kTallWindowHeight && textScaleFactor() <= kLargeTextScale;
    const bool compact = m_options.embedded || !tall;
    // The isEmpty check fills the action row on the first call, when compact may already equal
    // m_compact.
    if (compact != m_compact || m_actionRow->isEmpty()) {
        m_compact = compact;
        placeActions(compact);
    }
    m_helpButton->setVisible(compact);
    m_helpLabel->setVisible(!compact);
    m_tall = tall;
    // Also checked here because the filter only acts on later resizes.
    const bool wide = m_panelArea->width() >= kWideBodyWidth;
    if (wide != m_wide)
        placePanels(wide);
}

void ConflictResolverView::placeActions(bool compact)
{
    // Deleting the layout items frees the items and the stretch, not the buttons they hold.
    while (QLayoutItem *item = m_actionRow->takeAt(0))
        delete item;
    const std::pair<QPushButton *, QString> iconButtons[] = {
        {m_reloadButton, QStringLiteral("refresh")},
        {m_closeButton, QStringLiteral("close")},
    };
    for (const auto &[button, icon] : iconButtons) {
        // The label comes from the accessible name because the compact form clears the button
        // text.
        const QString label = button->accessibleName();
        if (compact) {
            button->setText(QString());
            setButtonGlyph(button, icon);
            setIconButtonLabel(button, label);
        } else {
            button->setIcon(QIcon());
            button->setToolTip(QString());
            setButtonLabel(button, label);
        }
    }
    // The full layout pushes the buttons right; the compact one stretches save to fill the row.
    if (!compact)
        m_actionRow->addStretch(1);
    m_actionRow->addWidget(m_reloadButton);
    m_actionRow->addWidget(m_closeButton);
    m_actionRow->addWidget(m_saveButton, compact ? 1 : 0);
}

void ConflictResolverView::placePanels(bool wide)
{
    m_wide = wide;
    QWidget *panels[] = {m_current->frame, m_incoming->frame, m_resultPanel};
    if (wide) {
        // removeTab does not delete the pages; they go back into the row layout and are shown
        // again, since the tab widget hid the ones not current.
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (QWidget *panel : panels) {
            m_panelRow->layout()->addWidget(panel);
            panel->show();
        }
        m_tabs->hide();
        m_panelRow->show();
        return;
    }
    const QString titles[] = {uiText(QStringLiteral("conflictCurrent")), uiText(QStringLiteral("conflictIncoming")),
        uiText(QStringLiteral("conflictResult"))};
    // Read before addTab, since inserting the first tab emits currentChanged(0) and would
    // overwrite m_tabIndex.
    const int selected = m_tabIndex;
    for (int i = 0; i < 3; ++i)
        m_tabs->addTab(panels[i], titles[i]);
    m_tabs->setCurrentIndex(selected);
    m_panelRow->hide();
    m_tabs->show();
}

void ConflictResolverView::colorFrames()
{
    const Theme &theme = Theme::current();
    // The theme is read on each call so a theme switch gets the new outline color.
    for (TintedBox *frame : std::as_const(m_frames))
        frame->setColors(QColor(), theme.color(theme.scheme.outlineVariant));
}

void ConflictResolverView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A theme switch restyles the application.
    if (event->type() == QEvent::StyleChange)
        colorFrames();
}

void ConflictResolverView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayoutClass();
    // Refresh follows because m_tall changes whether the block label shows.
    refresh();
}

void ConflictResolverView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateLayoutClass();
    refresh();
    // The result editor takes focus on show only when it is shown and usable.
    if (m_editor->isVisible() && m_editor->isEnabled())
        m_editor->setFocus(Qt::OtherFocusReason);
}

bool ConflictResolverView::eventFilter(QObject *watched, QEvent *event)
{
    // ShortcutOverride is handled too, so Ctrl+Tab reaches this filter instead of a shortcut. Both
    // event kinds are consumed, but only the key press moves focus, so each press moves once.
    // Ctrl+Shift+Tab moves backwards.
    if (watched == m_editor && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    // Passed on after handling, so the resize still reaches the panel area.
    if (watched == m_panelArea && event->type() == QEvent::Resize) {
        const bool wide = static_cast<QResizeEvent *>(event)->size().width() >= kWideBodyWidth;
        if (wide != m_wide)
            placePanels(wide);
    }
    return QWidget::eventFilter(watched, event);
}

void ConflictResolverView::fillVersion(VersionPanel &panel, const std::optional<ConflictVersion> &version)
{
    // No text means the side lacks the file or holds binary data; the note tells the two apart.
    const std::optional<QString> text = version ? version->text() : std::nullopt;
    panel.preview->setVisible(text.has_value());
    panel.note->setVisible(!text);
    // Uses the same limit as previewOf, so the caption shows only when the preview was cut.
    panel.shortened->setVisible(text && text->size() > kPreviewLimit);
    panel.preview->setPlainText(text ? previewOf(*text) : QString());
    panel.note->setText(
        !version ? uiText(QStringLiteral("fileAbsentOnThisSide")) : uiText(QStringLiteral("binaryConflictVersion")));
}

void ConflictResolverView::fillVersions()
{
    // The generation is recorded even without a file, so refresh does not refill on every change.
    m_shownFileGeneration = m_draft->fileGeneration();
    const std::optional<ConflictFile> &file = m_draft->file();
    if (!file)
        return;
    fillVersion(*m_current, file->ours());
    fillVersion(*m_incoming, file->theirs());
}

// The editor is shown only for a loaded editable file that is not being deleted and whose text the
// editor holds. A chosen version must also decode as text, so choosing a binary version shows the
// note instead.
bool ConflictResolverView::isTextual() const
{
    const std::optional<ConflictFile> &file = m_draft->file();
    if (!file || !file->editable() || m_draft->deleteFile || !m_draft->editorHoldsText())
        return false;
    return !m_draft->chosenBytes || conflicts::decodeConflictText(*m_draft->chosenBytes).has_value();
}

bool ConflictResolverView::canSave() const
{
    const ConflictDraft &draft = *m_draft;
    if (draft.isDisposed() || !draft.file() || draft.busy)
        return false;
    // These errors block saving until a reload clears them; loadInto and choose reset the error.
    if (draft.error == conflictcode::Stale || draft.error == conflictcode::SavedNotStaged)
        return false;
    // A file the editor could not hold is saved only as a chosen version.
    const bool editable = draft.file()->editable() && draft.editorHoldsText();
    if (!editable && !draft.deleteFile && !draft.chosenBytes)
        return false;
    // A marker line left in the text blocks saving unless the result is a deletion.
    return draft.deleteFile || !draft.textFacts().markers;
}

void ConflictResolverView::refresh()
{
    const ConflictDraft &draft = *m_draft;
    if (draft.isDisposed())
        return;
    // The version panels are refilled only for a new load, not on every change.
    const bool newFile = draft.fileGeneration() != m_shownFileGeneration;
    if (newFile)
        fillVersions();
    m_pages->setCurrentIndex(m_options.embedded && draft.resolved ? 1 : 0);

    const bool busy = draft.busy;
    const bool loaded = draft.file().has_value();
    setTextIfChanged(m_errorLabel, draft.error ? uiText(conflicts::conflictErrorText(*draft.error)) : QString());
    m_errorLabel->setVisible(draft.error.has_value());
    // The placeholder shows until a file is loaded: a reading message while busy, and an
    // unavailable one otherwise, for example after a failed load.
    setTextIfChanged(m_placeholder,
        busy ? uiText(QStringLiteral("readingVersions")) : uiText(QStringLiteral("versionsUnavailable")));
    m_body->setCurrentIndex(loaded ? 1 : 0);

    m_current->choose->setEnabled(loaded && !busy);
    m_incoming->choose->setEnabled(loaded && !busy);

    const bool textual = isTextual();
    // The block buttons appear only while the shown text still has a conflict block.
    const bool block = textual && draft.textFacts().block.has_value();
    m_blockRow->setVisible(block);
    m_blockLabel->setVisible(block && m_tall);
    for (QPushButton *button : std::as_const(m_blockButtons))
        button->setEnabled(!busy);
    m_editor->setVisible(textual);
    m_editor->setEnabled(!busy);
    m_resultNote->setVisible(!textual);
    if (draft.deleteFile)
        setTextIfChanged(m_resultNote, uiText(QStringLiteral("resultDeletesFile")));
    else if (draft.chosenBytes)
        setTextIfChanged(m_resultNote, uiText(QStringLiteral("completeVersionChosen")));
    else
        setTextIfChanged(m_resultNote, uiText(QStringLiteral("chooseCompleteVersion")));

    m_reloadButton->setEnabled(!busy);
    m_closeButton->setEnabled(!busy && bool(m_options.onClose));
    m_saveButton->setEnabled(canSave());
    // Focus moves to the result only when a new load arrives and the editor is shown.
    if (newFile && textual && isVisible())
        m_editor->setFocus(Qt::OtherFocusReason);
}

void ConflictResolverView::choose(const std::optional<ConflictVersion> &version)
{
    ConflictDraft &draft = *m_draft;
    if (draft.busy || draft.isDisposed())
        return;
    // An absent version means that side lacks the file, so choosing it makes the result a
    // deletion. The chosen bytes, not the editor text, are what saveFrom writes.
    draft.setEditorText(version ? version->text().value_or(QString()) : QString());
    draft.deleteFile = !version;
    draft.chosenBytes = version ? std::optional<QByteArray>(version->bytes()) : std::nullopt;
    draft.mode = version ? std::optional<QString>(version->mode()) : std::nullopt;
    draft.dirty = true;
    draft.error.reset();
    draft.publish();
}

void ConflictResolverView::acceptBlock(int side)
{
    ConflictDraft &draft = *m_draft;
    if (draft.busy || draft.isDisposed() || !draft.editor())
        return;
    const std::optional<conflicts::ConflictBlock> block = draft.textFacts().block;
    if (!block)
        return;
    QString replacement;
    // For example, Both gives the current side's lines followed by the incoming side's.
    if (side == CurrentSide || side == BothSides)
        replacement += block->ours;
    if (side == IncomingSide || side == BothSides)
        replacement += block->theirs;
    // One undoable edit; like typing, it makes the editor text the result.
    QTextCursor cursor(draft.editor());
    // The block's offsets are in shown text, which is what the document holds, so they are
    // document positions.
    cursor.setPosition(int(block->start));
    cursor.setPosition(int(block->end), QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    // The caret is put at the start of the replacement and scrolled into view.
    QTextCursor caret(draft.editor());
    caret.setPosition(int(block->start));
    m_editor->setTextCursor(caret);
    m_editor->ensureCursorVisible();
}

void ConflictResolverView::reload()
{
    load();
}

// Busy and disposal are checked again after discard, because another load or a disposal may start
// while the question is open. Returns if the view went away meanwhile.
QCoro::Task<void> ConflictResolverView::load()
{
    if (m_draft->busy || m_draft->isDisposed())
        co_return;
    QPointer<ConflictResolverView> self(this);
    const std::shared_ptr<ConflictDraft> draft = m_draft;
    const bool allowed = co_await discard();
    if (!self || !allowed || draft->busy || draft->isDisposed())
        co_return;
    co_await loadInto(draft, m_options.git, m_options.repositoryPath, m_options.path);
}

// m_asking stays set while the question is open, so requestClose does not open a second one.
QCoro::Task<bool> ConflictResolverView::discard()
{
    if (!m_draft->dirty)
        co_return true;
    QPointer<ConflictResolverView> self(this);
    m_asking = true;
    const bool discarded = co_await askQuestion(window(), QStringLiteral("discard-conflict-result"),
        uiText(QStringLiteral("discardTheUnsavedResult")), std::nullopt, uiText(QStringLiteral("keepEditing")),
        uiText(QStringLiteral("discard")), "text", false);
    if (!self)
        co_return false;
    m_asking = false;
    co_return discarded;
}

void ConflictResolverView::save()
{
    runSave();
}

// canSave is checked again after the delete confirmation, since the draft may change while the
// dialog is open. onResolved runs only if the view still exists.
QCoro::Task<void> ConflictResolverView::runSave()
{
    if (!canSave())
        co_return;
    QPointer<ConflictResolverView> self(this);
    const std::shared_ptr<ConflictDraft> draft = m_draft;
    if (draft->deleteFile) {
        const bool confirmed = co_await askQuestion(window(), QStringLiteral("delete-conflict-file"),
            uiText(QStringLiteral("deleteConflictFileQuestion")), m_options.path, uiText(QStringLiteral("cancel")),
            uiText(QStringLiteral("deleteAndStage")), "filled", true);
        if (!self || !confirmed || !canSave())
            co_return;
    }
    const bool resolved = co_await saveFrom(draft, m_options.git, m_options.repositoryPath, m_options.runner);
    if (self && resolved)
        invoke(m_options.onResolved);
}

// True only when closing may go ahead now. With unsaved work it asks, and onDiscarded runs later
// if the user discards; it is false while busy.
bool ConflictResolverView::requestClose(std::function<void()> onDiscarded)
{
    if (m_draft->busy)
        return false;
    if (!m_draft->dirty)
        return true;
    if (!m_asking)
        askToClose(std::move(onDiscarded));
    return false;
}

QCoro::Task<void> ConflictResolverView::askToClose(std::function<void()> onDiscarded)
{
    QPointer<ConflictResolverView> self(this);
    const bool discarded = co_await discard();
    // Busy is checked again since a load or save may have started during the question.
    if (self && discarded && !m_draft->busy)
        onDiscarded();
}

ConflictResolverDialog::ConflictResolverDialog(ConflictResolverOptions options, QWidget *parent)
    : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("conflict-resolver-dialog"));
    setWindowTitle(uiText(QStringLiteral("resolveConflict")));
    // The form brings its own padding, title and actions.
    layout()->setContentsMargins(0, 0, 0, 0);
    // Not embedded, so the resolved page never shows; a successful save accepts the dialog
    // instead.
    options.embedded = false;
    if (parent && !options.referenceWindow)
        options.referenceWindow = parent->window();
    options.onClose = [this] { reject(); };
    // m_closing lets the close guard pass the accept without asking about the result.
    options.onResolved = [this] {
        m_closing = true;
        accept();
    };
    m_view = new ConflictResolverView(std::move(options));
    setContent(m_view);
    setCloseGuard([this] {
        return m_closing || m_view->requestClose([this] {
            m_closing = true;
            reject();
        });
    });
    if (parent) {
        // The frame watches every event of the application already; a
        // resize of the main window arrives through that.
        followParentSize();
    } else {
        // Without a parent there is no main window to follow, so a fixed size is used.
        resize(1180, 800);
    }
}

void ConflictResolverDialog::followParentSize()
{
    const QWidget *main = parentWidget()->window();
    const QSize available = main->size() - QSize(32, 32);
    // For example, a 1000×700 main window leaves 968×668 available, giving 968 wide and min(616,
    // 668) = 616 high; the dialog is then centered on the main window.
    resize(std::max(320, std::min(1180, available.width())),
        std::max(240, std::min(int(main->height() * 0.88), available.height())));
    move(main->geometry().center() - rect().center());
}

bool ConflictResolverDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A resize of the main window makes the dialog follow it.
    if (parentWidget() && watched == parentWidget()->window() && event->type() == QEvent::Resize)
        followParentSize();
    return KeyboardDialog::eventFilter(watched, event);
}

QCoro::Task<bool> showConflictResolver(QPointer<QWidget> parent, ConflictResolverOptions options)
{
    auto *dialog = new ConflictResolverDialog(std::move(options), parent);
    // True only when the dialog was accepted, which happens only through onResolved after a
    // successful save.
    co_return co_await showDialog(dialog) == QDialog::Accepted;
}

} // namespace corvane
