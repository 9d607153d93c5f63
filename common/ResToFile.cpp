#include "ResToFile.h"

#include <QFile>
#include <QSaveFile>

bool ResToFile(const QString &resName, const QString &resType, const QString &fileName)
{
    QFile resource(QStringLiteral(":/%1/%2").arg(resType, resName));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    // What the programs carry may hold secrets (password hashes, the template
    // pass code): the file is its owner's alone, whatever the umask.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    char buffer[1 << 16];
    qint64 n;
    while ((n = resource.read(buffer, sizeof buffer)) > 0) {
        if (out.write(buffer, n) != n)
            return false;
    }
    return n == 0 && out.commit();
}
