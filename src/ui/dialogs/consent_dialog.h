#pragma once

#include "core/app/legal_documents.h"
#include "core/app/onboarding_store.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/dialogs/dialogs.h"

#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane {

class LinkRow;

// Asks the user to accept the legal documents shipped with this build. It
// cannot be dismissed: the only ways out are "Exit" and accepting. When the
// current documents were accepted before, it is done as soon as it is made.
class ConsentDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit ConsentDialog(OnboardingStore store, QWidget *parent = nullptr);

    // Existing right after construction when nothing needs asking; Accepted
    // once the record is written; nothing after "Exit".
    std::optional<ConsentResult> outcome() const { return m_outcome; }
    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }

    // Reads the documents and the record again ("Retry").
    void load();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void acceptDocuments();
    void openDocument(const QString &documentId);
    void updateControls();

    OnboardingStore m_store;
    std::optional<LegalDocuments> m_documents;
    std::optional<ConsentResult> m_outcome;
    bool m_loading = true;
    bool m_failed = false;

    QProgressBar *m_progress;
    QList<LinkRow *> m_documentRows;
    QCheckBox *m_check;
    QLabel *m_checkText;
    QLabel *m_failure;
    QPushButton *m_retry;
    QPushButton *m_exit;
    QPushButton *m_accept;
};

} // namespace corvane
