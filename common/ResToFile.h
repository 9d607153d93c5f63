#pragma once

#include <QString>

// Writes a program resource, named by resource name and type, to a file.
// Resources live in the Qt resource system as ":/<type>/<name>". Returns false
// when the resource is missing or the file cannot be written; a partly written
// file never remains.
bool ResToFile(const QString &resName, const QString &resType, const QString &fileName);
