#pragma once

#include <QString>

#include "Registry.h"

namespace platform {

// One persisted string value, declared once with its root, key, name and default,
// and used through this declaration everywhere.
struct RegistryValue
{
    Registry::Root root;
    const char16_t *key;
    const char16_t *name;
    const char16_t *defaultValue;

    QString keyPath() const { return QString::fromUtf16(key); }
    QString valueName() const { return QString::fromUtf16(name); }
    QString fallback() const { return QString::fromUtf16(defaultValue); }

    // The stored value, or the default when the key or the value is missing.
    QString read() const;
    // Writes the value, creating the key when it is missing.
    bool write(const QString &value) const;
};

}  // namespace platform
