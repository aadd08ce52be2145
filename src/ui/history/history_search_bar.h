#pragma once

// The search field over a history: a text, what it is matched against
// (message, author, hash, path) and whether a message or author text is a
// pattern. The history dialog and the tiling history window both show it.

#include "core/git/history.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace corvane {

class HistorySearchBar : public QWidget {
    Q_OBJECT

public:
    // `onSearch` runs on Enter, when the field is emptied (the whole
    // history again) and when the kind or the pattern choice changes while
    // there is text.
    explicit HistorySearchBar(std::function<void(const history::HistoryFilter &)> onSearch, QWidget *parent = nullptr);

    history::HistoryFilter filter() const;
    void setFilter(const history::HistoryFilter &filter);
    void retranslate();

    QLineEdit *field() const { return m_field; }
    QComboBox *kindChooser() const { return m_kind; }
    QCheckBox *patternBox() const { return m_pattern; }
    QCheckBox *allBranchesBox() const { return m_allBranches; }

private:
    void search();

    std::function<void(const history::HistoryFilter &)> m_onSearch;
    QLineEdit *m_field;
    QComboBox *m_kind;
    QCheckBox *m_pattern;
    QCheckBox *m_allBranches;
    bool m_filling = false;
};

} // namespace corvane
