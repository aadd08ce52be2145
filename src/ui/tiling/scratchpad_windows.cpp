/*
 * Two tool windows for the tiling workspace: a plain text note and a picture viewer. Each fetches
 * its ScratchpadMemory by window id on its first setInputs and keeps it, so text, scroll, picture
 * path and pan/zoom outlive the widget that shows them. NotesWindow writes edits and scroll
 * position straight into that memory. PhotoWindow stacks a PhotoView, a centred choose button, an
 * "unavailable" label, a bottom bar, a progress strip and an error label by hand. refresh decides
 * what is visible and what each control says, then calls place to lay them out; pictures load
 * through image-cache coroutines that are checked on return against the window still existing and
 * the path being unchanged.
 */
#include "ui/tiling/scratchpad_windows.h"

#include "ui/common/icons.h"
#include "ui/common/image_cache.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/dialogs/dialogs.h"
#include "ui/tiling/tiling_options.h"
#include "ui/tiling/tiling_style.h"
#include "ui/views/error_log.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Key in pageStorage under which the note's vertical scroll value is kept, as the y of a QPoint.
const QString kNotesScrollKey = QStringLiteral("scratchpad-notes");
// How far a picture can be zoomed out and in.
constexpr double kMinZoom = 0.5;
constexpr double kMaxZoom = 8.0;

// Gives null while the tiling options or their scratchpads are absent; both windows test
// `!m_memory` on every setInputs, so the lookup is tried again next time.
std::shared_ptr<ScratchpadMemory> memoryOf(const DashboardInputs &inputs, const QString &windowId)
{
    const TilingOptions *tiling = inputs.tiling.get();
    if (!tiling || !tiling->scratchpads)
        return nullptr;
    return tiling->scratchpads->memory(windowId);
}

// A plain text scratch pad; typing changes the memory directly.
class NotesWindow : public ToolBody {
    Q_OBJECT

public:
    explicit NotesWindow(const ToolBodyContext &context)
        : ToolBody(context)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_note = new QLabel(this);
        m_note->setObjectName(QStringLiteral("notes-note"));
        m_note->setWordWrap(true);
        m_note->setContentsMargins(12, 12, 12, 12);
        setTextRole(m_note, "caption");
        column->addWidget(m_note);
        m_field = new QPlainTextEdit(this);
        m_field->setObjectName(QStringLiteral("notes-text"));
        m_field->setFrameShape(QFrame::NoFrame);
        m_field->setStyleSheet(
            QStringLiteral("QPlainTextEdit { background: transparent; border: none; padding: 12px; }"));
        column->addWidget(m_field, 1);
        // Also fires when setPlainText restores the saved text, which then only writes the same
        // text back.
        connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
            if (m_memory)
                m_memory->noteText = m_field->toPlainText();
        });
    }

    void setInputs(const DashboardInputs &inputs) override
    {
        // The memory is taken once; later calls only refresh the translated texts.
        if (!m_memory) {
            m_memory = memoryOf(inputs, windowId());
            if (m_memory) {
                m_field->setPlainText(m_memory->noteText);
                // The saved scroll value is applied before the valueChanged connection exists, so
                // restoring it does not store it again.
                m_field->verticalScrollBar()->setValue(m_memory->pageStorage.value(kNotesScrollKey).y());
                // The lambda holds its own copy of the shared memory rather than `this`, so a
                // scroll event never reaches a destroyed window's member.
                const std::shared_ptr<ScratchpadMemory> memory = m_memory;
                connect(m_field->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    [memory](int value) { memory->pageStorage.insert(kNotesScrollKey, QPoint(0, value)); });
            }
        }
        setTextIfChanged(m_note, uiText(QStringLiteral("notesHint")));
        const QString hint = uiText(QStringLiteral("writeANote"));
        // Compared first so the placeholder and accessible name are not set again on every
        // setInputs.
        if (m_field->placeholderText() != hint) {
            m_field->setPlaceholderText(hint);
            m_field->setAccessibleName(hint);
        }
    }

private:
    std::shared_ptr<ScratchpadMemory> m_memory;
    QLabel *m_note;
    QPlainTextEdit *m_field;
};

// The picture, fitted into the window (whole or covering it), then panned
// and zoomed by the memory's view transformation: the wheel zooms about
// the pointer, dragging pans.
class PhotoView : public QWidget {
    Q_OBJECT

public:
    explicit PhotoView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("photo-view"));
        setCursor(Qt::OpenHandCursor);
    }

    // Memory may arrive after the view is already visible; its size is recorded at once then.
    void setMemory(std::shared_ptr<ScratchpadMemory> memory)
    {
        m_memory = std::move(memory);
        if (isVisible())
            rememberSize();
    }
    void setPicture(const QImage &image)
    {
        m_picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
        update();
    }
    bool hasPicture() const { return !m_picture.isNull(); }
    // Where the picture lies before the view transformation.
    QRectF fittedRect() const
    {
        if (m_picture.isNull())
            return {};
        const QSizeF box = size();
        // Whole fit or covering fit, by fillWindow. Example: an 800×400 picture in a 400×400 view
        // gives 400×200 at (0, 100) when whole, 800×400 at (−200, 0) when covering.
        const QSizeF fitted
            = QSizeF(m_picture.deviceIndependentSize())
                  .scaled(box, m_memory && m_memory->fillWindow ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        return {QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), fitted};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        // A covering fit, or a zoomed or panned picture, reaches past the widget, so drawing is
        // clipped to it.
        painter.setClipRect(rect());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_memory)
            painter.setTransform(m_memory->photoView);
        painter.drawPixmap(fittedRect(), m_picture, QRectF(m_picture.rect()));
    }

    void wheelEvent(QWheelEvent *event) override
    {
        if (!m_memory || m_picture.isNull()) {
            event->ignore();
            return;
        }
        // The present scale is the length of the transformation's first row, which holds for
        // scaling combined with translation.
        const double current = std::hypot(m_memory->photoView.m11(), m_memory->photoView.m12());
        // A wheel notch is 120 units, so one notch zooms by 2^(1/4), about 1.19×, and four notches
        // double.
        const double wanted = current * std::pow(2.0, event->angleDelta().y() / 480.0);
        // The clamp keeps the total scale in [0.5, 8]; e.g. at 7.5 a notch wants about 8.9, is
        // clamped to 8, giving a factor of about 1.067.
        const double factor = std::clamp(wanted, kMinZoom, kMaxZoom) / current;
        const QPointF at = event->position();
        // Qt composes left to right: after the existing view, the pointer is moved to the origin,
        // scaled and moved back, so the point under the pointer stays put.
        m_memory->photoView = m_memory->photoView * QTransform::fromTranslate(-at.x(), -at.y())
            * QTransform::fromScale(factor, factor) * QTransform::fromTranslate(at.x(), at.y());
        update();
        event->accept();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || m_picture.isNull()) {
            QWidget::mousePressEvent(event);
            return;
        }
        // A drag starts only on a left press over a picture; other presses go to QWidget.
        m_dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Moves without a started drag, or without memory, do nothing.
        if (!m_dragFrom || !m_memory)
            return;
        const QPointF delta = event->position() - *m_dragFrom;
        // Each move pans by the distance since the previous move, not since the press.
        m_dragFrom = event->position();
        // The translation is appended after the existing view, so it is in widget pixels whatever
        // the zoom.
        m_memory->photoView = m_memory->photoView * QTransform::fromTranslate(delta.x(), delta.y());
        update();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_dragFrom.reset();
            setCursor(Qt::OpenHandCursor);
        }
    }

    // Sizes count only once the picture is on screen: a window being
    // built passes through sizes nobody saw.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (isVisible())
            rememberSize();
    }

    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        rememberSize();
    }

private:
    // A new window size starts the picture over: pan and zoom made for
    // another size rarely make sense. The reset waits a frame so that a
    // size passing by during a drag of a divider does not count.
    void rememberSize()
    {
        // The first size ever seen is only recorded; it never resets the view.
        if (!m_memory)
            return;
        const QSize now = size();
        if (!m_memory->lastViewSize) {
            m_memory->lastViewSize = now;
            return;
        }
        if (*m_memory->lastViewSize == now)
            return;
        // Deferred one event-loop turn; the reset happens only if the widget still has that size
        // and no earlier callback has already recorded it.
        QTimer::singleShot(0, this, [this, now] {
            if (!m_memory || size() != now)
                return;
            if (m_memory->lastViewSize != now) {
                m_memory->photoView = QTransform();
                m_memory->lastViewSize = now;
                update();
            }
        });
    }

    std::shared_ptr<ScratchpadMemory> m_memory;
    QPixmap m_picture;
    std::optional<QPointF> m_dragFrom;
};

// The translucent bar over the bottom of the picture.
class PhotoBar : public QWidget {
    Q_OBJECT

public:
    explicit PhotoBar(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("photo-bar"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Theme::current().page;
        fill.setAlphaF(0.94f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

QString chooseText()
{
    return uiText(QStringLiteral("choosePhoto"));
}

// The part of a path after the last slash or backslash.
QString fileNameOf(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// A picture kept beside the repository windows. The file is referenced in
// place; it is read and decoded off the interface thread.
class PhotoWindow : public ToolBody {
    Q_OBJECT

public:
    explicit PhotoWindow(const ToolBodyContext &context)
        : ToolBody(context)
    {
        // The window paints its own opaque ground in paintEvent.
        setAutoFillBackground(false);
        // No layout: place sets each child's geometry, and refresh raises the overlays above the
        // full-size view and label.
        m_view = new PhotoView(this);

        m_choose = new QPushButton(this);
        m_choose->setObjectName(QStringLiteral("photo-choose"));
        setButtonGlyph(m_choose, QStringLiteral("add_photo_alternate"));
        setButtonVariant(m_choose, "tonal");
        connect(m_choose, &QPushButton::clicked, this, [this] { choosePhoto(); });

        m_unavailable = new QLabel(this);
        m_unavailable->setObjectName(QStringLiteral("photo-unavailable"));
        m_unavailable->setAlignment(Qt::AlignCenter);
        m_unavailable->setWordWrap(true);
        m_unavailable->setContentsMargins(12, 12, 12, 12);

        m_bar = new PhotoBar(this);
        auto *row = new QHBoxLayout(m_bar);
        row->setContentsMargins(12, 4, 6, 4);
        row->setSpacing(2);
        m_name = new ElidedLabel(m_bar);
        m_name->setObjectName(QStringLiteral("photo-name"));
        m_name->setTextFormat(Qt::PlainText);
        setTextRole(m_name, "caption");
        row->addWidget(m_name, 1);
        m_replace = barButton(QStringLiteral("photo-replace"), QStringLiteral("photo_library"));
        // No glyph here; refresh picks it from fillWindow.
        m_fit = barButton(QStringLiteral("photo-fit"), QString());
        m_resetZoom = barButton(QStringLiteral("photo-reset-zoom"), QStringLiteral("zoom_out"));
        for (QToolButton *button : {m_replace, m_fit, m_resetZoom})
            row->addWidget(button);
        connect(m_replace, &QToolButton::clicked, this, [this] { choosePhoto(); });
        connect(m_fit, &QToolButton::clicked, this, [this] {
            if (!m_memory)
                return;
            // Switching between whole and covering fit discards the pan and zoom made for the
            // other fit.
            m_memory->fillWindow = !m_memory->fillWindow;
            m_memory->photoView = QTransform();
            refresh();
        });
        connect(m_resetZoom, &QToolButton::clicked, this, [this] {
            if (!m_memory)
                return;
            m_memory->photoView = QTransform();
            refresh();
        });

        m_progress = new QProgressBar(this);
        m_progress->setObjectName(QStringLiteral("photo-progress"));
        // A 0–0 range makes the bar an indeterminate busy indicator.
        m_progress->setRange(0, 0);
        m_progress->setTextVisible(false);
        m_progress->setFixedHeight(3);

        m_error = new QLabel(this);
        m_error->setObjectName(QStringLiteral("photo-error"));
        m_error->setWordWrap(true);
        m_error->setTextFormat(Qt::PlainText);
        m_error->setContentsMargins(12, 12, 12, 12);
        refresh();
    }

    // The decoded picture is dropped from the image cache; a window rebuilt later reloads it from
    // the path kept in memory.
    ~PhotoWindow() override
    {
        // The memory keeps the path; the decoded picture goes.
        if (m_memory && m_memory->photoPath)
            images::forgetImage(*m_memory->photoPath);
    }

    void setInputs(const DashboardInputs &inputs) override
    {
        if (!m_memory) {
            m_memory = memoryOf(inputs, windowId());
            if (m_memory) {
                m_view->setMemory(m_memory);
                // The load is started without waiting; showPicture itself checks the result still
                // applies.
                if (m_memory->photoPath)
                    showPicture(*m_memory->photoPath);
            }
        }
        refresh();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Opaque: a picture is judged on a plain ground, not on the wallpaper.
        QPainter painter(this);
        painter.fillRect(rect(), Theme::current().page);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        ToolBody::resizeEvent(event);
        place();
    }

private:
    QToolButton *barButton(const QString &objectName, const QString &icon)
    {
        QToolButton *button = tilingIconButton(m_bar, objectName, 20);
        if (!icon.isEmpty())
            setButtonGlyph(button, icon);
        return button;
    }

    void place()
    {
        const QRect area = rect();
        m_view->setGeometry(area);
        // The choose button keeps its size hint and sits at the centre.
        const QSize button = m_choose->sizeHint();
        m_choose->setGeometry(QRect(area.center() - QPoint(button.width() / 2, button.height() / 2), button));
        m_unavailable->setGeometry(area);
        const int barHeight = std::max(36, m_bar->sizeHint().height());
        // The bar is inset 8 px from the sides and bottom and is at least 36 px tall; width never
        // goes negative on a tiny window.
        m_bar->setGeometry(8, area.height() - 8 - barHeight, std::max(0, area.width() - 16), barHeight);
        m_progress->setGeometry(0, 0, area.width(), 3);
        // The error label's height follows its wrapped text at the inset width.
        const int errorHeight = m_error->heightForWidth(std::max(0, area.width() - 16));
        m_error->setGeometry(8, 8, std::max(0, area.width() - 16), std::max(errorHeight, 0));
    }

    void refresh()
    {
        // A path can exist with nothing shown yet (still decoding) or with the file gone, so
        // having a path and showing a picture are tracked apart.
        const bool hasPath = m_memory && m_memory->photoPath;
        const bool shown = m_view->hasPicture() && !m_unavailableShown;
        m_view->setVisible(shown);
        // The centred button only appears before any picture is chosen; afterwards the bar's
        // replace button takes its place.
        m_choose->setVisible(!hasPath);
        m_choose->setEnabled(!m_busy);
        // The text is compared first so the button's text and accessible name are not reset on
        // every refresh.
        if (m_choose->text() != chooseText()) {
            m_choose->setText(chooseText());
            m_choose->setAccessibleName(chooseText());
        }
        m_unavailable->setVisible(hasPath && m_unavailableShown);
        setTextIfChanged(m_unavailable, uiText(QStringLiteral("photoUnavailable")));
        m_bar->setVisible(hasPath);
        if (hasPath)
            setTextIfChanged(m_name, fileNameOf(*m_memory->photoPath));
        m_name->setToolTip(hasPath ? *m_memory->photoPath : QString());
        m_replace->setEnabled(!m_busy);
        setIconButtonLabel(m_replace, uiText(QStringLiteral("replacePhoto")));
        const bool fill = m_memory && m_memory->fillWindow;
        setButtonGlyph(m_fit, fill ? QStringLiteral("fit_screen") : QStringLiteral("zoom_out_map"));
        setIconButtonLabel(
            m_fit, fill ? uiText(QStringLiteral("showEntirePhoto")) : uiText(QStringLiteral("fillWindow")));
        setIconButtonLabel(m_resetZoom, uiText(QStringLiteral("resetZoom")));
        m_progress->setVisible(m_busy);
        m_error->setVisible(m_failed);
        setTextIfChanged(m_error, uiText(QStringLiteral("couldNotOpenPhoto")));
        const Theme &theme = Theme::current();
        const QString errorStyle
            = QStringLiteral("QLabel#photo-error { background: %1; color: %2; border-radius: 8px; }")
                  .arg(cssColor(theme.color(theme.scheme.errorContainer)),
                      cssColor(theme.color(theme.scheme.onErrorContainer)));
        // The style sheet is set only when the theme colours give a different one, since setting
        // it restyles the label.
        if (m_error->styleSheet() != errorStyle)
            m_error->setStyleSheet(errorStyle);
        place();
        // The bar, progress strip and error label must stay above the full-size view and
        // unavailable label, which are laid out over the whole area.
        for (QWidget *over :
            {static_cast<QWidget *>(m_bar), static_cast<QWidget *>(m_progress), static_cast<QWidget *>(m_error)})
            over->raise();
        m_view->update();
    }

    // The picture of `path` again (a rebuild, a restore or a duplicate).
    QCoro::Task<void> showPicture(QString path)
    {
        // The window can be destroyed while the image is read; the guard is checked after the
        // await.
        QPointer<PhotoWindow> self(this);
        const QImage image = co_await images::cachedImage(path);
        // A result is dropped if the memory is gone or the photo was replaced while it loaded.
        if (!self || !m_memory || m_memory->photoPath != path)
            co_return;
        // A null image means the remembered file could not be read now.
        if (image.isNull()) {
            showUnavailable();
            co_return;
        }
        m_unavailableShown = false;
        m_view->setPicture(image);
        refresh();
    }

    // A picture that was there once and is gone now: said in place, and
    // reported once.
    void showUnavailable()
    {
        m_unavailableShown = true;
        m_view->setPicture(QImage());
        // The error log gets one entry per chosen picture; choosing a new one clears the flag.
        if (!m_unavailableReported) {
            m_unavailableReported = true;
            reportToolError(this, QStringLiteral("photoUnavailable"));
        }
        refresh();
    }

    QCoro::Task<void> choosePhoto()
    {
        // While a chooser is open or decoding, further requests are ignored.
        if (m_busy || !m_memory)
            co_return;
        QPointer<PhotoWindow> self(this);
        m_busy = true;
        m_failed = false;
        refresh();

        // The chooser opens in the current picture's folder, else in the user's Pictures location.
        const QString folder = m_memory->photoPath ? QFileInfo(*m_memory->photoPath).absolutePath()
                                                   : QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        auto *chooser = new QFileDialog(this, chooseText(), folder);
        chooser->setObjectName(QStringLiteral("photo-chooser"));
        chooser->setFileMode(QFileDialog::ExistingFile);
        chooser->setAcceptMode(QFileDialog::AcceptOpen);
        chooser->setNameFilter(uiText(QStringLiteral("images")) + QStringLiteral(" (*.png *.jpg *.jpeg *.webp *.bmp)"));
        // A guarded pointer is handed over so that chosenPath can notice the dialog being deleted.
        const QPointer<QFileDialog> asked(chooser);
        const std::optional<QString> chosen = co_await chosenPath(asked);
        if (!self)
            co_return;
        if (chosen) {
            const QString path = *chosen;
            // The decode is size-limited by kMaxPhotoBytes and yields a null image on failure.
            const QImage image = co_await images::decodeLimited(path, kMaxPhotoBytes);
            if (!self)
                co_return;
            if (image.isNull()) {
                // The previous picture stays.
                m_failed = true;
                reportToolError(this, QStringLiteral("couldNotOpenPhoto"));
            } else {
                // The old path is kept so that its cached decode can be dropped after the switch.
                const std::optional<QString> previous = m_memory->photoPath;
                m_memory->photoPath = path;
                // A new picture starts unzoomed and unpanned.
                m_memory->photoView = QTransform();
                if (previous)
                    images::forgetImage(*previous);
                // Any cached decode of the new path is dropped too, so later cachedImage calls
                // read the file again.
                images::forgetImage(path);
                m_unavailableShown = false;
                m_unavailableReported = false;
                m_view->setPicture(image);
            }
        }
        // Busy ends after a cancel, a failure or a success alike, unless the window has gone
        // meanwhile.
        m_busy = false;
        refresh();
    }

    std::shared_ptr<ScratchpadMemory> m_memory;
    bool m_busy = false;
    bool m_failed = false;
    bool m_unavailableShown = false;
    bool m_unavailableReported = false;
    PhotoView *m_view;
    QPushButton *m_choose;
    QLabel *m_unavailable;
    PhotoBar *m_bar;
    ElidedLabel *m_name;
    QToolButton *m_replace;
    QToolButton *m_fit;
    QToolButton *m_resetZoom;
    QProgressBar *m_progress;
    QLabel *m_error;
};

} // namespace

// Factories: the callers take the new bodies without further setup; memory is attached on the
// first setInputs.
ToolBody *makeNotesWindow(const ToolBodyContext &context)
{
    return new NotesWindow(context);
}

ToolBody *makePhotoWindow(const ToolBodyContext &context)
{
    return new PhotoWindow(context);
}

} // namespace corvane

#include "scratchpad_windows.moc"
