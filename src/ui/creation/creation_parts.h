#pragma once

// Pieces shared by the creation, clone and project search dialogs.

#include <QScrollArea>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace corvane {

// A vertical scroll area of a fixed width that asks for the height of its
// content, up to what the screen offers: a short form opens without a
// scroll bar, a long one scrolls.
class FittedScrollArea : public QScrollArea {
    Q_OBJECT

public:
    // Takes over `content`.
    FittedScrollArea(QWidget *content, int width, QWidget *parent = nullptr);
    QSize sizeHint() const override;

private:
    int m_width;
};

// A captioned field with a folder button at its end ("Choose folder").
struct FolderField {
    QLineEdit *field;
    QToolButton *chooser;
};
FolderField folderField(
    const QString &label, const char *fieldName, const char *chooserName, QVBoxLayout *layout, QWidget *parent);

// A hidden, word-wrapped label in the error colour.
QLabel *errorLabel(const char *objectName, QWidget *parent);

} // namespace corvane
