/*
 * Makes and checks bcrypt hashes through libcrypt. make() returns salt, cost and hash in one
 * string, and check() hands that string back to crypt_r() as the setting, so equal passwords give
 * equal text.
 */
#include "PasswordHash.h"

#include <crypt.h>

#include <QByteArray>
#include <cstring>

namespace PasswordHash {

namespace {
// An exponent: 10 means 2^10 = 1024 rounds. Stored hashes carry their own cost, so they still
// match if this changes.
constexpr unsigned long kCost = 10;

bool equalConstantTime(const char *a, const char *b)
{
    const size_t la = std::strlen(a);
    const size_t lb = std::strlen(b);
    unsigned char diff = la == lb ? 0 : 1;
    const size_t n = la < lb ? la : lb;
    for (size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

QString make(const QString &password)
{
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$2a$", kCost, nullptr, 0, salt, sizeof salt))
        return {};
    crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char *hash = crypt_r(password.toUtf8().constData(), salt, &data);
    // libcrypt reports failure by null or by a text starting with '*'.
    if (!hash || hash[0] == '*')
        return {};
    return QString::fromLatin1(hash);
}

bool check(const QString &password, const QString &hash)
{
    if (!hash.startsWith(u"$2"))
        return false;
    const QByteArray setting = hash.toLatin1();
    crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char *computed = crypt_r(password.toUtf8().constData(), setting.constData(), &data);
    if (!computed || computed[0] == '*')
        return false;
    return equalConstantTime(computed, setting.constData());
}

}  // namespace PasswordHash
