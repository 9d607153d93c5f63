#include "MessageBox.h"

#include <QApplication>
#include <QSqlError>
#include <utility>

#include "Sql.h"

namespace platform {

namespace {
MessageBox::Answerer &answerer()
{
    static MessageBox::Answerer instance;
    return instance;
}

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

QMessageBox::StandardButton MessageBox::show(QWidget *parent, const MessageRequest &request)
{
    if (answerer())
        return answerer()(request);
    QMessageBox box(qtIcon(request.icon), request.caption, request.text, request.buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    return QMessageBox::StandardButton(box.exec());
}

void MessageBox::information(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {text, caption, MsgIcon::Information, QMessageBox::Ok});
}

void MessageBox::warning(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {text, caption, MsgIcon::Warning, QMessageBox::Ok});
}

void MessageBox::error(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {text, caption, MsgIcon::Error, QMessageBox::Ok});
}

bool MessageBox::question(QWidget *parent, const QString &text, const QString &caption)
{
    return show(parent, {text, caption, MsgIcon::Question, QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
}

void MessageBox::databaseError(QWidget *parent, const QSqlError &error) { defaultError(parent, sql::firstLine(error)); }

void MessageBox::defaultError(QWidget *parent, const QString &text)
{
    show(parent, {text, QApplication::applicationDisplayName(), MsgIcon::Error, QMessageBox::Ok});
}

MessageBox::Answerer MessageBox::setAnswerer(Answerer a) { return std::exchange(answerer(), std::move(a)); }

}  // namespace platform
