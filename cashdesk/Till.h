#pragma once

#include <QString>

// Texts shown in more than one place.
namespace TillText {
inline const QString kErrorCaption = QStringLiteral("错误");
inline const QString kConnectionFailed = QStringLiteral(
    "连接数据库失败,请检查数据库是否启动\n或配置文件Link.ini是否正确.");
inline const QString kTitle = QStringLiteral("VarnelPOS收银管理系统  ");
}  // namespace TillText
