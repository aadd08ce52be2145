// Git writes a stash's description in English whatever the user's language;
// the interface says it in its own words where it knows the shape.
#include "ui/common/ui_text.h"

#include "core/localization/localization.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(StashTitle, GitsShapesBecomeTheInterfacesWords)
{
    struct Case {
        const char *description;
        bool english;
        const char *shown;
    };
    const Case cases[] = {
        {"On main: half done", true, "half done · branch main"},
        {"On main: half done", false, "half done · ветка main"},
        {"On feature/x: fix: the colon stays", true, "fix: the colon stays · branch feature/x"},
        {"WIP on main: 1a2b3c4 Add parser", true, "Changes on top of “Add parser” · branch main"},
        {"WIP on topic: 1a2b3c4 subject: with colon", false, "Изменения поверх «subject: with colon» · ветка topic"},
        // Not git's shapes: as given.
        {"a message of my own", true, "a message of my own"},
        {"On: nothing named", true, "On: nothing named"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        AppLanguage::setProcessFlags(c.english, false);
        EXPECT_EQ(stashTitle(QString::fromUtf8(c.description)), QString::fromUtf8(c.shown));
    }
    AppLanguage::setProcessFlags(false, false);
}
