#pragma once

#include <QDialog>

class QPlainTextEdit;

// The data exchange window: lists the progress of the till's exchange with its
// account set. Opening it starts an exchange when none runs, or shows the
// running one; closing it (Esc) leaves the exchange running to its end.
class Tsjcs : public QDialog
{
    Q_OBJECT
public:
    explicit Tsjcs(const QString &folder, QWidget *parent = nullptr);
    ~Tsjcs() override;

    QPlainTextEdit *Memo1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormCreate();
    void follow();
    void addLine(const QString &text);

    QString m_folder;
    bool m_attached = false;  // follows an exchange (started here or running before)
};
