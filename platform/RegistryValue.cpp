/*
 * Each call opens its key on a fresh Registry.
 */
#include "RegistryValue.h"

namespace platform {

QString RegistryValue::read() const
{
    Registry reg(root);
    // A stored empty string counts as present and is returned, not the default.
    if (!reg.openKey(keyPath(), false) || !reg.valueExists(valueName()))
        return fallback();
    return reg.readString(valueName());
}

bool RegistryValue::write(const QString &value) const
{
    Registry reg(root);
    return reg.openKey(keyPath(), true) && reg.writeString(valueName(), value);
}

}  // namespace platform
