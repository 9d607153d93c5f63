#include <QPushButton>
#include <QtTest>

#include "MasterFixture.h"
#include "platform/Sql.h"
#include "server/common/ParentKeyTreeModel.h"
#include "server/common/SubtreeFilter.h"
#include "server/master/TreeForms.h"

using mastertest::Fixture;

namespace {
void focus(TreeArchiveForm &form, int key)
{
    const QModelIndex i = form.model()->indexOfKey(key);
    QVERIFY(i.isValid());
    form.tree()->setCurrentIndex(i);
}

// Names a new node as the in-place editor would, and lets the tree read itself again.
void name(TreeArchiveForm &form, const QString &text)
{
    QVERIFY(form.tree()->currentIndex().isValid());
    form.model()->setData(form.tree()->currentIndex(), text);
    QCoreApplication::processEvents();
}
}  // namespace

class TstTreeForms : public QObject
{
    Q_OBJECT

private slots:
    // 增加子类 adds under the focused node with the greatest key plus one;
    // 增加同类 on the node's level (under the root for the root); a node left
    // without a name is dropped.
    void add_keysAndParents()
    {
        Fixture f;
        TreeArchiveForm form(QStringLiteral("Tlbda"), f.context());
        form.show();
        QCOMPARE(form.windowTitle(), QString("类别档案维护"));
        focus(form, 0);
        form.findChild<QPushButton *>("BitBtn3")->click();
        QVERIFY(form.tree()->isEditing());
        name(form, "饮料");
        QCOMPARE(f.scalar("SELECT sjlbid FROM lbda WHERE lbid = 1").toInt(), 0);
        focus(form, 1);
        form.findChild<QPushButton *>("BitBtn3")->click();
        name(form, "果汁");
        QCOMPARE(f.scalar("SELECT sjlbid FROM lbda WHERE lbname = '果汁'").toInt(), 1);
        QCOMPARE(f.scalar("SELECT lbid FROM lbda WHERE lbname = '果汁'").toInt(), 2);
        focus(form, 2);
        form.findChild<QPushButton *>("BitBtn1")->click();
        name(form, "茶饮");
        QCOMPARE(f.scalar("SELECT sjlbid FROM lbda WHERE lbname = '茶饮'").toInt(), 1);
        focus(form, 0);
        form.findChild<QPushButton *>("BitBtn1")->click();
        name(form, "食品");
        QCOMPARE(f.scalar("SELECT sjlbid FROM lbda WHERE lbname = '食品'").toInt(), 0);

        // Nameless: nothing stored, the node goes.
        const int count = f.scalar("SELECT count(*) FROM lbda").toInt();
        focus(form, 1);
        form.findChild<QPushButton *>("BitBtn3")->click();
        name(form, "  ");
        form.tree()->commitOpenEditor();
        QTest::qWait(10);
        QCOMPARE(f.scalar("SELECT count(*) FROM lbda").toInt(), count);
        QCOMPARE(form.model()->rowCount(form.model()->indexOfKey(1)), 2);
        QVERIFY(f.messages().messages().isEmpty());
    }

    // A new name reaches the goods and the parties that name the node.
    void rename_carriedIntoReferences()
    {
        Fixture f;
        f.exec("INSERT INTO lbda VALUES (1, '饮料', 0)");
        f.exec("INSERT INTO spda (code, name, lb) VALUES ('100001', '橙汁', '饮料')");
        f.addCustomers(2, "华东");
        f.exec("INSERT INTO ghsda (code, name, dq) VALUES ('10000', '供1', '华东')");
        {
            TreeArchiveForm form(QStringLiteral("Tlbda"), f.context());
            focus(form, 1);
            name(form, "饮品");
            QCOMPARE(f.scalar("SELECT lb FROM spda").toString(), QString("饮品"));
        }
        TreeArchiveForm regions(QStringLiteral("Tdqda"), f.context());
        focus(regions, 1);
        name(regions, "华东区");
        QCOMPARE(f.scalar("SELECT count(*) FROM khda WHERE dq = '华东区'").toInt(), 2);
        QCOMPARE(f.scalar("SELECT dq FROM ghsda").toString(), QString("华东区"));
        // A name another node has: the database refuses, the default error box says why.
        f.exec("INSERT INTO dqda VALUES (2, '华北', 0)");
        regions.reload(2);
        name(regions, "华东区");
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Error);
        QCOMPARE(f.scalar("SELECT dqname FROM dqda WHERE dqid = 2").toString(), QString("华北"));
    }

    // 删除 deletes the focused node alone: protected nodes stay without a
    // word, nodes in use stay with the in-use message, nodes with nodes below
    // them with a message that says so, before any question.
    void remove_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("question");  // empty: not asked
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("category root") << "Tlbda" << 0 << ""
                                       << "" << false;
        QTest::newRow("category 1") << "Tlbda" << 1 << ""
                                    << "" << false;
        QTest::newRow("category with children") << "Tlbda" << 2 << ""
                                                << "此类别下还有子类别,不能删除." << false;
        QTest::newRow("category in use") << "Tlbda" << 3 << "是否要删除类别：果汁 ?"
                                         << "某些档案正在使用中,不能删除." << false;
        QTest::newRow("category free") << "Tlbda" << 4 << "是否要删除类别：茶 ?"
                                       << "" << true;
        QTest::newRow("region root") << "Tdqda" << 0 << ""
                                     << "" << false;
        QTest::newRow("region in use") << "Tdqda" << 1 << "是否要删除地区：华东 ?"
                                       << "某些档案正在使用中,不能删除." << false;
        QTest::newRow("region with children") << "Tdqda" << 2 << ""
                                              << "此地区下还有下级地区,不能删除." << false;
        QTest::newRow("region free") << "Tdqda" << 3 << "是否要删除地区：华中 ?"
                                     << "" << true;
    }
    void remove()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(QString, question);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        Fixture f;
        f.exec("INSERT INTO lbda VALUES (1, '一般', 0), (2, '饮料', 0), (3, '果汁', 2), (4, '茶', 2)");
        f.exec("INSERT INTO spda (code, name, lb) VALUES ('100001', '橙汁', '果汁')");
        f.addCustomers(1, "华东");
        f.exec("INSERT INTO dqda VALUES (2, '华北', 0), (3, '华中', 0), (4, '河北', 2)");
        TreeArchiveForm form(window, f.context());
        focus(form, key);
        form.findChild<QPushButton *>(form.kind().remove)->click();
        QStringList expected;
        if (!question.isEmpty())
            expected << question;
        if (!message.isEmpty())
            expected << message;
        QCOMPARE(f.messages().texts(), expected);
        const QString table = form.kind().table.table;
        const QString keyField = form.kind().table.keyField;
        QCOMPARE(f.scalar(QString("SELECT count(*) FROM %1 WHERE %2 = :k").arg(table, keyField), {{"k", key}}).toInt(),
                 deleted ? 0 : 1);
    }

    // Names under one parent come in the grids' order, the database's collation
    // (pinyin), in the tree window and in its picker alike.
    void names_sortedAsTheGrids()
    {
        Fixture f;
        f.exec(
            "INSERT INTO lbda VALUES (1, '中药', 0), (2, '北货', 0), (3, '安神', 0), (4, '茶叶', 3), (5, '白茶', 3)");
        auto names = [](const QAbstractItemModel *model, const QModelIndex &parent) {
            QStringList out;
            for (int r = 0; r < model->rowCount(parent); ++r)
                out << model->index(r, 0, parent).data().toString();
            return out;
        };
        TreeArchiveForm form(QStringLiteral("Tlbda"), f.context());
        const QModelIndex root = form.model()->indexOfKey(0);
        QCOMPARE(names(form.tree()->model(), root), QStringList({"安神", "北货", "中药"}));
        QCOMPARE(names(form.tree()->model(), form.model()->indexOfKey(3)), QStringList({"白茶", "茶叶"}));
        TreePicker picker("Txzlb", f.context().db());
        QCOMPARE(names(picker.tree()->model(), picker.model()->indexOfKey(0)), QStringList({"安神", "北货", "中药"}));
    }

    // A drop makes the target the node's parent; onto itself or below it is refused.
    void drop_loopRefused()
    {
        Fixture f;
        f.exec("INSERT INTO lbda VALUES (1, 'A', 0), (2, 'B', 1), (3, 'C', 2), (4, 'D', 0)");
        TreeArchiveForm form(QStringLiteral("Tlbda"), f.context());
        auto at = [&](int k) { return QModelIndex(form.model()->indexOfKey(k)); };
        QVERIFY(!form.moveNode(at(1), at(3)));
        QVERIFY(!form.moveNode(at(1), at(1)));
        QCOMPARE(f.scalar("SELECT sjlbid FROM lbda WHERE lbid = 1").toInt(), 0);
        QVERIFY(form.moveNode(at(2), at(4)));
        QCoreApplication::processEvents();
        QCOMPARE(f.scalar("SELECT sjlbid FROM lbda WHERE lbid = 2").toInt(), 4);
        QCOMPARE(ParentKeyTreeModel::keyOf(form.model()->indexOfKey(3).parent()), 2);
        QCOMPARE(ParentKeyTreeModel::keyOf(form.model()->indexOfKey(2).parent()), 4);
    }

    // The subtree filter takes a node and every level below it, names with
    // quotes and commas included, and ends on loops in the data.
    void subtree_threeLevels()
    {
        Fixture f;
        f.exec(
            "INSERT INTO lbda VALUES (1, 'A', 0), (2, 'O''Neil, 果汁', 1), (3, '鲜榨', 2), (4, '茶', 1), "
            "(5, 'B', 0), (6, '环1', 7), (7, '环2', 6)");
        f.exec(
            "INSERT INTO spda (code, name, lb) VALUES ('1', 'g1', 'A'), ('2', 'g2', 'O''Neil, 果汁'), "
            "('3', 'g3', '鲜榨'), ('4', 'g4', 'B'), ('5', 'g5', '茶')");
        SubtreeFilter filter(SubtreeFilter::Tree::Category);
        // Level by level: the children (in the database's order), then the grandchild.
        QStringList below = filter.descendants(f.context().db(), 1);
        QCOMPARE(below.size(), 3);
        QCOMPARE(below.takeLast(), QString("鲜榨"));
        below.sort();
        QCOMPARE(below, QStringList({"O'Neil, 果汁", "茶"}));
        QCOMPARE(filter.descendants(f.context().db(), 3), QStringList());
        QCOMPARE(filter.descendants(f.context().db(), 6), QStringList{"环2"});

        auto goods = [&](int key) {
            platform::sql::Query q(f.context().db(),
                                   "SELECT code FROM spda WHERE " + filter.condition("lb") + " ORDER BY code");
            const QVariantMap values = filter.values(key);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                q.bind(it.key(), it.value());
            QStringList codes;
            if (q.exec())
                while (q.next())
                    codes << q.value(0).toString();
            return codes;
        };
        QCOMPARE(goods(1), QStringList({"1", "2", "3", "5"}));
        QCOMPARE(goods(2), QStringList({"2", "3"}));
        QCOMPARE(goods(3), QStringList{"3"});

        // The tree shows every row once, the loop's nodes at the top.
        ParentKeyTreeModel model({"lbda", "lbid", "lbname", "sjlbid", "类别名称"});
        QVERIFY(model.load(f.context().db()));
        QVERIFY(model.indexOfKey(6).isValid());
        QVERIFY(!model.indexOfKey(6).parent().isValid());
        QCOMPARE(model.indexOfKey(3).parent().parent(), model.indexOfKey(1));
        QCOMPARE(ParentKeyTreeModel::nameOf(model.locate("o'n")), QString("O'Neil, 果汁"));
    }
};

QTEST_MAIN(TstTreeForms)
#include "tst_treeforms.moc"
