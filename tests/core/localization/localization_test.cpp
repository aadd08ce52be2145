/*
 * Tests the localization layer: AppLanguage::localize turns a table key, an indexed Russian text
 * or a Russian message built at run time into Russian, Ukrainian or English. It also covers the
 * plural helpers pluralForm and countText, sourceText, the locale mapping languageOf and
 * languageCode, and the raw l10n tables. Fixture tests reset the process language flags in SetUp
 * and TearDown, so a localize call that names no language sees Russian and no test leaks its flags
 * into the next. Most tests are driven by tables of expected texts, with SCOPED_TRACE tagging each
 * failure with its row. The last group checks the tables themselves: unique keys, non-empty
 * translations, matching placeholders, a conflict-free Russian-to-key index and rule results that
 * only name existing groups.
 */
#include "core/localization/localization.h"
#include "core/localization/localization_tables.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// Readable failure messages; internal so that no other test program clashes.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace corvane {
namespace {

// Wraps a UTF-16 view from the tables as a QString. The cast works because char16_t and QChar are
// both 16-bit code units. The size is passed explicitly, so the view need not end in a null, and
// the QString constructor copies the units so the result outlives the view.
QString fromView(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// The literals in this file are UTF-8, so fromUtf8 is needed for Cyrillic letters and typographic
// quotes to compare equal to what localize returns.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// The order of this array only matters where a test loops over the languages. The entries test
// indexes its text array by int(language) separately.
const Language kAllLanguages[] = {Language::Russian, Language::Ukrainian, Language::English};

// Every test starts and ends with the process in Russian, as the application does.
class Localization : public ::testing::Test {
protected:
    // Both flags false is the Russian state, as the first check of the flag test shows. Resetting
    // here keeps one test's flags from changing what a flag-free localize call returns in the next
    // test.
    void SetUp() override { AppLanguage::setProcessFlags(false, false); }
    // Resets again on exit, so tests outside this fixture also start from the Russian state.
    void TearDown() override { AppLanguage::setProcessFlags(false, false); }
};

// Messages assembled at run time. A null expectation means the text stays
// as it is (Russian) in that language.
struct DynamicCase {
    const char *russian;
    const char *ukrainian;
    const char *english;
};

// Each row is run through localize in all three languages by the test below. The rows cover plural
// choice, conversion of « » to “ ” in English (Ukrainian keeps «»), anchoring of a rule to the
// whole text, and differences in wording. For example, Ukrainian drops the closing "Продолжить?"
// of the reset question and asks with "?" instead. Ukrainian counts such as "Змінено файлів: 12"
// put the number after a colon, so only one word form is needed for any count.
const DynamicCase kDynamicCases[] = {
    {"В индексе: 3 из 10", "В індексі: 3 із 10", "Staged: 3 of 10"},
    // Counts come in every Russian plural form; each language picks its own.
    {"12 файлов изменено", "Змінено файлів: 12", "12 files changed"},
    {"1 файл изменён", "Змінено файлів: 1", "1 file changed"},
    {"3 файла изменено", "Змінено файлів: 3", "3 files changed"},
    {"4 ветки  ·  7 изменений", "4 гілки · 7 змін", "4 branches · 7 changes"},
    {"1 ветка  ·  500 изменений", "1 гілка · 500 змін", "1 branch · 500 changes"},
    {"11 веток  ·  21 изменение", "11 гілок · 21 зміна", "11 branches · 21 changes"},
    {"22 ветки  ·  1 изменение", "22 гілки · 1 зміна", "22 branches · 1 change"},
    // A wrong Russian form from older code still reads right once translated.
    {"1 веток  ·  1 изменений", "1 гілка · 1 зміна", "1 branch · 1 change"},
    // Only the sidebar's exact spacing is recognised.
    {"4 ветки · 7 изменений", nullptr, nullptr},
    {"Удалена: feature/x", "Видалено: feature/x", "Deleted: feature/x"},
    {"Ветка «topic» будет влита в «main».", "Гілку «topic» буде злито до «main».",
        "Branch “topic” will be merged into “main”."},
    {"Удалить ветку old", "Видалити гілку old", "Delete branch old"},
    {"Тег v1.0.0 создан", "Тег v1.0.0 створено", "Tag v1.0.0 created"},
    {"Тег v1.0.0 отправлен в origin", "Тег v1.0.0 надіслано до origin", "Tag v1.0.0 pushed to origin"},
    {"Ветка topic слита в main", "Гілку topic злито до main", "Branch topic merged into main"},
    {"И ещё 3 тега", "І ще тегів: 3", "And 3 more tags"},
    {"И ещё 1 тег", "І ще тегів: 1", "And 1 more tag"},
    {"И ещё 5 тегов", "І ще тегів: 5", "And 5 more tags"},
    {"Тег будет создан на текущем коммите (main).", "Тег буде створено на поточному коміті (main).",
        "The tag will be created at the current commit (main)."},
    {"Ветка «main» будет перемещена к коммиту abc1234 — Fix: the «parser».\n\nВсе более новые коммиты исчезнут из "
     "истории этой локальной ветки. Удалённая ветка не изменится. Продолжить?",
        "Гілку «main» буде переміщено до коміту abc1234 — Fix: the «parser»?\n\nУсі новіші коміти зникнуть з історії "
        "цієї локальної гілки. Віддалена гілка не зміниться.",
        "Move branch “main” to commit abc1234 — Fix: the «parser»?\n\nAll newer commits will disappear from this local "
        "branch history. The remote branch will not change."},
    {"Локальная ветка «old» будет удалена. Git не удалит её, если в ней есть неслитые коммиты.",
        "Локальну гілку «old» буде видалено. Git не видалить її, якщо в ній є незлиті коміти.",
        "Local branch “old” will be deleted. Git will refuse if it contains unmerged commits."},
    {"Git-команда не завершилась за 120 сек.", "Git-команда не завершилася за 120 сек.",
        "Git command did not finish within 120 seconds."},
    {"Проверка SSH превысила лимит времени в 12 секунд.", "Перевірка SSH перевищила ліміт часу в 12 секунд.",
        "The SSH check exceeded the time limit of 12 seconds."},
    {"Чтобы опубликовать откат, можно заменить историю удалённой ветки «main» состоянием локальной ветки. Коммиты, "
     "которых нет локально, будут удалены с remote. Операция использует --force-with-lease и будет отклонена, если "
     "remote изменился после последнего получения данных. Продолжить?",
        "Щоб опублікувати відкат, можна замінити історію віддаленої гілки «main» станом локальної гілки. Коміти, яких "
        "немає локально, буде видалено з remote. Операція використовує --force-with-lease і буде відхилена, якщо "
        "remote змінився після останнього отримання даних. Продовжити?",
        "To publish the rollback, you can replace the history of the remote branch “main” with the state of the local "
        "branch. Commits that are not present locally will be removed from the remote. The operation uses "
        "--force-with-lease and is refused if the remote changed after the last fetch. Continue?"},
    // No branch known: the placeholder word is not quoted as if it were a name.
    {"Чтобы опубликовать откат, можно заменить историю удалённой ветки «текущая» состоянием локальной ветки. "
     "Коммиты, которых нет локально, будут удалены с remote. Операция использует --force-with-lease и будет "
     "отклонена, если remote изменился после последнего получения данных. Продолжить?",
        "Щоб опублікувати відкат, можна замінити історію поточної віддаленої гілки станом локальної гілки. Коміти, "
        "яких немає локально, буде видалено з remote. Операція використовує --force-with-lease і буде відхилена, якщо "
        "remote змінився після останнього отримання даних. Продовжити?",
        "To publish the rollback, you can replace the history of the current remote branch with the state of the "
        "local branch. Commits that are not present locally will be removed from the remote. The operation uses "
        "--force-with-lease and is refused if the remote changed after the last fetch. Continue?"},
    {"Имя не может начинаться с «-»: --force", "Ім’я не може починатися з «-»: --force",
        "A name cannot start with “-”: --force"},
    {"Не удалось создать папку: /srv/new", "Не вдалося створити теку: /srv/new", "Could not create folder: /srv/new"},
    {"Git-команда не завершилась за 1 сек.", "Git-команда не завершилася за 1 сек.",
        "Git command did not finish within 1 second."},
    // A pattern covers the whole text: a trailing line break is not ignored.
    {"Git-команда не завершилась за 120 сек.\n", nullptr, nullptr},
    {"В индексе: 3 из 10\n", nullptr, nullptr},
    {"Не удалось загрузить историю: boom", "Не вдалося завантажити історію: boom", "Could not load history: boom"},
    {"Не удалось обновить состояние репозитория: gone", "Не вдалося оновити стан репозиторію: gone",
        "Could not refresh repository state: gone"},
    // After a command's own message the reload failure is not at the start, so nothing applies.
    {"Готово\nНе удалось обновить состояние репозитория: gone", nullptr, nullptr},
    {"Не удалось выбрать папку: denied", "Не вдалося вибрати теку: denied", "Could not select folder: denied"},
    {"Откат отменён: локальный игнорируемый файл может быть перезаписан: build/out",
        "Відкіт скасовано: локальний ігнорований файл може бути перезаписано: build/out",
        "Rollback cancelled: a local ignored file could be overwritten: build/out"},
    {"Не удалось открыть выбор папки: portal", "Не вдалося відкрити вибір теки: portal",
        "Could not open folder picker: portal"},
    {"Папка не найдена: /tmp/gone", "Теку не знайдено: /tmp/gone", "Folder not found: /tmp/gone"},
    {"Не удалось открыть diff: bad", "Не вдалося відкрити diff: bad", "Could not open diff: bad"},
    {"Не удалось проверить доступ к remote «origin» по SSH (example.org). Проверьте интернет, SSH-ключ и права "
     "доступа к репозиторию.",
        "Не вдалося перевірити доступ до remote «origin» через SSH (example.org). Перевірте інтернет, SSH-ключ і права "
        "доступу до репозиторію.",
        "Could not verify access to remote “origin” over SSH (example.org). Check your internet connection, SSH key, "
        "and repository permissions."},
    {"3. Проверьте доступ командой ssh -T git@example.org, затем убедитесь, что remote использует SSH URL.",
        "3. Перевірте доступ командою ssh -T git@example.org, потім переконайтеся, що remote використовує SSH URL.",
        "3. Test access with ssh -T git@example.org, then make sure the remote uses an SSH URL."},
    {"Не удалось проверить SSH-доступ к example.org.", "Не вдалося перевірити SSH-доступ до example.org.",
        "Could not verify SSH access to example.org."},
    {"Добавляю docs/my notes.txt в индекс…", "Додаю docs/my notes.txt до індексу…", "Staging docs/my notes.txt…"},
    {"Убираю a b.txt из индекса…", "Прибираю a b.txt з індексу…", "Unstaging a b.txt…"},
    // Lead-in and ending overlap: there is no path to keep.
    {"Добавляю в индекс…", nullptr, nullptr},
    {"Не удалось открыть создание ветки: x", "Не вдалося відкрити створення гілки: x",
        "Could not open branch creation: x"},
    {"Не удалось открыть окно клонирования: x", "Не вдалося відкрити вікно клонування: x",
        "Could not open the clone dialog: x"},
    {"Создаю тег v2…", "Створюю тег v2…", "Creating tag v2…"},
    {"Отправляю тег v2…", "Надсилаю тег v2…", "Pushing tag v2…"},
    {"Сливаю ветку topic…", "Зливаю гілку topic…", "Merging branch topic…"},
    {"Откатываю ветку к abc1234…", "Відкочую гілку до abc1234…", "Resetting branch to abc1234…"},
    {"Ошибка чтения Git: broken pipe", "Помилка читання Git: broken pipe", "Git read error: broken pipe"},
};

// The Russian expectation is the input itself: localize must never rewrite a dynamic Russian
// message when Russian is asked for.
TEST_F(Localization, DynamicMessagesFollowTheRulesOfEachLanguage)
{
    for (const DynamicCase &c : kDynamicCases) {
        const QString russian = u8(c.russian);
        SCOPED_TRACE(c.russian);
        EXPECT_EQ(AppLanguage::localize(russian, Language::Russian), russian);
        // A null Ukrainian or English column turns into the Russian input, meaning no rule may
        // match that text.
        EXPECT_EQ(AppLanguage::localize(russian, Language::Ukrainian), c.ukrainian ? u8(c.ukrainian) : russian);
        EXPECT_EQ(AppLanguage::localize(russian, Language::English), c.english ? u8(c.english) : russian);
    }
}

// Two different Russian lead-ins must both map to one English sentence and to one Ukrainian
// sentence, with the number of seconds carried over from the Russian text.
TEST_F(Localization, SearchRateLimitsAreTranslatedWithTheirUnit)
{
    // 21 gets "seconds" in English even though it takes the singular form in the Slavic languages.
    // English plural choice follows its own rule, and only 1 is singular.
    const std::pair<const char *, const char *> waits[]
        = {{"12", "12 seconds"}, {"1", "1 second"}, {"21", "21 seconds"}};
    for (const char *lead : {"Слишком частый поиск. Повторите через ", "Сервис ограничил поиск. Повторите через "}) {
        for (const auto &[seconds, english] : waits) {
            const QString text = u8(lead) + u8(seconds) + u8(" сек.");
            SCOPED_TRACE(text.toStdString());
            // Wholly English: the Russian unit is replaced too.
            EXPECT_EQ(AppLanguage::localize(text, Language::English),
                u8("Search rate limit reached. Try again in ") + u8(english) + u8("."));
            // Ukrainian keeps the abbreviated "сек.", which needs no plural form, so the digits
            // pass through unchanged.
            EXPECT_EQ(AppLanguage::localize(text, Language::Ukrainian),
                u8("Пошук тимчасово обмежено. Повторіть через ") + u8(seconds) + u8(" сек."));
        }
    }
}

// The usual rule: one for 1, 21, 101 but not 11 or 111; few for 2-4, 22-24
// but not 12-14; many for the rest. English: one for 1, other for the rest.
TEST(PluralForms, EachLanguagePicksItsFormByTheCount)
{
    struct Case {
        qint64 count;
        PluralForm slavic;
        const char *russian;
        const char *ukrainian;
        const char *english;
    };
    using enum PluralForm;
    // Worked rule: 21 ends in 1 and its last two digits are not 11, so it is One; 111 ends in 11,
    // so it is Many; 22 ends in 2 and is not 12, so it is Few. Zero is Many in both Slavic
    // languages.
    const Case cases[] = {
        {0, Many, "0 веток", "0 гілок", "0 branches"},
        {1, One, "1 ветка", "1 гілка", "1 branch"},
        {2, Few, "2 ветки", "2 гілки", "2 branches"},
        {4, Few, "4 ветки", "4 гілки", "4 branches"},
        {5, Many, "5 веток", "5 гілок", "5 branches"},
        {11, Many, "11 веток", "11 гілок", "11 branches"},
        {12, Many, "12 веток", "12 гілок", "12 branches"},
        {14, Many, "14 веток", "14 гілок", "14 branches"},
        {21, One, "21 ветка", "21 гілка", "21 branches"},
        {22, Few, "22 ветки", "22 гілки", "22 branches"},
        {25, Many, "25 веток", "25 гілок", "25 branches"},
        {101, One, "101 ветка", "101 гілка", "101 branches"},
        {111, Many, "111 веток", "111 гілок", "111 branches"},
        {1000, Many, "1000 веток", "1000 гілок", "1000 branches"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(pluralForm(Language::Russian, c.count), c.slavic);
        EXPECT_EQ(pluralForm(Language::Ukrainian, c.count), c.slavic);
        // In English only a count of exactly 1 reports One. Every other count, 0 included, reports
        // Many, which stands for the English "other".
        EXPECT_EQ(pluralForm(Language::English, c.count), c.count == 1 ? One : Many);
        // countText takes the word forms separated by '|': three for the Slavic languages
        // (one|few|many) and two for English. It prints the count, a space and the chosen form.
        // For example, 22 picks Few, giving "22 ветки", while English 22 gives "22 branches".
        EXPECT_EQ(countText(Language::Russian, c.count, u"ветка|ветки|веток"), u8(c.russian));
        EXPECT_EQ(countText(Language::Ukrainian, c.count, u"гілка|гілки|гілок"), u8(c.ukrainian));
        EXPECT_EQ(countText(Language::English, c.count, u"branch|branches"), u8(c.english));
    }
}

// Rows whose exact bytes other code relies on: fragments are glued into
// sentences, so their blanks and quotation marks must survive.
struct TellingRow {
    const char *key;
    const char *russian;
    const char *ukrainian;
    const char *english;
};

// Fragments such as "Ветка «" and "» будет влита в «" are joined with names at run time. Their
// leading and trailing blanks and their quote marks are part of the text. In English, the opening
// and closing fragments must switch to “ and ” together, or a joined sentence mixes quote styles.
// The version row is the same text in all three languages.
const TellingRow kTellingRows[] = {
    {"done", "Готово", "Готово", "Done"},
    {"cancel", "Отмена", "Скасувати", "Cancel"},
    {"delete", "Удалить", "Видалити", "Delete"},
    {"theCommandFailed", "Команда завершилась с ошибкой.", "Команда завершилася з помилкою.", "The command failed."},
    {"operationRunning", "Выполняю операцию…", "Виконую операцію…", "Running operation…"},
    {"gitIsNotInstalledOrWasNotFound", "Git не установлен или не найден в PATH.",
        "Git не встановлено або не знайдено в PATH.", "Git is not installed or was not found in PATH."},
    {"merge", "Выполнить слияние", "Виконати злиття", "Merge"},
    {"merge2", "Слияние", "Злиття", "Merge"},
    {"push", "Опубликовать", "Опублікувати", "Push"},
    {"deleteBranch", "Удалить ветку?", "Видалити гілку?", "Delete branch?"},
    {"deleteBranch2", "Удалить ветку ", "Видалити гілку ", "Delete branch "},
    {"branch", "Ветка «", "Гілку «", "Branch “"},
    {"willBeMergedInto", "» будет влита в «", "» буде злито до «", "” will be merged into “"},
    {"theLocalBranch", "Локальная ветка «", "Локальну гілку «", "The local branch “"},
    {"willBeDeletedGitWillRefuseIfIt", "» будет удалена. Git не удалит её, если в ней есть неслитые коммиты.",
        "» буде видалено. Git не видалить її, якщо в ній є незлиті коміти.",
        "” will be deleted. Git will refuse if it contains unmerged commits."},
    {"deleted", "Удалена: ", "Видалено: ", "Deleted: "},
    {"deletingBranch", "Удаляю ветку…", "Видаляю гілку…", "Deleting branch…"},
    {"recentREPOSITORIES", "НЕДАВНИЕ РЕПОЗИТОРИИ", "НЕДАВНІ РЕПОЗИТОРІЇ", "RECENT REPOSITORIES"},
    {"corvaneVersion", "Corvane  ·  0.6.0", "Corvane  ·  0.6.0", "Corvane  ·  0.6.0"},
    {"starterFileExists", "Файл уже существует. Отключите его создание или выберите другую папку",
        "Файл уже існує. Вимкніть його створення або виберіть іншу теку",
        "File already exists. Disable its creation or choose another folder"},
    {"repositoryCreatedPartially",
        "Репозиторий создан, но завершить настройку не удалось. Созданные файлы сохранены; проверьте изменения перед "
        "следующим коммитом.",
        "Репозиторій створено, але завершити налаштування не вдалося. Створені файли збережено; перевірте зміни перед "
        "наступним комітом.",
        "The repository was created, but setup could not finish. Created files were kept; review the changes before "
        "your next commit."},
    {"couldNotVerifySSHAccessTo", "Не удалось проверить SSH-доступ к ", "Не вдалося перевірити SSH-доступ до ",
        "Could not verify SSH access to "},
    {"resettingBranchTo", "Откатываю ветку к ", "Відкочую гілку до ", "Resetting branch to "},
    {"theTagWillBeCreatedAtTheCurrent2", "Тег будет создан на текущем коммите (",
        "Тег буде створено на поточному коміті (", "The tag will be created at the current commit ("},
};

// Each key must give its exact text in every language. sourceText(key) must also return the
// Russian text, the same string the Russian lookup gives.
TEST_F(Localization, TellingRowsKeepTheirExactText)
{
    for (const TellingRow &row : kTellingRows) {
        SCOPED_TRACE(row.key);
        // The key itself is passed to localize, not the Russian text. Lookup by Russian text is
        // covered by the next test.
        const QString key = u8(row.key);
        EXPECT_EQ(AppLanguage::localize(key, Language::Russian), u8(row.russian));
        EXPECT_EQ(AppLanguage::localize(key, Language::Ukrainian), u8(row.ukrainian));
        EXPECT_EQ(AppLanguage::localize(key, Language::English), u8(row.english));
        EXPECT_EQ(sourceText(key), u8(row.russian));
    }
}

// Every table entry must be reachable by its key in all three languages. It must also be reachable
// by its current Russian text, except for keys listed as having no index entry and keys whose
// index entry is an older wording.
TEST_F(Localization, KeysAndIndexedRussianTextsShowTheLanguagesText)
{
    QSet<QString> unindexed;
    for (std::u16string_view key : l10n::keysWithoutIndexEntry())
        unindexed.insert(fromView(key));
    // A key with an older wording is indexed under that older Russian text, so its current Russian
    // text is skipped in the reverse check here.
    for (const l10n::OlderWording &older : l10n::olderWordings())
        unindexed.insert(fromView(older.key));

    for (const l10n::Entry &entry : l10n::entries()) {
        const QString key = fromView(entry.key);
        SCOPED_TRACE(key.toStdString());
        const QString texts[] = {fromView(entry.russian), fromView(entry.ukrainian), fromView(entry.english)};
        for (Language language : kAllLanguages) {
            // texts holds Russian, Ukrainian and English in that order. Indexing it by
            // int(language) relies on the Language values being 0, 1 and 2 in that order.
            const QString &expected = texts[int(language)];
            EXPECT_EQ(AppLanguage::localize(key, language), expected);
            if (!unindexed.contains(key)) {
                // texts[0] is the Russian text. Looking it up must give the same result as looking
                // up the key, in every language.
                EXPECT_EQ(AppLanguage::localize(texts[0], language), expected);
            }
        }
    }
    // The examples the feature is usually explained with.
    EXPECT_EQ(AppLanguage::localize(u8("cancel"), Language::Ukrainian), u8("Скасувати"));
    // The same result must come from the key and from its Russian text.
    EXPECT_EQ(AppLanguage::localize(u8("Отмена"), Language::Ukrainian), u8("Скасувати"));
}

// An older Russian wording must still be recognised. In Russian it yields the current wording, so
// previously stored text shows as it reads now; in the other languages it yields the key's
// translation.
TEST_F(Localization, OlderWordingsShowTheCurrentTextInEveryLanguage)
{
    struct Older {
        const char *older;
        const char *key;
        const char *current;
        const char *english;
    };
    const Older cases[] = {
        {"Нет upstream", "noUpstreamBranch", "Нет отслеживаемой ветки", "No upstream branch"},
        {"Заменить историю remote", "replaceRemoteHistory", "Заменить историю удалённой ветки",
            "Replace remote history"},
        {"Отметьте файлы для коммита · нажмите на имя, чтобы увидеть diff", "selectFilesToCommitClickAFilenameTo",
            "Отметьте файлы для коммита · нажмите на имя, чтобы увидеть изменения",
            "Select files to commit · click a filename to view its diff"},
        {"Есть неразрешённые конфликты. Откройте diff, исправьте файлы во внешнем редакторе и добавьте их в индекс.",
            "thereAreUnresolvedConflictsOpenTheDiffResolve",
            "Есть неразрешённые конфликты. Нажмите на конфликтный файл, выберите или отредактируйте результат, затем "
            "сохраните его и завершите операцию.",
            "There are unresolved conflicts. Open a conflicted file, choose or edit the result, save it, then complete "
            "the operation."},
        {"Незакоммиченные изменения", "uncommittedChanges", "Изменения без коммита", "Uncommitted changes"},
        {"Рабочая копия чистая", "workingTreeIsClean", "Нет изменений в рабочем дереве", "Working tree is clean"},
    };
    for (const Older &c : cases) {
        SCOPED_TRACE(c.older);
        EXPECT_EQ(AppLanguage::localize(u8(c.older), Language::Russian), u8(c.current));
        EXPECT_EQ(AppLanguage::localize(u8(c.older), Language::English), u8(c.english));
        // The Ukrainian result is compared with the key's own lookup rather than a literal, so the
        // check holds whatever the Ukrainian text is.
        EXPECT_EQ(AppLanguage::localize(u8(c.older), Language::Ukrainian),
            AppLanguage::localize(u8(c.key), Language::Ukrainian));
        // sourceText gives the current wording, not the older one that the index maps.
        EXPECT_EQ(sourceText(u8(c.key)), u8(c.current));
    }
}

// A text that begins with a prefix key, followed by ":" or a line break, has the key replaced by
// its text in the chosen language, and everything after the key is copied unchanged. The last
// three rows stay as they are: a space after the key, a longer identifier that only starts with
// the key, and a key that is not at the start.
TEST_F(Localization, PrefixKeysTranslateTheKeyAndKeepTheDetails)
{
    struct Case {
        const char *text;
        Language language;
        const char *expected;
    };
    const Case cases[] = {
        {"starterFileExists: README.md", Language::English,
            "File already exists. Disable its creation or choose another folder: README.md"},
        {"starterFileExists: README.md", Language::Russian,
            "Файл уже существует. Отключите его создание или выберите другую папку: README.md"},
        {"starterFileExists: README.md", Language::Ukrainian,
            "Файл уже існує. Вимкніть його створення або виберіть іншу теку: README.md"},
        {"repositoryCreatedPartially\nfatal: unable to write index", Language::English,
            "The repository was created, but setup could not finish. Created files were kept; review the changes "
            "before your next commit.\nfatal: unable to write index"},
        {"repositoryCreatedPartially\nfatal: x", Language::Ukrainian,
            "Репозиторій створено, але завершити налаштування не вдалося. Створені файли збережено; перевірте зміни "
            "перед наступним комітом.\nfatal: x"},
        // Only ":" or a line break ends the key.
        {"settingsCouldNotBeReadInFull\n/home/u/.corvane/settings.json.bad", Language::English,
            "Settings could not be read in full; some were reset. The previous file is kept as a copy:\n"
            "/home/u/.corvane/settings.json.bad"},
        {"starterFileExists README.md", Language::English, "starterFileExists README.md"},
        {"starterFileExistsNow: x", Language::English, "starterFileExistsNow: x"},
        {"see starterFileExists: x", Language::English, "see starterFileExists: x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The Russian rows show that prefix expansion also happens for Russian, since a key is
        // never readable text.
        EXPECT_EQ(AppLanguage::localize(u8(c.text), c.language), u8(c.expected));
    }
}

// Precedence shown below: Ukrainian, chosen by flag or by override, beats English, and English
// beats Russian. An explicit argument replaces only the flag it stands for.
TEST_F(Localization, OverridesWinOverTheProcessFlagsAndUkrainianWinsOverEnglish)
{
    const QString cancel = u8("cancel");
    // Both flags off and no overrides give the Russian text.
    EXPECT_EQ(AppLanguage::localize(cancel), u8("Отмена"));

    // The first flag alone switches to English. An explicit false in the first argument goes back
    // to Russian, and a Ukrainian override wins with the English choice left to the flag.
    AppLanguage::setProcessFlags(true, false);
    EXPECT_EQ(AppLanguage::localize(cancel), u8("Cancel"));
    EXPECT_EQ(AppLanguage::localize(cancel, false), u8("Отмена"));
    EXPECT_EQ(AppLanguage::localize(cancel, std::nullopt, true), u8("Скасувати"));

    // With both flags on, the result is Ukrainian. Overriding only the Ukrainian choice to false
    // leaves English from the flag, and overriding both to false gives Russian.
    AppLanguage::setProcessFlags(true, true);
    EXPECT_EQ(AppLanguage::localize(cancel), u8("Скасувати"));
    EXPECT_EQ(AppLanguage::localize(cancel, std::nullopt, false), u8("Cancel"));
    EXPECT_EQ(AppLanguage::localize(cancel, false, false), u8("Отмена"));

    // The flags alone decide for a caller that passes nothing.
    AppLanguage::setProcessFlags(false, true);
    // Forcing English still gives Ukrainian, because the Ukrainian flag stays set and wins over
    // English.
    EXPECT_EQ(AppLanguage::localize(cancel, true), u8("Скасувати"));
    // Rules for run-time messages follow the flags too, not only table keys.
    EXPECT_EQ(AppLanguage::localize(u8("Добавляю a.txt в индекс…")), u8("Додаю a.txt до індексу…"));
}

// Text that matches no key, index entry, prefix key or rule must come back unchanged in every
// language. The cases include git output, a path with Cyrillic letters, "Удалена:" without the
// detail its rule requires, an English word that is not a key, and a message close to the "Ошибка
// чтения Git" rule but not matching it.
TEST_F(Localization, TextNoTableOrRuleKnowsComesBackUnchanged)
{
    const char *texts[] = {
        "",
        "fatal: not a git repository (or any of the parent directories): .git",
        "/home/user/Проекты/corvane",
        "Какая-то другая русская фраза",
        "Удалена:",
        "Cancel",
        "Ошибка записи: broken pipe",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        for (Language language : kAllLanguages)
            EXPECT_EQ(AppLanguage::localize(u8(text), language), u8(text));
    }
    // sourceText of an unknown key returns the key itself rather than an empty string.
    EXPECT_EQ(sourceText(u8("noSuchKey")), u8("noSuchKey"));
}

// languageOf maps a QLocale to Language by its language alone. Locales of other languages, such as
// German, fall back to Russian, and both English regions map to English.
TEST_F(Localization, AViewLocaleFollowsTheLocalesLanguage)
{
    struct Case {
        QLocale locale;
        const char *expected;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "ru"},
        {QLocale(QLocale::Russian, QLocale::Russia), "ru"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "en"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "en"},
        {QLocale(QLocale::Ukrainian, QLocale::Ukraine), "uk"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // languageCode gives the short code, so the expected values are compared as "ru", "en" and
        // "uk".
        EXPECT_EQ(languageCode(languageOf(c.locale)), u8(c.expected));
    }
    // A view in its own locale ignores the process flags.
    AppLanguage::setProcessFlags(true, false);
    // The locale overload decides by the locale only. The English flag is set, yet the Ukrainian
    // view gets Ukrainian and the German view gets Russian.
    EXPECT_EQ(AppLanguage::localize(u8("cancel"), QLocale(QLocale::Ukrainian)), u8("Скасувати"));
    EXPECT_EQ(AppLanguage::localize(u8("cancel"), QLocale(QLocale::German)), u8("Отмена"));
}

// The placeholders %1, %2, … of a text, in order of their numbers.
QStringList placeholders(std::u16string_view text)
{
    // The pattern matches "%" and exactly one digit. The matches are sorted so that a translation
    // may put its placeholders in a different order. Duplicates are kept, so the number of uses
    // must match as well.
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    QStringList found;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(fromView(text)))
        found.append(match.captured());
    found.sort();
    return found;
}

// Checks the invariants the lookup code depends on: keys are unique, no translation is empty, and
// each translation has the same placeholders as the Russian text.
TEST(LocalizationTables, AreCompleteAndConsistent)
{
    QSet<QString> keys;
    for (const l10n::Entry &entry : l10n::entries()) {
        const QString key = fromView(entry.key);
        SCOPED_TRACE(key.toStdString());
        // A duplicate key would make one entry unreachable by key, so the first repeat is
        // reported.
        EXPECT_FALSE(keys.contains(key)) << "duplicate key";
        keys.insert(key);
        EXPECT_FALSE(entry.russian.empty());
        EXPECT_FALSE(entry.ukrainian.empty());
        EXPECT_FALSE(entry.english.empty());
        // A placeholder a translation lacks drops the run-time part; one it
        // adds shows "%2" to the reader.
        EXPECT_EQ(placeholders(entry.ukrainian), placeholders(entry.russian));
        EXPECT_EQ(placeholders(entry.english), placeholders(entry.russian));
    }

    // Rebuild the index: every key gets its Russian text, except keys named
    // only directly and keys that keep an older wording instead.
    QSet<QString> unindexed;
    // Every key said to have no index entry must exist among the entries.
    for (std::u16string_view key : l10n::keysWithoutIndexEntry()) {
        EXPECT_TRUE(keys.contains(fromView(key))) << fromView(key).toStdString();
        unindexed.insert(fromView(key));
    }

    QHash<QString, QString> index;
    // Rebuilds the reverse index from Russian text to key. Two keys with the same Russian text
    // would make lookup by text ambiguous, and QHash::insert would keep only the later key, so
    // each collision is reported.
    auto add = [&](const QString &russian, const QString &key) {
        EXPECT_FALSE(index.contains(russian)) << "two keys share " << russian.toStdString();
        index.insert(russian, key);
    };
    // An older wording's key must exist and must not also be in the no-index list. Its older
    // Russian text is what goes into the index.
    for (const l10n::OlderWording &older : l10n::olderWordings()) {
        const QString key = fromView(older.key);
        EXPECT_TRUE(keys.contains(key)) << key.toStdString();
        EXPECT_FALSE(unindexed.contains(key));
        unindexed.insert(key);
        add(fromView(older.russian), key);
    }
    // Every other entry is indexed by its current Russian text, so its text must not collide with
    // any older wording or with another entry.
    for (const l10n::Entry &entry : l10n::entries()) {
        if (!unindexed.contains(fromView(entry.key)))
            add(fromView(entry.russian), fromView(entry.key));
    }

    // Every prefix key must be a real table key, or the prefix expansion would have no text to put
    // in its place.
    for (std::u16string_view key : l10n::prefixKeys())
        EXPECT_TRUE(keys.contains(fromView(key))) << fromView(key).toStdString();
}

// A message assembled at run time that English users read translated must
// not reach Ukrainian users in Russian.
TEST(LocalizationTables, EveryDynamicMessageTranslatedToEnglishIsTranslatedToUkrainian)
{
    QSet<QString> ukrainian;
    // Collects the match strings of all Ukrainian rules so each English rule can be checked
    // against them.
    for (const l10n::Rule &rule : l10n::ukrainianRules())
        ukrainian.insert(fromView(rule.match));
    // Comparison is by the exact match string, so an English rule whose pattern is written even
    // slightly differently from its Ukrainian counterpart is reported.
    for (const l10n::Rule &rule : l10n::englishRules())
        EXPECT_TRUE(ukrainian.contains(fromView(rule.match))) << fromView(rule.match).toStdString();
}

TEST(LocalizationTables, PatternsCompileAndTheirResultsNameExistingGroups)
{
    // A word's forms after a group: three in Ukrainian, two in English.
    const std::pair<std::span<const l10n::Rule>, qsizetype> languages[]
        = {{l10n::ukrainianRules(), 3}, {l10n::englishRules(), 2}};
    for (const auto &[rules, formCount] : languages) {
        for (const l10n::Rule &rule : rules) {
            // Only rules of the Pattern kind hold a regular expression. Other kinds are skipped.
            if (rule.kind != l10n::RuleKind::Pattern)
                continue;
            const QRegularExpression pattern(fromView(rule.match));
            SCOPED_TRACE(pattern.pattern().toStdString());
            // ASSERT stops this test at the first invalid pattern, because captureCount of an
            // invalid expression gives no useful bound.
            ASSERT_TRUE(pattern.isValid()) << pattern.errorString().toStdString();
            // Finds each backslash-digit group reference in a result, with an optional {…} list of
            // word forms. For example, "\2{branch|branches}" captures "2" and "branch|branches".
            static const QRegularExpression group(QStringLiteral("\\\\(\\d)(?:\\{([^}]*)\\})?"));
            for (const auto &m : group.globalMatch(fromView(rule.result))) {
                // A reference must not exceed the pattern's number of capture groups. \0, the
                // whole match, is always allowed.
                EXPECT_LE(m.captured(1).toInt(), pattern.captureCount());
                if (m.hasCaptured(2)) {
                    // A wrong number of forms would make plural choice pick the wrong word or run
                    // past the list, so the count must match the language's number of forms.
                    EXPECT_EQ(m.captured(2).split(u'|').size(), formCount) << m.captured(2).toStdString();
                }
            }
        }
    }
}

} // namespace
} // namespace corvane
