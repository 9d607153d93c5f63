#pragma once

#include <QString>

// Password hashes as the databases store them: bcrypt in its "$2a$" form, the one
// that pgcrypto's crypt() makes and checks, so back office, till and server agree.
namespace PasswordHash {

// A new hash of `password` with a fresh salt.
QString make(const QString &password);
// True when `password` matches `hash`; an empty or malformed hash matches nothing.
bool check(const QString &password, const QString &hash);

}  // namespace PasswordHash
