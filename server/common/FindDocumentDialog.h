#pragma once

#include <QDialog>

#include "DocumentAccess.h"

namespace server {

class DialogGrid;

// Lists every document of the kind, current and archived, and moves its
// window to the chosen one.
class FindDocumentDialog : public QDialog
{
    Q_OBJECT
public:
    FindDocumentDialog(const FindDocumentKind &kind, DocumentAccess &document, QWidget *parent = nullptr);

    void BitBtn1Click();  // 确定
    DialogGrid *grid() const { return m_grid; }

private:
    DocumentAccess &m_document;
    DialogGrid *m_grid;
};

}  // namespace server
