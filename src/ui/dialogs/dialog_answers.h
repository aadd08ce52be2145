#pragma once

// What the root state's questions answer, as plain values. Kept apart from
// the dialogs so that the flows asking the questions need no widget header.

#include <QString>

namespace corvane {

enum class ConsentResult { Accepted, Existing };

struct NewTag {
    QString name;
    QString description; // the name when left blank
};

struct TagToPublish {
    QString tag;
    QString remote;
};

} // namespace corvane
