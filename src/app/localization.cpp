/*
 * Maps a translation key to its Russian source text through one table built on the first call, and
 * returns the key itself for keys the table lacks. The git service uses it to word its refusals.
 */
#include "app/localization.h"

#include <QHash>

namespace corvane {

// Interim table with the keys the git service needs; the full trilingual
// tables replace it.
QString sourceText(const QString &key)
{
    // A function-local static, so the table is built once, on first use, and C++ makes that
    // initialization thread-safe.
    static const QHash<QString, QString> table{
        {QStringLiteral("finishGitOperationFirst"), QStringLiteral("Сначала завершите или отмените текущую операцию Git.")},
        {QStringLiteral("cleanWorkingTreeRequired"), QStringLiteral("Сначала сделайте коммит или сохраните изменения в stash. Рабочая папка должна быть чистой.")},
        {QStringLiteral("resolveConflictsFirst"), QStringLiteral("Сначала разрешите конфликты.")},
        {QStringLiteral("ignoredFilesWouldBeOverwritten"), QStringLiteral("Операция отменена: она может перезаписать локальные игнорируемые файлы.")},
        {QStringLiteral("revertNeedsBranch"), QStringLiteral("Для revert переключитесь на локальную ветку.")},
        {QStringLiteral("chooseMergeParent"), QStringLiteral("Выберите основного родителя merge-коммита.")},
        {QStringLiteral("invalidCommit"), QStringLiteral("Некорректный коммит.")},
        {QStringLiteral("stashNeedsFirstCommit"), QStringLiteral("Для stash нужен хотя бы один коммит.")},
        {QStringLiteral("noChangesToStash"), QStringLiteral("Нет изменений для сохранения в stash.")},
        {QStringLiteral("stashNoLongerExists"), QStringLiteral("Этот stash больше не существует. Обновите список.")},
        {QStringLiteral("stashAppliedButRetained"), QStringLiteral("Изменения восстановлены, но запись stash удалить не удалось. Она сохранена в списке.")},
        {QStringLiteral("chooseRepositoryPath"), QStringLiteral("Укажите папку репозитория.")},
        {QStringLiteral("repositoryAlreadyExists"), QStringLiteral("Эта папка уже находится в репозитории. Откройте его вместо создания нового.")},
        {QStringLiteral("invalidStarterFile"), QStringLiteral("Недопустимое имя начального файла.")},
        {QStringLiteral("starterFileExists"), QStringLiteral("Файл уже существует. Отключите его создание или выберите другую папку")},
        {QStringLiteral("configureAuthorBeforeInit"), QStringLiteral("Для начального коммита настройте имя и email Git в настройках приложения или терминале либо отключите начальный коммит.")},
        {QStringLiteral("repositoryCreatedPartially"), QStringLiteral("Репозиторий создан, но завершить настройку не удалось. Созданные файлы сохранены; проверьте изменения перед следующим коммитом.")},
    };
    // The key doubles as the default: sourceText("unknownKey") returns "unknownKey", so a missing
    // entry shows the key instead of empty text.
    return table.value(key, key);
}

}  // namespace corvane
