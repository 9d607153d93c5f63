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
// without a modal loop. While a box runs, the windows it belongs to refuse to
// close (a screen reader or a timer can still reach their buttons); they close
// as asked once it is answered.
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

    // Whether a modal window of `window`'s own (a question, a dialog, or one
    // of theirs) is open: its loop runs inside one of `window`'s handlers, so
    // `window` must not close and free it meanwhile.
    static bool hasOpenModal(const QWidget *window);

    using Answerer = std::function<QMessageBox::StandardButton(const MessageRequest &)>;
    // Replaces the real boxes (tests); an empty answerer restores them. Returns
    // the answerer it replaces, so a test helper can put it back.
    static Answerer setAnswerer(Answerer answerer);
};

}  // namespace platform
