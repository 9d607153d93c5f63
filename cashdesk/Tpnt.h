#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

#include "ReceiptPrinter.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The receipt printer's settings window: port, line layout and command
// strings of the ReceiptPrinter it edits, its test buttons and its saving to
// pnt.ini. Every edit goes to the printer at once.
class Tpnt : public QDialog
{
    Q_OBJECT
public:
    // A window over the printer the program prints with.
    explicit Tpnt(ReceiptPrinter *printer, QWidget *parent = nullptr);
    // A window with a printer of its own read from pnt.ini in `folder`;
    // creating it sends the printer initialisation.
    explicit Tpnt(const QString &folder, QWidget *parent = nullptr);
    ~Tpnt() override;

    ReceiptPrinter *printer() const { return m_printer; }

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
    // Shows the printer's settings and sends its initialisation.
    void FormCreate();

private:
    void build();
    void showSettings();
    void pushSettings();

    std::unique_ptr<ReceiptPrinter> m_own;
    ReceiptPrinter *m_printer = nullptr;
    QWidget *m_previousMessageParent = nullptr;
    bool m_showing = false;
    QSpinBox *m_rowLength = nullptr;
    QSpinBox *m_codeLength = nullptr;
    QSpinBox *m_priceLength = nullptr;
    QSpinBox *m_quantityLength = nullptr;
    QSpinBox *m_amountLength = nullptr;
    QList<QLineEdit *> m_commands;  // CSH, SYHZ, QXHZ, BKBG, KQX, QZ, DY, ZZ, YS
};
