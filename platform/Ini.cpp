/*
 * Holds an INI file as a list of lines, each keeping its original text beside the section, key and
 * value parsed from it. Reads search that list in memory, so they show the file as it was at the
 * last reload. A write first loads the file again, changes or inserts one line, then writes the
 * whole list back. Lines the parser does not recognise stay in the list as plain text, which is
 * how comments and blank lines survive a write.
 */
#include "Ini.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

IniFile::IniFile(QString path) : m_path(std::move(path)) { reload(); }

bool IniFile::exists() const { return QFileInfo::exists(m_path); }

void IniFile::reload()
{
    m_lines.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray data = file.readAll();
    // The mark is dropped here and save() does not put it back.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QString current;
    const QStringList texts = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (int i = 0; i < texts.size(); ++i) {
        QString text = texts.at(i);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        // Without this, "a=1\r\n" would load as two lines and each save would add a blank one.
        if (i == texts.size() - 1 && text.isEmpty())
            break;  // the newline ending the last line
        Line line;
        line.text = text;
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            line.kind = Line::Section;
            // Text after the bracket is ignored: "[ Main ] x" gives the section "Main".
            current = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
            line.section = current;
        } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))) {
            // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
            const int eq = text.indexOf(QLatin1Char('='));
            line.kind = Line::Key;
            // Keys above the first section header get an empty section name.
            line.section = current;
            line.key = text.left(eq).trimmed();
            line.value = text.mid(eq + 1).trimmed();
        }
        m_lines.append(line);
    }
}

// Returns the first match, or -1. Every key line carries its own section name, so keys under a
// repeated header are found too.
int IniFile::findKey(const QString &section, const QString &key) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines.at(i);
        if (l.kind == Line::Key && l.section.compare(section, Qt::CaseInsensitive) == 0
            && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = findKey(section, key);
    // A key present with nothing after "=" returns an empty string, not the default.
    return i < 0 ? defaultValue : m_lines.at(i).value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails to convert just as "12abc" does, so both
    // give the default.
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::valueExists(const QString &section, const QString &key) const { return findKey(section, key) >= 0; }

bool IniFile::sectionExists(const QString &section) const
{
    for (const Line &l : m_lines)
        if (l.kind == Line::Section && l.section.compare(section, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A header that occurs twice in the file is listed twice.
QStringList IniFile::sections() const
{
    QStringList result;
    for (const Line &l : m_lines)
        if (l.kind == Line::Section)
            result.append(l.section);
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    for (const Line &l : m_lines)
        if (l.kind == Line::Key && l.section.compare(section, Qt::CaseInsensitive) == 0)
            result.append(l.key);
    return result;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    reload();  // another writer may have changed the file meanwhile
    Line line;
    line.kind = Line::Key;
    line.key = key;
    line.value = value.trimmed();
    line.text = key + QLatin1Char('=') + line.value;
    const int found = findKey(section, key);
    if (found >= 0) {
        // The file's own spelling of section and key is kept, but blanks around "=" go: "Key = 1"
        // becomes "Key=2".
        line.section = m_lines.at(found).section;
        line.key = m_lines.at(found).key;
        line.text = line.key + QLatin1Char('=') + line.value;
        m_lines[found] = line;
        return save();
    }
    // After the last key of the section, or a new section at the end.
    int sectionLine = -1;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).kind == Line::Section && m_lines.at(i).section.compare(section, Qt::CaseInsensitive) == 0) {
            sectionLine = i;
            break;
        }
    if (sectionLine < 0) {
        Line header;
        header.kind = Line::Section;
        header.section = section;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        m_lines.append(header);
        line.section = section;
        m_lines.append(line);
        return save();
    }
    line.section = m_lines.at(sectionLine).section;
    // With the header at 4, keys at 5 and 6 and a blank line at 7, the new key goes in at 7, ahead
    // of the blank line. A section without keys gets it right under its header.
    int insertAt = sectionLine + 1;
    for (int i = sectionLine + 1; i < m_lines.size() && m_lines.at(i).kind != Line::Section; ++i)
        if (m_lines.at(i).kind == Line::Key)
            insertAt = i + 1;
    m_lines.insert(insertAt, line);
    return save();
}

bool IniFile::save()
{
    QByteArray data;
    for (const Line &l : m_lines) {
        data += l.text.toUtf8();
        // Every line ends in CRLF after a save, even if the file was read with bare LF.
        data += "\r\n";
    }
    // QSaveFile writes to a temporary file, and the old contents stay in place until commit()
    // succeeds.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    // Before anything is written: the file never exists readable by others,
    // whatever the umask.
    if (m_ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_error = file.errorString();
        return false;
    }
    file.write(data);
    // A failed write above also makes commit() return false, so this one check covers both.
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

}  // namespace platform
