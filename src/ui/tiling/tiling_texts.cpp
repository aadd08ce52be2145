#include "ui/tiling/tiling_texts.h"

#include "core/tiling/tiling_layout.h"
#include "ui/common/ui_text.h"

#include <QHash>

namespace corvane {

namespace {

struct Title {
    const char16_t *ru;
    const char16_t *uk;
    const char16_t *en;
};

const QHash<QString, Title> &titles()
{
    static const QHash<QString, Title> table {
        {QStringLiteral("close"), {u"Закрыть активное окно", u"Закрити активне вікно", u"Close active window"}},
        {QStringLiteral("windowMenu"), {u"Открыть окно", u"Відкрити вікно", u"Open window"}},
        {QStringLiteral("errorLog"), {u"Журнал ошибок", u"Журнал помилок", u"Error log"}},
        {QStringLiteral("settings"), {u"Настройки", u"Налаштування", u"Settings"}},
        {QStringLiteral("open"), {u"Открыть репозиторий", u"Відкрити репозиторій", u"Open repository"}},
        {QStringLiteral("init"), {u"Создать репозиторий", u"Створити репозиторій", u"Create repository"}},
        {QStringLiteral("clone"), {u"Клонировать", u"Клонувати", u"Clone"}},
        {QStringLiteral("search"), {u"Поиск проектов", u"Пошук проєктів", u"Project search"}},
        {QStringLiteral("newBranch"), {u"Создать ветку", u"Створити гілку", u"New branch"}},
        {QStringLiteral("changes"), {u"Изменения и индекс", u"Зміни та індекс", u"Changes and staging"}},
        {QStringLiteral("history"), {u"История коммитов", u"Історія комітів", u"Commit history"}},
        {QStringLiteral("graph"), {u"Граф веток", u"Граф гілок", u"Branch graph"}},
        {QStringLiteral("diff"), {u"Diff", u"Diff", u"Diff"}},
        {QStringLiteral("stash"), {u"Stash", u"Stash", u"Stash"}},
        {QStringLiteral("branches"), {u"Управление ветками", u"Керування гілками", u"Branches"}},
        {QStringLiteral("tags"), {u"Управление тегами", u"Керування тегами", u"Tags"}},
        {QStringLiteral("notes"), {u"Заметки", u"Нотатки", u"Notes"}},
        {QStringLiteral("photo"), {u"Фото", u"Фото", u"Photo"}},
        {QStringLiteral("conflicts"), {u"Редактор конфликтов", u"Редактор конфліктів", u"Conflict editor"}},
        {QStringLiteral("orientation"), {u"Ориентация полотна", u"Орієнтація полотна", u"Canvas orientation"}},
        {QStringLiteral("refresh"), {u"Обновить", u"Оновити", u"Refresh"}},
        {QStringLiteral("reset"), {u"Сбросить раскладку", u"Скинути розкладку", u"Reset layout"}},
        {QStringLiteral("pull"), {u"Pull", u"Pull", u"Pull"}},
        {QStringLiteral("push"), {u"Push", u"Push", u"Push"}},
    };
    return table;
}

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

} // namespace

QString toolbarCommandTitle(const QString &id)
{
    const auto it = titles().constFind(id);
    if (it == titles().constEnd())
        return QStringLiteral("Fetch");
    return uiChoose(text(it->ru), text(it->uk), text(it->en));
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
    return rows ? uiChoose(QStringLiteral("Перенести в новую строку"), QStringLiteral("Перенести в новий рядок"),
               QStringLiteral("Move to new row"))
                : uiChoose(QStringLiteral("Перенести в новую колонку"), QStringLiteral("Перенести в нову колонку"),
                    QStringLiteral("Move to new column"));
}

QString withShortcut(const QString &label, const QString &shortcut)
{
    return label + QStringLiteral(" (") + shortcut + QLatin1Char(')');
}

} // namespace corvane
