/*
 * Keeps a process-wide list of component licences and shows it in a dialog. Code registers
 * entries, and registeredLicenses returns them in the order they were added. LicensesDialog fills
 * a package list from that list and shows the chosen entry's text beside it. The icon font's entry
 * is built from a licence file in the application's resources, and shownText puts a translated
 * paragraph above it.
 */
#include "ui/dialogs/licenses.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/ui_text.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace corvane {

namespace {

QList<LicenseEntry> &registry()
{
    // A function-local static, so the list is created on first use, whichever registration runs
    // first at start-up.
    static QList<LicenseEntry> entries;
    return entries;
}

} // namespace

void registerLicense(const QString &package, const QString &text)
{
    // There is no check for duplicates: registering the same package twice lists it twice.
    registry().append(LicenseEntry {package, text});
}

QList<LicenseEntry> registeredLicenses()
{
    return registry();
}

namespace {

QString iconFontLicenceFile()
{
    QFile file(QStringLiteral(":/licenses/MaterialIcons_LICENSE.txt"));
    // If the resource cannot be opened, the licence text is empty rather than an error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString shownText(const LicenseEntry &entry)
{
    // Entries added through registerLicense have no introKey, so they show the licence alone.
    if (entry.introKey.isEmpty())
        return entry.text;
    return uiText(entry.introKey) + QStringLiteral("\n\n") + entry.text;
}

} // namespace

QString iconFontLicenseText()
{
    return shownText(LicenseEntry {QString(), iconFontLicenceFile(), QStringLiteral("iconFontLicenseIntro")});
}

void registerIconFontLicense()
{
    // The lambda runs only on the first call in the process, so later calls add no second entry.
    static const bool registered = [] {
        registry().append(LicenseEntry {
            QStringLiteral("Material Icons"), iconFontLicenceFile(), QStringLiteral("iconFontLicenseIntro")});
        return true;
    }();
    Q_UNUSED(registered);
}

LicensesDialog::LicensesDialog(QWidget *parent)
    : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("licenses-dialog"));
    setTitle(uiText(QStringLiteral("componentLicenses")));
    auto *frame = new PreferredSizeFrame(QSize(820, 540));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Corvane " CORVANE_VERSION), frame));
    auto *row = new QHBoxLayout;
    auto *packages = new QListWidget(frame);
    packages->setObjectName(QStringLiteral("license-packages"));
    packages->setAccessibleName(uiText(QStringLiteral("componentLicenses")));
    packages->setFixedWidth(220);
    auto *text = new QPlainTextEdit(frame);
    text->setObjectName(QStringLiteral("license-text"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The list is read once: packages registered after the dialog opens do not appear in it.
    const QList<LicenseEntry> entries = registeredLicenses();
    for (const LicenseEntry &entry : entries)
        packages->addItem(entry.package);
    // The lambda holds its own copy of the list, so rows map to entries by index. The range check
    // covers -1, which QListWidget reports when no row is current.
    connect(packages, &QListWidget::currentRowChanged, text, [text, entries](int index) {
        text->setPlainText(index >= 0 && index < entries.size() ? shownText(entries[index]) : QString());
        text->setAccessibleName(index >= 0 && index < entries.size() ? entries[index].package : QString());
    });
    // Selecting the first row fires currentRowChanged, which fills the text pane. With no entries,
    // both panes stay empty.
    if (!entries.isEmpty())
        packages->setCurrentRow(0);
    row->addWidget(packages);
    row->addWidget(text, 1);
    column->addLayout(row, 1);
    setContent(frame);
    addAction(closeText(), "text", [this] { accept(); });
}

} // namespace corvane
