#pragma once

#include <QDialog>

#include "DocumentAccess.h"

class QLineEdit;

namespace server {

// Gives the current document of its window a new number.
class ChangeNumberDialog : public QDialog
{
    Q_OBJECT
public:
    ChangeNumberDialog(const ChangeNumberKind &kind, DocumentAccess &document, QWidget *parent = nullptr);

    void setNumber(const QString &code);
    void BitBtn1Click();  // 确定

private:
    // The document renumbered and the dialog closed; a message when refused.
    void renumber(const QString &code);

    DocumentAccess &m_document;
    QLineEdit *m_edit;
};

}  // namespace server
