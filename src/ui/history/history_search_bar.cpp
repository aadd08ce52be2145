/*
 * A row widget that turns a search text, a match kind and two check boxes into a history filter
 * and hands it to the caller's callback. filter() reads the controls on demand, and each signal
 * handler ends in search(), which passes filter() to onSearch. setFilter() fills the controls with
 * their signals blocked, so putting a filter back never starts a search. retranslate() renames the
 * labels and chooser entries in place by index, so it relies on kKinds keeping the order the
 * chooser was filled in.
 */
#include "ui/history/history_search_bar.h"

#include "ui/common/ui_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace corvane {

namespace {

using Kind = history::HistoryFilter::Kind;

// In the chooser's order.
constexpr Kind kKinds[] = {Kind::Message, Kind::Author, Kind::Hash, Kind::Path};

QString kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::Message:
        return uiText(QStringLiteral("message"));
    case Kind::Author:
        return uiText(QStringLiteral("historySearchByAuthor"));
    case Kind::Hash:
        return uiText(QStringLiteral("historySearchByHash"));
    case Kind::Path:
        return uiText(QStringLiteral("historySearchByPath"));
    }
    // Reached only for a value outside the four listed kinds; the chooser then shows an empty
    // title.
    return {};
}

} // namespace

HistorySearchBar::HistorySearchBar(std::function<void(const history::HistoryFilter &)> onSearch, QWidget *parent)
    : QWidget(parent)
    , m_onSearch(std::move(onSearch))
{
    setObjectName(QStringLiteral("history-search-bar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("history-search"));
    m_field->setClearButtonEnabled(true);
    row->addWidget(m_field, 1);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("history-search-kind"));
    // The item at index i stands for kKinds[i]; filter(), setFilter() and retranslate() all map
    // between the two by that position.
    for (const Kind kind : kKinds)
        m_kind->addItem(kindTitle(kind));
    row->addWidget(m_kind);
    m_pattern = new QCheckBox(this);
    m_pattern->setObjectName(QStringLiteral("history-search-pattern"));
    row->addWidget(m_pattern);
    m_allBranches = new QCheckBox(this);
    m_allBranches->setObjectName(QStringLiteral("history-search-all-branches"));
    row->addWidget(m_allBranches);
    retranslate();

    connect(m_field, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Emptying the field, by the clear button or by deleting, searches at once with empty
        // text; other typing waits for Enter.
        if (text.isEmpty())
            search();
    });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        // Only message and author texts can be patterns; for hash or path the box is greyed out
        // and filter() ignores its check mark.
        m_pattern->setEnabled(filter().kind == Kind::Message || filter().kind == Kind::Author);
        if (!m_field->text().isEmpty())
            search();
    });
    for (QCheckBox *box : {m_pattern, m_allBranches}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_field->text().isEmpty())
                search();
        });
    }
}

history::HistoryFilter HistorySearchBar::filter() const
{
    history::HistoryFilter filter;
    // An empty chooser reports -1, which the clamp turns into index 0 (message), so the array is
    // never read out of range.
    const int index = std::clamp(m_kind->currentIndex(), 0, int(std::size(kKinds)) - 1);
    filter.kind = kKinds[index];
    // Spaces around a hash or a path are never meant; inside a message
    // text they may be.
    filter.text
        = filter.kind == Kind::Message || filter.kind == Kind::Author ? m_field->text() : m_field->text().trimmed();
    // A box left checked from a message search does not carry over into a hash or path search,
    // because it is disabled there.
    filter.pattern = m_pattern->isChecked() && m_pattern->isEnabled();
    filter.allBranches = m_allBranches->isChecked();
    return filter;
}

void HistorySearchBar::setFilter(const history::HistoryFilter &filter)
{
    // Blocking all four controls stops the handlers above from searching while the filter is
    // filled in piece by piece.
    const QSignalBlocker fieldBlocker(m_field);
    const QSignalBlocker kindBlocker(m_kind);
    const QSignalBlocker patternBlocker(m_pattern);
    const QSignalBlocker allBranchesBlocker(m_allBranches);
    m_field->setText(filter.text);
    // A kind not found in kKinds leaves the chooser where it was.
    for (int i = 0; i < int(std::size(kKinds)); ++i) {
        if (kKinds[i] == filter.kind)
            m_kind->setCurrentIndex(i);
    }
    m_pattern->setChecked(filter.pattern);
    m_allBranches->setChecked(filter.allBranches);
    // Set explicitly because the kind handler that would normally do this is blocked here.
    m_pattern->setEnabled(filter.kind == Kind::Message || filter.kind == Kind::Author);
}

void HistorySearchBar::retranslate()
{
    m_field->setPlaceholderText(uiText(QStringLiteral("historySearchPlaceholder")));
    m_field->setAccessibleName(uiText(QStringLiteral("historySearchPlaceholder")));
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        m_kind->setItemText(i, kindTitle(kKinds[i]));
    m_kind->setAccessibleName(uiText(QStringLiteral("historySearchKind")));
    m_pattern->setText(uiText(QStringLiteral("historySearchPattern")));
    m_pattern->setToolTip(uiText(QStringLiteral("historySearchPatternHint")));
    m_allBranches->setText(uiText(QStringLiteral("historySearchAllBranches")));
    m_allBranches->setToolTip(uiText(QStringLiteral("historySearchAllBranchesHint")));
}

void HistorySearchBar::search()
{
    // With no callback given, searching does nothing.
    if (m_onSearch)
        m_onSearch(filter());
}

} // namespace corvane
