#pragma once

#include <QPointer>
#include <QString>

class Tlogin;
class TMain;
class Tpnt;

// The windows that live for the whole run of the till and the program folder
// (where Link.ini, pnt.ini and the till database are). Windows reach each other
// through it.
struct Till
{
    QString folder;
    QPointer<Tlogin> login;
    QPointer<Tpnt> printer;
    QPointer<TMain> main;  // the sale screen, created at the first log-in

    static Till &instance();
};

// Texts shown in more than one place.
namespace TillText {
inline const QString kErrorCaption = QStringLiteral("错误");
inline const QString kConnectionFailed = QStringLiteral(
    "连接数据库失败,请检查数据库是否启动\n或配置文件Link.ini是否正确.");
inline const QString kTitle = QStringLiteral("VarnelPOS收银管理系统  ");
}  // namespace TillText
