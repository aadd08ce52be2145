/*
 * Holds the app until the user accepts the shipped legal documents. load() reads the documents
 * synchronously and asks the store whether their revision was already accepted; if so, the dialog
 * finishes at once with Existing and is never shown. Otherwise the user can open each document,
 * tick the box and accept, which writes the record in a coroutine. m_loading, m_failed and
 * m_documents are the only inputs to updateControls, and showConsentDialog reads the outcome when
 * the dialog finishes.
 */
#include "ui/dialogs/consent_dialog.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/dialogs/link_rows.h"
#include "ui/dialogs/onboarding_dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

namespace {

// The order of these ids is the order of the rows; each id is passed to legalDocumentTitle and to
// the documents' text lookup.
const QStringList kDocumentIds {QStringLiteral("rules"), QStringLiteral("terms"), QStringLiteral("privacy")};

// Writes the record; the store is copied into the coroutine so that it
// outlives a dialog closed meanwhile. Nothing on success, else the failure.
QCoro::Task<std::optional<QString>> writeConsent(OnboardingStore store, QString revision)
{
    try {
        co_await store.accept(revision);
        co_return std::nullopt;
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    } catch (...) {
        co_return QString();
    }
}

} // namespace

ConsentDialog::ConsentDialog(OnboardingStore store, QWidget *parent)
    : KeyboardDialog(parent)
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("consent-dialog"));
    setTitle(uiText(QStringLiteral("welcomeToCorvane")));
    // Escape and the window's close button leave it open.
    setCloseGuard([] { return false; });

    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    auto *intro = new QLabel(uiText(QStringLiteral("consentExplanation")), inner);
    intro->setWordWrap(true);
    column->addWidget(intro);

    m_progress = thinProgressBar("consent-progress", inner);
    column->addWidget(m_progress);

    for (const QString &id : kDocumentIds) {
        auto *row = new LinkRow(
            QStringLiteral("description"), legalDocumentTitle(id), QStringLiteral("chevron_right"),
            LinkRow::Look {22, 20, 11, 8, 44}, [this, id] { openDocument(id); }, inner);
        row->setObjectName(QStringLiteral("consent-document-") + id);
        m_documentRows.append(row);
        column->addWidget(row);
    }

    const QString checkText = uiText(QStringLiteral("consentAgreement"));
    auto *checkRow = new QHBoxLayout;
    m_check = new QCheckBox(inner);
    m_check->setObjectName(QStringLiteral("consent-checkbox"));
    m_check->setAccessibleName(checkText);
    // Ticking or unticking re-evaluates whether Accept is enabled.
    connect(m_check, &QCheckBox::toggled, this, [this] { updateControls(); });
    checkRow->addWidget(m_check, 0, Qt::AlignTop);
    m_checkText = new QLabel(checkText, inner);
    m_checkText->setWordWrap(true);
    m_checkText->setBuddy(m_check);
    // A click on the text ticks the box, as with an ordinary check box label.
    m_checkText->installEventFilter(this);
    checkRow->addWidget(m_checkText, 1);
    column->addLayout(checkRow);

    // The same label reports both a failed load and a failed write.
    m_failure = new QLabel(uiText(QStringLiteral("consentLoadFailed")), inner);
    m_failure->setObjectName(QStringLiteral("consent-failure"));
    m_failure->setWordWrap(true);
    setTextRole(m_failure, "error");
    column->addWidget(m_failure);
    m_retry = contentButton(uiText(QStringLiteral("retry")), "consent-retry", "text", inner);
    connect(m_retry, &QPushButton::clicked, this, [this] { load(); });
    column->addWidget(m_retry, 0, Qt::AlignLeft);
    column->addStretch(1);

    QScrollArea *scroll = verticalScrollArea(inner);
    scroll->setFixedWidth(560);
    setContent(scroll);

    m_exit = addAction(uiText(QStringLiteral("exit")), "text", [this] {
        // Cleared so that Exit leaves no outcome, which callers read as "not accepted".
        m_outcome.reset();
        done(QDialog::Rejected);
    });
    m_exit->setObjectName(QStringLiteral("consent-exit"));
    m_accept = addAction(uiText(QStringLiteral("acceptAndContinue")), "filled", [this] { acceptDocuments(); });
    m_accept->setObjectName(QStringLiteral("accept-documents"));

    // This can finish the dialog before it is ever shown, which is why showConsentDialog checks
    // outcome() first.
    load();
}

void ConsentDialog::load()
{
    m_loading = true;
    m_failed = false;
    updateControls();
    try {
        LegalDocuments documents = LegalDocuments::load();
        // Already accepted: done with Existing, skipping updateControls, because the dialog is not
        // meant to be shown.
        if (m_store.isAccepted(documents.revision)) {
            m_outcome = ConsentResult::Existing;
            m_loading = false;
            done(QDialog::Accepted);
            return;
        }
        m_documents = std::move(documents);
    } catch (...) {
        // Any exception marks failure. m_documents keeps its previous value, empty on the first
        // attempt, which is what makes Retry visible.
        m_failed = true;
    }
    m_loading = false;
    updateControls();
}

void ConsentDialog::acceptDocuments()
{
    // Ignores the request while loading or writing, before any documents exist, or when the box is
    // unticked.
    if (m_loading || !m_documents || !m_check->isChecked())
        return;
    m_loading = true;
    m_failed = false;
    updateControls();
    // The revision is fixed now; writeConsent receives its own copy of the store.
    QCoro::connect(writeConsent(m_store, m_documents->revision), this, [this](std::optional<QString> failure) {
        if (!failure) {
            m_outcome = ConsentResult::Accepted;
            done(QDialog::Accepted);
            return;
        }
        // The documents stay loaded: accepting can simply be tried again.
        m_loading = false;
        // m_documents is still set here, so Retry stays hidden and Accept is enabled again.
        m_failed = true;
        updateControls();
    });
}

void ConsentDialog::openDocument(const QString &documentId)
{
    if (!m_documents)
        return;
    showDialog(QPointer<QDialog>(new DocumentReader(
        legalDocumentTitle(documentId), m_documents->text(documentId, legalDocumentLanguage()), this)));
}

void ConsentDialog::updateControls()
{
    // The rows, the box and Accept need loaded documents and no running load or write.
    const bool ready = m_documents.has_value() && !m_loading;
    m_progress->setVisible(m_loading);
    for (LinkRow *row : std::as_const(m_documentRows))
        row->setEnabled(ready);
    m_check->setEnabled(ready);
    m_checkText->setEnabled(ready);
    m_failure->setVisible(m_failed);
    m_retry->setVisible(m_failed && !m_documents);
    // Exit is disabled while a load or write runs.
    m_exit->setEnabled(!m_loading);
    m_accept->setEnabled(ready && m_check->isChecked());
}

void ConsentDialog::showEvent(QShowEvent *event)
{
    KeyboardDialog::showEvent(event);
    // Start on the check box rather than on "Exit": Space ticks it and Enter
    // then accepts, and a stray Enter does not quit the application.
    if (m_check->isEnabled())
        m_check->setFocus(Qt::OtherFocusReason);
}

bool ConsentDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the text while the box is enabled; the event is consumed so
    // the label does nothing else with it.
    if (watched == m_checkText && event->type() == QEvent::MouseButtonRelease && m_check->isEnabled()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_check->toggle();
        return true;
    }
    return KeyboardDialog::eventFilter(watched, event);
}

QCoro::Task<std::optional<ConsentResult>> showConsentDialog(QPointer<QWidget> parent)
{
    // Shown at start-up, possibly before any window exists: no parent is
    // fine here.
    auto *dialog = new ConsentDialog(OnboardingStore(), parent);
    // The constructor already settled the outcome: the dialog is deleted without being shown.
    if (dialog->outcome()) {
        delete dialog;
        co_return ConsentResult::Existing;
    }
    auto outcome = std::make_shared<std::optional<ConsentResult>>();
    // The outcome is copied into the shared holder when finished fires, so the value returned
    // after the await does not read from the dialog.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, outcome] { *outcome = dialog->outcome(); });
    co_await showDialog(QPointer<QDialog>(dialog));
    co_return std::optional<ConsentResult>(*outcome);
}

} // namespace corvane
