#pragma once

#include <QDialog>
#include <QMap>
#include <QTest>
#include <functional>

#include "AccountSetFixture.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "server/common/AppContext.h"

namespace mastertest {

// An account set, the back office's context logged in as SYSTEM, a private
// settings folder, every message answered and recorded, and the modal dialogs
// of the master-data windows acted on by the test's handlers (by objectName;
// a dialog without a handler is rejected and recorded).
class Fixture
{
public:
    Fixture();
    ~Fixture();

    testsupport::AccountSetFixture &set() { return m_set; }
    AppContext &context() { return m_context; }
    testsupport::MessageRecorder &messages() { return m_messages; }

    bool exec(const QString &sql, const QVariantMap &values = {}) { return m_set.exec(sql, values); }
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) { return m_set.scalar(sql, values); }

    // What to do when the dialog named `formName` runs modally; returns its result.
    void onModal(const QString &formName, std::function<int(QDialog &)> handler) { m_handlers[formName] = handler; }
    // The form names of the modal dialogs run so far, in order.
    QStringList modalsRun() const { return m_run; }

    // A region under the root and `count` customers in it (codes 00001…).
    void addCustomers(int count, const QString &region = QStringLiteral("华东"));

private:
    testsupport::SettingsSandbox m_settings;
    testsupport::AccountSetFixture m_set;
    AppContext m_context;
    testsupport::MessageRecorder m_messages;
    QMap<QString, std::function<int(QDialog &)>> m_handlers;
    QStringList m_run;
};

// Types text into a widget as a user would (key events carrying the text).
void typeText(QWidget *widget, const QString &text);

}  // namespace mastertest
