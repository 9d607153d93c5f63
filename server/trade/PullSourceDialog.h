#pragma once

#include <QDialog>
#include <QList>

#include "platform/DataGrid.h"

namespace server {
class DialogGrid;
class DocumentAccess;
}  // namespace server

// A source document the lines of a trade document are pulled from: which
// documents are listed, their lines, and how the pulled lines are made.
struct PullSourceKind
{
    const char *className;  // "Tcgshxzcgdd"
    const char *caption;    // "选择采购订单"
    const char *sourceStatement;
    QList<platform::GridColumn> sourceColumns;
    const char *linesStatement;               // :code = the focused source
    QList<platform::GridColumn> lineColumns;  // with their footer sums
    const char *partyColumn;                  // copied from the source into the document ("ghs")
    // Inserts the pulled lines: :code = the document, :source = the source.
    const char *insertLines;
};

const QList<PullSourceKind> &pullSourceKinds();

// Replaces the lines of the current document of a trade window by the lines of
// a source document chosen from a list (open quantities of an order, whole
// lines of an approved receipt or delivery) and takes the source's party.
class PullSourceDialog : public QDialog
{
    Q_OBJECT
public:
    PullSourceDialog(const PullSourceKind &kind, server::DocumentAccess &document, QWidget *parent = nullptr);

    // Gives the document windows their pull dialogs (by class name).
    static void registerRunners();

    void BitBtn1Click();  // 确定

    server::DialogGrid *sources() const { return m_sources; }
    server::DialogGrid *sourceLines() const { return m_lines; }

private:
    void showLines();
    // Pulls the focused source; false when the document was not changed.
    bool pull();

    const PullSourceKind &m_kind;
    server::DocumentAccess &m_document;
    server::DialogGrid *m_sources;
    server::DialogGrid *m_lines;
};
