/*
 * Builds the dialogs for creating a new repository and for cloning one, plus the coroutines that
 * open them. InitRepositoryDialog gathers a folder, a branch and starter-file choices, runs the
 * injected creation action and closes only when that action finishes without throwing.
 * CloneRepositoryDialog checks a URL and a parent folder, stores them as a CloneRequest and
 * accepts, after which askForClone returns that request. Both dialogs take an injected folder
 * chooser and show their error text through one refresh method each (updateForm or showErrors).
 * After every co_await, a QPointer or a shared alive flag is checked before the dialog is touched,
 * so a dialog deleted meanwhile is never used.
 */
#include "ui/creation/repository_dialogs.h"

#include "core/git/git_result.h"
#include "core/git/repository_templates.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/creation/creation_parts.h"
#include "ui/views/diff_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// The init and preview widths go to FittedScrollArea; the clone width, less 48, becomes the clone
// form's minimum width.
constexpr int kInitDialogWidth = 520;
constexpr int kCloneDialogWidth = 460;
constexpr int kPreviewDialogWidth = 640;

// An example in the URL field's hint; it names no real host.
const QString kCloneUrlExample = QStringLiteral("git@git.example.org:team/project.git");

// The user-facing text of a failure thrown by an action or a chooser.
QString failureText(const std::exception_ptr &failure)
{
    // caughtFailureText reads the exception and loadErrorText turns that into the text the dialogs
    // put in their error labels.
    return loadErrorText(caughtFailureText(failure));
}

// A start folder for the chooser: the typed one when it exists.
QString existingFolder(const QString &typed)
{
    // Returns an empty string when the text is blank or names no existing directory, so the
    // chooser never starts in a missing path; "  /tmp  " gives "/tmp" only if that directory
    // exists.
    const QString trimmed = typed.trimmed();
    return !trimmed.isEmpty() && QFileInfo(trimmed).isDir() ? trimmed : QString();
}

// The visible text doubles as the accessible name, so screen readers announce what is shown.
QCheckBox *checkBox(const QString &text, const char *objectName, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(objectName));
    box->setAccessibleName(text);
    return box;
}

// The label is not drawn here; callers add their own QLabel above the combo, and the label only
// becomes its accessible name.
QComboBox *comboBox(const QString &label, const char *objectName, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(objectName));
    combo->setAccessibleName(label);
    return combo;
}

// Wrapped text in the caption role, used for the notes under the check boxes.
QLabel *hintLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    setTextRole(label, "caption");
    return label;
}

// The starter files, each its name in bold above its text, in the order
// they will be written.
QWidget *previewContent(const StarterFiles &files)
{
    // Created without a parent; FittedScrollArea takes it in showStarterFilesPreview.
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(10);
    for (const auto &[name, text] : files) {
        layout->addWidget(boldLabel(name, column));
        auto *content = new QLabel(column);
        content->setObjectName(QStringLiteral("preview-file-text"));
        content->setTextFormat(Qt::RichText);
        // Escaping makes markup inside a file show literally, so "<b>" appears as typed; pre-wrap
        // keeps the file's spaces and line breaks, and rich text is needed for the line-height.
        content->setText(QStringLiteral("<div style=\"line-height: 150%; white-space: pre-wrap;\">%1</div>")
                             .arg(text.toHtmlEscaped()));
        content->setFont(monospaceFont(13));
        content->setWordWrap(true);
        content->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        content->setAccessibleName(name);
        layout->addWidget(content);
        // A divider follows every file, the last one included.
        layout->addWidget(divider(column));
    }
    // The stretch keeps the files at the top when they are shorter than the area.
    layout->addStretch(1);
    return column;
}

// Shows the files the creation would write; completes when it closes.
QCoro::Task<void> showStarterFilesPreview(QPointer<QWidget> parent, StarterFiles files)
{
    // With no parent left, nothing is shown and the task simply completes.
    if (!parent)
        co_return;
    auto *dialog = new KeyboardDialog(parent);
    dialog->setObjectName(QStringLiteral("starter-files-preview"));
    dialog->setTitle(uiText(QStringLiteral("previewRepositoryFiles")));
    dialog->setContent(new FittedScrollArea(previewContent(files), kPreviewDialogWidth));
    // Close is the only action; the preview changes nothing.
    dialog->addAction(closeText(), "text", [dialog] { dialog->accept(); });
    // The task stays pending until the preview closes, which is what lets preview() keep the form
    // disabled meanwhile.
    co_await showDialog(QPointer<QDialog>(dialog));
}

} // namespace

// ---- creation --------------------------------------------------------------------

InitRepositoryDialog::InitRepositoryDialog(
    CreateRepositoryAction createAction, FolderChooser chooseFolder, QWidget *parent)
    : KeyboardDialog(parent)
    , m_create(std::move(createAction))
    , m_chooseFolder(std::move(chooseFolder))
{
    setObjectName(QStringLiteral("init-repository-dialog"));
    setTitle(uiText(QStringLiteral("createRepository")));
    // A running creation cannot be abandoned half-way.
    setCloseGuard([this] { return !m_running; });

    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(8);

    auto *intro = new QLabel(uiText(QStringLiteral("initExplanation")), form);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    const QString folderLabel = uiText(QStringLiteral("repositoryFolder"));
    FolderField folder = folderField(folderLabel, "init-folder", "init-choose-folder", layout, form);
    m_folder = folder.field;
    m_folderButton = folder.chooser;
    // The task returned by pickFolder is not awaited; the lambda only starts it.
    connect(m_folderButton, &QToolButton::clicked, this, [this] { pickFolder(); });

    m_branch = labelledLineEdit(uiText(QStringLiteral("initialBranch")), "init-branch", layout, form);
    // Prefilled with "main"; a blank branch is refused by create().
    m_branch->setText(QStringLiteral("main"));
    // Enter in the branch field starts the creation just like the Create button.
    connect(m_branch, &QLineEdit::returnPressed, this, [this] { create(); });

    layout->addWidget(divider(form));
    m_readme = checkBox(uiText(QStringLiteral("addRepositoryReadme")), "init-readme", form);
    layout->addWidget(m_readme);
    layout->addWidget(hintLabel(uiText(QStringLiteral("repositoryReadmeHint")), form));

    const QString licenseLabel = uiText(QStringLiteral("repositoryLicense"));
    layout->addWidget(new QLabel(licenseLabel, form));
    m_license = comboBox(licenseLabel, "init-license", form);
    // This first item carries no data, so chosen() in starterFiles maps it to no licence, and
    // updateForm treats index 0 as "none".
    m_license->addItem(uiText(QStringLiteral("noRepositoryLicense")));
    // Each licence is stored as its own item data, which is what starterFiles passes on.
    for (const QString &license : RepositoryTemplates::licenses())
        m_license->addItem(license, license);
    layout->addWidget(m_license);

    // Asked for only when a licence is chosen.
    m_holderRow = new QWidget(form);
    auto *holderLayout = new QVBoxLayout(m_holderRow);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(8);
    m_holder = labelledLineEdit(uiText(QStringLiteral("copyrightHolder")), "init-holder", holderLayout, m_holderRow);
    m_holder->setPlaceholderText(uiText(QStringLiteral("copyrightHolderHint")));
    layout->addWidget(m_holderRow);

    const QString gitignoreLabel = uiText(QStringLiteral("repositoryGitignore"));
    layout->addWidget(new QLabel(gitignoreLabel, form));
    m_gitignore = comboBox(gitignoreLabel, "init-gitignore", form);
    m_gitignore->addItem(uiText(QStringLiteral("noRepositoryGitignore")));
    for (const QString &name : RepositoryTemplates::gitignoreNames())
        m_gitignore->addItem(name, name);
    layout->addWidget(m_gitignore);

    m_preview = contentButton(uiText(QStringLiteral("previewRepositoryFiles")), "init-preview", "text", form);
    setButtonGlyph(m_preview, QStringLiteral("visibility"));
    connect(m_preview, &QPushButton::clicked, this, [this] { preview(); });
    layout->addWidget(m_preview, 0, Qt::AlignLeft);

    layout->addWidget(divider(form));
    m_initialCommit = checkBox(uiText(QStringLiteral("createInitialCommit")), "init-initial-commit", form);
    layout->addWidget(m_initialCommit);
    layout->addWidget(hintLabel(uiText(QStringLiteral("initialCommitHint")), form));

    m_errorLabel = errorLabel("init-error", form);
    layout->addWidget(m_errorLabel);
    layout->addStretch(1);

    setContent(new FittedScrollArea(form, kInitDialogWidth));

    // Any change to the starter-file choices refreshes the holder row and the preview button.
    connect(m_readme, &QCheckBox::toggled, this, [this] { updateForm(); });
    connect(m_license, &QComboBox::currentIndexChanged, this, [this] { updateForm(); });
    connect(m_gitignore, &QComboBox::currentIndexChanged, this, [this] { updateForm(); });

    m_cancelButton = addAction(uiText(QStringLiteral("cancel")), "text", [this] { reject(); });
    m_cancelButton->setObjectName(QStringLiteral("init-cancel"));
    m_createButton = addAction(
        uiText(QStringLiteral("create")), "filled", [this] { create(); }, true);
    m_createButton->setObjectName(QStringLiteral("init-create"));

    // With the readme unchecked and both combos at index 0, this first refresh hides the holder
    // row and the preview button.
    updateForm();
    m_folder->setFocus();
}

// Preview coroutines hold a copy of this shared flag; clearing it tells them, after their
// co_await, that the dialog no longer exists.
InitRepositoryDialog::~InitRepositoryDialog()
{
    *m_alive = false;
}

void InitRepositoryDialog::updateForm()
{
    const bool license = m_license->currentIndex() > 0;
    m_holderRow->setVisible(license);
    // The preview button appears only when at least one starter file would be written.
    m_preview->setVisible(m_readme->isChecked() || license || m_gitignore->currentIndex() > 0);

    const bool editable = !m_running;
    // While running, every control, Cancel included, is disabled; together with the close guard
    // nothing can end the dialog until the action returns.
    for (QWidget *control : std::initializer_list<QWidget *> {m_folder, m_folderButton, m_branch, m_readme, m_license,
             m_holder, m_gitignore, m_preview, m_initialCommit, m_cancelButton, m_createButton})
        control->setEnabled(editable);
    // The Create button reads as "running" during the action.
    setButtonLabel(m_createButton, uiText(m_running ? QStringLiteral("operationRunning") : QStringLiteral("create")));

    m_errorLabel->setText(uiText(m_error));
    m_errorLabel->setVisible(!m_error.isEmpty());
}

void InitRepositoryDialog::setError(const QString &error)
{
    m_error = error;
    updateForm();
}

void InitRepositoryDialog::setRunning(bool running)
{
    m_running = running;
    updateForm();
}

// Not const because a failure also shows the error. Without a licence any holder passes; with one,
// a holder of only spaces or one containing a control character such as a tab is refused.
bool InitRepositoryDialog::holderIsValid()
{
    if (m_license->currentIndex() <= 0)
        return true;
    const QString holder = m_holder->text();
    if (!holder.trimmed().isEmpty() && !containsControlCharacter(holder))
        return true;
    setError(QStringLiteral("copyrightHolderRequired"));
    return false;
}

StarterFiles InitRepositoryDialog::starterFiles() const
{
    // Maps the "none" item's empty data to no choice and any other item to its name.
    const auto chosen = [](const QComboBox *combo) {
        const QString value = combo->currentData().toString();
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    };
    // The holder is passed as typed, untrimmed, while the folder is trimmed.
    return RepositoryTemplates::files(
        m_holder->text(), chosen(m_gitignore), chosen(m_license), m_folder->text().trimmed(), m_readme->isChecked());
}

QCoro::Task<void> InitRepositoryDialog::create()
{
    // Guards against a second Enter or click starting another creation.
    if (m_running)
        co_return;
    const QString folder = m_folder->text().trimmed();
    const QString branch = m_branch->text().trimmed();
    // A blank folder and a blank branch both give the same error key.
    if (folder.isEmpty() || branch.isEmpty()) {
        setError(QStringLiteral("chooseRepositoryPath"));
        co_return;
    }
    if (!holderIsValid())
        co_return;

    // Checked after the co_await: the dialog may be deleted while the action runs.
    QPointer<InitRepositoryDialog> self(this);
    setRunning(true);
    setError(QString());
    // The action and the check box state are copied so nothing is read from the dialog once the
    // await begins.
    const CreateRepositoryAction action = m_create;
    const bool initialCommit = m_initialCommit->isChecked();
    std::optional<QString> failure;
    try {
        // Building the files inside the try makes template failures show up as an error message
        // like action failures.
        const StarterFiles files = starterFiles();
        // With no action set, nothing is run and the dialog is accepted as if creation succeeded.
        if (action)
            co_await action(folder, branch, files, initialCommit);
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    // m_running is cleared without a refresh: on success the dialog closes, and on failure
    // setError refreshes the controls with running already false.
    m_running = false;
    if (!failure) {
        accept();
        co_return;
    }
    setError(*failure);
}

QCoro::Task<void> InitRepositoryDialog::preview()
{
    // An invalid holder shows its error and no preview opens.
    if (m_running || !holderIsValid())
        co_return;
    // The shared flag is used here instead of a QPointer; the destructor clears it.
    const std::shared_ptr<bool> alive = m_alive;
    // Marked running so the form stays disabled while the preview dialog is open.
    setRunning(true);
    setError(QString());
    std::optional<StarterFiles> files;
    try {
        files = starterFiles();
    } catch (...) {
        // On failure files stays empty, no preview opens, and this error skips the loadErrorText
        // step used by failureText.
        setError(caughtFailureText(std::current_exception()));
    }
    if (files)
        co_await showStarterFilesPreview(QPointer<QWidget>(this), *files);
    // If the dialog was destroyed during the preview, nothing of it is touched.
    if (*alive)
        setRunning(false);
}

QCoro::Task<void> InitRepositoryDialog::pickFolder()
{
    // Copied before the await so the chooser survives even if the dialog does not.
    const FolderChooser chooser = m_chooseFolder;
    if (m_running || !chooser)
        co_return;
    QPointer<InitRepositoryDialog> self(this);
    const QPointer<QWidget> parent(this);
    const QString start = existingFolder(m_folder->text());
    try {
        const std::optional<QString> chosen = co_await chooser(parent, QStringLiteral("chooseFolder"), start);
        // A cancelled chooser returns nothing and the typed folder stays as it was.
        if (self && chosen)
            m_folder->setText(*chosen);
    } catch (...) {
        // The error is shown only if the dialog still exists.
        if (self)
            setError(failureText(std::current_exception()));
    }
}

// ---- clone -----------------------------------------------------------------------

CloneRepositoryDialog::CloneRepositoryDialog(QString initialUrl, FolderChooser chooseFolder, QWidget *parent)
    : KeyboardDialog(parent)
    , m_chooseFolder(std::move(chooseFolder))
{
    setObjectName(QStringLiteral("clone-repository-dialog"));
    setTitle(uiText(QStringLiteral("cloneRepository")));

    auto *form = new QWidget;
    form->setMinimumWidth(kCloneDialogWidth - 48);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // The label reads the same in every language.
    m_url = labelledLineEdit(QStringLiteral("URL Git"), "clone-url", layout, form);
    m_url->setText(initialUrl);
    m_url->setPlaceholderText(kCloneUrlExample);
    connect(m_url, &QLineEdit::returnPressed, this, [this] { submit(); });
    m_urlErrorLabel = errorLabel("clone-url-error", form);
    layout->addWidget(m_urlErrorLabel);

    FolderField folder = folderField(
        uiText(QStringLiteral("parentFolder")), "clone-parent-folder", "clone-choose-folder", layout, form);
    m_folder = folder.field;
    // Read-only, so the folder can be set only through the chooser.
    m_folder->setReadOnly(true);
    m_folder->setPlaceholderText(uiText(QStringLiteral("chooseADestinationFolder")));
    // Enter still works in the read-only field and submits the form.
    connect(m_folder, &QLineEdit::returnPressed, this, [this] { submit(); });
    m_folderButton = folder.chooser;
    connect(m_folderButton, &QToolButton::clicked, this, [this] { pickFolder(); });
    m_folderErrorLabel = errorLabel("clone-folder-error", form);
    layout->addWidget(m_folderErrorLabel);

    auto *note = new QLabel(uiText(QStringLiteral("corvaneWillCreateAFolderNamedAfterThe")), form);
    note->setWordWrap(true);
    note->setFont(fontWith(note->font(), 11, QFont::Normal));
    layout->addWidget(note);
    setContent(form);

    addAction(uiText(QStringLiteral("cancel")), "text", [this] {
        reject();
    })->setObjectName(QStringLiteral("clone-cancel"));
    QPushButton *clone = addAction(uiText(QStringLiteral("clone")), "filled", [this] { submit(); });
    clone->setObjectName(QStringLiteral("clone-submit"));
    setButtonGlyph(clone, QStringLiteral("download"));

    // Both errors start empty, so this hides both labels.
    showErrors();
    m_url->setFocus();
}

void CloneRepositoryDialog::showErrors()
{
    m_urlErrorLabel->setText(uiText(m_urlError));
    m_urlErrorLabel->setVisible(!m_urlError.isEmpty());
    m_folderErrorLabel->setText(uiText(m_folderError));
    m_folderErrorLabel->setVisible(!m_folderError.isEmpty());
}

void CloneRepositoryDialog::submit()
{
    const QString url = m_url->text().trimmed();
    const QString folder = m_folder->text().trimmed();
    // Each field gets its own error so both can show at once; an empty URL and an empty folder
    // light up both labels.
    m_urlError = url.isEmpty() ? QStringLiteral("enterTheRepositoryHTTPSOrSSHURL") : QString();
    m_folderError = folder.isEmpty() ? QStringLiteral("chooseAFolderToCloneTheProjectInto") : QString();
    showErrors();
    if (!m_urlError.isEmpty() || !m_folderError.isEmpty())
        return;
    // The request holds the trimmed values and is stored only once both are non-empty.
    m_request = CloneRequest {url, folder};
    accept();
}

QCoro::Task<void> CloneRepositoryDialog::pickFolder()
{
    const FolderChooser chooser = m_chooseFolder;
    // Without a chooser the button does nothing.
    if (!chooser)
        co_return;
    QPointer<CloneRepositoryDialog> self(this);
    const QPointer<QWidget> parent(this);
    const QString start = existingFolder(m_folder->text());
    std::optional<QString> failure;
    try {
        const std::optional<QString> chosen = co_await chooser(parent, QStringLiteral("chooseFolder"), start);
        // A cancelled chooser leaves any earlier folder error in place, and no refresh happens.
        if (!self || !chosen)
            co_return;
        m_folder->setText(*chosen);
        // Only the folder error is cleared; a URL error stays until the next submit.
        m_folderError.clear();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    // The failure text gets a fixed prefix and becomes the folder error shown by showErrors below.
    if (failure)
        m_folderError = QStringLiteral("Не удалось выбрать папку: ") + *failure;
    showErrors();
}

// ---- opening ---------------------------------------------------------------------

QCoro::Task<void> showInitRepositoryDialog(
    QPointer<QWidget> parent, CreateRepositoryAction create, FolderChooser chooseFolder)
{
    // With no parent left, no dialog is made.
    if (!parent)
        co_return;
    // Parented to the caller's widget; the task completes when showDialog does.
    auto *dialog = new InitRepositoryDialog(std::move(create), std::move(chooseFolder), parent);
    co_await showDialog(QPointer<QDialog>(dialog));
}

QCoro::Task<std::optional<CloneRequest>> askForClone(
    QPointer<QWidget> parent, QString initialUrl, FolderChooser chooseFolder)
{
    // A vanished parent counts as no choice.
    if (!parent)
        co_return std::nullopt;
    QPointer<CloneRepositoryDialog> dialog
        = new CloneRepositoryDialog(std::move(initialUrl), std::move(chooseFolder), parent);
    const int result = co_await showDialog(QPointer<QDialog>(dialog.data()));
    // showDialog completes inside the dialog's "finished": it still exists
    // here and is deleted later.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    // In this file accept is called only from submit, right after the request is stored, so it
    // holds the checked URL and folder.
    co_return dialog->request();
}

} // namespace corvane
