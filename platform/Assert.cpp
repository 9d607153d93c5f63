/*
 * Logs a failed check first and only then decides whether to abort, so the message is written in
 * both cases.
 */
#include "Assert.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>

namespace platform {

bool fatalAsserts()
{
    static const bool fatal = [] {
        const QByteArray value = qgetenv("SHOPSYS_FATAL_ASSERTS").trimmed();
        // " 0 " is trimmed and counts as off, while "false" counts as on.
        return !value.isEmpty() && value != "0";
    }();
    return fatal;
}

void assertFailed(const char *condition, const char *message, const char *file, int line)
{
    if (message)
        qCritical("check failed: %s (%s) at %s:%d", message, condition, file, line);
    else
        qCritical("check failed: %s at %s:%d", condition, file, line);
    if (fatalAsserts())
        std::abort();
}

}  // namespace platform
