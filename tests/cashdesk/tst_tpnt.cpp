#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "Tpnt.h"
#include "platform/Ini.h"
#include "platform/PortDevice.h"

namespace {
const QByteArray S("\x1c\x26");  // Chinese mode on (SYHZ default)
const QByteArray Q("\x1c\x2e");  // Chinese mode off (QXHZ default)
const QByteArray DY("\n");
const QByteArray CUT("\x1b\x69\x00", 3);
const QByteArray CHAOSHI("\xb3\xac\xca\xd0");  // 超市 in GBK

// A printed line of plain ASCII text.
QByteArray asciiLine(const QByteArray &text) { return S + (text.isEmpty() ? QByteArray() : Q + text) + DY; }
}  // namespace

class TestTpnt : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    testsupport::MessageRecorder *m_messages = nullptr;

    QString capturePath() const { return m_dir->filePath("com1.out"); }
    QByteArray takeCapture()
    {
        QFile f(capturePath());
        QByteArray data;
        if (f.open(QIODevice::ReadOnly))
            data = f.readAll();
        QFile::remove(capturePath());
        return data;
    }
    void writeIni(const char *section, const char *key, const QString &value)
    {
        platform::IniFile ini(m_dir->filePath("pnt.ini"));
        QVERIFY(ini.writeString(section, key, value));
    }
    // A printer window as at start, its initialisation bytes taken.
    std::unique_ptr<Tpnt> printer()
    {
        auto p = std::make_unique<Tpnt>(m_dir->path());
        takeCapture();
        return p;
    }
    static void click(Tpnt *p, const char *button) { p->findChild<QPushButton *>(button)->click(); }
    static void setText(Tpnt *p, const char *edit, const QString &text)
    {
        p->findChild<QLineEdit *>(edit)->setText(text);
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        m_messages = new testsupport::MessageRecorder;
        platform::PortDevice::setOverride("COM1", capturePath());
        platform::PortDevice::setOverride("COM2", m_dir->filePath("com2.out"));
    }
    void cleanup()
    {
        delete m_messages;
        delete m_dir;
        platform::PortDevice::clearOverrides();
    }

    // Creation reads pnt.ini (defaults when missing) and sends the initialisation at once.
    void create_defaultsAndInitialisation()
    {
        Tpnt p(m_dir->path());
        QCOMPARE(takeCapture(), QByteArray("\x1b\x40"));
        QCOMPARE(p.windowTitle(), QStringLiteral("超市Dorvik设置"));
        QCOMPARE(p.ComboBox1->currentText(), QStringLiteral("COM1"));
        QVERIFY(p.CheckBox1->isChecked());
        QCOMPARE(p.findChild<QSpinBox *>("SpinEdit1")->value(), 40);
        QCOMPARE(p.findChild<QSpinBox *>("SpinEdit2")->value(), 16);
        QCOMPARE(p.findChild<QSpinBox *>("SpinEdit3")->value(), 20);
        QCOMPARE(p.Edit9->text(), QStringLiteral("编码      单价    数量    金额"));
        QCOMPARE(p.findChild<QLineEdit *>("Edit13")->text(), QStringLiteral("28,33,00001100"));
        QCOMPARE(p.findChild<QLineEdit *>("Edit14")->text(), QStringLiteral("27,112,0,100,150"));
        QVERIFY(m_messages->messages().isEmpty());

        // The sample goods line shows whole in its fields.
        p.show();
        for (QLineEdit *e : {p.Edit3, p.Edit4, p.Edit5, p.Edit6, p.Edit7})
            QVERIFY2(e->fontMetrics().horizontalAdvance(e->text()) < e->contentsRect().width() - 8,
                     qPrintable(e->objectName()));
    }

    // The command field sent as typed.
    void send_commandLanguage_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty item skipped") << "27,,64"
                                            << "" << QByteArray("\x1b\x40");
        QTest::newRow("low eight bits") << "00001100,256,-1"
                                        << "" << QByteArray("\x4c\x00\xff", 3);
        QTest::newRow("blanks around items") << " 27 , 112 ,"
                                             << "" << QByteArray("\x1b\x70");
        QTest::newRow("TEXT letters and Chinese") << "TEXT"
                                                  << "ab中" << S + Q + "ab" + S + "\xd6\xd0";
        QTest::newRow("TEXT Chinese first") << "TEXT"
                                            << "中a" << S + "\xd6\xd0" + Q + "a";
        QTest::newRow("TEXT empty") << "TEXT"
                                    << "" << S;
        // The second byte of 丂 (0x81 0x40) is below 0x80: the character stays whole.
        QTest::newRow("TEXT low second byte") << "TEXT"
                                              << "丂a" << S + "\x81\x40" + Q + "a";
        QTest::newRow("TEXT outside GBK") << "TEXT"
                                          << "中😀" << S + "\xd6\xd0" + Q + "?";
        QTest::newRow("TEXT among bytes") << "27,TEXT,10"
                                          << "x" << QByteArray("\x1b") + S + Q + "x\n";
    }
    void send_commandLanguage()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        auto p = printer();
        setText(p.get(), "Edit2", command);
        setText(p.get(), "Edit1", text);
        click(p.get(), "Button1");
        QCOMPARE(takeCapture(), bytes);
        QVERIFY(m_messages->messages().isEmpty());
    }

    // A malformed item: its message, and nothing of the operation goes out.
    void send_malformedItem()
    {
        auto p = printer();
        setText(p.get(), "Edit2", "27,x");
        click(p.get(), "Button1");
        QCOMPARE(m_messages->texts(), QStringList{"输入命令格式错误：x"});
        QCOMPARE(m_messages->last().caption, QStringLiteral("错误"));
        QCOMPARE(m_messages->last().icon, platform::MsgIcon::Error);
        QCOMPARE(takeCapture(), QByteArray());

        // Inside a longer operation: the goods line checks its end-of-line command first.
        m_messages->clear();
        setText(p.get(), "Edit16", "10,y");
        click(p.get(), "Button14");
        QCOMPARE(m_messages->texts(), QStringList{"输入命令格式错误：y"});
        QCOMPARE(takeCapture(), QByteArray());

        // A Chinese-mode command cannot contain the text it switches for.
        m_messages->clear();
        setText(p.get(), "Edit16", "10");
        setText(p.get(), "Edit11", "28,TEXT");
        click(p.get(), "Button17");
        QCOMPARE(m_messages->texts(), QStringList{"输入命令格式错误：TEXT"});
        QCOMPARE(takeCapture(), QByteArray());
    }

    // The operations of the window, with the default layout (40 characters a row).
    void operations_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("doubleSize");
        QTest::addColumn<QByteArray>("bytes");
        // (40 - 2 * 7) div 4 = 6 blanks; the double size switched off after the line.
        QTest::newRow("title double") << "Button12" << true
                                      << QByteArray("\x1c\x21\x4c") + S + Q + "      XXX" + S + CHAOSHI + DY
                                             + QByteArray("\x1c\x21\x00", 3);
        // (40 - 7) div 2 = 16 blanks.
        QTest::newRow("title single") << "Button12" << false << S + Q + QByteArray(16, ' ') + "XXX" + S + CHAOSHI + DY;
        QTest::newRow("rule") << "Button13" << true << asciiLine(QByteArray(40, '='));
        QTest::newRow("column header") << "Button15" << true
                                       << S + "\xb1\xe0\xc2\xeb" + Q + "      " + S + "\xb5\xa5\xbc\xdb" + Q + "    "
                                              + S + "\xca\xfd\xc1\xbf" + Q + "    " + S + "\xbd\xf0\xb6\xee" + DY;
        QTest::newRow("text line") << "Button17" << true << asciiLine("hello");
        QTest::newRow("print") << "Button7" << true << DY;
        // ZZ 4: five ends of line, then the cut.
        QTest::newRow("feed") << "Button18" << true << DY + DY + DY + DY + DY + CUT;
        QTest::newRow("drawer") << "Button6" << true << QByteArray("\x1b\x70\x00\x64\x96", 5);
        QTest::newRow("initialise") << "Button2" << true << QByteArray("\x1b\x40");
        QTest::newRow("Chinese on") << "Button3" << true << S;
        QTest::newRow("Chinese off") << "Button4" << true << Q;
        QTest::newRow("double size") << "Button8" << true << QByteArray("\x1c\x21\x4c");
    }
    void operations()
    {
        QFETCH(QString, button);
        QFETCH(bool, doubleSize);
        QFETCH(QByteArray, bytes);
        auto p = printer();
        p->CheckBox1->setChecked(doubleSize);
        setText(p.get(), "Edit8", "XXX超市");
        setText(p.get(), "Edit1", "hello");
        click(p.get(), qPrintable(button));
        QCOMPARE(takeCapture(), bytes);
        QVERIFY(m_messages->messages().isEmpty());
    }

    // The goods line: name, then code, price and quantity padded to their widths and the amount.
    void goodsLine_columns_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("short code") << "100001" << QByteArray("100001") + QByteArray(10, ' ');
        // A code longer than its column is followed directly by the price.
        QTest::newRow("long code") << "12345678901234567" << QByteArray("12345678901234567");
    }
    void goodsLine_columns()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, line);
        auto p = printer();
        QVERIFY(p->printer()->printGoodsLine(code, "Cola(促销)", "2.50", "3", "7.50"));
        const QByteArray name = S + Q + "Cola(" + S + "\xb4\xd9\xcf\xfa" + Q + ")" + DY;
        const QByteArray values = line + "2.50" + QByteArray(16, ' ') + "3" + QByteArray(9, ' ') + "7.50";
        QCOMPARE(takeCapture(), name + S + Q + values + DY);
    }

    // Feed counts: a number that is not one counts as 1, a negative one feeds nothing; no cut when QZ is empty.
    void feed_counts_data()
    {
        QTest::addColumn<QString>("zz");
        QTest::addColumn<QString>("qz");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a number") << "x"
                                      << "27,105,0" << DY + DY + CUT;
        QTest::newRow("negative") << "-1"
                                  << "27,105,0" << CUT;
        QTest::newRow("zero, no cut") << "0"
                                      << "" << DY;
    }
    void feed_counts()
    {
        QFETCH(QString, zz);
        QFETCH(QString, qz);
        QFETCH(QByteArray, bytes);
        auto p = printer();
        setText(p.get(), "Edit17", zz);
        setText(p.get(), "Edit15", qz);
        click(p.get(), "Button18");
        QCOMPARE(takeCapture(), bytes);
    }

    // A whole receipt as the sale screen and the checkout print it, and the test print.
    void receipt_wholeStream()
    {
        auto p = printer();
        QVERIFY(p->printer()->printTitle("XXX超市"));
        QVERIFY(p->printer()->printText("终端:001  单号:80011000000"));
        QVERIFY(p->printer()->printColumnHeader());
        QVERIFY(p->printer()->printRule());
        QVERIFY(p->printer()->printGoodsLine("100001", "Water", "1.50", "2", "3.0"));
        QVERIFY(p->printer()->printRule());
        QVERIFY(p->printer()->printText("Total: 3.0"));
        QVERIFY(p->printer()->feed());
        const QByteArray rule = asciiLine(QByteArray(40, '='));
        const QByteArray title = QByteArray("\x1c\x21\x4c") + S + Q + "      XXX" + S + CHAOSHI + DY
                                 + QByteArray("\x1c\x21\x00", 3);
        const QByteArray terminal = S + "\xd6\xd5\xb6\xcb" + Q + ":001  " + S + "\xb5\xa5\xba\xc5" + Q + ":80011000000"
                                    + DY;
        const QByteArray header = S + "\xb1\xe0\xc2\xeb" + Q + "      " + S + "\xb5\xa5\xbc\xdb" + Q + "    " + S
                                  + "\xca\xfd\xc1\xbf" + Q + "    " + S + "\xbd\xf0\xb6\xee" + DY;
        const QByteArray goods = asciiLine("Water")
                                 + asciiLine("100001" + QByteArray(10, ' ') + "1.50" + QByteArray(16, ' ') + "2"
                                             + QByteArray(9, ' ') + "3.0");
        const QByteArray receipt = title + terminal + header + rule + goods + rule + asciiLine("Total: 3.0") + DY + DY
                                   + DY + DY + DY + CUT;
        QCOMPARE(takeCapture(), receipt);

        // The test print: title, header, rule, the goods fields, rule, feed.
        setText(p.get(), "Edit8", "XXX超市");
        setText(p.get(), "Edit3", "100001");
        setText(p.get(), "Edit4", "Water");
        setText(p.get(), "Edit5", "1.50");
        setText(p.get(), "Edit6", "2");
        setText(p.get(), "Edit7", "3.0");
        click(p.get(), "Button9");
        QCOMPARE(takeCapture(), title + header + rule + goods + rule + DY + DY + DY + DY + DY + CUT);
    }

    // The window answered by keys alone: Enter on a focused button presses it,
    // Tab through the port list changes nothing, Escape closes and saves
    // nothing to pnt.ini.
    void keys_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("open");
        QTest::newRow("开钱箱 by Enter") << "Button6"
                                         << "Return" << QByteArray("\x1b\x70\x00\x64\x96", 5) << true;
        QTest::newRow("Tab through the port list") << "ComboBox1"
                                                   << "Tab Shift+Tab Tab" << QByteArray() << true;
        QTest::newRow("Escape") << "SpinEdit1"
                                << "Ctrl+A '32' Esc" << QByteArray() << false;
    }
    void keys()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QByteArray, sent);
        QFETCH(bool, open);
        auto p = printer();
        p->show();
        QWidget *field = p->findChild<QWidget *>(start);
        QVERIFY(field);
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        testsupport::keysAtFocus(keys);
        QCOMPARE(takeCapture(), sent);
        QCOMPARE(p->isVisible(), open);
        QCOMPARE(p->ComboBox1->currentText(), QStringLiteral("COM1"));
        QVERIFY(!QFile::exists(m_dir->filePath("pnt.ini")));
        QVERIFY(m_messages->messages().isEmpty());
    }

    // Layout, commands and port are saved to pnt.ini and read back by the next start.
    void pntIni_roundTrip()
    {
        {
            auto p = printer();
            p->findChild<QSpinBox *>("SpinEdit1")->setValue(32);
            p->findChild<QSpinBox *>("SpinEdit2")->setValue(12);
            p->findChild<QSpinBox *>("SpinEdit5")->setValue(8);
            p->CheckBox1->setChecked(false);
            setText(p.get(), "Edit9", "编码  单价,数量");
            click(p.get(), "Button10");
            setText(p.get(), "Edit10", "27,64,10");
            setText(p.get(), "Edit18", "0");
            click(p.get(), "Button11");
            p->ComboBox1->setCurrentIndex(1);  // written at once
        }
        const platform::IniFile ini(m_dir->filePath("pnt.ini"));
        QCOMPARE(ini.readString("TEXT", "ROWLENGTH"), QStringLiteral("32"));
        QCOMPARE(ini.readString("TEXT", "BT"), QStringLiteral("1"));
        QCOMPARE(ini.readString("TEXT", "HTS"), QStringLiteral("编码  单价,数量"));
        QCOMPARE(ini.readString("COMMAND", "KQX"), QStringLiteral("27,112,0,100,150"));
        QCOMPARE(ini.readString("COM", "NAME"), QStringLiteral("1"));
        QCOMPARE(ini.keys("COMMAND"), QStringList({"CSH", "SYHZ", "QXHZ", "BKBG", "KQX", "QZ", "DY", "ZZ", "YS"}));

        Tpnt again(m_dir->path());
        QCOMPARE(again.ComboBox1->currentText(), QStringLiteral("COM2"));
        QFile com2(m_dir->filePath("com2.out"));
        QVERIFY(com2.open(QIODevice::ReadOnly));
        QCOMPARE(com2.readAll(), QByteArray("\x1b\x40\n"));  // the saved initialisation, on the saved port
        QVERIFY(!again.CheckBox1->isChecked());
        QCOMPARE(again.findChild<QSpinBox *>("SpinEdit1")->value(), 32);
        QCOMPARE(again.findChild<QSpinBox *>("SpinEdit2")->value(), 12);
        QCOMPARE(again.findChild<QSpinBox *>("SpinEdit5")->value(), 8);
        QCOMPARE(again.Edit9->text(), QStringLiteral("编码  单价,数量"));
    }

    // BT other than "1" or "2" leaves double size set.
    void pntIni_unknownDoubleSize()
    {
        writeIni("TEXT", "BT", "3");
        Tpnt p(m_dir->path());
        QVERIFY(p.CheckBox1->isChecked());
    }

    // A port that cannot be opened: the error names it, the operation stops, the start goes on.
    void port_failure()
    {
        platform::PortDevice::setOverride("COM1", "/dev/shopsys-no-such-port");
        Tpnt p(m_dir->path());
        QCOMPARE(m_messages->messages().size(), 1);
        QVERIFY(m_messages->last().text.contains("COM1"));
        QCOMPARE(m_messages->last().icon, platform::MsgIcon::Error);
        m_messages->clear();
        QVERIFY(!p.printer()->feed());
        QCOMPARE(m_messages->messages().size(), 1);  // the first send failed, the rest were not tried
    }

    // The window over the printer the till prints with: it sends no second
    // initialisation, and what is changed in it is what the next receipt uses.
    void window_editsSharedPrinter()
    {
        ReceiptPrinter engine(m_dir->path());
        QVERIFY(engine.initialise());
        takeCapture();
        {
            Tpnt window(&engine);
            QCOMPARE(takeCapture(), QByteArray());
            window.findChild<QSpinBox *>("SpinEdit1")->setValue(6);
            setText(&window, "Edit16", "13");
        }
        QVERIFY(engine.printRule());
        QCOMPARE(takeCapture(), QByteArray("\x1c\x26\x1c\x2e======\x0d"));
        QVERIFY(!QFile::exists(m_dir->filePath("pnt.ini")));  // nothing saved unasked
    }

    // The delay after a printed line: YS milliseconds, 100 when YS is not a number.
    void print_delay()
    {
        auto p = printer();
        setText(p.get(), "Edit18", "x");
        QElapsedTimer timer;
        timer.start();
        click(p.get(), "Button7");
        QVERIFY(timer.elapsed() >= 95);
    }
};

QTEST_MAIN(TestTpnt)
#include "tst_tpnt.moc"
