#pragma once

// Sets or removes environment variables for one test and puts the previous
// values back afterwards, so folder tests cannot leak into each other.

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

namespace corvane::test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;
    ~ScopedEnv()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }

    // nullopt removes the variable.
    ScopedEnv &set(const char *name, const std::optional<QByteArray> &value)
    {
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
        return *this;
    }

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace corvane::test
