/*
 * Builds the placeholder that stands in before start-up is ready: one label with the product name,
 * centred in a vertical layout. Its font takes twice the inherited point size and demi-bold
 * weight, and the window opens at 1100 × 760.
 */
#include "ui/app/placeholder_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

PlaceholderWindow::PlaceholderWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholder"));
    setWindowTitle(QStringLiteral("Corvane"));
    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(QStringLiteral("Corvane"), this);
    name->setObjectName(QStringLiteral("product-name"));
    name->setAlignment(Qt::AlignCenter);
    QFont font = name->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    font.setWeight(QFont::DemiBold);
    name->setFont(font);
    layout->addWidget(name, 0, Qt::AlignCenter);
    resize(1100, 760);
}

} // namespace corvane
