#pragma once

// What the dashboard shows in tiling mode: the wallpaper, filling the area
// and covering it, with the workspace over it in the accent colours.

#include "core/tiling/tiling_appearance.h"
#include "ui/views/dashboard_inputs.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <optional>

namespace corvane {

class TilingWorkspace;

class TilingArea : public QWidget {
    Q_OBJECT

public:
    explicit TilingArea(QWidget *parent = nullptr);

    void setInputs(const DashboardInputs &inputs);
    TilingWorkspace *workspace() const { return m_workspace; }
    // The decoded wallpaper shown, null while none is.
    const QImage &wallpaper() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> loadWallpaper(QString path, quint64 generation);
    void applyAccent(const TilingAppearance &appearance);

    TilingWorkspace *m_workspace;
    std::optional<QString> m_wallpaperPath;
    quint64 m_wallpaperGeneration = 0;
    QImage m_image;
    QPixmap m_scaled; // the picture covering the current size
    std::optional<std::uint32_t> m_accent;
    bool m_accentApplied = false;
    bool m_accentDark = false;
};

} // namespace corvane
