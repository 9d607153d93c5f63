#pragma once

#include <QSqlDatabase>
#include <QVariant>
#include <QVariantMap>

#include "DocumentStore.h"

class QWidget;

namespace server {

// What the dialogs of a document window may do with it: read its current
// header and line, add goods, renumber and move to a document. They never
// touch its widgets.
class DocumentAccess
{
public:
    virtual ~DocumentAccess() = default;

    virtual const DocumentKind &documentKind() const = 0;
    virtual const DocumentStore &documentStore() const = 0;
    // The window, as the parent of dialogs and message boxes.
    virtual QWidget *documentWindow() = 0;

    virtual bool hasDocument() const = 0;
    // A field of the current header as the window shows it (unsaved edits included).
    virtual QVariant headerValue(const QString &field) const = 0;
    // A field of the current line (empty when there is none).
    virtual QVariant currentLineValue(const QString &field) const = 0;

    // Writes the chosen goods (a row of the kind's goods list) into the
    // current line when `replaceCurrent` and it names goods, else into a new
    // line; the line is stored at once. False when it was not stored (the
    // window has said why).
    virtual bool addGoods(const QVariantMap &goods, bool replaceCurrent) = 0;
    // Gives the current document a new number; the window re-reads its lines.
    virtual WriteResult renumberDocument(const QString &newCode) = 0;
    // Moves to the document numbered `code` (compared ignoring case); false
    // when the window's table does not hold it.
    virtual bool locateDocument(const QString &code) = 0;
};

}  // namespace server
