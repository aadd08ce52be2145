#pragma once

#include "support/qt_printers.h"
#include "support/repo_with_origin.h"
#include "ui/views/changes_list.h"
#include "ui_driver.h"

#include <QFile>
#include <QLabel>

namespace corvane::test {

// Clicks the stage checkbox (or the row) of the change with `path`.
inline void clickChange(UiDriver &ui, const QString &path, bool checkbox)
{
    auto *list = ui.find<ChangesList>(QStringLiteral("changes-list"));
    ASSERT_NE(list, nullptr);
    const auto &changes = list->changesModel()->changes();
    int row = -1;
    for (int i = 0; i < changes.size(); ++i)
        if (changes.at(i).path == path)
            row = i;
    ASSERT_GE(row, 0) << "no change " << path.toStdString();
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QRect item = list->visualRect(index);
    const QPoint at = checkbox ? ChangesDelegate::checkboxRect(item).center() : ChangesDelegate::rowRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

inline QString labelText(UiDriver &ui, const QString &objectName)
{
    auto *label = ui.find<QLabel>(objectName);
    return label ? label->text() : QString();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace corvane::test
