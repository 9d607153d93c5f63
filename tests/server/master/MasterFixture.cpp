/*
 * Prepares the shared state of the master-data tests, puts its own modal runner in place for the
 * fixture's lifetime and simulates typing key by key.
 */
#include "MasterFixture.h"

#include <QKeyEvent>

#include "server/master/Modal.h"

namespace mastertest {

Fixture::Fixture()
{
    m_set.logIn(m_context, QStringLiteral("SYSTEM"));
    master::setModalRunner([this](QDialog &dialog) {
        m_run.append(dialog.objectName());
        // The name is recorded first, so modalsRun() also shows dialogs without a handler. value()
        // returns a copy, so a handler may call onModal() while it runs.
        const auto handler = m_handlers.value(dialog.objectName());
        return handler ? handler(dialog) : int(QDialog::Rejected);
    });
}

// The runner captures this, so it must not outlive the fixture.
Fixture::~Fixture() { master::setModalRunner({}); }

void Fixture::addCustomers(int count, const QString &region)
{
    exec(QStringLiteral("INSERT INTO dqda (dqid, dqname, sjdqid) VALUES (1, :r, 0) ON CONFLICT DO NOTHING"),
         {{QStringLiteral("r"), region}});
    exec(QStringLiteral("INSERT INTO khda (code, name, dq) SELECT lpad(i::text, 5, '0'), '客户' || i, :r "
                        "FROM generate_series(1, :n) i"),
         {{QStringLiteral("r"), region}, {QStringLiteral("n"), count}});
}

void typeText(QWidget *widget, const QString &text)
{
    widget->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

}  // namespace mastertest
