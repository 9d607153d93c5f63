/*
 * Keeps one section per alias in aliases.ini; an alias exists when its section does.
 */
#include "TAliasEditor.h"

#include <QDir>

#include "platform/Ini.h"

TAliasEditor::TAliasEditor(const QString &folder) : m_path(QDir(folder).filePath(QStringLiteral("aliases.ini"))) {}

bool TAliasEditor::AliasExists(const QString &name) const { return platform::IniFile(m_path).sectionExists(name); }

bool TAliasEditor::CreateAlias(const QString &name, const QString &driver, const QStringList &parameters)
{
    platform::IniFile ini(m_path);
    if (!ini.writeString(name, QStringLiteral("DRIVER"), driver))
        return false;
    for (const QString &line : parameters) {
        // Split at the first '=', so "A=B=C" stores B=C under A; lines with no '=' or no key are
        // skipped.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !ini.writeString(name, line.left(eq), line.mid(eq + 1)))
            return false;
    }
    return true;
}
