#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

class AppContext;
class QCheckBox;
class QLabel;
class QPushButton;
namespace platform {
class DateEdit;
}

// The data carry-over window (form name "sjzj"): moves the documents of the
// ticked kinds dated inside the chosen days from their current tables into
// their archive tables.
//
// Each kind moves in one transaction that first locks its two tables against
// writers, so a kind is either moved whole or untouched and a document saved
// meanwhile on another workstation is never deleted uncopied. A kind the server
// rolled back to break a deadlock with such a save runs again (a few times
// before the error is shown). Table names come
// only from the fixed kind table below.
class Tsjzj : public QDialog
{
    Q_OBJECT

public:
    // One document kind: its check box, caption and the prefix of its tables
    // (<prefix>001 heads, <prefix>002 lines, each with a "bak" archive).
    struct Kind
    {
        QString checkBox;
        QString caption;
        QString prefix;
    };
    // The kinds in the order in which they are carried over.
    static const QList<Kind> &kinds();

    explicit Tsjzj(AppContext &context, QWidget *parent = nullptr);

    void FormCreate();
    void BitBtn1Click();  // 确定
    void BitBtn2Click();  // 取消

signals:
    // A kind is about to move: its caption and the kinds done of those ticked.
    void progress(const QString &caption, int done, int ticked);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool carryOver();
    // The numbers of the kind's documents in the range that its archive holds already.
    bool findClashes(const Kind &kind, QStringList *numbers);
    bool moveKind(const Kind &kind);
    void showProgress(const QString &text);

    AppContext &m_context;
    QList<QCheckBox *> m_boxes;           // in the order of kinds()
    platform::DateEdit *DateTimePicker2;  // first day
    platform::DateEdit *DateTimePicker1;  // last day
    QLabel *m_progress;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
