/*
 * Builds the start page shown when no repository is open: a centred column with an icon, a
 * headline, a card with open, clone and create buttons, a status line, a transfer bar and a note.
 * The constructor builds the layout once. setInputs, called on each state change, stores the
 * inputs, sets translated texts, enables each button by its callback and the busy flag, and
 * updates the status and transfer bar. Button clicks read the callbacks from the stored inputs at
 * click time.
 */
#include "ui/views/welcome.h"

#include "core/git/git_result.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/transfer_bar.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

Welcome::Welcome(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcome"));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("page"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With horizontal scrolling off and the page resizable, the content follows the window width;
    // only vertical scrolling appears.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *page = new QWidget;
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(24, 32, 24, 32);
    auto *content = new QWidget(page);
    content->setMaximumWidth(kMaxWidth);
    // With stretches of 1 on each side and the content at 100, the content takes nearly all spare
    // width until kMaxWidth caps it; after that the side stretches take the rest, which centres
    // it.
    centring->addStretch(1);
    centring->addWidget(content, 100);
    centring->addStretch(1);
    scroll->setWidget(page);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // This and the closing stretch centre the column vertically when the page is taller than its
    // content.
    column->addStretch(1);

    m_iconBox = new TintedBox(content, 18);
    // Fixed at 72 × 72; setInputs sets its tint and the 36 px icon when the theme changes.
    m_iconBox->setFixedSize(72, 72);
    m_icon = new QLabel(m_iconBox);
    auto *iconLayout = new QHBoxLayout(m_iconBox);
    iconLayout->addWidget(m_icon, 0, Qt::AlignCenter);
    column->addWidget(m_iconBox, 0, Qt::AlignLeft);

    m_headline = new QLabel(content);
    m_headline->setObjectName(QStringLiteral("welcome-headline"));
    m_headline->setWordWrap(true);
    setTextRole(m_headline, "headline");
    column->addWidget(m_headline);
    m_intro = new QLabel(content);
    m_intro->setWordWrap(true);
    column->addWidget(m_intro);

    auto *card = new QFrame(content);
    markCard(card);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(22, 20, 22, 22);
    cardColumn->setSpacing(10);
    m_cardTitle = new QLabel(card);
    m_cardTitle->setFont(fontWith(font(), 15, QFont::Bold));
    m_cardText = new QLabel(card);
    m_cardText->setWordWrap(true);
    setTextRole(m_cardText, "caption");
    m_choose = new QPushButton(card);
    m_choose->setObjectName(QStringLiteral("choose-repository-folder"));
    setButtonGlyph(m_choose, QStringLiteral("folder_open"));
    setButtonVariant(m_choose, "filled");
    m_clone = new QPushButton(card);
    m_clone->setObjectName(QStringLiteral("clone-from-url"));
    setButtonGlyph(m_clone, QStringLiteral("download"));
    setButtonVariant(m_clone, "outlined");
    m_create = new QPushButton(card);
    m_create->setObjectName(QStringLiteral("create-repository"));
    setButtonGlyph(m_create, QStringLiteral("create_new_folder"));
    setButtonVariant(m_create, "text");
    cardColumn->addWidget(m_cardTitle);
    cardColumn->addWidget(m_cardText);
    cardColumn->addSpacing(6);
    cardColumn->addWidget(m_choose);
    auto *secondary = new QHBoxLayout;
    secondary->addWidget(m_clone);
    secondary->addWidget(m_create);
    secondary->addStretch(1);
    cardColumn->addLayout(secondary);
    column->addWidget(card);

    m_status = new QLabel(content);
    m_status->setObjectName(QStringLiteral("welcome-status"));
    m_status->setWordWrap(true);
    // Plain text, so markup characters in a message show literally; selectable by mouse so an
    // error can be copied.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_status);
    m_transfer = new TransferBar(content);
    column->addWidget(m_transfer);
    m_note = new QLabel(content);
    m_note->setWordWrap(true);
    m_note->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_note);
    column->addStretch(1);

    // Each lambda reads m_inputs when clicked, so the callbacks from the latest setInputs are
    // used.
    connect(m_choose, &QPushButton::clicked, this, [this] { invoke(m_inputs.onPickRepository); });
    connect(m_clone, &QPushButton::clicked, this, [this] { invoke(m_inputs.onClone); });
    connect(m_create, &QPushButton::clicked, this, [this] { invoke(m_inputs.onCreateRepository); });
}

void Welcome::setInputs(const WelcomeInputs &inputs)
{
    m_inputs = inputs;
    // Recolouring happens only when themeChanged reports a change against m_themeDark, which
    // starts empty, so the first call always sets the colours.
    if (themeChanged(m_themeDark)) {
        const Theme &theme = Theme::current();
        m_iconBox->setColors(withOpacity(theme.color(theme.scheme.primary), 0.14));
        setIconPixmap(m_icon, QStringLiteral("account_tree"), theme.color(theme.scheme.primary), 36);
    }
    setTextIfChanged(m_headline, uiText(QStringLiteral("gitMadeClearer")));
    setTextIfChanged(m_intro, uiText(QStringLiteral("openALocalProjectAndManageBranchesChanges")));
    setTextIfChanged(m_cardTitle, uiText(QStringLiteral("openALocalRepository")));
    setTextIfChanged(m_cardText, uiText(QStringLiteral("chooseTheProjectRootFolderCorvaneWillCheck")));
    // While busy, the main button reads "connecting" instead of its usual label.
    setButtonLabel(m_choose,
        inputs.busy ? uiText(QStringLiteral("connecting")) : uiText(QStringLiteral("chooseRepositoryFolder")));
    setButtonLabel(m_clone, uiText(QStringLiteral("cloneFromURL")));
    setButtonLabel(m_create, uiText(QStringLiteral("createRepository")));
    // Each button gets both whether its callback is set and whether the page is idle.
    const bool idle = !inputs.busy;
    setActionState(m_choose, bool(inputs.onPickRepository), idle);
    setActionState(m_clone, bool(inputs.onClone), idle);
    setActionState(m_create, bool(inputs.onCreateRepository), idle);

    // An empty message hides the status line.
    m_status->setVisible(!inputs.statusMessage.isEmpty());
    // A failed clone may quote its address, password included.
    setTextIfChanged(m_status, redactCredentials(uiText(inputs.statusMessage)));
    // The text role is reassigned only when the error flag flips; a non-error status gets the
    // empty role.
    if (m_statusWasError != inputs.statusIsError) {
        m_statusWasError = inputs.statusIsError;
        setTextRole(m_status, inputs.statusIsError ? "error" : "");
    }
    // The transfer bar receives the current feed and cancel callback on every call.
    m_transfer->setFeed(inputs.transfer, inputs.onCancelTransfer);
    setTextIfChanged(m_note, uiText(QStringLiteral("gitMustBeInstalledAndAvailableInPATH")));
}

} // namespace corvane
