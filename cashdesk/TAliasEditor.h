#pragma once

#include <QString>
#include <QStringList>

// The connection aliases of the till ("pos", "posserver"), kept in aliases.ini
// beside the program. Every connection builds its parameters from Link.ini, so
// the values stored here are never relied on; the file records which
// connections the till has set up.
class TAliasEditor
{
public:
    explicit TAliasEditor(const QString &folder);

    bool AliasExists(const QString &name) const;
    // Adds the alias with its driver and "KEY=VALUE" parameter lines and saves the file.
    bool CreateAlias(const QString &name, const QString &driver, const QStringList &parameters);

private:
    QString m_path;
};
