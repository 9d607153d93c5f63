/*
 * Drives the editor dialogs of the archive lists against an account set and checks the row being
 * edited, the messages and what is stored. Apart from newCode(), which calls the code generator
 * directly, each test builds a Fixture and a list form and opens the editor through inEditor(),
 * whose handler runs the test's body in place of the modal loop. The body registers handlers for
 * the pickers before the step that opens them. Changes pass from the dialog to the form's table
 * and, on Post, to the database, where scalar() reads them back.
 */
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "DialogDriver.h"
#include "MasterFixture.h"
#include "platform/BoundEditors.h"
#include "platform/Sql.h"
#include "server/master/ArchiveEditDialog.h"
#include "server/master/ArchiveListForm.h"
#include "server/master/TreeForms.h"

using master::ArchiveEditDialog;
using mastertest::Fixture;
using platform::NavigatorBar;

namespace {
// Runs `body` inside the editor of the list `form`, as 编辑 opens it.
void inEditor(Fixture &f, ArchiveListForm &form, const std::function<void(ArchiveEditDialog &)> &body)
{
    // The fixture finds handlers by objectName, here the editor's class name without its first
    // letter and in lower case: Teditkh gives editkh. A QVERIFY that fails in the body leaves the
    // body alone, not the test, so the checks after inEditor() still run. The 0 equals
    // QDialog::Rejected.
    f.onModal(form.kind().editor.mid(1).toLower(), [&](QDialog &d) {
        body(static_cast<ArchiveEditDialog &>(d));
        return 0;
    });
    form.editCurrent();
}

QLineEdit *line(QWidget &w, const char *name) { return w.findChild<QLineEdit *>(name); }

// Answers a picker from the keyboard alone: the keys go to its focus; a picker
// they leave open is closed (and noted) so that the test goes on.
void answerByKeys(QDialog &picker, const QString &keys, bool *stayedOpen)
{
    picker.show();
    QApplication::setActiveWindow(&picker);
    // The keys go to the focus widget, so the picker has to be the active window before they are
    // sent.
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    testsupport::keysAtFocus(keys);
    *stayedOpen = picker.isVisible();
    // Without this a picker that ignored its keys would stay on screen while the test goes on. The
    // flag tells such a forced close from a real Escape, as both end in Rejected.
    if (*stayedOpen)
        picker.reject();
}
}  // namespace

class TstArchiveEditDialog : public QObject
{
    Q_OBJECT

private slots:
    // The first free code at or above count + base, counted afresh each step;
    // a code past the column's width is refused, never cut.
    void newCode_data()
    {
        QTest::addColumn<int>("customers");
        QTest::addColumn<QStringList>("typed");  // codes given to the last customers
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("expected");  // empty: refused
        // 306 + 10000 = 10306, which is free and taken at once. In the next two rows one or two
        // codes from there on are in use, and the search moves up to 10307 and 10308.
        QTest::newRow("306 customers") << 306 << QStringList() << 10000 << "10306";
        QTest::newRow("10306 typed") << 306 << QStringList{"10306"} << 10000 << "10307";
        QTest::newRow("10306, 10307 typed") << 306 << QStringList{"10306", "10307"} << 10000 << "10308";
        // 0 + 99999 still has five digits and is the last code allowed; with one customer the sum
        // is 100000, over the limit of 99999, and is refused.
        QTest::newRow("last code") << 0 << QStringList() << 99999 << "99999";
        QTest::newRow("past 99999") << 1 << QStringList() << 99999 << "";
    }
    void newCode()
    {
        QFETCH(int, customers);
        QFETCH(QStringList, typed);
        QFETCH(int, base);
        QFETCH(QString, expected);
        Fixture f;
        f.addCustomers(customers);
        // Existing customers are recoded so that the count stays at 306: i = 0 changes 00306 and i
        // = 1 changes 00305. Extra rows would shift the starting code as well as block it.
        for (int i = 0; i < typed.size(); ++i)
            f.exec("UPDATE khda SET code = :c WHERE code = :old",
                   {{"c", typed[i]}, {"old", QString("%1").arg(customers - i, 5, 10, QChar('0'))}});
        bool exhausted = false;
        // No code and an empty string look the same after value_or(), so the exhausted flag is
        // compared too: it has to be set exactly when the code is refused.
        const auto code = ArchiveEditDialog::NewCode(f.context().db(), "KHDA", base, 99999, nullptr, &exhausted);
        QCOMPARE(code.value_or(QString()), expected);
        QCOMPARE(exhausted, expected.isEmpty());
    }

    // Saving a customer: an empty code is generated, a typed one kept.
    void save_code_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The 306 customers added below give 306 + 10000 = 10306, as in newCode(), so the editor
        // has to count from the same base.
        QTest::newRow("generated") << ""
                                   << "10306";
        QTest::newRow("typed") << "A7"
                               << "A7";
    }
    void save_code()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Fixture f;
        f.addCustomers(306);
        ArchiveListForm form(QStringLiteral("Tkhdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            d.navigator()->click(NavigatorBar::Insert);
            // The code can be typed while the row is new and is locked once it is saved, as the
            // check after Post shows.
            QVERIFY(!line(d, "dxDBEdit1")->isReadOnly());
            line(d, "dxDBEdit1")->setText(typed);
            line(d, "dxDBEdit2")->setText("新客户");
            // Registered before the click, since the click runs the picker at once; without a
            // handler the fixture would reject it and the region would stay empty.
            f.onModal("xzdq", [](QDialog &picker) {
                static_cast<TreePicker &>(picker).locate("华东");
                return int(QDialog::Accepted);
            });
            d.findChild<QLineEdit *>("dxDBButtonEdit1")->findChild<QToolButton *>()->click();
            QCOMPARE(form.table()->text("dq"), QString("华东"));
            d.navigator()->click(NavigatorBar::Post);
            QCOMPARE(form.table()->state(), platform::Dataset::State::Browse);
            QVERIFY(line(d, "dxDBEdit1")->isReadOnly());
        });
        QCOMPARE(f.scalar("SELECT code FROM khda WHERE name = '新客户'").toString(), expected);
        QVERIFY(f.messages().messages().isEmpty());
    }

    // Required fields in their order, then the keys: each refusal has its
    // message, saves nothing and leaves the row for correction.
    void save_refused_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("side");  // the region or department
        QTest::addColumn<QString>("message");
        // The name is a single blank, so blanks count as no name. The region is missing as well,
        // but the name is asked for first.
        QTest::newRow("customer without name") << "Teditkh"
                                               << ""
                                               << " "
                                               << ""
                                               << "请输入客户名称.";
        QTest::newRow("customer without region") << "Teditkh"
                                                 << ""
                                                 << "甲"
                                                 << ""
                                                 << "请输入客户所属地区.";
        // 客户1 and 00001 come from addCustomers(1) below. Here the code is left to be generated, so
        // the name alone collides; in the next row the name is new and the code collides.
        QTest::newRow("customer name taken") << "Teditkh"
                                             << ""
                                             << "客户1"
                                             << "华东"
                                             << "客户代号和名称不能有重复.";
        QTest::newRow("customer code taken") << "Teditkh"
                                             << "00001"
                                             << "乙"
                                             << "华东"
                                             << "客户代号和名称不能有重复.";
        QTest::newRow("supplier without region") << "Teditghs"
                                                 << ""
                                                 << "甲"
                                                 << ""
                                                 << "请输入供货商所属地区.";
        QTest::newRow("staff without code") << "Teditry"
                                            << ""
                                            << ""
                                            << ""
                                            << "请输入人员代号.";
        QTest::newRow("staff without department") << "Teditry"
                                                  << "01"
                                                  << "张三"
                                                  << ""
                                                  << "请输入人员所属部门.";
        // An empty warehouse code is not filled in by the editor as a customer's is; it is refused
        // with the message for duplicate keys.
        QTest::newRow("warehouse without code") << "Teditck"
                                                << ""
                                                << "总仓"
                                                << ""
                                                << "仓库代号和名称不能有重复.";
        QTest::newRow("member without name") << "Tedithy"
                                             << "8001"
                                             << ""
                                             << ""
                                             << "请输入会员名称.";
    }
    void save_refused()
    {
        QFETCH(QString, editor);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, side);
        QFETCH(QString, message);
        Fixture f;
        f.addCustomers(1);
        f.exec("INSERT INTO bmda VALUES ('销售部')");
        const master::ArchiveEditKind *kind = master::findArchiveEditKind(editor);
        QString list;
        // The rows name the editor, but the form is opened by its list, so the list is found
        // backwards through its editor field.
        for (const master::ArchiveListKind &k : master::archiveListKinds())
            if (k.editor == editor)
                list = k.className;
        ArchiveListForm form(list, f.context());
        const int rows = f.scalar(QString("SELECT count(*) FROM %1").arg(kind->table)).toInt();
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            d.navigator()->click(NavigatorBar::Insert);
            line(d, "dxDBEdit1")->setText(code);
            line(d, "dxDBEdit2")->setText(name);
            if (!side.isEmpty()) {
                // Staff have a department in bm, chosen in xzbm; the others have a region in dq,
                // chosen in xzdq. A picker that is not a TreePicker is accepted as it opened,
                // without a search for the name.
                f.onModal(kind->table == "RYDA" ? "xzbm" : "xzdq", [side](QDialog &picker) {
                    if (auto *tree = qobject_cast<TreePicker *>(&picker))
                        tree->locate(side);
                    return int(QDialog::Accepted);
                });
                d.pick(kind->table == "RYDA" ? "bm" : "dq");
                QCOMPARE(form.table()->text(kind->table == "RYDA" ? "bm" : "dq"), side);
            }
            d.navigator()->click(NavigatorBar::Post);
            // Comparing the whole list also rules out a second message for the next missing field.
            QCOMPARE(f.messages().texts(), QStringList{message});
            QCOMPARE(f.messages().last().icon, platform::MsgIcon::Warning);
            QCOMPARE(form.table()->state(), platform::Dataset::State::Insert);
            // The code stays open for correction while the row is new.
            QVERIFY(!line(d, "dxDBEdit1")->isReadOnly());
            QVERIFY(d.navigator()->button(NavigatorBar::Post)->isEnabled());
            QVERIFY(!d.navigator()->button(NavigatorBar::Insert)->isEnabled());
        });
        // Closing the editor dropped the row.
        QCOMPARE(form.table()->state(), platform::Dataset::State::Browse);
        QCOMPARE(f.scalar(QString("SELECT count(*) FROM %1").arg(kind->table)).toInt(), rows);
    }

    void pickers_byKeys_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("chosen");
        // The tree opens on its root, 地区档案.
        QTest::newRow("region: Down, Enter") << "Tkhdawh"
                                             << "Down Down Return"
                                             << "B区";
        // Down moves the focus before Escape, so an empty field shows that closing does not take
        // over the focused name.
        QTest::newRow("region: Escape") << "Tkhdawh"
                                        << "Down Esc"
                                        << "";
        QTest::newRow("department: Down, Enter") << "Tryda"
                                                 << "Down Return"
                                                 << "销售部";
        QTest::newRow("department: Escape") << "Tryda"
                                            << "Down Esc"
                                            << "";
    }
    // The region and department pickers of a new row answered by keys: Enter
    // takes the focused name (the default button), Escape leaves the field empty.
    void pickers_byKeys()
    {
        QFETCH(QString, list);
        QFETCH(QString, keys);
        QFETCH(QString, chosen);
        Fixture f;
        f.exec("INSERT INTO dqda (dqid, dqname, sjdqid) VALUES (1, 'A区', 0), (2, 'B区', 0)");
        f.exec("INSERT INTO bmda VALUES ('采购部'), ('销售部')");
        ArchiveListForm form(list, f.context());
        const bool staff = form.kind().table == "RYDA";
        const char *field = staff ? "bm" : "dq";
        bool stayedOpen = false;
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            d.navigator()->click(NavigatorBar::Insert);
            f.onModal(staff ? "xzbm" : "xzdq", [&](QDialog &picker) {
                answerByKeys(picker, keys, &stayedOpen);
                return picker.result();
            });
            d.pick(field);
            QCOMPARE(form.table()->text(field), chosen);
        });
        // In the Escape rows a picker that ignored the key would also leave the field empty, after
        // being rejected by answerByKeys(); this flag tells the two apart.
        QVERIFY(!stayedOpen);
        QCOMPARE(f.messages().texts(), QStringList());
    }

    // After 增加 the keys go into the new row's code and Enter leads from field
    // to field (Ctrl+Enter opens the region picker); 保存 stores what was typed.
    void insert_typedByKeys_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("region");
        QTest::newRow("customers") << "Tkhdawh" << true;
        QTest::newRow("suppliers") << "Tghsdawh" << true;
        QTest::newRow("warehouses") << "Tckda" << false;
        QTest::newRow("members") << "Thydawh" << false;
    }
    void insert_typedByKeys()
    {
        QFETCH(QString, list);
        QFETCH(bool, region);
        Fixture f;
        f.addCustomers(1);
        ArchiveListForm form(list, f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            // The fixture's runner calls the handler without showing the dialog, so the body shows
            // and activates it itself; the keyboard focus tested below needs an active window.
            d.show();
            QApplication::setActiveWindow(&d);
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QTest::mouseClick(d.navigator()->button(NavigatorBar::Insert), Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), line(d, "dxDBEdit1"));
            testsupport::typeAtFocus("K7");
            // The first Enter leads from the code to the name and the second on to the region
            // field, where there is one; Ctrl+Enter then opens the picker from there.
            testsupport::pressAtFocus(Qt::Key_Return);
            testsupport::typeAtFocus("新档案");
            testsupport::pressAtFocus(Qt::Key_Return);
            if (region) {
                f.onModal("xzdq", [](QDialog &picker) {
                    static_cast<TreePicker &>(picker).locate("华东");
                    return int(QDialog::Accepted);
                });
                testsupport::pressAtFocus(Qt::Key_Return, Qt::ControlModifier);
            }
            QTest::mouseClick(d.navigator()->button(NavigatorBar::Post), Qt::LeftButton);
        });
        QVERIFY2(f.messages().messages().isEmpty(), qPrintable(f.messages().texts().join(u'|')));
        QCOMPARE(f.scalar(QString("SELECT name FROM %1 WHERE code = 'K7'").arg(form.kind().table)).toString(),
                 QString("新档案"));
    }

    // Every editor drops a pending change when it closes.
    void close_cancelsPending_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("customers") << "Tkhdawh";
        QTest::newRow("members") << "Thydawh";
    }
    void close_cancelsPending()
    {
        QFETCH(QString, list);
        Fixture f;
        f.addCustomers(1);
        // The member gets the customer's name, so one expected value serves both lists. The SELECT
        // at the end has no WHERE and depends on each table holding a single row.
        f.exec("INSERT INTO hyda (code, name) VALUES ('00001', '客户1')");
        ArchiveListForm form(list, f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            d.navigator()->click(NavigatorBar::Edit);
            line(d, "dxDBEdit2")->setText("改名");
            platform::commitEditors(&d);
            // Closed without Post: the row must be back in Browse with 客户1 still in the table.
            d.findChild<QToolButton *>("Button")->click();
        });
        QCOMPARE(form.table()->state(), platform::Dataset::State::Browse);
        QCOMPARE(f.scalar(QString("SELECT name FROM %1").arg(form.kind().table)).toString(), QString("客户1"));
    }

    // The database service restarted while a change was being typed: the change
    // stays in the editor and saving it works on a new connection, with no message.
    void save_afterServiceRestart_editKept()
    {
        Fixture f;
        f.addCustomers(1);
        ArchiveListForm form(QStringLiteral("Tkhdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            d.navigator()->click(NavigatorBar::Edit);
            line(d, "dxDBEdit2")->setFocus();
            // With the old name selected, the first typed character replaces it instead of being
            // added to it.
            line(d, "dxDBEdit2")->selectAll();
            mastertest::typeText(line(d, "dxDBEdit2"), "改名客户");
            // What a stopping service does to the back office's session.
            platform::sql::Query pid(f.context().db(), "SELECT pg_backend_pid()");
            // The process id is read on the context's own connection, so the session that ends is
            // the one the editor saves through; exec() and scalar() must still work afterwards to
            // watch it go.
            QVERIFY(pid.exec() && pid.next());
            const QVariantMap session{{"pid", pid.value(0)}};
            f.exec("SELECT pg_terminate_backend(:pid)", session);
            // pg_terminate_backend() sends a signal and does not wait for the end, so this polls
            // until the session is gone; otherwise Post could still meet the old connection.
            QTRY_COMPARE(f.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = :pid", session).toInt(), 0);
            QCOMPARE(line(d, "dxDBEdit2")->text(), QString("改名客户"));
            d.navigator()->click(NavigatorBar::Post);
            QCOMPARE(form.table()->state(), platform::Dataset::State::Browse);
        });
        QCOMPARE(f.messages().texts(), QStringList());
        QCOMPARE(f.scalar("SELECT name FROM khda").toString(), QString("改名客户"));
    }

    // Staff 复制: a new row with the dates, flags and wage of the current one,
    // code and name left empty; 复制 and 增加 wait until it is saved.
    void staffCopy()
    {
        Fixture f;
        f.exec("INSERT INTO bmda VALUES ('销售部')");
        f.exec(
            "INSERT INTO ryda (code, name, bm, xb, csrq, rzrq, jbgz, ywybz, zzbz, fgzbz, xl, zw) VALUES "
            "('01', '张三', '销售部', '女', '1990-05-06', '2020-01-02', 3500.5, 0, 1, 0, '本科', '主管')");
        ArchiveListForm form(QStringLiteral("Tryda"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            QToolButton *copy = d.findChild<QToolButton *>("Button1");
            QCOMPARE(copy->text(), QString("复制&V"));
            copy->click();
            QCOMPARE(form.table()->state(), platform::Dataset::State::Insert);
            // Copying is barred while the new row is pending, so one unsaved row can't be followed
            // by another.
            QVERIFY(!copy->isEnabled());
            QVERIFY(!d.navigator()->button(NavigatorBar::Insert)->isEnabled());
            QVERIFY(form.table()->value("code").isNull());
            QVERIFY(form.table()->value("name").isNull());
            line(d, "dxDBEdit1")->setText("02");
            line(d, "dxDBEdit2")->setText("李四");
            d.navigator()->click(NavigatorBar::Post);
            QVERIFY(copy->isEnabled());
        });
        // concat_ws() skips NULLs, so a field that was not copied makes the string shorter and the
        // comparison fail. The casts drop the time of day, and 3500.5 comes back as 3500.5000 with
        // the column's four decimals.
        QCOMPARE(f.scalar("SELECT concat_ws('|', bm, xb, csrq::date, rzrq::date, jbgz, ywybz, zzbz, fgzbz, xl, zw) "
                          "FROM ryda WHERE code = '02'")
                     .toString(),
                 QString("销售部|女|1990-05-06|2020-01-02|3500.5000|0|1|0|本科|主管"));
        QVERIFY(f.messages().messages().isEmpty());
    }

    // The region field: Ctrl+Enter and the button open the picker, other Enters
    // only move on; the picked node's name goes into the row.
    void regionPicker_keys_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Ctrl+Enter") << int(Qt::ControlModifier) << true;
        QTest::newRow("Enter") << int(Qt::NoModifier) << false;
        // The modifiers have to match exactly: Shift in addition to Ctrl makes it an ordinary
        // Enter again.
        QTest::newRow("Shift+Ctrl+Enter") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    }
    void regionPicker_keys()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        Fixture f;
        f.addCustomers(1);
        // Id 1 is already used by 华东, which addCustomers() created; this second region is the one
        // to change to.
        f.exec("INSERT INTO dqda VALUES (2, '华北', 0)");
        f.onModal("xzdq", [](QDialog &d) {
            // A picker that did not open on the row's region is rejected, so the field keeps 华东
            // and the comparison with 华北 below fails.
            auto &picker = static_cast<TreePicker &>(d);
            // Positioned on the row's region.
            if (picker.chosenName() != "华东")
                return int(QDialog::Rejected);
            picker.locate("华北");
            return int(QDialog::Accepted);
        });
        ArchiveListForm form(QStringLiteral("Tkhdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            // No Edit click comes first: the picked region has to reach the row straight from
            // browsing.
            QTest::keyClick(d.findChild<QLineEdit *>("dxDBButtonEdit1"), Qt::Key_Return,
                            Qt::KeyboardModifiers(modifiers));
            QCOMPARE(f.modalsRun().contains("xzdq"), opens);
            QCOMPARE(form.table()->text("dq"), QString(opens ? "华北" : "华东"));
            // When the picker stays shut nothing was changed, so there is nothing to post and 华东
            // remains stored.
            if (opens)
                d.navigator()->click(NavigatorBar::Post);
        });
        QCOMPARE(f.scalar("SELECT dq FROM khda").toString(), QString(opens ? "华北" : "华东"));
    }
};

QTEST_MAIN(TstArchiveEditDialog)
#include "tst_archiveeditdialog.moc"
