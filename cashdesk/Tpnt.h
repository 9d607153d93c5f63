#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The receipt printer: its settings window (port, line layout, command strings
// kept in pnt.ini) and the print engine the sale screen and the checkout drive
// by setting its fields and running its operations. Every byte sequence is
// written in a command language of comma-separated decimal bytes.
class Tpnt : public QDialog
{
    Q_OBJECT
public:
    // Reads pnt.ini from `folder` and sends the printer initialisation.
    explicit Tpnt(const QString &folder, QWidget *parent = nullptr);

    // Fields the callers set before running an operation.
    QLineEdit *Edit1 = nullptr;  // text line
    QLineEdit *Edit2 = nullptr;  // command string
    QLineEdit *Edit3 = nullptr;  // goods code
    QLineEdit *Edit4 = nullptr;  // goods name
    QLineEdit *Edit5 = nullptr;  // price
    QLineEdit *Edit6 = nullptr;  // quantity
    QLineEdit *Edit7 = nullptr;  // amount
    QLineEdit *Edit8 = nullptr;  // title
    QLineEdit *Edit9 = nullptr;  // column header
    QCheckBox *CheckBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr;

    // The command language: the bytes of a command string; false (after the
    // message) on a malformed item.
    bool setprint(const QString &command, QByteArray *bytes);
    // The text in GBK with the Chinese-mode switches around it.
    QByteArray gettext(const QString &text);
    // Opens the chosen port, writes, closes; false after the error box.
    bool Writecommdata(const QByteArray &bytes);

    // Operations; each returns false when it was cut short (a bad command item
    // or a port that failed), after the message.
    bool sendCommand(const QString &command);
    bool printText(const QString &text);  // text, then end of line
    bool printTitle(const QString &title);
    bool printRule();
    bool printColumnHeader();
    bool printGoodsLine(const QString &code, const QString &name, const QString &price, const QString &quantity,
                        const QString &amount);
    bool feed();
    bool openDrawer();
    bool testPrint();
    bool saveLayout();
    bool saveCommands();

    QString portName() const;
    int rowLength() const;

    // Handlers of the window's buttons.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    void Button14Click();
    void Button15Click();
    void Button17Click();
    void Button18Click();
    void ComboBox1Change(int index);
    void FormCreate();

private:
    // One send of an operation and the pause after it.
    struct Send
    {
        QByteArray bytes;
        int delayMs = 0;
    };
    using Sends = QList<Send>;
    // Builders add the sends of an operation; false on a malformed command item.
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
    QString command(int index) const;
    void readSettings();

    QString m_iniPath;
    bool m_convertingText = false;  // the mode commands around a text cannot hold the text itself
    QSpinBox *m_rowLength = nullptr;
    QSpinBox *m_codeLength = nullptr;
    QSpinBox *m_priceLength = nullptr;
    QSpinBox *m_quantityLength = nullptr;
    QSpinBox *m_amountLength = nullptr;
    QList<QLineEdit *> m_commands;  // CSH, SYHZ, QXHZ, BKBG, KQX, QZ, DY, ZZ, YS
};
