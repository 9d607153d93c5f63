#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The receipt printer's engine: the settings kept in pnt.ini (port, line
// layout, command strings), the command language of comma-separated decimal
// bytes, GBK text with the Chinese-mode switches, and the port writes. The
// sale screen and the checkout print through it; Tpnt is its settings window.
class ReceiptPrinter
{
public:
    enum Command { CSH, SYHZ, QXHZ, BKBG, KQX, QZ, DY, ZZ, YS, CommandCount };

    struct Settings
    {
        int port = 0;  // index into the port names
        bool doubleTitle = true;
        int rowLength = 40;
        int codeLength = 16;
        int priceLength = 20;
        int quantityLength = 10;
        int amountLength = 10;
        QString header;
        QStringList commands;  // CommandCount strings, in Command order
    };

    // Reads pnt.ini from `folder` (defaults for missing or unreadable keys).
    explicit ReceiptPrinter(const QString &folder);

    // Parent of the error boxes.
    void setMessageParent(QWidget *parent) { m_messageParent = parent; }
    QWidget *messageParent() const { return m_messageParent; }
    const Settings &settings() const { return m_settings; }
    void setSettings(const Settings &settings) { m_settings = settings; }
    QString command(Command index) const { return m_settings.commands.value(index); }
    QString portName() const;
    QString iniPath() const { return m_iniPath; }

    // The bytes of a command string; the item TEXT stands for `text` in GBK.
    // False, after the message, on a malformed item.
    bool setprint(const QString &command, const QString &text, QByteArray *bytes);
    // The text in GBK with the Chinese-mode switches around it.
    QByteArray gettext(const QString &text);
    // Opens the chosen port, writes, closes; false after the error box.
    bool Writecommdata(const QByteArray &bytes);

    // Operations; each is checked whole before its first byte goes out and
    // returns false when it was cut short (a bad command item or a port that
    // failed), after the message.
    bool initialise() { return sendCommand(command(CSH)); }
    bool sendCommand(const QString &command, const QString &text = {});
    bool printLineEnd();                  // the print command and its pause
    bool printText(const QString &text);  // text, then end of line
    bool printTitle(const QString &title);
    bool printRule();
    bool printColumnHeader();
    bool printGoodsLine(const QString &code, const QString &name, const QString &price, const QString &quantity,
                        const QString &amount);
    bool feed();
    bool openDrawer() { return sendCommand(command(KQX)); }
    // Title, header, rule, a goods line, rule and feed in one operation.
    bool testPrint(const QString &title, const QString &code, const QString &name, const QString &price,
                   const QString &quantity, const QString &amount);

    // Writes the settings back to pnt.ini; false after the error box.
    bool saveLayout();
    bool saveCommands();
    bool savePort();

private:
    // One send of an operation and the pause after it.
    struct Send
    {
        QByteArray bytes;
        int delayMs = 0;
    };
    using Sends = QList<Send>;
    bool addCommand(Sends &sends, const QString &command, const QString &text = {});
    bool addPrint(Sends &sends);
    bool addTextLine(Sends &sends, const QString &text);
    bool addTitle(Sends &sends, const QString &title);
    bool addRule(Sends &sends);
    bool addGoodsLine(Sends &sends, const QString &code, const QString &name, const QString &price,
                      const QString &quantity, const QString &amount);
    bool addFeed(Sends &sends);
    bool run(const Sends &sends);
    bool convertText(const QString &text, QByteArray *bytes);
    bool runOperation(const std::function<bool(Sends &)> &build);
    bool reportIniError(bool ok, const QString &error);

    QString m_iniPath;
    Settings m_settings;
    QWidget *m_messageParent = nullptr;
    bool m_convertingText = false;  // the mode commands around a text cannot hold the text itself
};
