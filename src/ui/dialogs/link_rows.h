#pragma once

// Rows that lead somewhere: the document rows of the consent dialog and the
// links to the product web site in the settings dialog, and the opener that
// hands a web address to the desktop's browser.

#include <QPushButton>
#include <QString>

#include <functional>

namespace corvane {

// The product web site; its pages take a language code ("ru", "uk", "en").
inline constexpr const char *kProductWebSite = "https://corvane.app";
inline constexpr const char *kUserGuidePath = "/rules.html?lang=";
inline constexpr const char *kTermsPath = "/terms.html?lang=";
inline constexpr const char *kPrivacyPath = "/privacy.html?lang=";
inline constexpr const char *kFeedbackPath = "/feedback.html?lang=";

// The address of a page of the product web site in a language.
QString productPageUrl(const char *path, const QString &languageCode);

// Opens `address` in the user's browser the desktop's way; false when the
// desktop could not open it.
bool openExternalUrl(const QString &address);

// A flat, focusable row: a leading icon, a label and a trailing icon. It is
// a push button so that Enter and Space press it inside keyboard dialogs.
class LinkRow : public QPushButton {
    Q_OBJECT

public:
    struct Look {
        int leadingIconSize = 19;
        int trailingIconSize = 16;
        double pointSize = 13;
        int padding = 0; // left and right
        int height = 36;
    };

    LinkRow(const QString &leadingIcon, const QString &label, const QString &trailingIcon, Look look,
        std::function<void()> onTap, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_leading;
    QString m_trailing;
    Look m_look;
};

// A dense link of the settings dialog, labelled as given (the dialog shows
// its own language); the trailing icon says it opens a new window.
class SettingsLinkTile : public LinkRow {
    Q_OBJECT

public:
    SettingsLinkTile(const QString &icon, const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);
};

} // namespace corvane
