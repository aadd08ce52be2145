#pragma once

#include <QWidget>

namespace corvane {

// Shown until start-up is ready: only the product name, centred.
class PlaceholderWindow : public QWidget {
    Q_OBJECT

public:
    explicit PlaceholderWindow(QWidget *parent = nullptr);
};

} // namespace corvane
