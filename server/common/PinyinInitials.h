#pragma once

#include <QString>

// The pinyin initials of a goods name, as kept in SPDA.pybm for look-ups by
// initials: ASCII characters are copied as they are; a character with a
// two-byte GBK code gets the capital letter of the level-1 GB2312 pinyin range
// that holds its code, or a blank when no range holds it; any other character
// (outside GBK, or a one-byte GBK sign) gives a blank. One result character per
// character of the name.
QString PinyinInitials(const QString &name);
