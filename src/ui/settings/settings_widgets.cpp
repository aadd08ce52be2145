/*
 * Paints the settings dialog's custom controls and runs its hex colour entry. ToggleSwitch and
 * AccentSwatch draw themselves from Theme::current() on every paint. ColorEntryDialog checks its
 * field through parseHexColor, and askForColor returns that parsed value as its answer.
 */
#include "ui/settings/settings_widgets.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/settings/settings_dialog_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

// --- ToggleSwitch ---------------------------------------------------------------

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    // Being checkable lets the base button hold the on/off state that paintEvent reads through
    // isChecked().
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return {52, 32};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme &theme = Theme::current();
    const ColorScheme &s = theme.scheme;
    // With the 52×32 hint, the track is 48×28 at (2, 2) with radius 14, which makes a full pill.
    const QRectF track = QRectF(rect()).adjusted(2, 2, -2, -2);
    const double radius = track.height() / 2;
    QColor trackColor = isChecked() ? theme.color(s.primary) : theme.color(s.surfaceContainerHighest);
    QColor knobColor = isChecked() ? theme.color(s.onPrimary) : theme.color(s.outline);
    // A disabled switch keeps its colours but fades the track to 12% and the knob to 38% opacity.
    if (!isEnabled()) {
        trackColor.setAlphaF(0.12f);
        knobColor.setAlphaF(0.38f);
    }
    painter.setPen(isChecked() ? Qt::NoPen : QPen(theme.color(s.outline), 2));
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);
    // When checked, the knob is 20 px and ends 4 px before the track's right end (x = 26 of 52).
    // When unchecked, it is 14 px and starts 7 px in (x = 9).
    const double knob = isChecked() ? track.height() - 8 : track.height() - 14;
    const double x = isChecked() ? track.right() - 4 - knob : track.left() + 7;
    painter.setPen(Qt::NoPen);
    painter.setBrush(knobColor);
    painter.drawEllipse(QRectF(x, track.center().y() - knob / 2, knob, knob));
    // The focus ring lies outside the track, 1 px in from the widget edge, with its radius grown
    // by one.
    if (hasFocus()) {
        painter.setPen(QPen(theme.color(s.primary), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius + 1, radius + 1);
    }
}

// --- AccentSwatch ---------------------------------------------------------------

AccentSwatch::AccentSwatch(std::uint32_t colour, QWidget *parent)
    : QAbstractButton(parent)
    , m_colour(colour)
{
    // The object name uses the colour's decimal value, so each colour gets its own name.
    setObjectName(QStringLiteral("tiling-accent-") + QString::number(colour));
    const QString name = QLatin1Char('#') + hexDigits(colour);
    setToolTip(name);
    setAccessibleName(name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(40, 40);
}

void AccentSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme &theme = Theme::current();
    painter.setPen(QPen(theme.color(theme.scheme.outline), 1));
    painter.setBrush(QColor::fromRgba(m_colour));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (isChecked()) {
        // The check mark's colour follows needsDarkMark, so it stays visible on both light and
        // dark fills.
        const QColor mark = needsDarkMark(m_colour) ? Qt::black : Qt::white;
        materialIcon(QStringLiteral("check"), mark).paint(&painter, rect().adjusted(8, 8, -8, -8));
    }
    if (hasFocus()) {
        painter.setPen(QPen(theme.color(theme.scheme.primary), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
}

// --- ColorEntryDialog -----------------------------------------------------------

ColorEntryDialog::ColorEntryDialog(
    const QString &title, std::optional<std::uint32_t> current, Language language, QWidget *parent)
    : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("accent-color-dialog"));
    setTitle(title);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("HEX"), content);
    column->addWidget(caption);
    m_field = new QLineEdit(content);
    m_field->setObjectName(QStringLiteral("tiling-color-hex"));
    m_field->setAccessibleName(QStringLiteral("HEX"));
    m_field->setPlaceholderText(QStringLiteral("#6750A4"));
    // The field starts with the current colour's six digits and no "#", or empty with the
    // placeholder showing when there is no colour.
    m_field->setText(current ? hexDigits(*current) : QString());
    m_field->setMinimumWidth(280);
    caption->setBuddy(m_field);
    column->addWidget(m_field);
    setContent(content);
    addAction(AppLanguage::localize(QStringLiteral("cancel"), language), "text", [this] { reject(); });
    actions().last()->setObjectName(QStringLiteral("accent-color-cancel"));
    // The click handler checks the colour again instead of relying on the button's enabled state.
    m_select = addAction(AppLanguage::localize(QStringLiteral("select"), language), "filled", [this] {
        if (colour())
            accept();
    });
    m_select->setObjectName(QStringLiteral("accent-color-select"));
    // Select is enabled exactly while the text parses. Running this once below sets the starting
    // state before any edit.
    const auto updateSelect = [this] { m_select->setEnabled(colour().has_value()); };
    connect(m_field, &QLineEdit::textChanged, this, updateSelect);
    // Enter accepts only a valid colour; otherwise nothing happens and the dialog stays open.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (colour())
            accept();
    });
    updateSelect();
    m_field->setFocus();
}

std::optional<std::uint32_t> ColorEntryDialog::colour() const
{
    return parseHexColor(m_field->text());
}

QCoro::Task<std::optional<std::uint32_t>> askForColor(
    QPointer<QWidget> parent, QString title, std::optional<std::uint32_t> current, Language language)
{
    // A parent that is already destroyed gives no colour, and no dialog is created.
    if (!parent)
        co_return std::nullopt;
    auto *dialog = new ColorEntryDialog(title, current, language, parent);
    // The reader turns the dialog into its parsed colour for showForAnswer.
    const auto read = [](const ColorEntryDialog &d) { return d.colour(); };
    co_return co_await showForAnswer(dialog, read);
}

} // namespace corvane
