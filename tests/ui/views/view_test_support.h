#pragma once

// Helpers for the widget tests: English texts for the duration of a test,
// and spinning the event loop until an asynchronous step has happened.

#include "core/localization/localization.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <functional>

namespace corvane::test {

// Shows the English texts while alive; Russian again afterwards.
struct EnglishTexts {
    EnglishTexts() { AppLanguage::setProcessFlags(true, false); }
    ~EnglishTexts() { AppLanguage::setProcessFlags(false, false); }
};

// Processes events until `done` holds; git children and timers wake the loop.
inline void spinUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace corvane::test
