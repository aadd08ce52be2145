#include "ui/tiling/tiling_texts.h"

#include "core/localization/localization.h"
#include "core/tiling/tiling_layout.h"
#include "ui/common/command_titles.h"
#include "ui/common/ui_text.h"

#include <QHash>

namespace corvane {

QString toolbarCommandTitle(const QString &id)
{
    // The command titles are still written out in three languages beside
    // their ids rather than in the translation tables.
    const Language language = AppLanguage::fromFlags(AppLanguage::englishFlag(), AppLanguage::ukrainianFlag());
    return toolbarCommandTitle(id, [language](const QString &ru, const QString &uk, const QString &en) {
        return language == Language::Ukrainian ? uk : language == Language::English ? en : ru;
    });
}

QString windowTitle(const QString &windowId)
{
    return toolbarCommandTitle(TilingLayout::toolOf(windowId));
}

QString headerLabel(const QString &windowId)
{
    const QString title = windowTitle(windowId);
    const qsizetype hash = windowId.lastIndexOf(QLatin1Char('#'));
    if (hash < 0)
        return title;
    const QString suffix = windowId.mid(hash + 1);
    bool number = false;
    const qlonglong instance = suffix.toLongLong(&number);
    return title + QStringLiteral(" · ") + (number ? QString::number(instance + 1) : suffix);
}

QString toolIcon(const QString &windowId)
{
    static const QHash<QString, QString> icons {
        {QStringLiteral("changes"), QStringLiteral("checklist")},
        {QStringLiteral("history"), QStringLiteral("history")},
        {QStringLiteral("graph"), QStringLiteral("account_tree")},
        {QStringLiteral("diff"), QStringLiteral("difference")},
        {QStringLiteral("conflicts"), QStringLiteral("merge_type")},
        {QStringLiteral("notes"), QStringLiteral("edit_note")},
        {QStringLiteral("photo"), QStringLiteral("image")},
        {QStringLiteral("stash"), QStringLiteral("inventory_2")},
        {QStringLiteral("branches"), QStringLiteral("fork_right")},
        {QStringLiteral("tags"), QStringLiteral("sell")},
    };
    return icons.value(TilingLayout::toolOf(windowId));
}

QString newGroupTitle(bool rows)
{
    return rows ? uiText(QStringLiteral("moveToNewRow")) : uiText(QStringLiteral("moveToNewColumn"));
}

QString withShortcut(const QString &label, const QString &shortcut)
{
    return label + QStringLiteral(" (") + shortcut + QLatin1Char(')');
}

} // namespace corvane
