// Translation data. Everything a text needs to be shown in Russian, Ukrainian
// or English lives here; localization.cpp only compiles it into look-ups.
//
// A new fixed message becomes one entry below. A message with run-time parts
// is an entry whose three texts hold the same placeholders %1, %2, … (the
// caller fills them with QString::arg), is assembled from fragments that are
// entries themselves (their blanks and quotation marks matter), or is written
// as a Russian sentence that one of the rules at the end recognises. Every
// text the code names is checked against these tables by a test that reads
// the sources.

#include "core/localization/localization_tables.h"

namespace corvane::l10n {
namespace {

// Key, Russian, Ukrainian, English.
constexpr Entry kEntries[] = {
    {u"abortMerge", u"Прервать слияние", u"Перервати злиття", u"Abort merge"},
    {u"abortRevert", u"Прервать revert", u"Перервати revert", u"Abort revert"},
    {u"abortRevertWarning",
        u"Git восстановит состояние до revert. Правки, сделанные при разрешении конфликтов, сохраните отдельно.",
        u"Git відновить стан до revert. Зміни, зроблені під час розв’язання конфліктів, збережіть окремо.",
        u"Git will restore the state before the revert. Save any edits made while resolving conflicts separately."},
    {u"abortTheCurrentMerge", u"Прервать текущее слияние?", u"Перервати поточне злиття?", u"Abort the current merge?"},
    {u"abortingMerge", u"Прерываю слияние…", u"Перериваю злиття…", u"Aborting merge…"},
    {u"accentColor", u"Акцентный цвет", u"Акцентний колір", u"Accent color"},
    {u"accentColorNote", u"Панель инструментов, рамки и акценты. Окна сохраняют цвет темы.",
        u"Панель інструментів, рамки та акценти. Вікна зберігають колір теми.",
        u"Toolbar, borders and accents. Windows keep the theme color."},
    {u"acceptAndContinue", u"Принять и продолжить", u"Прийняти й продовжити", u"Accept and continue"},
    {u"activeWindowActions", u"Действия с активным окном", u"Дії з активним вікном", u"Active window actions"},
    {u"addRepositoryReadme", u"Добавить README.md", u"Додати README.md", u"Add README.md"},
    {u"alreadyStaged", u"Уже в индексе", u"Вже в індексі", u"Already staged"},
    {u"amendAnyway", u"Всё равно исправить", u"Все одно виправити", u"Amend anyway"},
    {u"amendCommit", u"Исправить коммит", u"Виправити коміт", u"Amend commit"},
    {u"amendIsNotPossibleDuringAMergeOrRevert",
        u"Во время слияния или отката последний коммит исправить нельзя. Сначала завершите или прервите его.",
        u"Під час злиття або відкату останній коміт виправити не можна. Спершу завершіть або перервіть його.",
        u"The last commit cannot be amended during a merge or revert. Finish or abort it first."},
    {u"amendLastCommit", u"Исправить последний коммит", u"Виправити останній коміт", u"Amend last commit"},
    {u"amendedCommitPushed", u"Исправленный коммит отправлен", u"Виправлений коміт надіслано",
        u"Amended commit pushed"},
    {u"amendingAPublishedCommitNeedsAForcePush",
        u"Последний коммит уже есть в upstream-ветке. После исправления ветку придётся отправить с заменой истории "
        u"(--force-with-lease). Исправить всё равно?",
        u"Останній коміт уже є в upstream-гілці. Після виправлення гілку доведеться надіслати із заміною історії "
        u"(--force-with-lease). Виправити все одно?",
        u"The last commit is already on the upstream branch. After amending it, the branch will need a force push "
        u"(--force-with-lease). Amend anyway?"},
    {u"amendingCommit", u"Исправляю последний коммит…", u"Виправляю останній коміт…", u"Amending the last commit…"},
    {u"applicationLocation", u"Расположение приложения", u"Розташування застосунку", u"Application location"},
    {u"applyStash", u"Восстановить и оставить stash", u"Відновити й залишити stash", u"Restore and keep stash"},
    {u"authorName", u"Имя автора", u"Ім’я автора", u"Author name"},
    {u"back", u"Назад", u"Назад", u"Back"},
    {u"backgroundImage", u"Фоновое изображение", u"Фонове зображення", u"Background image"},
    {u"binaryConflictVersion", u"Двоичные данные или текст не в UTF-8. Можно выбрать версию целиком.",
        u"Двійкові дані або текст не в UTF-8. Можна вибрати версію повністю.",
        u"Binary data or non-UTF-8 text. You can choose the entire version."},
    {u"binaryFileTextDiffIsUnavailable", u"Бинарный файл — текстовый diff недоступен.",
        u"Бінарний файл — текстовий diff недоступний.", u"Binary file — text diff is unavailable."},
    {u"branch", u"Ветка «", u"Гілку «", u"Branch “"},
    {u"branchCreated", u"Ветка создана", u"Гілку створено", u"Branch created"},
    {u"branchDeletedEventAddedToTheGraph", u"Ветка удалена; событие добавлено в граф",
        u"Гілку видалено; подію додано до графа", u"Branch deleted; event added to the graph"},
    {u"branchGraph", u"Граф веток", u"Граф гілок", u"Branch graph"},
    {u"branchHistoryWillAppearAfterTheFirstCommit", u"История веток появится после первого коммита",
        u"Історія гілок з’явиться після першого коміту", u"Branch history will appear after the first commit"},
    {u"branchName", u"Имя ветки", u"Назва гілки", u"Branch name"},
    {u"branchPoint", u"Точка ветвления", u"Точка розгалуження", u"Branch point"},
    {u"branchSwitched", u"Ветка переключена", u"Гілку перемкнено", u"Branch switched"},
    {u"branchToMerge", u"Ветка для слияния", u"Гілка для злиття", u"Branch to merge"},
    {u"branchUpdated", u"Ветка обновлена", u"Гілку оновлено", u"Branch updated"},
    {u"branches", u"Ветки", u"Гілки", u"Branches"},
    {u"cancel", u"Отмена", u"Скасувати", u"Cancel"},
    {u"cannotDeleteTheCurrentBranch", u"Нельзя удалить текущую ветку", u"Не можна видалити поточну гілку",
        u"Cannot delete the current branch"},
    {u"cannotPushSwitchToALocalBranchFirst", u"Нельзя отправить изменения: сначала переключитесь на локальную ветку.",
        u"Не можна надіслати зміни: спочатку перемкніться на локальну гілку.",
        u"Cannot push: switch to a local branch first."},
    {u"canvasOrientationSwitchToHorizontal", u"Ориентация полотна: переключить на горизонтальную",
        u"Орієнтація полотна: перемкнути на горизонтальну", u"Canvas orientation: switch to horizontal"},
    {u"canvasOrientationSwitchToVertical", u"Ориентация полотна: переключить на вертикальную",
        u"Орієнтація полотна: перемкнути на вертикальну", u"Canvas orientation: switch to vertical"},
    {u"canvasScroll", u"Прокрутка полотна", u"Прокручування полотна", u"Canvas scroll"},
    {u"chainNavigation", u"Навигация по цепочке", u"Навігація ланцюжком", u"Chain navigation"},
    {u"changedFiles", u"Изменённые файлы", u"Змінені файли", u"Changed files"},
    {u"changes", u"Изменения", u"Зміни", u"Changes"},
    {u"changesDiscarded", u"Изменения отброшены", u"Зміни відкинуто", u"Changes discarded"},
    {u"changesPushed", u"Изменения отправлены", u"Зміни надіслано", u"Changes pushed"},
    {u"changesStaged", u"Изменения добавлены в индекс", u"Зміни додано до індексу", u"Changes staged"},
    {u"checkSettings", u"Проверить настройки", u"Перевірити налаштування", u"Check settings"},
    {u"checkYourSSHConnection", u"Проверьте SSH-подключение", u"Перевірте SSH-з’єднання", u"Check your SSH connection"},
    {u"chooseADestinationFolder", u"Выберите папку назначения", u"Виберіть теку призначення",
        u"Choose a destination folder"},
    {u"chooseAFolderToCloneTheProjectInto", u"Выберите папку, в которую клонировать проект",
        u"Виберіть теку, до якої клонувати проєкт", u"Choose a folder to clone the project into"},
    {u"chooseCompleteVersion", u"Выберите одну из полных версий.", u"Виберіть одну з повних версій.",
        u"Choose one of the complete versions."},
    {u"chooseDestinationFolder", u"Выбрать папку назначения", u"Вибрати теку призначення",
        u"Choose destination folder"},
    {u"chooseFolder", u"Выбрать папку", u"Вибрати теку", u"Choose folder"},
    {u"chooseGitHubAndOrGitLabToSearch", u"Выберите GitHub и/или GitLab для поиска.",
        u"Виберіть GitHub і/або GitLab для пошуку.", u"Choose GitHub and/or GitLab to search."},
    {u"chooseImage", u"Выбрать изображение", u"Вибрати зображення", u"Choose image"},
    {u"chooseMergeParent", u"Выберите основного родителя merge-коммита.", u"Виберіть основного батька merge-коміту.",
        u"Choose the mainline parent of the merge commit."},
    {u"choosePhoto", u"Выбрать фото", u"Вибрати фото", u"Choose photo"},
    {u"chooseRepositoryFolder", u"Выбрать папку репозитория", u"Вибрати теку репозиторію", u"Choose repository folder"},
    {u"chooseRepositoryPath", u"Укажите папку репозитория.", u"Вкажіть теку репозиторію.",
        u"Choose a repository folder."},
    {u"chooseTheProjectRootFolderCorvaneWillCheck", u"Выберите корневую папку проекта — Corvane проверит её за вас.",
        u"Виберіть кореневу теку проєкту — Corvane перевірить її за вас.",
        u"Choose the project root folder — Corvane will check it for you."},
    {u"clean", u"Чистое", u"Чисте", u"Clean"},
    {u"cleanWorkingTreeRequired",
        u"Сначала сделайте коммит или сохраните изменения в stash. Рабочее дерево должно быть чистым.",
        u"Спочатку зробіть коміт або збережіть зміни в stash. Робоче дерево має бути чистим.",
        u"Commit or stash your changes first. The working tree must be clean."},
    {u"clone", u"Клонировать", u"Клонувати", u"Clone"},
    {u"cloneFromURL", u"Клонировать по URL", u"Клонувати за URL", u"Clone from URL"},
    {u"cloneRepository", u"Клонировать репозиторий", u"Клонувати репозиторій", u"Clone repository"},
    {u"cloningRepository", u"Клонирую репозиторий…", u"Клоную репозиторій…", u"Cloning repository…"},
    {u"close", u"Закрыть", u"Закрити", u"Close"},
    {u"closeWindow", u"Закрыть окно", u"Закрити вікно", u"Close window"},
    {u"columnWidths", u"Ширина колонок", u"Ширина колонок", u"Column widths"},
    {u"comingSoon", u"Скоро", u"Незабаром", u"Coming soon"},
    // Titles of the workspace's commands and tools.
    {u"commandBranches", u"Управление ветками", u"Керування гілками", u"Branches"},
    {u"commandChanges", u"Изменения и индекс", u"Зміни та індекс", u"Changes and staging"},
    {u"commandCancel", u"Остановить операцию", u"Зупинити операцію", u"Stop operation"},
    {u"commandClone", u"Клонировать", u"Клонувати", u"Clone"},
    {u"commandClose", u"Закрыть активное окно", u"Закрити активне вікно", u"Close active window"},
    {u"commandConflicts", u"Редактор конфликтов", u"Редактор конфліктів", u"Conflict editor"},
    {u"commandDiff", u"Diff", u"Diff", u"Diff"},
    {u"commandErrorLog", u"Журнал ошибок", u"Журнал помилок", u"Error log"},
    {u"commandFetch", u"Fetch", u"Fetch", u"Fetch"},
    {u"commandGraph", u"Граф веток", u"Граф гілок", u"Branch graph"},
    {u"commandHistory", u"История коммитов", u"Історія комітів", u"Commit history"},
    {u"commandInit", u"Создать репозиторий", u"Створити репозиторій", u"Create repository"},
    {u"commandNewBranch", u"Создать ветку", u"Створити гілку", u"New branch"},
    {u"commandNotes", u"Заметки", u"Нотатки", u"Notes"},
    {u"commandOpen", u"Открыть репозиторий", u"Відкрити репозиторій", u"Open repository"},
    {u"commandOrientation", u"Ориентация полотна", u"Орієнтація полотна", u"Canvas orientation"},
    {u"commandPhoto", u"Фото", u"Фото", u"Photo"},
    {u"commandPull", u"Pull", u"Pull", u"Pull"},
    {u"commandPush", u"Push", u"Push", u"Push"},
    {u"commandRefresh", u"Обновить", u"Оновити", u"Refresh"},
    {u"commandReset", u"Сбросить раскладку", u"Скинути розкладку", u"Reset layout"},
    {u"commandSearch", u"Поиск проектов", u"Пошук проєктів", u"Project search"},
    {u"commandSettings", u"Настройки", u"Налаштування", u"Settings"},
    {u"commandStash", u"Stash", u"Stash", u"Stash"},
    {u"commandTags", u"Управление тегами", u"Керування тегами", u"Tags"},
    {u"commandWindowMenu", u"Открыть окно", u"Відкрити вікно", u"Open window"},
    {u"commandLineHelp",
        u"Использование: corvane [ПАПКА]\n"
        u"Клиент Git. С ПАПКОЙ открывает репозиторий, в котором она лежит, и запоминает его\n"
        u"в списке недавних.\n"
        u"\n"
        u"  -h, --help     показать эту справку и выйти\n"
        u"      --version  показать версию и выйти\n"
        u"      --         всё, что дальше, — папка, даже если начинается с «-»\n"
        u"\n"
        u"Переменные окружения:\n"
        u"  CORVANE_SETTINGS_DIR  папка настроек вместо обычной\n"
        u"  CORVANE_TEXT_SCALE    масштаб текста вместо следующего за шрифтом системы\n",
        u"Використання: corvane [ТЕКА]\n"
        u"Клієнт Git. З ТЕКОЮ відкриває репозиторій, у якому вона лежить, і запам’ятовує його\n"
        u"у списку нещодавніх.\n"
        u"\n"
        u"  -h, --help     показати цю довідку й вийти\n"
        u"      --version  показати версію й вийти\n"
        u"      --         усе, що далі, — тека, навіть якщо починається з «-»\n"
        u"\n"
        u"Змінні середовища:\n"
        u"  CORVANE_SETTINGS_DIR  тека налаштувань замість звичайної\n"
        u"  CORVANE_TEXT_SCALE    масштаб тексту замість того, що слідує за шрифтом системи\n",
        u"Usage: corvane [FOLDER]\n"
        u"A Git client. With FOLDER it opens the repository that folder lies in and remembers it\n"
        u"among the recent ones.\n"
        u"\n"
        u"  -h, --help     show this help and exit\n"
        u"      --version  show the version and exit\n"
        u"      --         everything after it is a folder, even when it begins with \"-\"\n"
        u"\n"
        u"Environment:\n"
        u"  CORVANE_SETTINGS_DIR  the settings folder to use instead of the usual one\n"
        u"  CORVANE_TEXT_SCALE    the text scale, instead of following the system's font\n"},
    {u"commandLineOneFolder", u"можно открыть только одну папку", u"можна відкрити лише одну теку",
        u"only one folder can be opened"},
    {u"commandLineUnknownOption", u"неизвестный параметр «%1»", u"невідомий параметр «%1»", u"unknown option “%1”"},
    {u"commitActions", u"Действия с коммитом", u"Дії з комітом", u"Commit actions"},
    {u"commitAmended", u"Последний коммит исправлен", u"Останній коміт виправлено", u"Last commit amended"},
    {u"commitCreated", u"Коммит создан", u"Коміт створено", u"Commit created"},
    {u"commitDescriptionLabel", u"Описание (необязательно)", u"Опис (необов’язково)", u"Description (optional)"},
    {u"commitGraphOffer",
        u"Репозиторий открывается медленно: у него нет файла commit-graph, и Git каждый раз читает всю историю. "
        u"Записать его (git commit-graph write --reachable)? Сам репозиторий при этом не меняется.",
        u"Репозиторій відкривається повільно: у нього немає файлу commit-graph, і Git щоразу читає всю історію. "
        u"Записати його (git commit-graph write --reachable)? Сам репозиторій при цьому не змінюється.",
        u"This repository opens slowly: it has no commit-graph file, so Git reads the whole history every time. "
        u"Write one (git commit-graph write --reachable)? The repository itself stays as it is."},
    {u"commitGraphRefusalNotSaved", u"Не удалось запомнить отказ: предложение может появиться снова.",
        u"Не вдалося запам’ятати відмову: пропозиція може з’явитися знову.",
        u"Could not remember the refusal: the offer may appear again."},
    {u"commitGraphWritten", u"Файл commit-graph записан", u"Файл commit-graph записано", u"Commit-graph file written"},
    {u"commitHistory", u"История коммитов", u"Історія комітів", u"Commit history"},
    {u"commitMessage", u"Сообщение коммита", u"Повідомлення коміту", u"Commit message"},
    {u"commitMessageLabel", u"Сообщение коммита", u"Повідомлення коміту", u"Commit message"},
    {u"commitOrDiscardYourUncommittedChangesFirst", u"Сначала сохраните или уберите незакоммиченные изменения.",
        u"Спочатку збережіть або приберіть незакомічені зміни.", u"Commit or discard your uncommitted changes first."},
    {u"comparisonParent", u"Сравнить с родителем", u"Порівняти з батьківським комітом", u"Compare with parent"},
    {u"completeMerge", u"Завершить слияние", u"Завершити злиття", u"Complete merge"},
    {u"completeVersionChosen", u"Выбрана полная версия файла.", u"Вибрано повну версію файлу.",
        u"The complete file version is selected."},
    {u"completingMerge", u"Завершаю слияние…", u"Завершую злиття…", u"Completing merge…"},
    {u"componentLicenses", u"Лицензии компонентов", u"Ліцензії компонентів", u"Component licenses"},
    {u"configureAnUpstreamOrOriginRemoteBeforeUsing",
        u"Для безопасной принудительной отправки настройте upstream или remote origin.",
        u"Для безпечного примусового надсилання налаштуйте upstream або remote origin.",
        u"Configure an upstream or origin remote before using a safe force push."},
    {u"configureAuthorBeforeInit",
        u"Для начального коммита настройте имя и email Git в настройках приложения или терминале либо отключите "
        u"начальный коммит.",
        u"Для початкового коміту налаштуйте ім’я та email Git у налаштуваннях застосунку або в терміналі чи вимкніть "
        u"початковий коміт.",
        u"To create an initial commit, configure your Git name and email in Settings or a terminal, or turn off the "
        u"initial commit."},
    {u"confirmRevert", u"Выполнить revert этого коммита?", u"Виконати revert цього коміту?", u"Revert this commit?"},
    {u"conflict", u"Конфликт", u"Конфлікт", u"Conflict"},
    {u"conflictBoth", u"Обе", u"Обидві", u"Both"},
    {u"conflictChanged", u"Файл или конфликт изменился вне этого окна. Загрузите версии заново.",
        u"Файл або конфлікт змінився поза цим вікном. Завантажте версії знову.",
        u"The file or conflict changed outside this window. Reload the versions."},
    {u"conflictCurrent", u"Текущая", u"Поточна", u"Current"},
    {u"conflictHelp",
        u"Выберите стороны для отдельных блоков или отредактируйте результат. Кнопки под версиями заменяют весь файл. "
        u"Для stash/revert стороны соответствуют выполняемой операции.",
        u"Виберіть сторони для окремих блоків або відредагуйте результат. Кнопки під версіями замінюють увесь файл. "
        u"Для stash/revert сторони відповідають операції, що виконується.",
        u"Choose sides for individual blocks or edit the result. Buttons below the versions replace the entire file. "
        u"For stash/revert, sides reflect the operation being performed."},
    {u"conflictIncoming", u"Входящая", u"Вхідна", u"Incoming"},
    {u"conflictMarkersRemain", u"В результате остались маркеры конфликта. Разрешите все блоки перед сохранением.",
        u"У результаті залишилися маркери конфлікту. Розв’яжіть усі блоки перед збереженням.",
        u"Conflict markers remain. Resolve all blocks before saving."},
    {u"conflictPreviewShortened", u"Предпросмотр сокращён; при выборе используется весь файл.",
        u"Попередній перегляд скорочено; під час вибору використовується весь файл.",
        u"Preview shortened; choosing uses the complete file."},
    {u"conflictReadFailed", u"Не удалось прочитать или сохранить конфликт. Проверьте доступ к репозиторию.",
        u"Не вдалося прочитати або зберегти конфлікт. Перевірте доступ до репозиторію.",
        u"Could not read or save the conflict. Check repository access."},
    {u"conflictResolved", u"Конфликт разрешён.", u"Конфлікт розв’язано.", u"Conflict resolved."},
    {u"conflictResolvedAndStaged", u"Конфликт разрешён и добавлен в индекс. Завершите текущую операцию.",
        u"Конфлікт розв’язано й додано до індексу. Завершіть поточну операцію.",
        u"Conflict resolved and staged. Complete the current operation."},
    {u"conflictResult", u"Результат", u"Результат", u"Result"},
    {u"conflictSavedNotStaged",
        u"Файл сохранён, но добавление в индекс не завершено. Проверьте файл и обновите версии перед повтором.",
        u"Файл збережено, але додавання до індексу не завершено. Перевірте файл і оновіть версії перед повтором.",
        u"The file was saved, but staging did not complete. Check the file and reload before retrying."},
    {u"conflictTooLarge", u"Файл больше 1 МиБ. Исправьте его во внешнем редакторе и добавьте в индекс через Git.",
        u"Файл більший за 1 МіБ. Виправте його в зовнішньому редакторі й додайте до індексу через Git.",
        u"The file exceeds 1 MiB. Resolve it in an external editor and stage it using Git."},
    {u"conflictUnsafe",
        u"Этот тип конфликта нельзя безопасно записать здесь (ссылка, подмодуль или конфликт путей). Используйте "
        u"внешний редактор и Git.",
        u"Цей тип конфлікту не можна безпечно записати тут (посилання, підмодуль або конфлікт шляхів). Використайте "
        u"зовнішній редактор і Git.",
        u"This conflict cannot be safely written here (link, submodule, or path conflict). Use an external editor and "
        u"Git."},
    {u"conflictedFile", u"Конфликтный файл", u"Конфліктний файл", u"Conflicted file"},
    {u"connecting", u"Подключение…", u"Підключення…", u"Connecting…"},
    {u"consentAgreement",
        u"Я принимаю правила пользования и пользовательское соглашение; с политикой конфиденциальности ознакомлен(а).",
        u"Я приймаю правила користування та угоду користувача; з політикою конфіденційності ознайомлений(-а).",
        u"I accept the usage rules and terms of use, and have read the privacy policy."},
    {u"consentExplanation",
        u"Перед началом работы прочитайте эти документы. Они доступны без интернета. Согласие хранится только на этом "
        u"компьютере; мы спросим снова, когда документы изменятся.",
        u"Перед початком роботи прочитайте ці документи. Вони доступні без інтернету. Згода зберігається лише на цьому "
        u"комп’ютері; ми запитаємо знову, коли документи зміняться.",
        u"Before you start, read these documents. They are available offline. Acceptance is stored only on this "
        u"computer; we will ask again when the documents change."},
    {u"consentLoadFailed",
        u"Не удалось прочитать документы или сохранить согласие. Проверьте доступ к локальной папке настроек и "
        u"повторите попытку.",
        u"Не вдалося прочитати документи або зберегти згоду. Перевірте доступ до локальної теки налаштувань і "
        u"спробуйте ще раз.",
        u"Could not read the documents or save acceptance. Check access to the local settings folder and try again."},
    {u"continueRevert", u"Продолжить revert", u"Продовжити revert", u"Continue revert"},
    {u"continueWithoutChanges", u"Продолжить без изменений", u"Продовжити без змін", u"Continue without changes"},
    {u"copy", u"Копировать", u"Копіювати", u"Copy"},
    {u"copyCommands", u"Скопировать команды", u"Скопіювати команди", u"Copy commands"},
    {u"copyPreview", u"Копировать показанный diff", u"Копіювати показаний diff", u"Copy displayed diff"},
    {u"copyrightHolder", u"Правообладатель", u"Власник авторських прав", u"Copyright holder"},
    {u"copyrightHolderHint", u"Ваше имя или организация", u"Ваше ім’я або організація", u"Your name or organization"},
    {u"copyrightHolderRequired", u"Укажите правообладателя в одну строку.",
        u"Вкажіть власника авторських прав в одному рядку.", u"Enter the copyright holder on one line."},
    {u"corvaneUsesGitToWorkWithRepositoriesInstall",
        u"Corvane использует Git для работы с репозиториями. Установите Git и перезапустите приложение.",
        u"Corvane використовує Git для роботи з репозиторіями. Встановіть Git і перезапустіть застосунок.",
        u"Corvane uses Git to work with repositories. Install Git and restart the app."},
    {u"corvaneVersion", u"Corvane  ·  0.6.0", u"Corvane  ·  0.6.0", u"Corvane  ·  0.6.0"},
    {u"corvaneWillCreateAFolderNamedAfterThe", u"Corvane создаст в ней папку с именем репозитория.",
        u"Corvane створить у ній теку з назвою репозиторію.",
        u"Corvane will create a folder named after the repository inside it."},
    {u"couldNotLoadCommitHistory", u"Не удалось загрузить историю коммитов.",
        u"Не вдалося завантажити історію комітів.", u"Could not load commit history."},
    {u"couldNotLoadHistory", u"Не удалось загрузить историю.", u"Не вдалося завантажити історію.",
        u"Could not load history."},
    {u"couldNotLoadResults", u"Не удалось загрузить результаты.", u"Не вдалося завантажити результати.",
        u"Could not load results."},
    {u"couldNotLoadTheFileDiff", u"Не удалось получить diff файла.", u"Не вдалося отримати diff файлу.",
        u"Could not load the file diff."},
    {u"couldNotOpenImage", u"Не удалось открыть изображение. Выберите PNG, JPEG или WebP до 20 МБ.",
        u"Не вдалося відкрити зображення. Виберіть PNG, JPEG або WebP до 20 МБ.",
        u"Could not open image. Choose PNG, JPEG or WebP up to 20 MB."},
    {u"couldNotOpenPhoto", u"Не удалось открыть фото. Выберите PNG, JPEG, WebP или BMP до 20 МБ.",
        u"Не вдалося відкрити фото. Виберіть PNG, JPEG, WebP або BMP до 20 МБ.",
        u"Could not open photo. Choose PNG, JPEG, WebP or BMP up to 20 MB."},
    {u"couldNotOpenTheFolderPicker", u"Не удалось открыть выбор папки.", u"Не вдалося відкрити вибір теки.",
        u"Could not open the folder picker."},
    {u"couldNotOpenTheLink", u"Не удалось открыть ссылку.", u"Не вдалося відкрити посилання.",
        u"Could not open the link."},
    {u"couldNotSaveTheBackgroundImage", u"Не удалось сохранить фоновое изображение.",
        u"Не вдалося зберегти фонове зображення.", u"Could not save the background image."},
    {u"couldNotReachTheServiceCheckYourInternet",
        u"Не удалось связаться с сервисом. Проверьте подключение к интернету.",
        u"Не вдалося зв’язатися із сервісом. Перевірте підключення до інтернету.",
        u"Could not reach the service. Check your internet connection."},
    {u"couldNotVerifySSHAccessTo", u"Не удалось проверить SSH-доступ к ", u"Не вдалося перевірити SSH-доступ до ",
        u"Could not verify SSH access to "},
    {u"couldNotVerifyTheGitRepositoryInThis", u"Не удалось проверить Git-репозиторий в этой папке.",
        u"Не вдалося перевірити Git-репозиторій у цій теці.", u"Could not verify the Git repository in this folder."},
    {u"create", u"Создать", u"Створити", u"Create"},
    {u"createAVersionTagFirst", u"Сначала создайте тег версии.", u"Спочатку створіть тег версії.",
        u"Create a version tag first."},
    {u"createBranch", u"Создать ветку", u"Створити гілку", u"Create branch"},
    {u"createCommit", u"Создать коммит", u"Створити коміт", u"Create commit"},
    {u"createInitialCommit", u"Создать начальный коммит", u"Створити початковий коміт", u"Create an initial commit"},
    {u"createRepository", u"Создать репозиторий", u"Створити репозиторій", u"Create repository"},
    {u"createTag", u"Создать тег", u"Створити тег", u"Create tag"},
    {u"creatingBranch", u"Создаю ветку…", u"Створюю гілку…", u"Creating branch…"},
    {u"creatingCommit", u"Создаю коммит…", u"Створюю коміт…", u"Creating commit…"},
    {u"currentBranch", u"Текущая ветка", u"Поточна гілка", u"Current branch"},
    {u"currentBranchMovedToTheSelectedCommit", u"Текущая ветка перемещена к выбранному коммиту",
        u"Поточну гілку переміщено до вибраного коміту", u"Current branch moved to the selected commit"},
    {u"currentPROJECT", u"ТЕКУЩИЙ ПРОЕКТ", u"ПОТОЧНИЙ ПРОЄКТ", u"CURRENT PROJECT"},
    {u"currentVersion", u"Текущая версия", u"Поточна версія", u"Current version"},
    {u"customColor", u"Свой цвет", u"Власний колір", u"Custom color"},
    {u"darkTheme", u"Тёмная тема", u"Темна тема", u"Dark theme"},
    {u"delete", u"Удалить", u"Видалити", u"Delete"},
    {u"deleteAndStage", u"Удалить и добавить в индекс", u"Видалити й додати до індексу", u"Delete and stage"},
    {u"deleteBranch", u"Удалить ветку?", u"Видалити гілку?", u"Delete branch?"},
    {u"deleteBranch2", u"Удалить ветку ", u"Видалити гілку ", u"Delete branch "},
    {u"deleteConflictFileQuestion", u"Удалить файл и отметить конфликт разрешённым?",
        u"Видалити файл і позначити конфлікт розв’язаним?", u"Delete the file and mark the conflict resolved?"},
    {u"deleted", u"Удалена: ", u"Видалено: ", u"Deleted: "},
    {u"deletingBranch", u"Удаляю ветку…", u"Видаляю гілку…", u"Deleting branch…"},
    {u"diffWindowHint", u"Выберите изменённый файл или коммит в истории или графе.",
        u"Виберіть змінений файл або коміт в історії чи графі.",
        u"Select a changed file or a commit in history or the graph."},
    {u"discard", u"Отбросить", u"Відкинути", u"Discard"},
    {u"discardAllChanges", u"Отбросить все изменения", u"Відкинути всі зміни", u"Discard all changes"},
    {u"discardAllChangesQuestion", u"Отбросить все изменения?", u"Відкинути всі зміни?", u"Discard all changes?"},
    {u"discardAllChangesWarning",
        u"Изменения этих файлов будут отброшены, новые файлы — удалены. Всё отброшенное сначала будет сохранено в "
        u"корзине.",
        u"Зміни цих файлів буде відкинуто, нові файли — видалено. Усе відкинуте спершу буде збережено в кошику.",
        u"The changes of these files will be discarded and new files deleted. Everything discarded is first kept in "
        u"the trash."},
    {u"discardChangesOfThisFile", u"Отбросить изменения файла", u"Відкинути зміни файлу",
        u"Discard this file's changes"},
    {u"discardChangesQuestion", u"Отбросить изменения?", u"Відкинути зміни?", u"Discard changes?"},
    {u"discardClosedScratchpads", u"Удалить закрытые заметки и фото…", u"Видалити закриті нотатки й фото…",
        u"Discard closed notes and photos…"},
    {u"discardClosedScratchpadsQuestion", u"Удалить закрытые заметки и фото?", u"Видалити закриті нотатки й фото?",
        u"Discard closed notes and photos?"},
    {u"discardClosedScratchpadsWarning",
        u"Содержимое закрытых окон будет удалено из памяти без возможности восстановления.",
        u"Вміст закритих вікон буде видалено з пам’яті без можливості відновлення.",
        u"Closed window contents will be removed from memory and cannot be restored."},
    {u"discardConfirm", u"Удалить", u"Видалити", u"Discard"},
    {u"discardTheUnsavedResult", u"Отбросить несохранённый результат?", u"Відкинути незбережений результат?",
        u"Discard the unsaved result?"},
    {u"discardedFrom", u"Отброшено из", u"Відкинуто з", u"Discarded from"},
    {u"discardingChanges", u"Отбрасываю изменения…", u"Відкидаю зміни…", u"Discarding changes…"},
    {u"discardingIsNotPossibleDuringAMergeOrRevert",
        u"Отбросить все изменения нельзя, пока идёт слияние или откат или есть файлы в конфликте. Сначала завершите "
        u"или прервите его.",
        u"Відкинути всі зміни не можна, поки триває злиття чи відкат або є файли в конфлікті. Спершу завершіть або "
        u"перервіть його.",
        u"All changes cannot be discarded while a merge or revert is under way or files are in conflict. Finish or "
        u"abort it first."},
    {u"doNotOfferAgain", u"Не предлагать", u"Не пропонувати", u"Don’t offer again"},
    {u"doNotPutAPasswordOrTokenIn",
        u"Не добавляйте пароль или токен в URL репозитория. Настройте credential helper Git или используйте SSH-ключ.",
        u"Не додавайте пароль або токен до URL репозиторію. Налаштуйте credential helper Git або використайте "
        u"SSH-ключ.",
        u"Do not put a password or token in the repository URL. Configure a Git credential helper or use an SSH key."},
    {u"documentation", u"Документация", u"Документація", u"Documentation"},
    {u"done", u"Готово", u"Готово", u"Done"},
    {u"dragHeaderHint", u"Перетащите заголовок: край — новая группа, половина — разделение, центр — обмен",
        u"Перетягніть заголовок: край — нова група, половина — поділ, центр — обмін",
        u"Drag header: edge — new group, half — split, center — swap"},
    {u"dropStash", u"Удалить stash…", u"Видалити stash…", u"Delete stash…"},
    {u"dropStashQuestion", u"Удалить stash?", u"Видалити stash?", u"Delete stash?"},
    {u"dropStashWarning", u"Сохранённые изменения будут удалены без восстановления. Продолжить?",
        u"Збережені зміни буде видалено без відновлення. Продовжити?",
        u"The saved changes will be deleted without restoring them. Continue?"},
    {u"emptyCanvas", u"Пустое полотно", u"Порожнє полотно", u"Empty canvas"},
    {u"emptyCanvasHint", u"Откройте нужные окна с панели инструментов.",
        u"Відкрийте потрібні вікна з панелі інструментів.", u"Open the windows you need from the toolbar."},
    {u"emptyStashes", u"Сохранённых stash пока нет.", u"Збережених stash поки немає.", u"No saved stashes yet."},
    {u"enablingManyFiles", u"Включаю feature.manyFiles…", u"Вмикаю feature.manyFiles…", u"Enabling feature.manyFiles…"},
    {u"enterABranchName", u"Введите имя ветки", u"Введіть назву гілки", u"Enter a branch name"},
    {u"enterAKeywordAndSelectSearch", u"Введите ключевое слово и нажмите «Найти».",
        u"Введіть ключове слово й натисніть «Шукати».", u"Enter a keyword and select Search."},
    {u"enterAVersionForExampleV100", u"Введите версию, например v1.0.0", u"Введіть версію, наприклад v1.0.0",
        u"Enter a version, for example v1.0.0"},
    {u"enterTheRepositoryHTTPSOrSSHURL", u"Введите HTTPS- или SSH-адрес репозитория",
        u"Введіть HTTPS- або SSH-адресу репозиторію", u"Enter the repository HTTPS or SSH URL"},
    {u"errorLog", u"Журнал ошибок", u"Журнал помилок", u"Error log"},
    {u"errorLogShort", u"Журнал", u"Журнал", u"Error log"},
    {u"exit", u"Выйти", u"Вийти", u"Exit"},
    {u"feedback", u"Обратная связь", u"Зворотний зв’язок", u"Feedback"},
    {u"fetchingUpdates", u"Получаю обновления…", u"Отримую оновлення…", u"Fetching updates…"},
    {u"fileAbsentOnThisSide", u"На этой стороне файла нет.", u"На цьому боці файлу немає.",
        u"The file is absent on this side."},
    {u"fileStaged", u"Файл добавлен в индекс", u"Файл додано до індексу", u"File staged"},
    {u"fileStatusAdded", u"Добавлен", u"Додано", u"Added"},
    {u"fileStatusCopied", u"Скопирован", u"Скопійовано", u"Copied"},
    {u"fileStatusDeleted", u"Удалён", u"Видалено", u"Deleted"},
    {u"fileStatusModified", u"Изменён", u"Змінено", u"Modified"},
    {u"fileStatusRenamed", u"Переименован", u"Перейменовано", u"Renamed"},
    {u"fileStatusTypeChanged", u"Изменён тип", u"Змінено тип", u"Type changed"},
    {u"fileUnstaged", u"Файл убран из индекса", u"Файл прибрано з індексу", u"File unstaged"},
    {u"fillWindow", u"Заполнить окно", u"Заповнити вікно", u"Fill window"},
    {u"finishGitOperationFirst", u"Сначала завершите или отмените текущую операцию Git.",
        u"Спочатку завершіть або скасуйте поточну операцію Git.", u"Finish or abort the current Git operation first."},
    {u"firstUnresolvedBlock", u"Первый неразрешённый блок:", u"Перший нерозв’язаний блок:", u"First unresolved block:"},
    {u"focusCommitShortcut", u"Перейти к сообщению коммита", u"Перейти до повідомлення коміту",
        u"Focus commit message"},
    {u"followTheme", u"По теме", u"За темою", u"Follow theme"},
    {u"forExampleZentroGameEngineCli", u"Например: zentro, game-engine, cli", u"Наприклад: zentro, game-engine, cli",
        u"For example: zentro, game-engine, cli"},
    {u"gitCommitAuthor", u"Автор коммитов Git", u"Автор комітів Git", u"Git commit author"},
    {u"gitCouldNotCloneTheRepository", u"Git не смог клонировать репозиторий.", u"Git не зміг клонувати репозиторій.",
        u"Git could not clone the repository."},
    {u"gitIdentityExplanation",
        u"Эти имя и email обозначают автора коммитов; они не выполняют вход в GitHub или GitLab. Corvane не отправляет "
        u"их разработчику: приложение только читает и записывает вашу локальную конфигурацию Git. Эти данные "
        u"становятся частью коммитов и могут стать публичными, когда вы опубликуете репозиторий. Пароль или токен не "
        u"нужны.",
        u"Ці ім’я та email позначають автора комітів; вони не виконують вхід у GitHub чи GitLab. Corvane не надсилає "
        u"їх розробникові: застосунок лише читає й записує вашу локальну конфігурацію Git. Ці дані стають частиною "
        u"комітів і можуть стати публічними, коли ви опублікуєте репозиторій. Пароль або токен не потрібні.",
        u"This name and email identify the author of commits; they do not sign you into GitHub or GitLab. Corvane does "
        u"not send them to its developer: it only reads and writes your local Git configuration. These details become "
        u"part of commits and may be public when you publish a repository. No password or token is needed."},
    {u"gitIdentityGlobalNote",
        u"--global действует для всех репозиториев и Git-клиентов этого пользователя. Локальные настройки репозитория "
        u"имеют приоритет. Существующие коммиты не изменятся.",
        u"--global діє для всіх репозиторіїв і Git-клієнтів цього користувача. Локальні налаштування репозиторію мають "
        u"пріоритет. Наявні коміти не зміняться.",
        u"--global applies to all repositories and Git clients for this user. Repository-local settings take priority. "
        u"Existing commits will not change."},
    {u"gitIdentityInvalid", u"Введите имя и email без переносов строк и символов < >.",
        u"Введіть ім’я та email без переносів рядків і символів < >.",
        u"Enter a name and email without line breaks or < > characters."},
    {u"gitIdentityPartlySaved",
        u"Не удалось сохранить все настройки. Одно из значений могло измениться. Проверьте их в терминале.",
        u"Не вдалося зберегти всі налаштування. Одне зі значень могло змінитися. Перевірте їх у терміналі.",
        u"Could not save all settings. One value may have changed. Check them in your terminal."},
    {u"gitIdentityReadFailed",
        u"Не удалось прочитать настройки Git. Проверьте установку Git и доступ к его конфигурации.",
        u"Не вдалося прочитати налаштування Git. Перевірте встановлення Git і доступ до його конфігурації.",
        u"Could not read Git settings. Check the Git installation and access to its configuration."},
    {u"gitIdentityStillMissing", u"Имя или email всё ещё не заданы.", u"Ім’я або email досі не задано.",
        u"Name or email is still missing."},
    {u"gitIdentityTerminalHint",
        u"Откройте терминал и выполните эти команды, заменив примеры своим именем и email. Две последние команды "
        u"проверяют результат. Можно использовать приватный noreply-email вашего Git-хостинга.",
        u"Відкрийте термінал і виконайте ці команди, замінивши приклади своїм ім’ям та email. Дві останні команди "
        u"перевіряють результат. Можна використати приватний noreply-email вашого Git-хостингу.",
        u"Open a terminal and run these commands, replacing the examples with your name and email. The last two "
        u"commands check the result. You can use a private noreply email from your Git hosting provider."},
    {u"gitIdentityVerified", u"Имя и email настроены в Git.", u"Ім’я та email налаштовано в Git.",
        u"Name and email are configured in Git."},
    {u"gitIdentityWriteFailed", u"Не удалось записать. Проверьте настройки Git в терминале.",
        u"Не вдалося записати. Перевірте налаштування Git у терміналі.",
        u"Write failed. Check your Git settings in a terminal."},
    {u"gitIsNotInstalledOrWasNotFound", u"Git не установлен или не найден в PATH.",
        u"Git не встановлено або не знайдено в PATH.", u"Git is not installed or was not found in PATH."},
    {u"gitMadeClearer", u"Git — понятнее.", u"Git — зрозуміліше.", u"Git, made clearer."},
    {u"gitMustBeInstalledAndAvailableInPATH", u"Git должен быть установлен и доступен в PATH.",
        u"Git має бути встановлено й доступно в PATH.", u"Git must be installed and available in PATH."},
    {u"gitNotFound", u"Git не найден", u"Git не знайдено", u"Git not found"},
    {u"gitReturnedAFilenameOrTextThatIs",
        u"Git вернул имя файла или текст не в UTF-8. Операция остановлена: такие имена пока не поддерживаются.",
        u"Git повернув ім’я файлу або текст не в UTF-8. Операцію зупинено: такі імена поки не підтримуються.",
        u"Git returned a filename or text that is not UTF-8. The operation was stopped: these names are not supported "
        u"yet."},
    {u"gitWillAbortTheUnfinishedMergeSaveAny",
        u"Git прервёт незавершённое слияние. Перед прерыванием сохраните нужные изменения в конфликтных файлах.",
        u"Git перерве незавершене злиття. Перед перериванням збережіть потрібні зміни в конфліктних файлах.",
        u"Git will abort the unfinished merge. Save any changes you want to keep in conflicting files before "
        u"aborting."},
    {u"gotIt", u"Понятно", u"Зрозуміло", u"Got it"},
    {u"graph", u"Граф", u"Граф", u"Graph"},
    {u"graphCurrentBranch", u"Текущая: %1", u"Поточна: %1", u"Current: %1"},
    {u"graphTag", u"Тег %1", u"Тег %1", u"Tag %1"},
    {u"historyRewriteOff", u"Revert и сброс недоступны, пока есть незакоммиченные изменения или не завершено слияние.",
        u"Revert і скидання недоступні, доки є незакомічені зміни або не завершено злиття.",
        u"Revert and reset are off while there are uncommitted changes or an unfinished merge."},
    {u"ifYouDoNotWantToConfigureSSH",
        u"Если не хотите настраивать SSH, переключите remote на HTTPS. После настройки перезапустите Corvane.",
        u"Якщо не хочете налаштовувати SSH, перемкніть remote на HTTPS. Після налаштування перезапустіть Corvane.",
        u"If you do not want to configure SSH, switch the remote to HTTPS. Restart Corvane after setup."},
    {u"ignoredFilesWouldBeOverwritten", u"Операция отменена: она может перезаписать локальные игнорируемые файлы.",
        u"Операцію скасовано: вона може перезаписати локальні ігноровані файли.",
        u"Operation cancelled: local ignored files could be overwritten."},
    {u"images", u"Изображения", u"Зображення", u"Images"},
    {u"inATerminal", u"В терминале", u"У терміналі", u"In a terminal"},
    {u"inTheApp", u"В приложении", u"У застосунку", u"In the app"},
    {u"includeFileInCommit", u"Включить файл в коммит", u"Включити файл до коміту", u"Include file in commit"},
    {u"includeUntracked", u"Включить новые неотслеживаемые файлы", u"Включити нові невідстежувані файли",
        u"Include new untracked files"},
    {u"incomingVersion", u"Входящая версия", u"Вхідна версія", u"Incoming version"},
    {u"indexCleared", u"Индекс очищен", u"Індекс очищено", u"Index cleared"},
    {u"initExplanation",
        u"Выберите папку проекта или введите путь к новой папке. Существующие файлы сохраняются; remote не создаётся, "
        u"начальный коммит — только если отметить его ниже.",
        u"Виберіть теку проєкту або введіть шлях до нової теки. Наявні файли зберігаються; remote не створюється, "
        u"початковий коміт — лише якщо позначити його нижче.",
        u"Choose a project folder or enter a new folder path. Existing files are kept; no remote is created, and an "
        u"initial commit only if you tick it below."},
    {u"initialBranch", u"Начальная ветка", u"Початкова гілка", u"Initial branch"},
    {u"initialCommitHint",
        u"Только выбранные здесь файлы; без файлов создаётся пустой коммит. Имя и email автора в Git должны быть "
        u"настроены.",
        u"Лише вибрані тут файли; без файлів створюється порожній коміт. Ім’я та email автора в Git мають бути "
        u"налаштовані.",
        u"Only files selected here; with no files, creates an empty commit. Git author name and email must be "
        u"configured."},
    {u"invalidBranchName",
        u"Git не принимает такое имя ветки: уберите пробелы, двойные точки и символы ~ ^ : ? * [ \\.",
        u"Git не приймає таку назву гілки: приберіть пробіли, подвійні крапки та символи ~ ^ : ? * [ \\.",
        u"Git does not accept this branch name: remove spaces, double dots and the characters ~ ^ : ? * [ \\."},
    {u"invalidCommit", u"Некорректный коммит.", u"Некоректний коміт.", u"Invalid commit."},
    {u"invalidStarterFile", u"Недопустимое имя начального файла.", u"Неприпустиме ім’я початкового файлу.",
        u"Invalid starter file name."},
    {u"join", u"Объединить", u"Об’єднати", u"Join"},
    {u"joinColumn", u"Объединить колонку", u"Об’єднати колонку", u"Join column"},
    {u"joinRow", u"Объединить строку", u"Об’єднати рядок", u"Join row"},
    {u"joinSectionsWarning", u"Соседнее окно закроется. Его можно снова открыть с панели инструментов.",
        u"Сусіднє вікно закриється. Його можна знову відкрити з панелі інструментів.",
        u"The adjacent window will close. You can reopen it from the toolbar."},
    {u"joinTheseSections", u"Объединить эти секции?", u"Об’єднати ці секції?", u"Join these sections?"},
    {u"keepAsIs", u"Оставить как есть", u"Залишити як є", u"Keep as is"},
    {u"keepEditing", u"Продолжить правку", u"Продовжити редагування", u"Keep editing"},
    {u"keyOrShortcut", u"Клавиша или сочетание", u"Клавіша або сполучення", u"Key or shortcut"},
    {u"keyboardShortcuts", u"Сочетания клавиш", u"Сполучення клавіш", u"Keyboard shortcuts"},
    {u"language", u"Язык", u"Мова", u"Language"},
    {u"languageEnglish", u"Английский", u"Англійська", u"English"},
    {u"languageRussian", u"Русский", u"Російська", u"Russian"},
    {u"languageUkrainian", u"Украинский", u"Українська", u"Ukrainian"},
    {u"last5Errors", u"Последние 5 ошибок", u"Останні 5 помилок", u"Last 5 errors"},
    {u"lightTheme", u"Светлая тема", u"Світла тема", u"Light theme"},
    {u"loadMore", u"Загрузить ещё", u"Завантажити ще", u"Load more"},
    {u"mainlineParent", u"Основной родитель", u"Основний батьківський коміт", u"Mainline parent"},
    {u"makeSureTheConflictIsResolvedAndConflict", u"Убедитесь, что конфликт разрешён и маркеры конфликта удалены.",
        u"Переконайтеся, що конфлікт розв’язано, а маркери конфлікту видалено.",
        u"Make sure the conflict is resolved and conflict markers are removed."},
    {u"manyFilesEnabled", u"Настройка feature.manyFiles включена", u"Налаштування feature.manyFiles увімкнено",
        u"feature.manyFiles enabled"},
    {u"manyFilesOffer",
        u"Репозиторий очень большой: включить настройку git feature.manyFiles, чтобы ускорить загрузку "
        u"(git config --local feature.manyFiles true)? Git перейдёт на компактный индекс версии 4 и кэш "
        u"неотслеживаемых файлов; меняется только конфигурация этого репозитория.",
        u"Репозиторій дуже великий: увімкнути налаштування git feature.manyFiles, щоб пришвидшити завантаження "
        u"(git config --local feature.manyFiles true)? Git перейде на компактний індекс версії 4 і кеш "
        u"невідстежуваних файлів; змінюється лише конфігурація цього репозиторію.",
        u"This repository is very large: turn on the git setting feature.manyFiles to load it faster "
        u"(git config --local feature.manyFiles true)? Git switches to the compact index version 4 and the "
        u"untracked cache; only this repository's configuration changes."},
    {u"markConflictResolvedAndStageFile", u"Отметить конфликт разрешённым и добавить файл в индекс",
        u"Позначити конфлікт розв’язаним і додати файл до індексу", u"Mark conflict resolved and stage file"},
    {u"maximizeWindow", u"Развернуть окно", u"Розгорнути вікно", u"Maximize window"},
    {u"merge", u"Выполнить слияние", u"Виконати злиття", u"Merge"},
    {u"merge2", u"Слияние", u"Злиття", u"Merge"},
    {u"mergeAborted", u"Слияние прервано", u"Злиття перервано", u"Merge aborted"},
    {u"mergeBranch", u"Слить ветку", u"Злити гілку", u"Merge branch"},
    {u"mergeBranches", u"Слияние веток", u"Злиття гілок", u"Merge branches"},
    {u"mergeCompleted", u"Слияние завершено", u"Злиття завершено", u"Merge completed"},
    {u"mergeInProgress", u"Идёт слияние", u"Триває злиття", u"Merge in progress"},
    {u"mergeRevertWarning",
        u"Выберите родителя, относительно которого отменяется слияние. Это также повлияет на будущие слияния этой "
        u"ветки. Перед продолжением просмотрите diff относительно этого родителя.",
        u"Виберіть батьківський коміт, відносно якого скасовується злиття. Це також вплине на майбутні злиття цієї "
        u"гілки. Перш ніж продовжити, перегляньте diff відносно цього батьківського коміту.",
        u"Choose the parent against which the merge is reversed. This also affects future merges of that branch. "
        u"Review the diff against that parent before continuing."},
    {u"message", u"Сообщение", u"Повідомлення", u"Message"},
    {u"message1CreateAKeyIfYouDoNot", u"1. Создайте ключ, если его ещё нет:", u"1. Створіть ключ, якщо його ще немає:",
        u"1. Create a key if you do not already have one:"},
    {u"message2AddTheContentsOfSshIdEd25519",
        u"2. Добавьте содержимое ~/.ssh/id_ed25519.pub в раздел SSH Keys профиля GitHub или GitLab.",
        u"2. Додайте вміст ~/.ssh/id_ed25519.pub до розділу SSH Keys профілю GitHub або GitLab.",
        u"2. Add the contents of ~/.ssh/id_ed25519.pub to the SSH Keys section of your GitHub or GitLab profile."},
    {u"more", u"Ещё", u"Ще", u"More"},
    {u"moveToNewColumn", u"Перенести в новую колонку", u"Перенести в нову колонку", u"Move to new column"},
    {u"moveToNewRow", u"Перенести в новую строку", u"Перенести в новий рядок", u"Move to new row"},
    {u"navigationMenu", u"Меню навигации", u"Меню навігації", u"Navigation menu"},
    {u"newBranch", u"Новая ветка", u"Нова гілка", u"New branch"},
    {u"newErrors", u"Новых ошибок: %1", u"Нових помилок: %1", u"New errors: %1"},
    {u"newFile", u"Новый файл", u"Новий файл", u"New file"},
    {u"newVersionTag", u"Новый тег версии", u"Новий тег версії", u"New version tag"},
    {u"nextWindow", u"Следующее окно", u"Наступне вікно", u"Next window"},
    {u"noBranchesFound", u"Ветки не найдены", u"Гілок не знайдено", u"No branches found"},
    {u"noChangesFoundForThisFile", u"Для этого файла изменений не найдено.", u"Для цього файлу змін не знайдено.",
        u"No changes found for this file."},
    {u"noChangesToStash", u"Нет изменений для сохранения в stash.", u"Немає змін для збереження в stash.",
        u"No changes to stash."},
    {u"noCommitFiles", u"Нет изменений файлов относительно выбранного родителя.",
        u"Немає змін файлів відносно вибраного батьківського коміту.", u"No file changes against the selected parent."},
    {u"noCommitsYet", u"Коммитов пока нет", u"Комітів поки немає", u"No commits yet"},
    {u"noErrorsYet", u"Ошибок пока нет.", u"Помилок поки немає.", u"No errors yet."},
    {u"noRemoteIsConfiguredForPushingTags", u"Не настроен remote для отправки тегов.",
        u"Не налаштовано remote для надсилання тегів.", u"No remote is configured for pushing tags."},
    {u"noRepositoryGitignore", u"Не добавлять .gitignore", u"Не додавати .gitignore", u"Do not add .gitignore"},
    {u"noRepositoryLicense", u"Не добавлять лицензию", u"Не додавати ліцензію", u"Do not add a license"},
    {u"noResultsFound", u"Ничего не найдено.", u"Нічого не знайдено.", u"No results found."},
    {u"noTagsYetCreateATagToMark", u"Тегов пока нет. Создайте тег, чтобы отметить версию проекта.",
        u"Тегів поки немає. Створіть тег, щоб позначити версію проєкту.",
        u"No tags yet. Create a tag to mark a project version."},
    {u"noUnresolvedConflicts", u"Неразрешённых конфликтов нет.", u"Нерозв’язаних конфліктів немає.",
        u"No unresolved conflicts."},
    {u"noUpstreamBranch", u"Нет отслеживаемой ветки", u"Немає відстежуваної гілки", u"No upstream branch"},
    {u"notSelected", u"Не выбрано", u"Не вибрано", u"Not selected"},
    {u"notesHint", u"Временные заметки. Текст исчезнет при закрытии приложения.",
        u"Тимчасові нотатки. Текст зникне після закриття застосунку.",
        u"Temporary notes. Text is discarded when the app closes."},
    {u"openAGitRepositoryFirst", u"Сначала откройте Git-репозиторий.", u"Спочатку відкрийте Git-репозиторій.",
        u"Open a Git repository first."},
    {u"openALocalProjectAndManageBranchesChanges",
        u"Откройте локальный проект и управляйте ветками, изменениями и коммитами в одном месте.",
        u"Відкрийте локальний проєкт і керуйте гілками, змінами та комітами в одному місці.",
        u"Open a local project and manage branches, changes, and commits in one place."},
    {u"openALocalRepository", u"Откройте локальный репозиторий", u"Відкрийте локальний репозиторій",
        u"Open a local repository"},
    {u"openAProjectFolderOrCloneARepository", u"Откройте папку проекта или клонируйте репозиторий.",
        u"Відкрийте теку проєкту або клонуйте репозиторій.", u"Open a project folder or clone a repository."},
    {u"openAnotherWindow", u"Открыть ещё одно окно", u"Відкрити ще одне вікно", u"Open another window"},
    {u"openBranchGraph", u"Открыть граф веток", u"Відкрити граф гілок", u"Open branch graph"},
    {u"openHistory", u"Открыть историю", u"Відкрити історію", u"Open history"},
    {u"openRepositoryShortcut", u"Открыть репозиторий", u"Відкрити репозиторій", u"Open repository"},
    {u"openingRepository", u"Открываю репозиторий…", u"Відкриваю репозиторій…", u"Opening repository…"},
    {u"operationCancelled", u"Операция отменена", u"Операцію скасовано", u"Operation cancelled"},
    {u"operationRunning", u"Выполняю операцию…", u"Виконую операцію…", u"Running operation…"},
    {u"parentFolder", u"Родительская папка", u"Батьківська тека", u"Parent folder"},
    {u"patchTruncated", u"Показана только часть diff: достигнут предел предпросмотра.",
        u"Показано лише частину diff: досягнуто межі попереднього перегляду.",
        u"Only part of the diff is shown: preview limit reached."},
    {u"placeHere", u"Поместить сюда", u"Розмістити тут", u"Place here"},
    {u"popStash", u"Восстановить и удалить stash", u"Відновити й видалити stash", u"Restore and remove stash"},
    {u"popStashWarning",
        u"Изменения и состояние индекса будут восстановлены. Stash удаляется только после успешного восстановления; "
        u"при конфликтах он сохраняется.",
        u"Зміни та стан індексу буде відновлено. Stash видаляється лише після успішного відновлення; у разі конфліктів "
        u"він зберігається.",
        u"Changes and staging state will be restored. The stash is removed only after successful restoration; "
        u"conflicts keep it saved."},
    {u"photoUnavailable", u"Фото недоступно. Выберите файл снова.", u"Фото недоступне. Виберіть файл знову.",
        u"Photo unavailable. Choose the file again."},
    {u"prefixConflicts", u"Эта клавиша конфликтует с назначенным сочетанием. Сначала измените его.",
        u"Ця клавіша конфліктує з призначеним сполученням. Спочатку змініть його.",
        u"This prefix conflicts with an assigned shortcut. Change that shortcut first."},
    {u"pressANewShortcut", u"Нажмите новое сочетание", u"Натисніть нове сполучення", u"Press a new shortcut"},
    {u"previewLimitedTo1000Lines", u"… предпросмотр ограничен 1000 строками",
        u"… попередній перегляд обмежено 1000 рядками", u"… preview limited to 1,000 lines"},
    {u"previewRepositoryFiles", u"Предпросмотр файлов", u"Попередній перегляд файлів", u"Preview files"},
    {u"previousWindow", u"Предыдущее окно", u"Попереднє вікно", u"Previous window"},
    {u"privacyPolicy", u"Политика конфиденциальности", u"Політика конфіденційності", u"Privacy policy"},
    {u"profile", u"Профиль", u"Профіль", u"Profile"},
    {u"projectSearch", u"Поиск проектов", u"Пошук проєктів", u"Project search"},
    {u"projectsFound", u"Найденные проекты", u"Знайдені проєкти", u"Projects found"},
    {u"publish", u"Выполнить публикацию", u"Виконати публікацію", u"Publish"},
    {u"pullingChanges", u"Получаю изменения…", u"Отримую зміни…", u"Pulling changes…"},
    {u"push", u"Опубликовать", u"Опублікувати", u"Push"},
    {u"pushSafely", u"Отправить безопасно", u"Надіслати безпечно", u"Push safely"},
    {u"pushTag", u"Отправить тег", u"Надіслати тег", u"Push tag"},
    {u"pushTheAmendedCommit", u"Отправить исправленный коммит?", u"Надіслати виправлений коміт?",
        u"Push the amended commit?"},
    {u"pushingChanges", u"Отправляю изменения…", u"Надсилаю зміни…", u"Pushing changes…"},
    {u"quickSetup", u"Быстрая настройка", u"Швидке налаштування", u"Quick setup"},
    {u"readingVersions", u"Читаю версии…", u"Читаю версії…", u"Reading versions…"},
    {u"recentErrors", u"Последние ошибки", u"Останні помилки", u"Recent errors"},
    {u"recentREPOSITORIES", u"НЕДАВНИЕ РЕПОЗИТОРИИ", u"НЕДАВНІ РЕПОЗИТОРІЇ", u"RECENT REPOSITORIES"},
    {u"recentlyOpenedProjectsWillAppearHere", u"Здесь появятся недавно открытые проекты.",
        u"Тут з’являться нещодавно відкриті проєкти.", u"Recently opened projects will appear here."},
    {u"refresh", u"Обновить", u"Оновити", u"Refresh"},
    {u"refreshRepositoryShortcut", u"Обновить репозиторий", u"Оновити репозиторій", u"Refresh repository"},
    {u"releaseDescription", u"Описание релиза", u"Опис релізу", u"Release description"},
    {u"releaseTag", u"Тег релиза", u"Тег релізу", u"Release tag"},
    {u"reloadVersions", u"Загрузить версии заново", u"Завантажити версії знову", u"Reload versions"},
    {u"removeBackground", u"Убрать фон", u"Прибрати фон", u"Remove background"},
    {u"removeFromRecent", u"Убрать из быстрого доступа", u"Прибрати зі швидкого доступу", u"Remove from quick access"},
    {u"replacePhoto", u"Заменить фото", u"Замінити фото", u"Replace photo"},
    {u"replaceRemoteHistory", u"Заменить историю удалённой ветки", u"Замінити історію віддаленої гілки",
        u"Replace remote history"},
    {u"repository", u"Репозиторий", u"Репозиторій", u"Repository"},
    {u"repositoryAlreadyExists", u"Эта папка уже находится в репозитории. Откройте его вместо создания нового.",
        u"Ця тека вже перебуває в репозиторії. Відкрийте його замість створення нового.",
        u"This folder is already inside a repository. Open it instead of creating another."},
    {u"repositoryCloned", u"Репозиторий клонирован", u"Репозиторій клоновано", u"Repository cloned"},
    {u"repositoryCreatedPartially",
        u"Репозиторий создан, но завершить настройку не удалось. Созданные файлы сохранены; проверьте изменения перед "
        u"следующим коммитом.",
        u"Репозиторій створено, але завершити налаштування не вдалося. Створені файли збережено; перевірте зміни перед "
        u"наступним комітом.",
        u"The repository was created, but setup could not finish. Created files were kept; review the changes before "
        u"your next commit."},
    {u"repositoryFolder", u"Папка репозитория", u"Тека репозиторію", u"Repository folder"},
    {u"repositoryGitignore", u"Шаблон .gitignore", u"Шаблон .gitignore", u".gitignore template"},
    {u"repositoryLicense", u"Шаблон лицензии", u"Шаблон ліцензії", u"License template"},
    {u"repositoryReadmeHint", u"Имя папки станет заголовком.", u"Назва теки стане заголовком.",
        u"The folder name will be used as the heading."},
    {u"reset", u"Сбросить", u"Скинути", u"Reset"},
    {u"resetBranch", u"Откатить ветку", u"Відкотити гілку", u"Reset branch"},
    {u"resetIsAvailableOnlyOnALocalBranch", u"Откат доступен только на локальной ветке, не в detached HEAD.",
        u"Відкіт доступний лише на локальній гілці, не в detached HEAD.",
        u"Reset is available only on a local branch, not in detached HEAD."},
    {u"resetLayoutQuestion", u"Сбросить раскладку?", u"Скинути розкладку?", u"Reset layout?"},
    {u"resetLayoutWarning", u"Все окна закроются, полотно станет пустым.",
        u"Усі вікна закриються, полотно стане порожнім.", u"All windows will close, leaving an empty canvas."},
    {u"resetTheCurrentBranch", u"Откатить текущую ветку?", u"Відкотити поточну гілку?", u"Reset the current branch?"},
    {u"resetToAltArrows", u"Сбросить на Alt + стрелки", u"Скинути на Alt + стрілки", u"Reset to Alt + arrows"},
    {u"resetToCommit", u"Откатиться к коммиту…", u"Відкотитися до коміту…", u"Reset to commit…"},
    {u"resetToCtrlPageUpDown", u"Сбросить на Ctrl + Page Up / Page Down", u"Скинути на Ctrl + Page Up / Page Down",
        u"Reset to Ctrl + Page Up / Page Down"},
    {u"resetToThisCommit", u"Откатить к этому коммиту", u"Відкотити до цього коміту", u"Reset to this commit"},
    {u"resetToolbarShortcuts", u"Сбросить сочетания панели", u"Скинути сполучення панелі", u"Reset toolbar shortcuts"},
    {u"resetWindowShortcuts", u"Сбросить сочетания окон", u"Скинути сполучення вікон", u"Reset window shortcuts"},
    {u"resetZoom", u"Сбросить масштаб", u"Скинути масштаб", u"Reset zoom"},
    {u"resettingBranchTo", u"Откатываю ветку к ", u"Відкочую гілку до ", u"Resetting branch to "},
    {u"resolveConflict", u"Разрешить конфликт", u"Розв’язати конфлікт", u"Resolve conflict"},
    {u"resolveConflictsFirst", u"Сначала разрешите конфликты.", u"Спочатку розв’яжіть конфлікти.",
        u"Resolve conflicts first."},
    {u"restoreWindow", u"Восстановить окно", u"Відновити вікно", u"Restore window"},
    {u"restoreWindowNamed", u"Восстановить %1", u"Відновити %1", u"Restore %1"},
    {u"resultDeletesFile", u"Результат: удалить файл.", u"Результат: видалити файл.", u"Result: delete the file."},
    {u"retry", u"Повторить", u"Повторити", u"Retry"},
    {u"revertAction", u"Создать revert-коммит", u"Створити revert-коміт", u"Create revert commit"},
    {u"revertCommit", u"Выполнить revert коммита…", u"Виконати revert коміту…", u"Revert commit…"},
    {u"revertCommitShort", u"Отменить коммит", u"Скасувати коміт", u"Revert"},
    {u"revertExplanation",
        u"Новый коммит отменит эти изменения. История ветки сохранится. При конфликтах можно продолжить или прервать "
        u"revert.",
        u"Новий коміт скасує ці зміни. Історію гілки буде збережено. У разі конфліктів можна продовжити або перервати "
        u"revert.",
        u"A new commit will reverse these changes. Branch history is preserved. If conflicts occur, you can continue "
        u"or abort the revert."},
    {u"revertInProgress",
        u"Revert не завершён. Разрешите конфликты, добавьте файлы в индекс, затем продолжите или прервите операцию.",
        u"Revert не завершено. Розв’яжіть конфлікти, додайте файли до індексу, потім продовжте або перервіть операцію.",
        u"Revert is unfinished. Resolve conflicts, stage the files, then continue or abort."},
    {u"revertNeedsBranch", u"Для revert переключитесь на локальную ветку.",
        u"Для revert перемкніться на локальну гілку.", u"Switch to a local branch before reverting."},
    {u"rollbackPushedToTheRemoteBranch", u"Откат отправлен в удалённую ветку", u"Відкіт надіслано до віддаленої гілки",
        u"Rollback pushed to the remote branch"},
    {u"safelyUpdatingTheRemoteBranch", u"Безопасно обновляю удалённую ветку…", u"Безпечно оновлюю віддалену гілку…",
        u"Safely updating the remote branch…"},
    {u"save", u"Сохранить", u"Зберегти", u"Save"},
    {u"saveAndMarkResolved", u"Сохранить и отметить разрешённым", u"Зберегти й позначити розв’язаним",
        u"Save and mark resolved"},
    {u"saveStash", u"Сохранить stash", u"Зберегти stash", u"Save stash"},
    {u"saveToGit", u"Сохранить в Git", u"Зберегти в Git", u"Save to Git"},
    {u"search", u"Найти", u"Шукати", u"Search"},
    {u"searchFailedCheckYourInternetConnection", u"Поиск не удался. Проверьте подключение к интернету.",
        u"Пошук не вдався. Перевірте підключення до інтернету.", u"Search failed. Check your internet connection."},
    {u"searchMatchesInProjectNamesAndTopicsResults",
        u"Поиск ведётся по названиям и темам проектов. Результаты хранятся в кеше один час.",
        u"Пошук виконується за назвами й темами проєктів. Результати зберігаються в кеші одну годину.",
        u"Search matches in project names and topics. Results are cached for one hour."},
    {u"searchPublicProjects", u"Поиск публичных проектов", u"Пошук публічних проєктів", u"Search public projects"},
    {u"select", u"Выбрать", u"Вибрати", u"Select"},
    {u"selectFilesToCommitClickAFilenameTo", u"Отметьте файлы для коммита · нажмите на имя, чтобы увидеть изменения",
        u"Позначте файли для коміту · натисніть на ім’я, щоб побачити зміни",
        u"Select files to commit · click a filename to view its diff"},
    {u"settings", u"Настройки", u"Налаштування", u"Settings"},
    {u"settingsCouldNotBeReadInFull",
        u"Настройки не удалось прочитать полностью, часть из них сброшена. Прежний файл сохранён как копия:",
        u"Налаштування не вдалося прочитати повністю, частину з них скинуто. Попередній файл збережено як копію:",
        u"Settings could not be read in full; some were reset. The previous file is kept as a copy:"},
    {u"iconFontLicenseIntro",
        u"Material Icons — шрифт значков Material Design от Google, созданный авторами Material Design, в сборке "
        u"проекта Material Design Icons DX (Jossef Harush). Corvane берёт его из пакета Debian "
        u"fonts-material-design-icons-iconfont и поставляет внутри программы. Выпускные сборки могут удалять значки, "
        u"которые приложение не использует. Шрифт распространяется по лицензии Apache License, Version 2.0.",
        u"Material Icons — шрифт значків Material Design від Google, створений авторами Material Design, у збірці "
        u"проєкту Material Design Icons DX (Jossef Harush). Corvane бере його з пакета Debian "
        u"fonts-material-design-icons-iconfont і постачає всередині програми. Випускні збірки можуть вилучати "
        u"значки, які застосунок не використовує. Шрифт поширюється за ліцензією Apache License, Version 2.0.",
        u"Material Icons is the icon font of Google's Material Design, made by the Material Design Authors, in the "
        u"build published by the Material Design Icons DX project (Jossef Harush). Corvane takes it from Debian's "
        u"fonts-material-design-icons-iconfont package and ships it inside the program. Release builds may remove "
        u"glyphs the application does not use. The font is licensed under the Apache License, Version 2.0."},
    {u"sharedToolbarPrefix", u"Общий префикс панели", u"Спільний префікс панелі", u"Shared toolbar prefix"},
    {u"leftKeyName", u"Левый %1", u"Лівий %1", u"Left %1"},
    {u"rightKeyName", u"Правый %1", u"Правий %1", u"Right %1"},
    {u"shortcutCaptureHint", u"Например: Ctrl + Alt + ←. Esc — отмена.", u"Наприклад: Ctrl + Alt + ←. Esc — скасувати.",
        u"For example: Ctrl + Alt + ←. Esc cancels."},
    {u"shortcutMaximizeRestore", u"Развернуть / восстановить", u"Розгорнути / відновити", u"Maximize / restore"},
    {u"shortcutMoveDown", u"Вниз", u"Донизу", u"Down"},
    {u"shortcutMoveLeft", u"Влево", u"Ліворуч", u"Left"},
    {u"shortcutMoveRight", u"Вправо", u"Праворуч", u"Right"},
    {u"shortcutMoveToNewGroup", u"Перенести в новую колонку / строку", u"Перенести в нову колонку / рядок",
        u"Move to new column / row"},
    {u"shortcutMoveUp", u"Вверх", u"Угору", u"Up"},
    {u"shortcutTaken", u"Это сочетание зарезервировано или уже занято. Используйте Alt, Ctrl или Meta с клавишей.",
        u"Це сполучення зарезервоване або вже зайняте. Використайте Alt, Ctrl або Meta з клавішею.",
        u"This shortcut is reserved or already used. Use Alt, Ctrl or Meta with a key."},
    {u"shortcutWindowMenu", u"Меню окна", u"Меню вікна", u"Window menu"},
    {u"shortcutsMoveHeading", u"Перемещение активного окна", u"Переміщення активного вікна", u"Move the active window"},
    {u"shortcutsMoveHint", u"Щёлкните окно, чтобы выбрать его. Щёлкните сочетание ниже, чтобы изменить его.",
        u"Клацніть вікно, щоб вибрати його. Клацніть сполучення нижче, щоб змінити його.",
        u"Click a window to select it. Click a shortcut below to change it."},
    {u"showEntirePhoto", u"Показать фото целиком", u"Показати фото повністю", u"Show entire photo"},
    {u"showingCachedResults", u"Показаны результаты из кеша", u"Показано результати з кешу", u"Showing cached results"},
    {u"speedUp", u"Ускорить", u"Пришвидшити", u"Speed up"},
    {u"splitColumn", u"Разделить колонку", u"Розділити колонку", u"Split column"},
    {u"splitRow", u"Разделить строку", u"Розділити рядок", u"Split row"},
    {u"stageAll", u"Добавить всё в индекс", u"Додати все до індексу", u"Stage all"},
    {u"stageFile", u"Добавить файл в индекс", u"Додати файл до індексу", u"Stage file"},
    {u"stageFileLabel", u"Включить файл в коммит", u"Включити файл до коміту", u"Include file in commit"},
    {u"stagingChanges", u"Добавляю изменения в индекс…", u"Додаю зміни до індексу…", u"Staging changes…"},
    {u"starterFileExists", u"Файл уже существует. Отключите его создание или выберите другую папку",
        u"Файл уже існує. Вимкніть його створення або виберіть іншу теку",
        u"File already exists. Disable its creation or choose another folder"},
    {u"stashActions", u"Действия со stash", u"Дії зі stash", u"Stash actions"},
    {u"stashAppliedButRetained",
        u"Изменения восстановлены, но запись stash удалить не удалось. Она сохранена в списке.",
        u"Зміни відновлено, але запис stash видалити не вдалося. Його збережено в списку.",
        u"Changes restored, but the stash could not be deleted. It remains in the list."},
    {u"stashFallbackTitle", u"Стэш", u"Стеш", u"Stash"},
    {u"stashHelp", u"Сохраните незавершённую работу, чтобы очистить рабочее дерево. Игнорируемые файлы не включаются.",
        u"Збережіть незавершену роботу, щоб очистити робоче дерево. Ігноровані файли не включаються.",
        u"Save unfinished work to clear your working tree. Ignored files are excluded."},
    {u"stashMessage", u"Описание stash (необязательно)", u"Опис stash (необов’язково)",
        u"Stash description (optional)"},
    {u"stashNeedsFirstCommit", u"Для stash нужен хотя бы один коммит.", u"Для stash потрібен хоча б один коміт.",
        u"Stash requires at least one commit."},
    {u"stashNoLongerExists", u"Этот stash больше не существует. Обновите список.",
        u"Цей stash більше не існує. Оновіть список.", u"This stash no longer exists. Refresh the list."},
    {u"stashRestoreHelp",
        u"Для восстановления нужно чистое рабочее дерево. Разрешите конфликты в файлах; stash останется сохранённым.",
        u"Для відновлення потрібне чисте робоче дерево. Розв’яжіть конфлікти у файлах; stash залишиться збереженим.",
        u"Restoring requires a clean working tree. Resolve any conflicts in your files; the stash remains saved."},
    {u"stashTitle", u"Stash — сохранённые изменения", u"Stash — збережені зміни", u"Stash — saved changes"},
    {u"stashTitleNamed", u"%1 · ветка %2", u"%1 · гілка %2", u"%1 · branch %2"},
    {u"stashTitleWork", u"Изменения поверх «%1» · ветка %2", u"Зміни поверх «%1» · гілка %2",
        u"Changes on top of “%1” · branch %2"},
    {u"summaryLongerThan72Characters", u"Первая строка длиннее 72 символов: в истории она будет обрезана.",
        u"Перший рядок довший за 72 символи: в історії його буде обрізано.",
        u"The summary is longer than 72 characters; history views will cut it short."},
    {u"swapWindows", u"Поменять окна местами", u"Поміняти вікна місцями", u"Swap windows"},
    {u"switchingBranch", u"Переключаю ветку…", u"Перемикаю гілку…", u"Switching branch…"},
    {u"symbolicLinkTextDiffIsUnavailable", u"Символическая ссылка — текстовый diff недоступен.",
        u"Символьне посилання — текстовий diff недоступний.", u"Symbolic link — text diff is unavailable."},
    {u"syncStatus", u"Состояние синхронизации", u"Стан синхронізації", u"Sync status"},
    {u"systemDefault", u"По системе", u"За системою", u"System default"},
    {u"tagName", u"Имя тега", u"Назва тегу", u"Tag name"},
    {u"termsOfService", u"Пользовательское соглашение", u"Угода користувача", u"Terms of service"},
    {u"termsOfUse", u"Пользовательское соглашение", u"Угода користувача", u"Terms of use"},
    {u"theAmendedCommitReplacesOneOnTheRemote",
        u"Исправленный коммит заменяет коммит, который уже есть на remote. Отправка использует --force-with-lease и "
        u"будет отклонена, если remote изменился после последнего получения данных.",
        u"Виправлений коміт замінює коміт, який уже є на remote. Надсилання використовує --force-with-lease і буде "
        u"відхилене, якщо remote змінився після останнього отримання даних.",
        u"The amended commit replaces one that is already on the remote. The push uses --force-with-lease and is "
        u"refused if the remote changed after the last fetch."},
    {u"theCommandFailed", u"Команда завершилась с ошибкой.", u"Команда завершилася з помилкою.",
        u"The command failed."},
    {u"theFileHasBeenMovedOrDeleted", u"Файл уже перемещён или удалён.", u"Файл уже переміщено або видалено.",
        u"The file has been moved or deleted."},
    {u"theFileIsLargerThan1MBPreview",
        u"Файл больше 1 МБ. Для безопасности предпросмотр большого нового файла отключён.",
        u"Файл більший за 1 МБ. Для безпеки попередній перегляд великого нового файлу вимкнено.",
        u"The file is larger than 1 MB. Preview of large new files is disabled for safety."},
    {u"theLastCommitIsAlreadyOnTheRemote", u"Последний коммит уже отправлен", u"Останній коміт уже надіслано",
        u"The last commit is already on the remote"},
    {u"theLocalBranch", u"Локальная ветка «", u"Локальну гілку «", u"The local branch “"},
    {u"theRemoteBranchHasNewerCommits", u"В удалённой ветке есть более новые коммиты",
        u"У віддаленій гілці є новіші коміти", u"The remote branch has newer commits"},
    {u"theSelectedCommitIsNotPartOfThe", u"Выбранный коммит не входит в историю текущей ветки. Откат отменён.",
        u"Вибраний коміт не входить до історії поточної гілки. Відкіт скасовано.",
        u"The selected commit is not part of the current branch history. Reset cancelled."},
    {u"theSelectedCommitWasNotFound", u"Выбранный коммит не найден.", u"Вибраний коміт не знайдено.",
        u"The selected commit was not found."},
    {u"theSelectedFolderIsNotInsideAGit", u"Выбранная папка не находится внутри Git-репозитория.",
        u"Вибрана тека не перебуває всередині Git-репозиторію.",
        u"The selected folder is not inside a Git repository."},
    {u"theServiceRateLimitedTheSearchTryAgain", u"Сервис ограничил частоту поиска. Попробуйте позже.",
        u"Сервіс обмежив частоту пошуку. Спробуйте пізніше.", u"The service rate-limited the search. Try again later."},
    {u"theTagWillBeCreatedAtTheCurrent", u"Тег будет создан на текущем коммите.",
        u"Тег буде створено на поточному коміті.", u"The tag will be created at the current commit."},
    {u"theTagWillBeCreatedAtTheCurrent2", u"Тег будет создан на текущем коммите (",
        u"Тег буде створено на поточному коміті (", u"The tag will be created at the current commit ("},
    {u"theTagWillBePushedToTheRemote", u"Тег будет отправлен в удалённый репозиторий.",
        u"Тег буде надіслано до віддаленого репозиторію.", u"The tag will be pushed to the remote repository."},
    {u"theme", u"Тема", u"Тема", u"Theme"},
    {u"themeDark", u"Тёмная", u"Темна", u"Dark"},
    {u"themeLight", u"Светлая", u"Світла", u"Light"},
    {u"thereAreUnresolvedConflictsOpenTheDiffResolve",
        u"Есть неразрешённые конфликты. Нажмите на конфликтный файл, выберите или отредактируйте результат, затем "
        u"сохраните его и завершите операцию.",
        u"Є нерозв’язані конфлікти. Натисніть на конфліктний файл, виберіть або відредагуйте результат, потім "
        u"збережіть його й завершіть операцію.",
        u"There are unresolved conflicts. Open a conflicted file, choose or edit the result, save it, then complete "
        u"the operation."},
    {u"thereIsNoCommitToAmendYet", u"Исправлять нечего: в репозитории ещё нет коммитов.",
        u"Виправляти нічого: у репозиторії ще немає комітів.", u"There is no commit to amend yet."},
    {u"thereIsNoOtherLocalBranchToMerge", u"Нет другой локальной ветки для слияния.",
        u"Немає іншої локальної гілки для злиття.", u"There is no other local branch to merge."},
    {u"thisBranchHasNoUpstreamAddTheOrigin",
        u"У этой ветки нет upstream. Добавьте удалённый репозиторий origin или настройте upstream вручную.",
        u"У цієї гілки немає upstream. Додайте віддалений репозиторій origin або налаштуйте upstream вручну.",
        u"This branch has no upstream. Add the origin remote or configure an upstream manually."},
    {u"thisRepositoryHasNoCommitsYet", u"В этом репозитории пока нет коммитов",
        u"У цьому репозиторії поки немає комітів", u"This repository has no commits yet"},
    {u"tilingExperimental", u"Тайлинг · экспериментально", u"Тайлінг · експериментально", u"Tiling · experimental"},
    {u"tilingKeyboardHelp",
        u"Ctrl + Page Up / Page Down — предыдущее и следующее окно. Настройте сочетания в настройках. Alt + стрелки — "
        u"переместить окно.",
        u"Ctrl + Page Up / Page Down — попереднє й наступне вікно. Налаштуйте сполучення в налаштуваннях. Alt + "
        u"стрілки — перемістити вікно.",
        u"Ctrl + Page Up / Page Down — previous and next window. Configure shortcuts in settings. Alt + arrows — move "
        u"the window."},
    {u"tilingModeExperimental", u"Тайлинговый режим (экспериментальный)", u"Тайлінговий режим (експериментальний)",
        u"Tiling mode (experimental)"},
    {u"tilingWorkspace", u"Рабочее пространство", u"Робочий простір", u"Workspace"},
    {u"toolKeyCaptureHint",
        u"A–Z — с общим префиксом панели. Или нажмите сочетание, F1–F24, Print Screen или клавишу NumPad. Esc — "
        u"отмена.",
        u"A–Z — зі спільним префіксом панелі. Або натисніть сполучення, F1–F24, Print Screen чи клавішу NumPad. Esc — "
        u"скасувати.",
        u"A–Z uses the shared toolbar prefix. Or press a shortcut, F1–F24, Print Screen or NumPad. Esc cancels."},
    {u"toolKeyTaken", u"Эта клавиша зарезервирована или уже занята. Выберите другую клавишу или сочетание.",
        u"Ця клавіша зарезервована або вже зайнята. Виберіть іншу клавішу чи сполучення.",
        u"This key is reserved or already used. Choose another key or shortcut."},
    {u"toolbarShortcutsHeading", u"Панель инструментов — правый Alt", u"Панель інструментів — правий Alt",
        u"Toolbar — Right Alt"},
    {u"toolbarShortcutsNote",
        u"Выберите общий префикс + букву или назначьте отдельное сочетание, функциональную клавишу или клавишу NumPad. "
        u"AltGr вводит текст в редакторах. Сочетания ОС может перехватить система.",
        u"Виберіть спільний префікс + літеру або призначте окреме сполучення, функціональну клавішу чи клавішу NumPad. "
        u"AltGr вводить текст у редакторах. Сполучення ОС може перехопити система.",
        u"Choose a shared prefix + letter or assign a separate shortcut, function key or NumPad key. AltGr types text "
        u"in editors. OS shortcuts may be intercepted by the system."},
    {u"turnOffToUseTheLightTheme", u"Выключите, чтобы использовать светлую тему",
        u"Вимкніть, щоб використовувати світлу тему", u"Turn off to use the light theme"},
    {u"uncommittedChanges", u"Изменения без коммита", u"Зміни без коміту", u"Uncommitted changes"},
    {u"unstageAll", u"Убрать всё из индекса", u"Прибрати все з індексу", u"Unstage all"},
    {u"unstagingChanges", u"Убираю изменения из индекса…", u"Прибираю зміни з індексу…", u"Unstaging changes…"},
    {u"untrackedBadge", u"новый", u"новий", u"new"},
    {u"updatesFetched", u"Обновления получены", u"Оновлення отримано", u"Updates fetched"},
    {u"usageRules", u"Правила пользования", u"Правила користування", u"Usage rules"},
    {u"useThisVersion", u"Взять эту версию", u"Взяти цю версію", u"Use this version"},
    {u"userGuide", u"Руководство пользователя", u"Посібник користувача", u"User guide"},
    {u"versionTag", u"Тег версии", u"Тег версії", u"Version tag"},
    {u"versionTags", u"Теги версий", u"Теги версій", u"Version tags"},
    {u"versionsUnavailable", u"Версии недоступны.", u"Версії недоступні.", u"Versions unavailable."},
    {u"viewChanges", u"Посмотреть изменения", u"Переглянути зміни", u"View changes"},
    {u"viewFileDiff", u"Посмотреть diff файла", u"Переглянути diff файлу", u"View file diff"},
    {u"waitForTheCurrentOperationToFinish", u"Дождитесь завершения текущей операции.",
        u"Дочекайтеся завершення поточної операції.", u"Wait for the current operation to finish."},
    {u"welcomeToCorvane", u"Добро пожаловать в Corvane", u"Вітаємо в Corvane", u"Welcome to Corvane"},
    {u"whatChangedInThisVersion", u"Что изменилось в этой версии", u"Що змінилося в цій версії",
        u"What changed in this version"},
    {u"willBeDeletedGitWillRefuseIfIt", u"» будет удалена. Git не удалит её, если в ней есть неслитые коммиты.",
        u"» буде видалено. Git не видалить її, якщо в ній є незлиті коміти.",
        u"” will be deleted. Git will refuse if it contains unmerged commits."},
    {u"willBeMergedInto", u"» будет влита в «", u"» буде злито до «", u"” will be merged into “"},
    {u"windowActions", u"Действия с окном", u"Дії з вікном", u"Window actions"},
    {u"windowHeights", u"Высота окон", u"Висота вікон", u"Window heights"},
    {u"windowOpacity", u"Непрозрачность окон", u"Непрозорість вікон", u"Window opacity"},
    {u"writeANote", u"Напишите заметку…", u"Напишіть нотатку…", u"Write a note…"},
    {u"writingCommitGraph", u"Записываю commit-graph…", u"Записую commit-graph…", u"Writing commit-graph…"},
    {u"workingTree", u"Рабочее дерево", u"Робоче дерево", u"Working tree"},
    {u"workingTreeIsClean", u"Нет изменений в рабочем дереве", u"Немає змін у робочому дереві",
        u"Working tree is clean"},
    {u"workspace", u"РАБОЧЕЕ ПРОСТРАНСТВО", u"РОБОЧИЙ ПРОСТІР", u"WORKSPACE"},
    {u"yourName", u"Ваше имя", u"Ваше ім’я", u"Your name"},
};

// The index maps each key's Russian text back to the key, except for these:
// the code once produced other wordings for them, and those older wordings
// are what the index keeps, so that they still show the current text.
constexpr OlderWording kOlderWordings[] = {
    {u"Нет upstream", u"noUpstreamBranch"},
    {u"Заменить историю remote", u"replaceRemoteHistory"},
    {u"Отметьте файлы для коммита · нажмите на имя, чтобы увидеть diff", u"selectFilesToCommitClickAFilenameTo"},
    {u"Есть неразрешённые конфликты. Откройте diff, исправьте файлы во внешнем редакторе и добавьте их в индекс.",
        u"thereAreUnresolvedConflictsOpenTheDiffResolve"},
    {u"Незакоммиченные изменения", u"uncommittedChanges"},
    {u"Рабочая копия чистая", u"workingTreeIsClean"},
};

// Keys the code always names directly; their Russian texts are not indexed.
constexpr std::u16string_view kKeysWithoutIndexEntry[] = {
    u"addRepositoryReadme",
    u"commandBranches",
    u"commandCancel",
    u"commandChanges",
    u"commandClone",
    u"commandClose",
    u"commandConflicts",
    u"commandDiff",
    u"commandErrorLog",
    u"commandFetch",
    u"commandGraph",
    u"commandHistory",
    u"commandInit",
    u"commandNewBranch",
    u"commandNotes",
    u"commandOpen",
    u"commandOrientation",
    u"commandPhoto",
    u"commandPull",
    u"commandPush",
    u"commandRefresh",
    u"commandReset",
    u"commandSearch",
    u"commandSettings",
    u"commandStash",
    u"commandTags",
    u"commandWindowMenu",
    u"commitMessageLabel",
    u"componentLicenses",
    u"copyrightHolder",
    u"copyrightHolderHint",
    u"copyrightHolderRequired",
    u"createInitialCommit",
    u"discardConfirm",
    u"focusCommitShortcut",
    u"initialCommitHint",
    u"keyboardShortcuts",
    u"navigationMenu",
    u"noRepositoryGitignore",
    u"noRepositoryLicense",
    u"openRepositoryShortcut",
    u"previewRepositoryFiles",
    u"recentErrors",
    u"refreshRepositoryShortcut",
    u"removeFromRecent",
    u"repositoryGitignore",
    u"repositoryLicense",
    u"repositoryReadmeHint",
    u"resolveConflict",
    u"settingsCouldNotBeReadInFull",
    u"stageFileLabel",
    u"termsOfUse",
    u"viewFileDiff",
};

// Repository creation reports these two failures, and the settings file a
// copy it kept, as the key followed by ":" or a line break and details; only
// the key part is translated.
constexpr std::u16string_view kPrefixKeys[] = {
    u"starterFileExists",
    u"repositoryCreatedPartially",
    u"settingsCouldNotBeReadInFull",
};

// These are messages that start with a fixed Russian lead-in followed by run-time details, such as
// a path or git's own output. Catalogue::localize checks them only for Ukrainian and English,
// before any rule and in this order, and swaps just the lead-in for the language's text. Each
// row's first text is both the lead to look for and the Russian form. Example: "Ошибка чтения Git:
// bad object" shows in English as "Git read error: bad object", with git's part unchanged.
constexpr PrefixReplacement kPrefixReplacements[] = {
    {u"Ошибка чтения Git: ", u"Помилка читання Git: ", u"Git read error: "},
    {u"Откат отменён: локальный игнорируемый файл может быть перезаписан: ",
        u"Відкіт скасовано: локальний ігнорований файл може бути перезаписано: ",
        u"Rollback cancelled: a local ignored file could be overwritten: "},
    {u"Не удалось выбрать папку: ", u"Не вдалося вибрати теку: ", u"Could not select folder: "},
};

// This is the question shown before a branch is moved back to a commit. Group 1 is the branch
// name, group 2 the commit, and group 3 the text after the dash. As a regular expression, the dots
// and the question mark are escaped and \n stands for the line breaks between paragraphs. Its
// lead, as read by leadingLiteral, is "Ветка «", so only texts starting with it reach the
// expression. Both translations end with a question after group 3 and drop the closing
// "Продолжить?".
constexpr std::u16string_view kResetConfirmation
    = u"^Ветка «(.+)» будет перемещена к коммиту (.+) — (.+)\\.\\n\\nВсе более новые коммиты исчезнут из истории этой "
      u"локальной ветки\\. Удалённая ветка не изменится\\. Продолжить\\?$";

// The offer after a rejected push names the branch, or "текущая" when none
// is known; that word gets a sentence of its own.
constexpr std::u16string_view kForcePushOfferUnnamed
    = u"^Чтобы опубликовать откат, можно заменить историю удалённой ветки «текущая» состоянием локальной ветки\\. "
      u"Коммиты, которых нет локально, будут удалены с remote\\. Операция использует --force-with-lease и будет "
      u"отклонена, если remote изменился после последнего получения данных\\. Продолжить\\?$";
// This is the same offer with the remote branch's name as group 1. Because (.+) would also accept
// «текущая», both rule tables list the unnamed pattern before this one. Since the first match
// wins, that word gets its own sentence instead of being put in as a branch name. This pattern's
// lead ends at the opening «, while the unnamed one's lead runs on to the first escaped dot.
constexpr std::u16string_view kForcePushOffer
    = u"^Чтобы опубликовать откат, можно заменить историю удалённой ветки «(.+)» состоянием локальной ветки\\. "
      u"Коммиты, которых нет локально, будут удалены с remote\\. Операция использует --force-with-lease и будет "
      u"отклонена, если remote изменился после последнего получения данных\\. Продолжить\\?$";
// Group 1 is the number of seconds, digits only. The English result chooses with
// \1{second|seconds}, so 1 gives "1 second" and 30 gives "30 seconds". The Ukrainian result keeps
// the fixed word «секунд» whatever the number.
constexpr std::u16string_view kSshCheckTimeout = u"^Проверка SSH превысила лимит времени в (\\d+) секунд\\.$";
// Its lead is "Git-команда не завершилась за ". A count with a sign or separators fails the
// digits-only group, so no rule accepts the text and it comes back unchanged. English chooses
// "second" or "seconds" from the number, while Ukrainian keeps the abbreviation «сек.».
constexpr std::u16string_view kGitTimeout = u"^Git-команда не завершилась за (\\d+) сек\\.$";
// Corvane's own pause between searches and the limit the service reports
// start differently in Russian and read the same once translated.
constexpr std::u16string_view kSearchTooOften = u"^Слишком частый поиск\\. Повторите через (\\d+) сек\\.$";
// Its lead, "Сервис ограничил поиск", differs from that of the pattern above, so the lead test
// sends each text to only one of the two expressions.
constexpr std::u16string_view kSearchLimitedByService = u"^Сервис ограничил поиск\\. Повторите через (\\d+) сек\\.$";
// Group 1 is the branch name between the guillemets. The fixed pieces are also entries
// (theLocalBranch and willBeDeletedGitWillRefuseIfIt), so a text joined from their Russian
// fragments around a name is exactly what this pattern accepts. The rule then yields one sentence
// in the target language, with the target's quotation marks.
constexpr std::u16string_view kBranchDeletion
    = u"^Локальная ветка «(.+)» будет удалена\\. Git не удалит её, если в ней есть неслитые коммиты\\.$";

// Discarding names the file it refuses or asks about.
constexpr std::u16string_view kDiscardConflicted
    = u"^Изменения файла «(.+)» не отброшены: в нём конфликт\\. Разрешите его в редакторе конфликтов\\.$";
// This shares the lead "Изменения файла «" with kDiscardConflicted and kDiscardFile. Each
// expression must match the whole text, so the fixed ending after the file name decides which rule
// applies. A name containing guillemets is still captured whole, because (.+) runs up to that
// fixed ending.
constexpr std::u16string_view kDiscardDuringMerge
    = u"^Изменения файла «(.+)» не отброшены: идёт слияние или откат\\. Завершите или прервите его\\.$";
// Group 1 names the file whose copy could not be kept. The translations repeat it inside « » for
// Ukrainian and “ ” for English.
constexpr std::u16string_view kDiscardNotKept
    = u"^Изменения не отброшены: не удалось сохранить копию «(.+)»\\. Репозиторий не изменён\\.$";
// Its lead is "Новый файл «". The bare entry newFile, "Новый файл", is found earlier by exact
// look-up and so never reaches this rule.
constexpr std::u16string_view kDiscardNewFile = u"^Новый файл «(.+)» будет удалён и перемещён в корзину\\.$";
// This is the last of the three patterns that start "Изменения файла «". Here the text after the
// name reads "будут отброшены", where the other two read "не отброшены", so the three accept
// different endings.
constexpr std::u16string_view kDiscardFile
    = u"^Изменения файла «(.+)» будут отброшены\\. Их копия будет сохранена в корзине\\.$";

// Counts in Russian source texts come in every plural form (see countText);
// the results name the form for a group's number as \N{one|few|many}, or
// \N{one|other} in English.
constexpr std::u16string_view kFilesChanged = u"^(\\d+) (?:файл изменён|файла изменено|файлов изменено)$";
// There are two counts, each followed by any of its three Russian forms and joined by a dot with
// two blanks on each side. Group 1 counts branches and group 2 counts changes. Example: "1 ветка
// ·  5 изменений" becomes "1 branch · 5 changes" in English and "1 гілка · 5 змін" in Ukrainian,
// both with single blanks around the dot.
constexpr std::u16string_view kBranchesAndChanges
    = u"^(\\d+) (?:ветка|ветки|веток)  ·  (\\d+) (?:изменение|изменения|изменений)$";
// Example: "И ещё 3 тега" becomes "І ще тегів: 3" in Ukrainian, which puts the count last and
// needs no plural choice. In English it becomes "And 3 more tags", and with a count of 1, "And 1
// more tag".
constexpr std::u16string_view kMoreTags = u"^И ещё (\\d+) (?:тег|тега|тегов)$";

// The SSH guide's sentences carry a remote and a host in the middle, so the
// pieces after the lead-in are replaced one by one.
constexpr Replacement kSshAccessRest[] = {
    {u"» по SSH (", u"” over SSH ("},
    {u"). Проверьте интернет, SSH-ключ и права доступа к репозиторию.",
        u"). Check your internet connection, SSH key, and repository permissions."},
};

// This is the only piece after the host in the guide's third step. Example: "3. Проверьте доступ
// командой ssh -T git@host, затем убедитесь, что remote использует SSH URL." becomes "3. Test
// access with ssh -T git@host, then make sure the remote uses an SSH URL." The host is kept as
// written.
constexpr Replacement kSshTestStepRest[] = {
    {u", затем убедитесь, что remote использует SSH URL.", u", then make sure the remote uses an SSH URL."},
};

// These are the same Russian pieces as kSshAccessRest, with Ukrainian replacements. The first
// piece keeps the closing » because the Ukrainian lead-in opens with «. The pieces are replaced in
// this order, each at its first occurrence, so the remote name and host between them stay as they
// are.
constexpr Replacement kSshAccessRestUkrainian[] = {
    {u"» по SSH (", u"» через SSH ("},
    {u"). Проверьте интернет, SSH-ключ и права доступа к репозиторию.",
        u"). Перевірте інтернет, SSH-ключ і права доступу до репозиторію."},
};

// This is the Ukrainian replacement for the same single piece that follows the host in the third
// step.
constexpr Replacement kSshTestStepRestUkrainian[] = {
    {u", затем убедитесь, что remote использует SSH URL.", u", потім переконайтеся, що remote використовує SSH URL."},
};

// These rules are tried for Ukrainian after keys and prefix replacements, and the first that
// accepts a text wins. A row holds the kind, match and result, then for Enclosed the Russian tail
// and its replacement. For Prefix, a sixth field lists the pieces replaced afterwards. Examples:
// "В индексе: 3 из 10" becomes "В індексі: 3 із 10", "2 файла изменено" becomes "Змінено файлів:
// 2", and "23 ветки  ·  1 изменение" becomes "23 гілки · 1 зміна".
constexpr Rule kUkrainianRules[] = {
    {RuleKind::Pattern, u"^В индексе: (\\d+) из (\\d+)$", u"В індексі: \\1 із \\2"},
    {RuleKind::Pattern, kFilesChanged, u"Змінено файлів: \\1"},
    {RuleKind::Pattern, kBranchesAndChanges, u"\\1 \\1{гілка|гілки|гілок} · \\2 \\2{зміна|зміни|змін}"},
    {RuleKind::Pattern, u"^Удалена: (.+)$", u"Видалено: \\1"},
    {RuleKind::Pattern, u"^Ветка «(.+)» будет влита в «(.+)»\\.$", u"Гілку «\\1» буде злито до «\\2»."},
    {RuleKind::Pattern, u"^Удалить ветку (.+)$", u"Видалити гілку \\1"},
    {RuleKind::Pattern, u"^Тег (.+) создан$", u"Тег \\1 створено"},
    {RuleKind::Pattern, u"^Тег (.+) отправлен в (.+)$", u"Тег \\1 надіслано до \\2"},
    {RuleKind::Pattern, u"^Ветка (.+) слита в (.+)$", u"Гілку \\1 злито до \\2"},
    {RuleKind::Pattern, kMoreTags, u"І ще тегів: \\1"},
    {RuleKind::Pattern, u"^Тег будет создан на текущем коммите \\((.+)\\)\\.$",
        u"Тег буде створено на поточному коміті (\\1)."},
    {RuleKind::Pattern, kResetConfirmation,
        u"Гілку «\\1» буде переміщено до коміту \\2 — \\3?\n\nУсі новіші коміти зникнуть з історії цієї локальної "
        u"гілки. Віддалена гілка не зміниться."},
    {RuleKind::Pattern, kForcePushOfferUnnamed,
        u"Щоб опублікувати відкат, можна замінити історію поточної віддаленої гілки станом локальної гілки. Коміти, "
        u"яких немає локально, буде видалено з remote. Операція використовує --force-with-lease і буде відхилена, якщо "
        u"remote змінився після останнього отримання даних. Продовжити?"},
    {RuleKind::Pattern, kForcePushOffer,
        u"Щоб опублікувати відкат, можна замінити історію віддаленої гілки «\\1» станом локальної гілки. Коміти, яких "
        u"немає локально, буде видалено з remote. Операція використовує --force-with-lease і буде відхилена, якщо "
        u"remote змінився після останнього отримання даних. Продовжити?"},
    {RuleKind::Pattern, kBranchDeletion,
        u"Локальну гілку «\\1» буде видалено. Git не видалить її, якщо в ній є незлиті коміти."},
    {RuleKind::Pattern, kGitTimeout, u"Git-команда не завершилася за \\1 сек."},
    {RuleKind::Pattern, kSshCheckTimeout, u"Перевірка SSH перевищила ліміт часу в \\1 секунд."},
    {RuleKind::Prefix, u"Не удалось проверить SSH-доступ к ", u"Не вдалося перевірити SSH-доступ до "},
    {RuleKind::Prefix, u"Имя не может начинаться с «-»: ", u"Ім’я не може починатися з «-»: "},
    {RuleKind::Prefix, u"Не удалось создать папку: ", u"Не вдалося створити теку: "},
    {RuleKind::Prefix, u"Не удалось загрузить историю: ", u"Не вдалося завантажити історію: "},
    {RuleKind::Prefix, u"Не удалось обновить состояние репозитория: ", u"Не вдалося оновити стан репозиторію: "},
    {RuleKind::Prefix, u"Не удалось выбрать папку: ", u"Не вдалося вибрати теку: "},
    {RuleKind::Prefix, u"Не удалось открыть выбор папки: ", u"Не вдалося відкрити вибір теки: "},
    {RuleKind::Prefix, u"Папка не найдена: ", u"Теку не знайдено: "},
    {RuleKind::Prefix, u"Не удалось открыть diff: ", u"Не вдалося відкрити diff: "},
    {RuleKind::Prefix, u"Удалена: ", u"Видалено: "},
    {RuleKind::Prefix, u"Создаю тег ", u"Створюю тег "},
    {RuleKind::Prefix, u"Отправляю тег ", u"Надсилаю тег "},
    {RuleKind::Prefix, u"Сливаю ветку ", u"Зливаю гілку "},
    {RuleKind::Pattern, kSearchTooOften, u"Пошук тимчасово обмежено. Повторіть через \\1 сек."},
    {RuleKind::Pattern, kSearchLimitedByService, u"Пошук тимчасово обмежено. Повторіть через \\1 сек."},
    {RuleKind::Prefix, u"Не удалось проверить доступ к remote «", u"Не вдалося перевірити доступ до remote «", {}, {},
        kSshAccessRestUkrainian},
    {RuleKind::Prefix, u"3. Проверьте доступ командой ssh -T git@", u"3. Перевірте доступ командою ssh -T git@", {}, {},
        kSshTestStepRestUkrainian},
    {RuleKind::Prefix, u"Не удалось открыть создание ветки: ", u"Не вдалося відкрити створення гілки: "},
    {RuleKind::Prefix, u"Не удалось открыть окно клонирования: ", u"Не вдалося відкрити вікно клонування: "},
    {RuleKind::Prefix, u"Откатываю ветку к ", u"Відкочую гілку до "},
    {RuleKind::Enclosed, u"Добавляю ", u"Додаю ", u" в индекс…", u" до індексу…"},
    {RuleKind::Enclosed, u"Убираю ", u"Прибираю ", u" из индекса…", u" з індексу…"},
    {RuleKind::Prefix, u"Не удалось записать сообщение коммита: ", u"Не вдалося записати повідомлення коміту: "},
    {RuleKind::Prefix, u"Не удалось прочитать сообщение последнего коммита: ",
        u"Не вдалося прочитати повідомлення останнього коміту: "},
    {RuleKind::Pattern, kDiscardConflicted,
        u"Зміни файлу «\\1» не відкинуто: у ньому конфлікт. Розв’яжіть його в редакторі конфліктів."},
    {RuleKind::Pattern, kDiscardDuringMerge,
        u"Зміни файлу «\\1» не відкинуто: триває злиття чи відкат. Завершіть або перервіть його."},
    {RuleKind::Pattern, kDiscardNotKept,
        u"Зміни не відкинуто: не вдалося зберегти копію «\\1». Репозиторій не змінено."},
    {RuleKind::Pattern, kDiscardNewFile, u"Новий файл «\\1» буде видалено й переміщено до кошика."},
    {RuleKind::Pattern, kDiscardFile, u"Зміни файлу «\\1» буде відкинуто. Їхню копію буде збережено в кошику."},
    {RuleKind::Prefix, u"Изменения отброшены. Отброшенное лежит в корзине: ",
        u"Зміни відкинуто. Відкинуте лежить у кошику: "},
    {RuleKind::Prefix, u"Изменения отброшены. Отброшенное сохранено в папке: ",
        u"Зміни відкинуто. Відкинуте збережено в теці: "},
};

// These are the English rules; their order differs from the Ukrainian table, but again the first
// rule that accepts a text wins. Plural placeholders give two forms, one|other. Examples: "1 файл
// изменён" becomes "1 file changed" and "2 файла изменено" becomes "2 files changed". The Enclosed
// rows drop the index wording, so "Убираю a.txt из индекса…" becomes "Unstaging a.txt…".
constexpr Rule kEnglishRules[] = {
    {RuleKind::Pattern, u"^В индексе: (\\d+) из (\\d+)$", u"Staged: \\1 of \\2"},
    {RuleKind::Pattern, kFilesChanged, u"\\1 \\1{file|files} changed"},
    {RuleKind::Pattern, kBranchesAndChanges, u"\\1 \\1{branch|branches} · \\2 \\2{change|changes}"},
    {RuleKind::Pattern, u"^Ветка «(.+)» будет влита в «(.+)»\\.$", u"Branch “\\1” will be merged into “\\2”."},
    {RuleKind::Pattern, u"^Удалить ветку (.+)$", u"Delete branch \\1"},
    {RuleKind::Pattern, u"^Тег (.+) создан$", u"Tag \\1 created"},
    {RuleKind::Pattern, u"^Тег (.+) отправлен в (.+)$", u"Tag \\1 pushed to \\2"},
    {RuleKind::Pattern, u"^Ветка (.+) слита в (.+)$", u"Branch \\1 merged into \\2"},
    {RuleKind::Pattern, kResetConfirmation,
        u"Move branch “\\1” to commit \\2 — \\3?\n\nAll newer commits will disappear from this local branch history. "
        u"The remote branch will not change."},
    {RuleKind::Pattern, kBranchDeletion,
        u"Local branch “\\1” will be deleted. Git will refuse if it contains unmerged commits."},
    {RuleKind::Pattern, kForcePushOfferUnnamed,
        u"To publish the rollback, you can replace the history of the current remote branch with the state of the "
        u"local branch. Commits that are not present locally will be removed from the remote. The operation uses "
        u"--force-with-lease and is refused if the remote changed after the last fetch. Continue?"},
    {RuleKind::Pattern, kForcePushOffer,
        u"To publish the rollback, you can replace the history of the remote branch “\\1” with the state of the "
        u"local branch. Commits that are not present locally will be removed from the remote. The operation uses "
        u"--force-with-lease and is refused if the remote changed after the last fetch. Continue?"},
    {RuleKind::Pattern, kSshCheckTimeout, u"The SSH check exceeded the time limit of \\1 \\1{second|seconds}."},
    {RuleKind::Prefix, u"Имя не может начинаться с «-»: ", u"A name cannot start with “-”: "},
    {RuleKind::Prefix, u"Не удалось создать папку: ", u"Could not create folder: "},
    {RuleKind::Pattern, u"^Тег будет создан на текущем коммите \\((.+)\\)\\.$",
        u"The tag will be created at the current commit (\\1)."},
    {RuleKind::Pattern, kMoreTags, u"And \\1 more \\1{tag|tags}"},
    {RuleKind::Prefix, u"Не удалось загрузить историю: ", u"Could not load history: "},
    {RuleKind::Pattern, kGitTimeout, u"Git command did not finish within \\1 \\1{second|seconds}."},
    {RuleKind::Prefix, u"Не удалось обновить состояние репозитория: ", u"Could not refresh repository state: "},
    {RuleKind::Prefix, u"Не удалось открыть выбор папки: ", u"Could not open folder picker: "},
    {RuleKind::Prefix, u"Папка не найдена: ", u"Folder not found: "},
    {RuleKind::Pattern, kSearchTooOften, u"Search rate limit reached. Try again in \\1 \\1{second|seconds}."},
    {RuleKind::Pattern, kSearchLimitedByService, u"Search rate limit reached. Try again in \\1 \\1{second|seconds}."},
    {RuleKind::Prefix, u"Не удалось проверить доступ к remote «", u"Could not verify access to remote “", {}, {},
        kSshAccessRest},
    {RuleKind::Prefix, u"3. Проверьте доступ командой ssh -T git@", u"3. Test access with ssh -T git@", {}, {},
        kSshTestStepRest},
    {RuleKind::Prefix, u"Удалена: ", u"Deleted: "},
    {RuleKind::Prefix, u"Не удалось проверить SSH-доступ к ", u"Could not verify SSH access to "},
    {RuleKind::Enclosed, u"Добавляю ", u"Staging ", u" в индекс…", u"…"},
    {RuleKind::Enclosed, u"Убираю ", u"Unstaging ", u" из индекса…", u"…"},
    {RuleKind::Prefix, u"Не удалось открыть diff: ", u"Could not open diff: "},
    {RuleKind::Prefix, u"Не удалось открыть создание ветки: ", u"Could not open branch creation: "},
    {RuleKind::Prefix, u"Не удалось открыть окно клонирования: ", u"Could not open the clone dialog: "},
    {RuleKind::Prefix, u"Создаю тег ", u"Creating tag "},
    {RuleKind::Prefix, u"Отправляю тег ", u"Pushing tag "},
    {RuleKind::Prefix, u"Сливаю ветку ", u"Merging branch "},
    {RuleKind::Prefix, u"Откатываю ветку к ", u"Resetting branch to "},
    {RuleKind::Prefix, u"Не удалось записать сообщение коммита: ", u"Could not write the commit message: "},
    {RuleKind::Prefix, u"Не удалось прочитать сообщение последнего коммита: ",
        u"Could not read the last commit's message: "},
    {RuleKind::Pattern, kDiscardConflicted,
        u"The changes of “\\1” were not discarded: it has a conflict. Resolve it in the conflict editor."},
    {RuleKind::Pattern, kDiscardDuringMerge,
        u"The changes of “\\1” were not discarded: a merge or revert is under way. Finish or abort it first."},
    {RuleKind::Pattern, kDiscardNotKept,
        u"Nothing was discarded: a copy of “\\1” could not be kept. The repository is unchanged."},
    {RuleKind::Pattern, kDiscardNewFile, u"The new file “\\1” will be deleted and moved to the trash."},
    {RuleKind::Pattern, kDiscardFile, u"The changes of “\\1” will be discarded. A copy is kept in the trash first."},
    {RuleKind::Prefix, u"Изменения отброшены. Отброшенное лежит в корзине: ",
        u"Changes discarded. What was discarded is in the trash: "},
    {RuleKind::Prefix, u"Изменения отброшены. Отброшенное сохранено в папке: ",
        u"Changes discarded. What was discarded is kept in the folder: "},
};

} // namespace

// This returns a std::span over the namespace-scope constexpr array, so the view stays valid for
// the whole program and nothing is copied. The Catalogue constructor reads it once: each entry
// fills m_byKey under its key and, unless its key is unindexed, maps its Russian text back to the
// key in m_index.
std::span<const Entry> entries()
{
    return kEntries;
}

// The Catalogue indexes each older wording to its key and marks that key unindexed. The old text
// then still resolves: "Нет upstream" shows "No upstream branch" in English and "Нет отслеживаемой
// ветки" in Russian. The current Russian text of these keys is reached only through the key
// itself.
std::span<const OlderWording> olderWordings()
{
    return kOlderWordings;
}

// Keys listed here go into m_byKey but not into m_index. Several share their Russian text with
// another entry, and QHash::insert replaces, so this list decides which key that text resolves to.
// "Пользовательское соглашение" stays with termsOfService, which shows "Terms of service", not
// with the later termsOfUse, which shows "Terms of use". Likewise "Сообщение коммита" stays with
// commitMessage.
std::span<const std::u16string_view> keysWithoutIndexEntry()
{
    return kKeysWithoutIndexEntry;
}

// The key must be followed at once by ':', '\n' or '\r'. Example: "starterFileExists: README.md"
// shows in English as "File already exists. Disable its creation or choose another folder:
// README.md". This step also runs for Russian and gives the Russian text with the same details.
std::span<const std::u16string_view> prefixKeys()
{
    return kPrefixKeys;
}

// Each row becomes a PrefixRow whose Texts hold all three lead-ins. Catalogue::localize reaches
// these only after its early return for Russian, so Russian texts with these lead-ins come back
// exactly as given.
std::span<const PrefixReplacement> prefixReplacements()
{
    return kPrefixReplacements;
}

// These are compiled in table order with Language::Ukrainian, so the plural placeholders in their
// results choose among one, few and many by the Russian and Ukrainian counting rule.
std::span<const Rule> ukrainianRules()
{
    return kUkrainianRules;
}

// These are compiled in table order with Language::English, so a count of 1 picks the first form
// and any other count picks the second.
std::span<const Rule> englishRules()
{
    return kEnglishRules;
}

} // namespace corvane::l10n
