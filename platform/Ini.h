#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// An INI file with the semantics of the Windows profile functions: sections and
// keys are found without regard to case, keys may hold blanks, a value is the
// whole rest of its line (commas included, surrounding blanks trimmed), and a
// write keeps every other line, comment and the order of sections and keys.
// Each write goes to disk at once, as WritePrivateProfileString does.
class IniFile
{
public:
    explicit IniFile(QString path);

    QString path() const { return m_path; }
    bool exists() const;
    // Re-reads the file (a missing file reads as empty).
    void reload();

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool valueExists(const QString &section, const QString &key) const;
    bool sectionExists(const QString &section) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Sets the value (adding the section and key when missing) and saves the
    // file; false with errorString() when it cannot be written.
    bool writeString(const QString &section, const QString &key, const QString &value);
    QString errorString() const { return m_error; }

    // Files holding a password are written readable by their owner only.
    void setOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }

private:
    struct Line
    {
        QString text;     // the line as read (kept for comments and blank lines)
        QString section;  // for a section line: its name
        QString key;      // for a key line: its key
        QString value;
        enum Kind { Other, Section, Key } kind = Other;
    };
    int findKey(const QString &section, const QString &key) const;
    bool save();

    QString m_path;
    QList<Line> m_lines;
    QString m_error;
    bool m_ownerOnly = false;
};

// One persisted value, declared once with its section, key and default.
struct IniKey
{
    const char *section;
    const char *key;
    const char *defaultValue;

    QString read(const IniFile &ini) const
    {
        return ini.readString(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(defaultValue));
    }
    bool write(IniFile &ini, const QString &value) const
    {
        return ini.writeString(QString::fromUtf8(section), QString::fromUtf8(key), value);
    }
};

}  // namespace platform
