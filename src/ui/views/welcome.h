#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace corvane {

class TintedBox;
class TransferBar;
class TransferFeed;

struct WelcomeInputs {
    bool busy = false;
    QString statusMessage;
    bool statusIsError = false;
    std::function<void()> onPickRepository;
    std::function<void()> onClone;
    std::function<void()> onCreateRepository;
    // A clone's progress and what its Cancel runs.
    TransferFeed *transfer = nullptr;
    std::function<void()> onCancelTransfer;
};

// The screen shown while no repository is open: open a folder, clone or
// create one.
class Welcome : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 590;

    explicit Welcome(QWidget *parent = nullptr);
    void setInputs(const WelcomeInputs &inputs);

private:
    WelcomeInputs m_inputs;
    TintedBox *m_iconBox;
    QLabel *m_icon;
    QLabel *m_headline;
    QLabel *m_intro;
    QLabel *m_cardTitle;
    QLabel *m_cardText;
    QPushButton *m_choose;
    QPushButton *m_clone;
    QPushButton *m_create;
    QLabel *m_status;
    TransferBar *m_transfer;
    QLabel *m_note;
    std::optional<bool> m_themeDark;
    std::optional<bool> m_statusWasError;
};

} // namespace corvane
