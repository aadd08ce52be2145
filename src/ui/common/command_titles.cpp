/*
 * Looks a toolbar command id up in a fixed table of Russian, Ukrainian and English titles and
 * passes all three to the caller's chooser. Ids not in the table fall back to a few git verbs,
 * returned with a capital first letter. Anything else comes back as "Fetch".
 */
#include "ui/common/command_titles.h"

#include <QHash>

namespace corvane {

namespace {

// One command's title in the three languages the chooser picks from. The pointers refer to UTF-16
// string literals with static storage, so the table holds them without copying text.
struct Title {
    const char16_t *ru;
    const char16_t *uk;
    const char16_t *en;
};

// Built on the first call as a function-local static and returned by reference, so later lookups
// reuse the same table.
const QHash<QString, Title> &translatedTitles()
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
        {QStringLiteral("branches"), {u"Управление ветками", u"Керування гілками", u"Branches"}},
        {QStringLiteral("tags"), {u"Управление тегами", u"Керування тегами", u"Tags"}},
        {QStringLiteral("notes"), {u"Заметки", u"Нотатки", u"Notes"}},
        {QStringLiteral("photo"), {u"Фото", u"Фото", u"Photo"}},
        {QStringLiteral("conflicts"), {u"Редактор конфликтов", u"Редактор конфліктів", u"Conflict editor"}},
        {QStringLiteral("orientation"), {u"Ориентация полотна", u"Орієнтація полотна", u"Canvas orientation"}},
        {QStringLiteral("refresh"), {u"Обновить", u"Оновити", u"Refresh"}},
        {QStringLiteral("reset"), {u"Сбросить раскладку", u"Скинути розкладку", u"Reset layout"}},
    };
    return table;
}

} // namespace

QString toolbarCommandTitle(const QString &id, const TextChooser &choose)
{
    // The lookup runs once; the second call only fetches the end iterator to compare against.
    const auto it = translatedTitles().constFind(id);
    if (it != translatedTitles().constEnd())
        return choose(QString::fromUtf16(it->ru), QString::fromUtf16(it->uk), QString::fromUtf16(it->en));
    // Names git users know as they are.
    for (const char *fixed : {"diff", "stash", "pull", "push"}) {
        // Only these four ids come back as themselves with the first letter raised, so "push"
        // reads "Push".
        if (id == QLatin1String(fixed)) {
            QString title = id;
            // The id equals one of the non-empty literals above, so it has a first character to
            // raise.
            title[0] = title[0].toUpper();
            return title;
        }
    }
    // "fetch" is neither in the table nor in the list above, so it reaches this line, as do every
    // other id and the empty string.
    return QStringLiteral("Fetch");
}

} // namespace corvane
