#pragma once

// The licences of the components shipped inside the program, and the page
// that lists them.

#include "ui/common/keyboard_dialog.h"

#include <QList>
#include <QString>

namespace corvane {

struct LicenseEntry {
    QString package;
    QString text;
    // A paragraph of Corvane's own about the package (a translation key),
    // shown above the licence in the interface's language; the licence
    // itself stays as its authors wrote it.
    QString introKey = {};
};

// Adds one entry to the process-wide list.
void registerLicense(const QString &package, const QString &text);
// Every entry, in the order registered.
QList<LicenseEntry> registeredLicenses();

// Registers the icon font's licence; later calls do nothing.
void registerIconFontLicense();
// The text shown for that entry: a paragraph about the font in the
// interface's language, an empty line and the licence file shipped with it.
QString iconFontLicenseText();

// "Component licenses": the registered packages and the text of the chosen
// one.
class LicensesDialog : public KeyboardDialog {
    Q_OBJECT

public:
    explicit LicensesDialog(QWidget *parent = nullptr);
};

} // namespace corvane
