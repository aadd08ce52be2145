// Every language on a small screen: no label or button cuts its own text.

#include "ui/app/ui_driver.h"

#include "support/repo_with_origin.h"
#include "ui/common/view_parts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

QString describe(const QWidget *widget, const QString &text)
{
    return widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName() + QStringLiteral(" \"") + text
        + QStringLiteral("\" ") + QString::number(widget->width()) + QStringLiteral("x")
        + QString::number(widget->height());
}

// The labels and buttons under `root` whose text does not fit the room
// they were given: a wrapping label shorter than its lines, a single-line
// label narrower than its text, a button squeezed below its own size. A
// name from the repository may be cut to fit when a tooltip shows it whole.
QStringList clippedTexts(const QWidget *root)
{
    QStringList found;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        const QString text = label->text();
        if (!label->isVisible() || text.isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        if (const auto *elided = qobject_cast<const ElidedLabel *>(label)) {
            if (elided->shownText() != text && !elided->toolTip().contains(text))
                found << describe(label, text);
            continue;
        }
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height() + 1)
                found << describe(label, text);
            continue;
        }
        const QFontMetrics metrics(label->font());
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest > room.width() + 1)
            found << describe(label, text);
    }
    for (const QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->isVisible() && !button->text().isEmpty() && button->width() < button->sizeHint().width())
            found << describe(button, button->text());
    }
    return found;
}

QByteArray settingsFor(const TempRepo &repo, const char *language, bool tiling)
{
    return "{\"lastPath\":\"" + repo.path().toUtf8() + "\",\"recentRepositories\":[],\"tilingMode\":"
        + (tiling ? "true" : "false") + ",\"languagePreference\":\"" + language + "\"}";
}

} // namespace

TEST(EveryScreen, NoTextIsCutAt1024By700InAnyLanguageOrMode)
{
    RepoWithOrigin remote;
    remote.repo->write("notes.txt", "draft\n");
    remote.repo->write("readme.txt", "changed\n");
    for (const char *language : {"ru", "uk", "en"}) {
        for (const bool tiling : {false, true}) {
            SCOPED_TRACE(std::string(language) + (tiling ? " tiling" : " classic"));
            UiDriver ui {UiDriver::Options {.settingsJson = settingsFor(*remote.repo, language, tiling)}};
            ui.start();
            ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
            ui.window().resize(1024, 700);
            ui.waitIdle();
            ASSERT_TRUE(ui.waitFor([&] { return ui.window().size() == QSize(1024, 700); }));
            QCoreApplication::processEvents();
            const QStringList clipped = clippedTexts(&ui.window());
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
        }
    }
}
