/*
 * Gives GoogleTest a PrintTo for HostedProject, so a failed comparison prints every field on one
 * line.
 */
#pragma once

// Readable failure output for search records.

#include "core/search/hosted_project.h"

#include <ostream>

namespace corvane {

// It sits in namespace corvane so that argument-dependent lookup finds it. An empty language
// prints as (none).
inline void PrintTo(const HostedProject &p, std::ostream *os)
{
    *os << "{" << providerValueName(p.provider).toStdString() << " id=" << p.id.toStdString()
        << " name=" << p.name.toStdString() << " fullName=" << p.fullName.toStdString()
        << " description=" << p.description.toStdString() << " webUrl=" << p.webUrl.toStdString()
        << " cloneUrl=" << p.cloneUrl.toStdString() << " topics=[" << p.topics.join(QLatin1Char(',')).toStdString()
        << "] stars=" << p.stars << " language=" << (p.language ? p.language->toStdString() : "(none)") << "}";
}

} // namespace corvane
