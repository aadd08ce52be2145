// Every visible text goes through the localizer on each rebuild of a view,
// so a look-up must stay cheap: a text no table knows (git's own messages)
// runs through every rule of its language before it comes back unchanged.
#include "core/localization/localization.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

using corvane::AppLanguage;
using corvane::Language;

Language languageOf(const benchmark::State &state)
{
    return static_cast<Language>(state.range(0));
}

void localizeLoop(benchmark::State &state, const QString &text)
{
    const Language language = languageOf(state);
    for (auto _ : state) {
        QString shown = AppLanguage::localize(text, language);
        benchmark::DoNotOptimize(shown);
    }
}

void BM_LocalizeUnknownText(benchmark::State &state)
{
    localizeLoop(state,
        QStringLiteral("error: failed to push some refs to 'git@example.org:team/project.git'\n"
                       "hint: Updates were rejected because the tip of your current branch is behind"));
}

void BM_LocalizeTableText(benchmark::State &state)
{
    localizeLoop(state, QStringLiteral("Сначала завершите или отмените текущую операцию Git."));
}

void BM_LocalizeKey(benchmark::State &state)
{
    localizeLoop(state, QStringLiteral("theCommandFailed"));
}

// The last rule of each language, so every rule before it is tried first.
void BM_LocalizeRuleMatchedText(benchmark::State &state)
{
    localizeLoop(state,
        languageOf(state) == Language::English ? QStringLiteral("Откатываю ветку к abc1234…")
                                               : QStringLiteral("Убираю src/main window.cpp из индекса…"));
}

void BM_LocalizePatternText(benchmark::State &state)
{
    localizeLoop(state, QStringLiteral("Ветка «feature/login» будет влита в «main»."));
}

// Russian, Ukrainian, English.
void languages(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("language")->DenseRange(0, 2);
}

BENCHMARK(BM_LocalizeUnknownText)->Apply(languages);
BENCHMARK(BM_LocalizeTableText)->Apply(languages);
BENCHMARK(BM_LocalizeKey)->Apply(languages);
BENCHMARK(BM_LocalizeRuleMatchedText)->Apply(languages);
BENCHMARK(BM_LocalizePatternText)->Apply(languages);

} // namespace

BENCHMARK_MAIN();
