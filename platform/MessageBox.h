#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QSqlError;
class QWidget;

namespace platform {

enum class MsgIcon { None, Information, Warning, Error, Question };

// One message as a window asks for it; what tests see and answer.
struct MessageRequest
{
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Every message box of the programs goes through here, with its fixed text,
// caption and icon. Tests replace the answerer to see and answer messages
// without a modal loop.
class MessageBox
{
public:
    static QMessageBox::StandardButton show(QWidget *parent, const MessageRequest &request);

    static void information(QWidget *parent, const QString &text, const QString &caption = defaultCaption());
    static void warning(QWidget *parent, const QString &text, const QString &caption = defaultCaption());
    static void error(QWidget *parent, const QString &text, const QString &caption = defaultCaption());
    // A Yes/No question; true when the answer is Yes.
    static bool question(QWidget *parent, const QString &text, const QString &caption = defaultCaption());

    // The default error box: the error icon, the program's title as caption and
    // the first line of the server's message.
    static void databaseError(QWidget *parent, const QSqlError &error);
    static void defaultError(QWidget *parent, const QString &text);

    static QString defaultCaption() { return QStringLiteral("提示"); }

    using Answerer = std::function<QMessageBox::StandardButton(const MessageRequest &)>;
    // Replaces the real boxes (tests); an empty answerer restores them. Returns
    // the answerer it replaces, so a test helper can put it back.
    static Answerer setAnswerer(Answerer answerer);
};

}  // namespace platform
