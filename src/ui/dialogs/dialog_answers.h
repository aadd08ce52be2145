#pragma once

// What the root state's questions answer, as plain values. Kept apart from
// the dialogs so that the flows asking the questions need no widget header.

#include <QString>

#include <optional>

namespace corvane {

enum class ConsentResult { Accepted, Existing };

struct NewTag {
    QString name;
    QString description; // the name when left blank
};

// A branch's new name, and whether its upstream on the remote follows it.
struct BranchRename {
    QString name;
    bool moveUpstream = false;
};

struct TagToPublish {
    QString tag;
    QString remote;
};

// A confirmed revert: the parent number (from 1) a merge is reversed
// against, nothing for an ordinary commit.
struct RevertChoice {
    std::optional<int> mainline;
};

} // namespace corvane
