/*
 * Applies a style sheet file, read as UTF-8, to the whole application; an unreadable file changes
 * nothing.
 */
#include "Skin.h"

#include <QApplication>
#include <QFile>

namespace platform {

bool loadSkin(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

}  // namespace platform
