#include "ui/dialogs/author_and_branch_dialogs.h"

#include "core/git/git_result.h"
#include "core/git/git_service.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>

namespace corvane {

namespace {

QString exampleName()
{
    return uiChoose(QStringLiteral("Ваше имя"), QStringLiteral("Ваше ім’я"), QStringLiteral("Your name"));
}

const QString kExampleEmail = QStringLiteral("you@example.com");

// Git keeps an author as "name <email>": a line break or an angle bracket
// in either value would corrupt that line.
bool acceptableIdentityValue(const QString &value)
{
    if (value.trimmed().isEmpty())
        return false;
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        if (code < 32 || code == 127 || code == u'<' || code == u'>')
            return false;
    }
    return true;
}

struct IdentityRead {
    std::optional<GitIdentity> identity; // nothing when the read failed
};

QCoro::Task<IdentityRead> readIdentity(std::shared_ptr<GitService> git)
{
    try {
        GitIdentity identity = co_await git->globalIdentity();
        co_return IdentityRead {std::move(identity)};
    } catch (...) {
        co_return IdentityRead {};
    }
}

struct IdentityWrite {
    std::optional<GitResult> result; // nothing when the write threw
};

QCoro::Task<IdentityWrite> writeIdentity(std::shared_ptr<GitService> git, QString name, QString email)
{
    try {
        GitResult result = co_await git->configureGlobalIdentity(std::move(name), std::move(email));
        co_return IdentityWrite {std::move(result)};
    } catch (...) {
        co_return IdentityWrite {};
    }
}

QLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

GitIdentityDialog::GitIdentityDialog(std::shared_ptr<GitService> git, QWidget *parent)
    : KeyboardDialog(parent)
    , m_git(std::move(git))
{
    setObjectName(QStringLiteral("git-identity-dialog"));
    setTitle(uiChoose(QStringLiteral("Автор коммитов Git"), QStringLiteral("Автор комітів Git"),
        QStringLiteral("Git commit author")));
    setCloseGuard([this] { return !m_busy; });

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);
    column->addWidget(paragraph(
        uiChoose(
            QStringLiteral("Эти имя и email обозначают автора коммитов; они не выполняют вход в GitHub или GitLab. "
                           "Corvane не отправляет их разработчику: приложение только читает и записывает вашу "
                           "локальную конфигурацию Git. Эти данные становятся частью коммитов и могут стать "
                           "публичными, когда вы опубликуете репозиторий. Пароль или токен не нужны."),
            QStringLiteral("Ці ім’я та email позначають автора комітів; вони не виконують вхід у GitHub чи GitLab. "
                           "Corvane не надсилає їх розробникові: застосунок лише читає й записує вашу локальну "
                           "конфігурацію Git. Ці дані стають частиною комітів і можуть стати публічними, коли ви "
                           "опублікуєте репозиторій. Пароль або токен не потрібні."),
            QStringLiteral("This name and email identify the author of commits; they do not sign you into GitHub "
                           "or GitLab. Corvane does not send them to its developer: it only reads and writes your "
                           "local Git configuration. These details become part of commits and may be public when "
                           "you publish a repository. No password or token is needed.")),
        form));
    column->addWidget(paragraph(
        uiChoose(QStringLiteral("--global действует для всех репозиториев и Git-клиентов этого пользователя. Локальные "
                                "настройки репозитория имеют приоритет. Существующие коммиты не изменятся."),
            QStringLiteral("--global діє для всіх репозиторіїв і Git-клієнтів цього користувача. Локальні "
                           "налаштування репозиторію мають пріоритет. Наявні коміти не зміняться."),
            QStringLiteral("--global applies to all repositories and Git clients for this user. Repository-local "
                           "settings take priority. Existing commits will not change.")),
        form));

    // Two-segment switch between editing here and the terminal commands.
    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(0);
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    m_appMode = contentButton(
        uiChoose(QStringLiteral("В приложении"), QStringLiteral("У застосунку"), QStringLiteral("In the app")),
        "git-identity-in-app", "tonal", form);
    m_terminalMode = contentButton(
        uiChoose(QStringLiteral("В терминале"), QStringLiteral("У терміналі"), QStringLiteral("In a terminal")),
        "git-identity-in-terminal", "outlined", form);
    for (QPushButton *segment : {m_appMode, m_terminalMode}) {
        segment->setCheckable(true);
        m_modes->addButton(segment);
        modeRow->addWidget(segment);
    }
    m_appMode->setChecked(true);
    connect(m_appMode, &QPushButton::clicked, this, [this] { setTerminalMode(false); });
    connect(m_terminalMode, &QPushButton::clicked, this, [this] { setTerminalMode(true); });
    modeRow->addStretch(1);
    column->addLayout(modeRow);

    m_progress = thinProgressBar("git-identity-progress", form);
    column->addWidget(m_progress);

    m_appPage = new QWidget(form);
    auto *appColumn = new QVBoxLayout(m_appPage);
    appColumn->setContentsMargins(0, 0, 0, 0);
    appColumn->setSpacing(6);
    m_name = labelledLineEdit(
        uiChoose(QStringLiteral("Имя автора"), QStringLiteral("Ім’я автора"), QStringLiteral("Author name")),
        "git-author-name", appColumn, m_appPage);
    m_email = labelledLineEdit(QStringLiteral("Email"), "git-author-email", appColumn, m_appPage);
    m_email->setPlaceholderText(kExampleEmail);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(m_appPage);

    m_terminalPage = new QWidget(form);
    auto *terminalColumn = new QVBoxLayout(m_terminalPage);
    terminalColumn->setContentsMargins(0, 0, 0, 0);
    terminalColumn->setSpacing(10);
    terminalColumn->addWidget(paragraph(
        uiChoose(QStringLiteral("Откройте терминал и выполните эти команды, заменив примеры своим именем и email. Две "
                                "последние команды проверяют результат. Можно использовать приватный noreply-email "
                                "вашего Git-хостинга."),
            QStringLiteral("Відкрийте термінал і виконайте ці команди, замінивши приклади своїм ім’ям та email. "
                           "Дві останні команди перевіряють результат. Можна використати приватний noreply-email "
                           "вашого Git-хостингу."),
            QStringLiteral("Open a terminal and run these commands, replacing the examples with your name and "
                           "email. The last two commands check the result. You can use a private noreply email "
                           "from your Git hosting provider.")),
        m_terminalPage));
    QLabel *commands = selectableLabel(QString(), m_terminalPage);
    commands->setObjectName(QStringLiteral("git-identity-commands"));
    commands->setTextFormat(Qt::RichText);
    commands->setWordWrap(false);
    commands->setFont(monospaceFont(14));
    commands->setText(QStringLiteral("<div style=\"line-height:160%\">%1</div>")
                          .arg(terminalCommands().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))));
    commands->setAccessibleName(terminalCommands());
    terminalColumn->addWidget(commands);
    auto *terminalButtons = new QHBoxLayout;
    QPushButton *copy = contentButton(uiChoose(QStringLiteral("Скопировать команды"),
                                          QStringLiteral("Скопіювати команди"), QStringLiteral("Copy commands")),
        "copy-git-identity-commands", "text", m_terminalPage);
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(terminalCommands()); });
    terminalButtons->addWidget(copy);
    m_check = contentButton(uiChoose(QStringLiteral("Проверить настройки"), QStringLiteral("Перевірити налаштування"),
                                QStringLiteral("Check settings")),
        "check-git-identity", "outlined", m_terminalPage);
    connect(m_check, &QPushButton::clicked, this, [this] { checkSettings(); });
    terminalButtons->addWidget(m_check);
    terminalButtons->addStretch(1);
    terminalColumn->addLayout(terminalButtons);
    m_verifiedLabel = paragraph(
        uiChoose(QStringLiteral("Имя и email настроены в Git."), QStringLiteral("Ім’я та email налаштовано в Git."),
            QStringLiteral("Name and email are configured in Git.")),
        m_terminalPage);
    m_verifiedLabel->setObjectName(QStringLiteral("git-identity-verified"));
    terminalColumn->addWidget(m_verifiedLabel);
    column->addWidget(m_terminalPage);

    m_message = paragraph(QString(), form);
    m_message->setObjectName(QStringLiteral("git-identity-message"));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextRole(m_message, "error");
    column->addWidget(m_message);
    column->addStretch(1);

    QScrollArea *scroll = verticalScrollArea(form);
    scroll->setFixedWidth(580);
    setContent(scroll);

    m_skip = addAction(uiChoose(QStringLiteral("Продолжить без изменений"), QStringLiteral("Продовжити без змін"),
                           QStringLiteral("Continue without changes")),
        "text", [this] { reject(); });
    m_skip->setObjectName(QStringLiteral("skip-git-identity"));
    m_save = addAction(
        uiChoose(QStringLiteral("Сохранить в Git"), QStringLiteral("Зберегти в Git"), QStringLiteral("Save to Git")),
        "filled", [this] { save(); });
    m_save->setObjectName(QStringLiteral("save-git-identity"));

    updateControls();
    read(false);
}

QString GitIdentityDialog::terminalCommands() const
{
    return QStringList {
        QStringLiteral("git config --global user.name \"%1\"").arg(exampleName()),
        QStringLiteral("git config --global user.email \"%1\"").arg(kExampleEmail),
        QString(),
        QStringLiteral("git config --global --get user.name"),
        QStringLiteral("git config --global --get user.email"),
    }
        .join(QLatin1Char('\n'));
}

QString GitIdentityDialog::message() const
{
    return m_message->text();
}

void GitIdentityDialog::done(int result)
{
    m_closed = true;
    KeyboardDialog::done(result);
}

void GitIdentityDialog::setTerminalMode(bool terminal)
{
    if (m_busy)
        return;
    m_terminal = terminal;
    setMessage(QString());
    updateControls();
}

void GitIdentityDialog::setBusy(bool busy)
{
    m_busy = busy;
    updateControls();
}

void GitIdentityDialog::setMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

void GitIdentityDialog::updateControls()
{
    (m_terminal ? m_terminalMode : m_appMode)->setChecked(true);
    for (QPushButton *segment : {m_appMode, m_terminalMode}) {
        segment->setEnabled(!m_busy);
        setButtonVariant(segment, segment->isChecked() ? "tonal" : "outlined");
    }
    m_progress->setVisible(m_busy);
    m_appPage->setVisible(!m_terminal);
    m_terminalPage->setVisible(m_terminal);
    m_name->setEnabled(!m_busy);
    m_email->setEnabled(!m_busy);
    m_check->setEnabled(!m_busy);
    m_verifiedLabel->setVisible(m_verified);
    m_skip->setEnabled(!m_busy);
    m_save->setVisible(!m_terminal);
    m_save->setEnabled(!m_busy);
    m_message->setVisible(!m_message->text().isEmpty());
}

void GitIdentityDialog::read(bool verify)
{
    setMessage(QString());
    m_verified = false;
    setBusy(true);
    QCoro::connect(readIdentity(m_git), this, [this, verify](IdentityRead read) {
        if (m_closed)
            return;
        if (!read.identity) {
            setMessage(
                uiChoose(QStringLiteral("Не удалось прочитать настройки Git. Проверьте установку Git и доступ к его "
                                        "конфигурации."),
                    QStringLiteral("Не вдалося прочитати налаштування Git. Перевірте встановлення Git і доступ до його "
                                   "конфігурації."),
                    QStringLiteral("Could not read Git settings. Check the Git installation and access to its "
                                   "configuration.")));
        } else {
            m_name->setText(read.identity->name);
            m_email->setText(read.identity->email);
            if (verify) {
                m_verified = !read.identity->name.isEmpty() && !read.identity->email.isEmpty();
                if (!m_verified)
                    setMessage(uiChoose(QStringLiteral("Имя или email всё ещё не заданы."),
                        QStringLiteral("Ім’я або email досі не задано."),
                        QStringLiteral("Name or email is still missing.")));
            }
        }
        setBusy(false);
    });
}

void GitIdentityDialog::save()
{
    if (m_busy)
        return;
    const QString name = m_name->text();
    const QString email = m_email->text();
    if (!acceptableIdentityValue(name) || !acceptableIdentityValue(email)) {
        setMessage(uiChoose(QStringLiteral("Введите имя и email без переносов строк и символов < >."),
            QStringLiteral("Введіть ім’я та email без переносів рядків і символів < >."),
            QStringLiteral("Enter a name and email without line breaks or < > characters.")));
        return;
    }
    setMessage(QString());
    setBusy(true);
    QCoro::connect(writeIdentity(m_git, name, email), this, [this](IdentityWrite write) {
        if (m_closed)
            return;
        if (write.result && write.result->ok()) {
            accept();
            return;
        }
        if (!write.result) {
            setMessage(uiChoose(QStringLiteral("Не удалось записать. Проверьте настройки Git в терминале."),
                QStringLiteral("Не вдалося записати. Перевірте налаштування Git у терміналі."),
                QStringLiteral("Write failed. Check your Git settings in a terminal.")));
        } else {
            setMessage(uiChoose(QStringLiteral("Не удалось сохранить все настройки. Одно из значений могло измениться. "
                                               "Проверьте их в терминале."),
                           QStringLiteral("Не вдалося зберегти всі налаштування. Одне зі значень могло "
                                          "змінитися. Перевірте їх у терміналі."),
                           QStringLiteral("Could not save all settings. One value may have changed. Check them "
                                          "in your terminal."))
                + QLatin1Char('\n') + uiText(write.result->message()));
        }
        setBusy(false);
    });
}

// ---- new branch ------------------------------------------------------------------

NewBranchDialog::NewBranchDialog(QWidget *parent)
    : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("new-branch-dialog"));
    setTitle(uiText(QStringLiteral("newBranch")));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_field = labelledLineEdit(uiText(QStringLiteral("branchName")), "branch-name", column, content);
    m_field->setPlaceholderText(QStringLiteral("feature/my-change"));
    m_error = new QLabel(content);
    m_error->setObjectName(QStringLiteral("branch-name-error"));
    setTextRole(m_error, "error");
    m_error->hide();
    column->addWidget(m_error);
    content->setMinimumWidth(360);
    setContent(content);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    addAction(uiText(QStringLiteral("cancel")), "text", [this] { reject(); });
    QPushButton *create = addAction(
        uiText(QStringLiteral("create")), "filled", [this] { submit(); }, true);
    create->setObjectName(QStringLiteral("create-branch"));
    m_field->setFocus();
}

void NewBranchDialog::submit()
{
    const QString name = m_field->text().trimmed();
    if (name.isEmpty()) {
        m_errorKey = QStringLiteral("enterABranchName");
        m_error->setText(uiText(m_errorKey));
        m_error->show();
        m_field->setFocus();
        return;
    }
    m_name = name;
    accept();
}

} // namespace corvane
