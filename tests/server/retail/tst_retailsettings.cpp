// Cashiers, payment methods and the till settings: rows stored through the
// table panel, a payment method in use refused with its message, the switch
// and the pass code saved apart, the one-row tables of a new set, and equal
// receipt footer lines told apart.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "DialogDriver.h"
#include "WindowFixture.h"
#include "common/PasswordHash.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "server/retail/ListWindows.h"
#include "server/retail/RetailWindows.h"
#include "server/retail/Tpossz.h"

using namespace Qt::Literals::StringLiterals;
using platform::Dataset;
using platform::NavigatorBar;
using testsupport::WindowFixture;

namespace {
const QString InUse = QStringLiteral("某些档案正在使用中,不能删除.");

// Types into a cell of the panel's current row as a user would, then leaves the cell.
void typeCell(retail::ListPanel *panel, const QString &field, const QString &text)
{
    platform::DataGrid *grid = panel->grid();
    const QModelIndex index = grid->model()->index(panel->table()->currentRow(), grid->columnOf(field));
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(text);
    QVERIFY(grid->commitEditor());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void click(retail::ListPanel *panel, NavigatorBar::Button button)
{
    QToolButton *b = panel->navigator()->button(button);
    QVERIFY(b->isVisible() && b->isEnabled());
    b->click();
}

QToolButton *tool(QWidget *w, const char *bar, const char *name)
{
    return w->findChild<QWidget *>(QString::fromLatin1(bar))->findChild<QToolButton *>(QString::fromLatin1(name));
}
}  // namespace

class TestRetailSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerRetailWindows(); }
    void cleanup() { WindowFixture::closeAll(); }

    // Protects: a new cashier is stored with the column's empty password, and
    // the window offers no delete.
    void cashier_addedWithEmptyPassword()
    {
        WindowFixture f;
        auto *w = f.open<Tsyyda>(QStringLiteral("N90"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("收银员档案"));
        retail::ListPanel *panel = w->panel();
        QVERIFY(!panel->navigator()->button(NavigatorBar::Delete)->isVisible());
        QCOMPARE(panel->navigator()->button(NavigatorBar::Insert)->text(), QStringLiteral("增加&A"));
        click(panel, NavigatorBar::Insert);
        typeCell(panel, QStringLiteral("skyid"), QStringLiteral("007"));
        typeCell(panel, QStringLiteral("skyname"), QStringLiteral("王五"));
        click(panel, NavigatorBar::Post);
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT skyname || '|' || skypass FROM skyda WHERE skyid = '007'")),
                 QVariant(QStringLiteral("王五|")));
        w->findChild<QToolButton *>(QStringLiteral("Exit"))->click();
        QTRY_VERIFY(!w->isVisible());
    }

    // Protects: a method the till payments use is refused with the window's
    // message and kept; an unused one goes.
    void paymentMethod_deleteInUse()
    {
        WindowFixture f;
        f.set().exec(QStringLiteral("INSERT INTO syfkfs (code, name) VALUES ('X1', '用过'), ('X2', '没用')"));
        f.set().exec(QStringLiteral("INSERT INTO syfk (xsid, fkfsid, fkje) VALUES ('S1', 'X1', 5)"));
        auto *w = f.open<Tsyfkfsda>(QStringLiteral("N92"));
        QVERIFY(w);
        Dataset *table = w->panel()->table();
        auto goTo = [&](const QString &code) {
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->moveTo(row), table->text(QStringLiteral("code")) == code)
                    return;
        };
        goTo(QStringLiteral("X1"));
        f.messages().expect(InUse);
        click(w->panel(), NavigatorBar::Delete);
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Warning);
        QCOMPARE(f.messages().last().caption, QStringLiteral("提示"));
        goTo(QStringLiteral("X2"));
        click(w->panel(), NavigatorBar::Delete);
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT string_agg(code::text, ',' ORDER BY code) FROM syfkfs "
                                               "WHERE code IN ('X1', 'X2')")),
                 QVariant(QStringLiteral("X1")));
    }

    // Protects: a duplicate code reaches the default error box, writes nothing
    // and leaves the row in edit; the pick list stores its text.
    void paymentMethod_duplicateKeptInEdit()
    {
        WindowFixture f;
        f.set().exec(QStringLiteral("INSERT INTO syfkfs (code, name) VALUES ('X1', '现有')"));
        auto *w = f.open<Tsyfkfsda>(QStringLiteral("N92"));
        QVERIFY(w);
        retail::ListPanel *panel = w->panel();
        const int before = f.set().scalar(QStringLiteral("SELECT count(*) FROM syfkfs")).toInt();
        click(panel, NavigatorBar::Insert);
        typeCell(panel, QStringLiteral("code"), QStringLiteral("x1"));
        typeCell(panel, QStringLiteral("name"), QStringLiteral("重复"));
        f.messages().setMode(testsupport::MessageRecorder::Mode::Lenient);
        click(panel, NavigatorBar::Post);
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Error);
        QVERIFY(panel->table()->isEditing());
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM syfkfs")).toInt(), before);

        typeCell(panel, QStringLiteral("code"), QStringLiteral("X9"));
        platform::DataGrid *grid = panel->grid();
        const QModelIndex index = grid->model()->index(panel->table()->currentRow(),
                                                       grid->columnOf(QStringLiteral("yn_ce")));
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *combo = grid->viewport()->findChild<QComboBox *>();
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        combo->setCurrentText(QStringLiteral("是"));
        QVERIFY(grid->commitEditor());
        click(panel, NavigatorBar::Post);
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT yn_ce FROM syfkfs WHERE code = 'X9'")),
                 QVariant(QStringLiteral("是")));
    }

    // Protects: keys alone enter a new payment method, and passing through the
    // pick list 是否超额付款 with Tab leaves it as it was: the column's default
    // "否" is stored, not the list's first item.
    void paymentMethod_tabThroughPickList()
    {
        WindowFixture f;
        auto *w = f.open<Tsyfkfsda>(QStringLiteral("N92"));
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        retail::ListPanel *panel = w->panel();
        platform::DataGrid *grid = panel->grid();
        QTest::mouseClick(panel->navigator()->button(NavigatorBar::Insert), Qt::LeftButton);
        QCOMPARE(panel->table()->state(), Dataset::State::Insert);
        const QModelIndex code = grid->model()->index(panel->table()->currentRow(), grid->columnOf(u"code"_s));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(code).center());
        testsupport::typeAtFocus(u"X7"_s);
        testsupport::pressAtFocus(Qt::Key_Tab);
        testsupport::typeAtFocus(u"支票"_s);
        testsupport::pressAtFocus(Qt::Key_Tab);
        QCOMPARE(grid->currentIndex().column(), grid->columnOf(u"yn_ce"_s));
        // Tab on from the last column leaves the row, which stores it.
        testsupport::pressAtFocus(Qt::Key_Tab);
        QVERIFY(!panel->table()->isEditing());
        QCOMPARE(f.set().scalar(u"SELECT name || '|' || yn_ce FROM syfkfs WHERE code = 'X7'"_s),
                 QVariant(u"支票|否"_s));
    }

    // Protects: the switch is stored as "True"/"False" without touching the pass
    // code; a typed code replaces the hash; the code is never shown.
    void possz_switchAndPassCodeSavedApart()
    {
        WindowFixture f;
        const QString before = f.set().scalar(QStringLiteral("SELECT passw FROM qx001")).toString();
        auto *w = f.open<Tpossz>(QStringLiteral("N91"));
        QVERIFY(w);
        auto *pass = w->findChild<QLineEdit *>(QStringLiteral("DBEdit1"));
        auto *gj = w->findChild<QCheckBox *>(QStringLiteral("DBCheckBox1"));
        QVERIFY(pass->text().isEmpty());
        QCOMPARE(pass->echoMode(), QLineEdit::Password);
        QVERIFY(!tool(w, "wwDBNavigator1", "Post")->isEnabled());

        tool(w, "wwDBNavigator1", "Edit")->click();
        gj->setChecked(true);
        tool(w, "wwDBNavigator1", "Post")->click();
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT gj || '|' || passw FROM qx001")),
                 QVariant(QStringLiteral("True|") + before));

        tool(w, "wwDBNavigator1", "Edit")->click();
        gj->setChecked(false);
        pass->setText(QStringLiteral("9876"));
        tool(w, "wwDBNavigator1", "Post")->click();
        QVERIFY(pass->text().isEmpty());
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM qx001")).toInt(), 1);
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT gj FROM qx001")), QVariant(QStringLiteral("False")));
        QVERIFY(PasswordHash::check(QStringLiteral("9876"),
                                    f.set().scalar(QStringLiteral("SELECT passw FROM qx001")).toString()));
    }

    // Protects: a set without its one-row settings gets them inserted once, and
    // a second save updates the same row.
    void possz_newSetInsertsOneRow()
    {
        WindowFixture f;
        f.set().exec(QStringLiteral("DELETE FROM qx001"));
        f.set().exec(QStringLiteral("DELETE FROM posck"));
        f.set().exec(QStringLiteral("INSERT INTO ckda (code, name) VALUES ('W1', '一号库'), ('W2', '二号库')"));
        auto *w = f.open<Tpossz>(QStringLiteral("N91"));
        QVERIFY(w);
        auto *warehouse = w->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox1"));
        QCOMPARE(warehouse->currentIndex(), -1);
        for (const QString &name : {QStringLiteral("二号库"), QStringLiteral("一号库")}) {
            warehouse->setCurrentIndex(warehouse->findText(name));
            tool(w, "wwDBNavigator3", "Post")->click();
        }
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT string_agg(code::text, ',') FROM posck")),
                 QVariant(QStringLiteral("W1")));
        QCOMPARE(warehouse->currentText(), QStringLiteral("一号库"));

        tool(w, "wwDBNavigator1", "Edit")->click();
        w->findChild<QCheckBox *>(QStringLiteral("DBCheckBox1"))->setChecked(true);
        tool(w, "wwDBNavigator1", "Post")->click();
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT string_agg(gj::text, ',') FROM qx001")),
                 QVariant(QStringLiteral("True")));
    }

    // Protects: of two equal footer lines, changing or deleting one touches that one alone.
    void possz_equalFooterLines()
    {
        WindowFixture f;
        f.set().exec(QStringLiteral("INSERT INTO posprntx (text) VALUES ('谢谢惠顾'), ('谢谢惠顾'), ('欢迎再来')"));
        auto *w = f.open<Tpossz>(QStringLiteral("N91"));
        QVERIFY(w);
        retail::ListPanel *panel = w->footerLines();
        QCOMPARE(panel->navigator()->button(NavigatorBar::Post)->text(), QStringLiteral("保存&W"));
        QVERIFY(!panel->grid()->isColumnVisible(QStringLiteral("id")));
        panel->table()->moveTo(1);
        click(panel, NavigatorBar::Edit);
        typeCell(panel, QStringLiteral("text"), QStringLiteral("祝您愉快"));
        click(panel, NavigatorBar::Post);
        const QString lines = QStringLiteral("SELECT string_agg(text::text, ',' ORDER BY id) FROM posprntx");
        QCOMPARE(f.set().scalar(lines), QVariant(QStringLiteral("谢谢惠顾,祝您愉快,欢迎再来")));
        panel->table()->moveTo(0);
        click(panel, NavigatorBar::Delete);
        QCOMPARE(f.set().scalar(lines), QVariant(QStringLiteral("祝您愉快,欢迎再来")));
        click(panel, NavigatorBar::Insert);
        typeCell(panel, QStringLiteral("text"), QStringLiteral("新行"));
        click(panel, NavigatorBar::Post);
        QCOMPARE(f.set().scalar(lines), QVariant(QStringLiteral("祝您愉快,欢迎再来,新行")));
    }
};

QTEST_MAIN(TestRetailSettings)
#include "tst_retailsettings.moc"
