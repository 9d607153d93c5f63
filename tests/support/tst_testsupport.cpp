// The test support itself, where a fault would make window tests hang or pass
// wrongly: the dialog driver on nested dialogs and real message boxes, typing
// Chinese text, and the strict message recorder.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>

#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "platform/MessageBox.h"

using testsupport::DialogDriver;
using testsupport::MessageRecorder;
using testsupport::ModalWindow;

namespace {
// A dialog titled `title` with a line edit "Edit1", a button "Next" that runs
// `next` and an OK button "BitBtn1".
std::unique_ptr<QDialog> makeDialog(const QString &title, std::function<void()> next = {})
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog.get());
    auto *edit = new QLineEdit(dialog.get());
    edit->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(edit);
    auto *nextButton = new QPushButton(QStringLiteral("下一步(&N)"), dialog.get());
    layout->addWidget(nextButton);
    if (next)
        QObject::connect(nextButton, &QPushButton::clicked, dialog.get(), next);
    auto *ok = new QPushButton(QStringLiteral("确定"), dialog.get());
    ok->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    return dialog;
}
}  // namespace

class TestSupport : public QObject
{
    Q_OBJECT

private slots:
    // A step that opens a second modal dialog waits while the next step acts on
    // that one, then goes on with the first. Chinese text arrives as typed.
    void driver_nestedDialogs()
    {
        QString typedInner;
        int innerResult = -1;
        const auto outer = makeDialog(QStringLiteral("外层"), [&] {
            const auto inner = makeDialog(QStringLiteral("内层"));
            innerResult = inner->exec();
            typedInner = inner->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
        });
        DialogDriver driver;
        driver
            .then([](ModalWindow &window) {
                QVERIFY(window.click(QStringLiteral("下一步")));
                window.type(QStringLiteral("Edit1"), QStringLiteral("外"));
                QVERIFY(window.click(QStringLiteral("BitBtn1")));
            })
            .then([](ModalWindow &window) {
                window.type(QStringLiteral("Edit1"), QStringLiteral("可口可乐 𠀀 Cola-1"));
                window.accept();
            });
        QCOMPARE(outer->exec(), int(QDialog::Accepted));
        QVERIFY(driver.finished());
        QCOMPARE(driver.seen(), (QStringList{QStringLiteral("外层"), QStringLiteral("内层")}));
        QCOMPARE(innerResult, int(QDialog::Accepted));
        QCOMPARE(typedInner, QStringLiteral("可口可乐 𠀀 Cola-1"));
    }

    // Without a recorder a message box is a real modal window: a step clicks its
    // button by the text it shows.
    void driver_realMessageBox()
    {
        DialogDriver driver;
        driver.thenClick(QStringLiteral("No"));
        QVERIFY(!platform::MessageBox::question(nullptr, QStringLiteral("是否要退出程序？")));
        QVERIFY(driver.finished());
    }

    // A modal window nobody expected fails the test and is closed instead of hanging it.
    void driver_unexpectedDialogFails()
    {
        const auto dialog = makeDialog(QStringLiteral("意外"));
        DialogDriver driver;
        QEXPECT_FAIL("", "the dialog was not announced", Continue);
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    }

    // Strict: messages must come as announced, in order, with the answers given;
    // one that was not announced fails the test.
    void recorder_strict()
    {
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        messages.expect(QStringLiteral("是否删除？"), QMessageBox::No).expect(QStringLiteral("已删除."));
        QVERIFY(!platform::MessageBox::question(nullptr, QStringLiteral("是否删除？")));
        QVERIFY(!messages.allShown());
        platform::MessageBox::information(nullptr, QStringLiteral("已删除."));
        QVERIFY(messages.allShown());
        QEXPECT_FAIL("", "the message was not announced", Continue);
        platform::MessageBox::warning(nullptr, QStringLiteral("未预料"));
        QCOMPARE(messages.texts().size(), 3);
    }

    // A recorder inside another hands the boxes back to the outer one when it goes.
    void recorder_nested()
    {
        MessageRecorder outer;
        {
            MessageRecorder inner;
            platform::MessageBox::information(nullptr, QStringLiteral("里"));
            QCOMPARE(inner.texts(), QStringList{QStringLiteral("里")});
        }
        platform::MessageBox::information(nullptr, QStringLiteral("外"));
        QCOMPARE(outer.texts(), QStringList{QStringLiteral("外")});
    }
};

QTEST_MAIN(TestSupport)
#include "tst_testsupport.moc"
