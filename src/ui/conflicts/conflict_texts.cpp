/*
 * Supplies every text the conflict resolver shows in the interface language. Each function hands
 * its Russian, Ukrainian and English wording to `uiChoose`, always in that order, which picks one.
 * Nothing is cached, so the language in force at the moment of the call decides the result.
 * `error` differs from the rest: its Russian text comes from the conflict model's own
 * `conflictErrorText`, and only the Ukrainian and English wordings for each failure code are
 * written here.
 */
#include "ui/conflicts/conflict_texts.h"

#include "core/conflicts/conflict_resolution.h"
#include "ui/common/ui_text.h"

namespace corvane::conflicttext {

namespace {
// Converts the three UTF-16 literals to QString before passing them to `uiChoose`. The order has
// to stay Russian, Ukrainian, English to match that call.
QString choose(const char16_t *ru, const char16_t *uk, const char16_t *en)
{
    return uiChoose(QString::fromUtf16(ru), QString::fromUtf16(uk), QString::fromUtf16(en));
}
} // namespace

// Compares `code` with one known failure code after another. The Russian text is the same in every
// branch, because `conflictErrorText` already chose it for `code`. Any code not tested here falls
// through to the generic read-or-save message at the end.
QString error(const QString &code)
{
    // The Russian texts are the ones the conflict model itself names.
    const QString ru = conflicts::conflictErrorText(code);
    using namespace conflicts;
    // `Stale` tells the user to reload. The resolver writes only while the loaded conflict is
    // still the current one, so a reload is the way forward.
    if (code == conflictcode::Stale)
        return uiChoose(ru, QStringLiteral("Файл або конфлікт змінився поза цим вікном. Завантажте версії знову."),
            QStringLiteral("The file or conflict changed outside this window. Reload the versions."));
    if (code == conflictcode::Markers)
        return uiChoose(ru,
            QStringLiteral("У результаті залишилися маркери конфлікту. Розв’яжіть усі блоки перед збереженням."),
            QStringLiteral("Conflict markers remain. Resolve all blocks before saving."));
    // The 1 MiB in both wordings is only text. The size limit is applied elsewhere, so changing
    // the limit means changing these strings by hand.
    if (code == conflictcode::Large)
        return uiChoose(ru,
            QStringLiteral(
                "Файл більший за 1 МіБ. Виправте його в зовнішньому редакторі й додайте до індексу через Git."),
            QStringLiteral("The file exceeds 1 MiB. Resolve it in an external editor and stage it using Git."));
    // `Unsafe` and `Unsupported` share one message. Both send the user to an external editor and
    // Git.
    if (code == conflictcode::Unsafe || code == conflictcode::Unsupported)
        return uiChoose(ru,
            QStringLiteral("Цей тип конфлікту не можна безпечно записати тут (посилання, підмодуль або конфлікт "
                           "шляхів). Використайте зовнішній редактор і Git."),
            QStringLiteral("This conflict cannot be safely written here (link, submodule, or path conflict). Use an "
                           "external editor and Git."));
    // The file has already been written at this point. The message asks the user to check it and
    // reload rather than simply save again.
    if (code == conflictcode::SavedNotStaged)
        return uiChoose(ru,
            QStringLiteral("Файл збережено, але додавання до індексу не завершено. Перевірте файл і оновіть версії "
                           "перед повтором."),
            QStringLiteral("The file was saved, but staging did not complete. Check the file and reload before "
                           "retrying."));
    // Catch-all for every code not matched above, including codes added to the model later without
    // a case here. The Russian side still shows whatever `conflictErrorText` returned for that
    // code.
    return uiChoose(ru, QStringLiteral("Не вдалося прочитати або зберегти конфлікт. Перевірте доступ до репозиторію."),
        QStringLiteral("Could not read or save the conflict. Check repository access."));
}

QString help()
{
    // The help text explains that the buttons under each version replace the entire file, while
    // block buttons act on a single conflict block. It also explains that for stash and revert,
    // the sides follow the operation being run.
    return choose(u"Выберите стороны для отдельных блоков или отредактируйте результат. Кнопки под версиями заменяют "
                  u"весь файл. Для stash/revert стороны соответствуют выполняемой операции.",
        u"Виберіть сторони для окремих блоків або відредагуйте результат. Кнопки під версіями замінюють увесь файл. "
        u"Для stash/revert сторони відповідають операції, що виконується.",
        u"Choose sides for individual blocks or edit the result. Buttons below the versions replace the entire file. "
        u"For stash/revert, sides reflect the operation being performed.");
}

QString readingVersions()
{
    return choose(u"Читаю версии…", u"Читаю версії…", u"Reading versions…");
}

QString versionsUnavailable()
{
    return choose(u"Версии недоступны.", u"Версії недоступні.", u"Versions unavailable.");
}

QString currentVersion()
{
    return choose(u"Текущая версия", u"Поточна версія", u"Current version");
}

QString incomingVersion()
{
    return choose(u"Входящая версия", u"Вхідна версія", u"Incoming version");
}

QString result()
{
    return choose(u"Результат", u"Результат", u"Result");
}

QString current()
{
    return choose(u"Текущая", u"Поточна", u"Current");
}

QString incoming()
{
    return choose(u"Входящая", u"Вхідна", u"Incoming");
}

QString both()
{
    return choose(u"Обе", u"Обидві", u"Both");
}

QString reloadVersions()
{
    return choose(u"Загрузить версии заново", u"Завантажити версії знову", u"Reload versions");
}

QString saveAndMarkResolved()
{
    return choose(u"Сохранить и отметить разрешённым", u"Зберегти й позначити розв’язаним", u"Save and mark resolved");
}

QString absentOnThisSide()
{
    return choose(u"На этой стороне файла нет.", u"На цьому боці файлу немає.", u"The file is absent on this side.");
}

QString binaryVersion()
{
    // Shown in place of a version whose content is not usable as text. Only the whole-version
    // button applies to such a version.
    return choose(u"Двоичные данные или текст не в UTF-8. Можно выбрать версию целиком.",
        u"Двійкові дані або текст не в UTF-8. Можна вибрати версію повністю.",
        u"Binary data or non-UTF-8 text. You can choose the entire version.");
}

QString previewShortened()
{
    // Says that the preview text is cut short, while choosing the version still uses the complete
    // file.
    return choose(u"Предпросмотр сокращён; при выборе используется весь файл.",
        u"Попередній перегляд скорочено; під час вибору використовується весь файл.",
        u"Preview shortened; choosing uses the complete file.");
}

QString useThisVersion()
{
    return choose(u"Взять эту версию", u"Взяти цю версію", u"Use this version");
}

QString firstUnresolvedBlock()
{
    // Caption for the block row. The block buttons act only on the first conflict block still left
    // in the result.
    return choose(u"Первый неразрешённый блок:", u"Перший нерозв’язаний блок:", u"First unresolved block:");
}

QString resultDeletesFile()
{
    return choose(u"Результат: удалить файл.", u"Результат: видалити файл.", u"Result: delete the file.");
}

QString chooseCompleteVersion()
{
    return choose(
        u"Выберите одну из полных версий.", u"Виберіть одну з повних версій.", u"Choose one of the complete versions.");
}

QString completeVersionChosen()
{
    return choose(
        u"Выбрана полная версия файла.", u"Вибрано повну версію файлу.", u"The complete file version is selected.");
}

QString conflictResolved()
{
    return choose(u"Конфликт разрешён.", u"Конфлікт розв’язано.", u"Conflict resolved.");
}

QString discardQuestion()
{
    return choose(
        u"Отбросить несохранённый результат?", u"Відкинути незбережений результат?", u"Discard the unsaved result?");
}

QString keepEditing()
{
    return choose(u"Продолжить правку", u"Продовжити редагування", u"Keep editing");
}

QString discard()
{
    return choose(u"Отбросить", u"Відкинути", u"Discard");
}

QString deleteQuestion()
{
    // The delete confirmation names both steps, deleting the file and marking the conflict
    // resolved. `deleteAndStage` is the matching confirm button.
    return choose(u"Удалить файл и отметить конфликт разрешённым?", u"Видалити файл і позначити конфлікт розв’язаним?",
        u"Delete the file and mark the conflict resolved?");
}

QString deleteAndStage()
{
    return choose(u"Удалить и добавить в индекс", u"Видалити й додати до індексу", u"Delete and stage");
}

} // namespace corvane::conflicttext
