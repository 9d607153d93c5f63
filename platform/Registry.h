#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace platform {

// Settings with registry semantics: keys by path ("\Software\server"), values by
// name, a key opened without creating it fails when missing. Two roots, each a
// file in the settings folder ($SHOPSYS_SETTINGS_DIR, else ~/.config/shopsys):
// machine.json (shared by the programs of this computer) and user.json (the
// user's own, such as grid layouts). Files are readable by their owner only.
// Every write goes to disk at once, merged with what other programs wrote.
class Registry
{
public:
    enum class Root { LocalMachine, CurrentUser };

    explicit Registry(Root root);

    static QString settingsFolder();
    QString fileName() const;

    bool keyExists(const QString &path) const;
    // Opens a key; with `create` a missing key is made. False when it is missing.
    bool openKey(const QString &path, bool create);
    QString currentPath() const { return m_path; }

    bool valueExists(const QString &name) const;
    QString readString(const QString &name) const;
    bool writeString(const QString &name, const QString &value);
    QByteArray readBinary(const QString &name) const;
    bool writeBinary(const QString &name, const QByteArray &value);
    bool deleteValue(const QString &name);
    QStringList valueNames() const;

private:
    QJsonObject load() const;
    bool store(const QJsonObject &all) const;
    static QString normalise(const QString &path);

    Root m_root;
    QString m_path;
};

}  // namespace platform
