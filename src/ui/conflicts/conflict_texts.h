#pragma once

// The resolver's words in the interface language (Russian, Ukrainian or
// English), chosen when shown.

#include <QString>

namespace corvane::conflicttext {

// The message for a failure code of loading or saving a conflict; codes
// nobody knows get the message of "read".
QString error(const QString &code);

QString help();
QString readingVersions();
QString versionsUnavailable();
QString currentVersion();
QString incomingVersion();
QString result();
QString current(); // a tab and the block button taking the current side
QString incoming();
QString both();
QString reloadVersions();
QString saveAndMarkResolved();
QString absentOnThisSide();
QString binaryVersion();
QString previewShortened();
QString useThisVersion();
QString firstUnresolvedBlock();
QString resultDeletesFile();
QString chooseCompleteVersion();
QString completeVersionChosen();
QString conflictResolved();
QString discardQuestion();
QString keepEditing();
QString discard();
QString deleteQuestion();
QString deleteAndStage();

} // namespace corvane::conflicttext
