/*
 * Keeps each root as one JSON object in a file: normalised key paths outside, and under each an
 * object of named values. Nothing is cached, so reads parse the file again, and changes load, edit
 * and store the whole object. The value methods work on the path that a successful openKey()
 * remembers, so that call comes first.
 */
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

Registry::Registry(Root root) : m_root(root) {}

QString Registry::settingsFolder()
{
    const QString dir = qEnvironmentVariable("SHOPSYS_SETTINGS_DIR");
    if (!dir.isEmpty())
        return dir;
    return QDir::homePath() + QStringLiteral("/.config/shopsys");
}

QString Registry::fileName() const
{
    return settingsFolder()
           + (m_root == Root::LocalMachine ? QStringLiteral("/machine.json") : QStringLiteral("/user.json"));
}

// Gives the different spellings of a path one form: "Software/Server/" becomes "\software\server",
// and an empty path becomes "\". Value names do not pass through here and keep their case.
QString Registry::normalise(const QString &path)
{
    QString p = path;
    p.replace(u'/', u'\\');
    while (p.endsWith(u'\\'))
        p.chop(1);
    if (!p.startsWith(u'\\'))
        p.prepend(u'\\');
    return p.toLower();
}

QJsonObject Registry::load() const
{
    // A file that is missing or does not parse reads as an object without keys.
    QFile file(fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool Registry::store(const QJsonObject &all) const
{
    QDir().mkpath(settingsFolder());
    // QSaveFile writes to a temporary file that commit() puts in place, so a reader finds the old
    // or the new content, not half of one.
    QSaveFile file(fileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(all).toJson());
    return file.commit();
}

bool Registry::keyExists(const QString &path) const { return load().contains(normalise(path)); }

bool Registry::openKey(const QString &path, bool create)
{
    const QString key = normalise(path);
    QJsonObject all = load();
    if (!all.contains(key)) {
        if (!create)
            return false;
        all.insert(key, QJsonObject());
        if (!store(all))
            return false;
    }
    // Set only on success: after a failed open the previous key stays the current one.
    m_path = key;
    return true;
}

bool Registry::valueExists(const QString &name) const { return load().value(m_path).toObject().contains(name); }

QString Registry::readString(const QString &name) const
{
    return load().value(m_path).toObject().value(name).toString();
}

bool Registry::writeString(const QString &name, const QString &value)
{
    // Empty means no key was opened, since a normalised path has at least its backslash.
    if (m_path.isEmpty())
        return false;
    QJsonObject all = load();
    QJsonObject key = all.value(m_path).toObject();
    key.insert(name, value);
    all.insert(m_path, key);
    return store(all);
}

QByteArray Registry::readBinary(const QString &name) const
{
    return QByteArray::fromBase64(readString(name).toLatin1());
}

bool Registry::writeBinary(const QString &name, const QByteArray &value)
{
    // JSON strings cannot hold arbitrary bytes, so they are stored as Base64 text.
    return writeString(name, QString::fromLatin1(value.toBase64()));
}

bool Registry::deleteValue(const QString &name)
{
    QJsonObject all = load();
    QJsonObject key = all.value(m_path).toObject();
    // A missing value gives false and leaves the file unwritten.
    if (!key.contains(name))
        return false;
    key.remove(name);
    all.insert(m_path, key);
    return store(all);
}

QStringList Registry::valueNames() const { return load().value(m_path).toObject().keys(); }

}  // namespace platform
