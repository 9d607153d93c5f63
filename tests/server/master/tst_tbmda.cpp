#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "MasterFixture.h"
#include "platform/NavigatorBar.h"
#include "server/master/Tbmda.h"

using mastertest::Fixture;

namespace {
// Answers the department name dialog with `text` and OK (or 取消).
void answerName(Fixture &f, const QString &text, bool ok = true)
{
    f.onModal("editbm", [text, ok](QDialog &d) {
        d.findChild<QLineEdit *>("dxEdit1")->setText(text);
        return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
}
}  // namespace

class TstTbmda : public QObject
{
    Q_OBJECT

private slots:
    // An empty list: 修改 and 删除 wait for the first department; blank names,
    // 取消 and names that exist add nothing.
    void add()
    {
        Fixture f;
        Tbmda form(f.context());
        auto *change = form.findChild<QPushButton *>("BitBtn1");
        auto *remove = form.findChild<QPushButton *>("BitBtn3");
        QVERIFY(!change->isEnabled() && !remove->isEnabled());
        answerName(f, "  销售部 ");
        form.findChild<QPushButton *>("BitBtn4")->click();
        QCOMPARE(f.scalar("SELECT string_agg(bmname, ',') FROM bmda").toString(), QString("销售部"));
        QVERIFY(change->isEnabled() && remove->isEnabled());

        answerName(f, "   ");
        form.BitBtn4Click();
        answerName(f, "采购部", false);
        form.BitBtn4Click();
        QVERIFY(f.messages().messages().isEmpty());
        answerName(f, "销售部");
        form.BitBtn4Click();
        QCOMPARE(f.messages().texts(), QStringList{"部门名称有重复,不能保存."});
        QCOMPARE(f.scalar("SELECT count(*) FROM bmda").toInt(), 1);
        QCOMPARE(form.table()->state(), platform::Dataset::State::Browse);
        QCOMPARE(form.table()->rowCount(), 1);
    }

    // A new name reaches the staff who named the old one; a department in use
    // is not deleted (the archives' in-use message).
    void renameAndDelete()
    {
        Fixture f;
        f.exec("INSERT INTO bmda VALUES ('销售部'), ('后勤')");
        f.exec(
            "INSERT INTO ryda (code, name, bm) VALUES ('1', 'a', '销售部'), ('2', 'b', '销售部'), ('3', 'c', "
            "'销售部')");
        Tbmda form(f.context());
        QCOMPARE(form.table()->text("bmname"), QString("后勤"));
        form.table()->next();
        answerName(f, "营销部");
        form.BitBtn1Click();
        QCOMPARE(f.scalar("SELECT count(*) FROM ryda WHERE bm = '营销部'").toInt(), 3);

        form.table()->moveTo(form.table()->rowCount() - 1);
        QCOMPARE(form.table()->text("bmname"), QString("营销部"));
        form.BitBtn3Click();
        QCOMPARE(f.messages().texts().first(), QString("真的要删除部门档案吗?  名称:营销部"));
        QCOMPARE(f.messages().texts().last(), QString("某些档案正在使用中,不能删除."));
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Warning);
        QCOMPARE(f.scalar("SELECT count(*) FROM bmda").toInt(), 2);

        form.table()->first();
        form.BitBtn3Click();
        QCOMPARE(f.scalar("SELECT string_agg(bmname, ',') FROM bmda").toString(), QString("营销部"));
    }

    // The staff editor's department picker starts on the current name.
    void picker_locates()
    {
        Fixture f;
        f.exec("INSERT INTO bmda VALUES ('财务部'), ('销售部'), ('后勤')");
        f.onModal("xzbm", [](QDialog &d) {
            auto &picker = static_cast<Txzbm &>(d);
            return picker.table()->text("bmname") == "销售部" ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        QCOMPARE(Txzbm::choose(f.context().db(), "销", nullptr).value_or(QString()), QString("销售部"));
    }

    // The company of an empty account set: typing starts the row, 保存
    // creates it; a refused save keeps the row for correction.
    void company_firstSave()
    {
        Fixture f;
        Tqyda form(f.context());
        QCOMPARE(form.windowTitle(), QString("企业档案"));
        QVERIFY(form.table()->isEmpty());
        auto *post = form.navigator()->button(platform::NavigatorBar::Post);
        QVERIFY(!post->isEnabled());
        mastertest::typeText(form.findChild<QLineEdit *>("dxDBEdit2"), "星光超市");
        QCOMPARE(form.table()->state(), platform::Dataset::State::Insert);
        QVERIFY(post->isEnabled());
        QCOMPARE(form.findChild<QLineEdit *>("dxDBEdit2")->text(), QString("星光超市"));
        // No code, or a code typed and rubbed out: refused with a word, the row stays.
        post->click();
        QCOMPARE(f.messages().texts().last(), QString("请输入企业代号."));
        QCOMPARE(form.table()->state(), platform::Dataset::State::Insert);
        auto *code = form.findChild<QLineEdit *>("dxDBEdit1");
        mastertest::typeText(code, "Q");
        QTest::keyClick(code, Qt::Key_Backspace);
        post->click();
        QCOMPARE(f.messages().texts().size(), 2);
        QCOMPARE(f.messages().texts().last(), QString("请输入企业代号."));
        QCOMPARE(form.table()->state(), platform::Dataset::State::Insert);
        QCOMPARE(f.scalar("SELECT count(*) FROM qyda").toInt(), 0);
        mastertest::typeText(code, "Q01");
        post->click();
        QCOMPARE(f.scalar("SELECT code || '|' || name FROM qyda").toString(), QString("Q01|星光超市"));
        QCOMPARE(form.table()->state(), platform::Dataset::State::Browse);

        mastertest::typeText(form.findChild<QLineEdit *>("dxDBEdit3"), "中山路1号");
        QCOMPARE(form.table()->state(), platform::Dataset::State::Edit);
        post->click();
        QCOMPARE(f.scalar("SELECT dz FROM qyda").toString(), QString("中山路1号"));
        QCOMPARE(f.scalar("SELECT count(*) FROM qyda").toInt(), 1);
    }
};

QTEST_MAIN(TstTbmda)
#include "tst_tbmda.moc"
