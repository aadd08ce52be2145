/*
 * Provides two first-start dialogs and two helpers for the legal documents. DocumentReader shows
 * one text with 150% line height and closes with a Back action. StartupSetupDialog picks its
 * content from the optional check it receives. With no check it explains how to install git on
 * each platform; with a failed check it names the remote and host and walks through creating and
 * registering an SSH key. Both dialogs place their content in a fixed-width frame or scroll area
 * and pass it to setContent before adding actions.
 */
#include "ui/dialogs/onboarding_dialogs.h"

#include "core/localization/localization.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

namespace corvane {

QString legalDocumentTitle(const QString &documentId)
{
    // Any id other than "rules" and "terms", including an empty or unknown one, gets the privacy
    // policy's title.
    if (documentId == QLatin1String("rules"))
        return uiText(QStringLiteral("usageRules"));
    if (documentId == QLatin1String("terms"))
        return uiText(QStringLiteral("termsOfUse"));
    return uiText(QStringLiteral("privacyPolicy"));
}

QString legalDocumentLanguage()
{
    // The same choice the dialogs' inline texts follow.
    return languageCode(AppLanguage::fromFlags(AppLanguage::englishFlag(), AppLanguage::ukrainianFlag()));
}

DocumentReader::DocumentReader(const QString &title, const QString &text, QWidget *parent)
    : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("legal-document-reader"));
    setTitle(title);
    auto *body = new QTextBrowser;
    body->setObjectName(QStringLiteral("legal-document-text"));
    body->setAccessibleName(title);
    body->setFrameShape(QFrame::NoFrame);
    // Links are not followed, so the reader never navigates away from the document.
    body->setOpenLinks(false);
    body->setPlainText(text);
    // A cursor over the whole document merges the spacing into every paragraph; setPlainText alone
    // would leave the default line height.
    QTextCursor all(body->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(spacing);
    // The viewport does not paint its own background, so the dialog's surface shows behind the
    // text.
    body->viewport()->setAutoFillBackground(false);
    auto *frame = new PreferredSizeFrame(QSize(640, 480));
    // The width is fixed while the preferred size still sets the height, so long lines wrap at 640
    // pixels.
    frame->setFixedWidth(640);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    setContent(frame);
    addAction(uiText(QStringLiteral("back")), "text", [this] { accept(); });
}

namespace {

void addCommand(QVBoxLayout *column, QWidget *parent, const QString &title, const QString &command)
{
    column->addWidget(boldLabel(title, parent));
    QLabel *text = selectableLabel(command, parent);
    // Screen readers read the title and command together, e.g. "Fedora: sudo dnf install git".
    text->setAccessibleName(title + QLatin1String(": ") + command);
    column->addWidget(text);
}

QLabel *textLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so names inserted into sentences, such as a remote's name, are never read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

StartupSetupDialog::StartupSetupDialog(const std::optional<GitSshCheck> &sshCheck, QWidget *parent)
    : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("startup-setup-dialog"));
    const Theme &theme = Theme::current();
    const QColor errorColor = theme.color(theme.scheme.error);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(8);

    // An empty optional stands for git not being found; a present one carries the failed SSH
    // check.
    if (!sshCheck) {
        setIcon(materialIcon(QStringLiteral("desktop_windows"), errorColor));
        setTitle(uiText(QStringLiteral("gitNotFound")));
        column->addWidget(textLabel(uiText(QStringLiteral("corvaneUsesGitToWorkWithRepositoriesInstall")), inner));
        // Windows gets a download page instead of a command, shown as selectable text like the
        // others.
        addCommand(column, inner, QStringLiteral("Windows"), QLatin1String(kGitForWindowsPage));
        addCommand(column, inner, QStringLiteral("macOS"), QStringLiteral("xcode-select --install"));
        addCommand(column, inner, QStringLiteral("Ubuntu / Debian"), QStringLiteral("sudo apt install git"));
        addCommand(column, inner, QStringLiteral("Fedora"), QStringLiteral("sudo dnf install git"));
    } else {
        const QString &host = sshCheck->host;
        setIcon(materialIcon(QStringLiteral("key"), errorColor));
        setTitle(uiText(QStringLiteral("checkYourSSHConnection")));
        // Russian sentences with the names put in; the localization rules
        // know them by their fixed parts.
        column->addWidget(textLabel(uiText(QStringLiteral("Не удалось проверить доступ к remote «") + sshCheck->remote
                                        + QStringLiteral("» по SSH (") + host
                                        + QStringLiteral("). Проверьте интернет, SSH-ключ и права доступа к "
                                                         "репозиторию.")),
            inner));
        const QString probeMessage = sshCheck->result.message();
        // The probe's own message is added only when it has text, in a smaller, muted font under
        // the explanation.
        if (!probeMessage.isEmpty()) {
            QLabel *probe = selectableLabel(probeMessage, inner);
            probe->setObjectName(QStringLiteral("ssh-probe-message"));
            QFont small = probe->font();
            small.setPointSizeF(12);
            probe->setFont(small);
            QPalette palette = probe->palette();
            palette.setColor(QPalette::WindowText, theme.color(theme.scheme.onSurfaceVariant));
            probe->setPalette(palette);
            column->addWidget(probe);
        }
        column->addWidget(boldLabel(uiText(QStringLiteral("quickSetup")), inner));
        column->addWidget(textLabel(uiText(QStringLiteral("message1CreateAKeyIfYouDoNot")), inner));
        // A command ready to copy, with the placeholder address from the header in its comment
        // field.
        column->addWidget(selectableLabel(
            QStringLiteral("ssh-keygen -t ed25519 -C \"%1\"").arg(QLatin1String(kExampleKeyEmail)), inner));
        column->addWidget(textLabel(uiText(QStringLiteral("message2AddTheContentsOfSshIdEd25519")), inner));
        column->addWidget(textLabel(uiText(QStringLiteral("3. Проверьте доступ командой ssh -T git@") + host
                                        + QStringLiteral(", затем убедитесь, что remote использует SSH URL.")),
            inner));
        column->addWidget(textLabel(uiText(QStringLiteral("ifYouDoNotWantToConfigureSSH")), inner));
    }
    column->addStretch(1);
    // Scrolls vertically inside a fixed 540-pixel width, so long SSH messages cannot widen the
    // dialog.
    QScrollArea *scroll = verticalScrollArea(inner);
    scroll->setFixedWidth(540);
    setContent(scroll);
    // The trailing true is passed here as it is for the sign-in dialog's refusal, which that
    // file's comment calls the action Enter presses.
    QPushButton *gotIt = addAction(
        uiText(QStringLiteral("gotIt")), "filled", [this] { accept(); }, true);
    gotIt->setObjectName(QStringLiteral("startup-setup-got-it"));
}

} // namespace corvane
