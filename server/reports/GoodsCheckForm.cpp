/*
 * Lists goods whose archive data fails one of three checks and leads from a listed row to the
 * goods archive's editor. kindOf() turns the check into a report description, all three reading
 * spda and differing in condition and columns, and ReportFrame runs it. A double-click runs the
 * archive's menu command, looks for the window it should have opened, and has that window locate
 * the code and start editing.
 */
#include "GoodsCheckForm.h"

#include "platform/Dataset.h"
#include "platform/MessageBox.h"
#include "server/common/AppContext.h"
#include "server/master/ArchiveListForm.h"

namespace server {

using platform::GridColumn;

namespace {

const QString kGoodsArchiveCommand = QStringLiteral("N20");
const QString kGoodsArchiveForm = QStringLiteral("spdawh");

}  // namespace

ReportKind GoodsCheckForm::kindOf(Check check)
{
    ReportKind k;
    k.summary.from = QStringLiteral("spda");
    k.summary.sort = {{QStringLiteral("code")}};
    k.summary.columns = {GridColumn(QStringLiteral("code"), QStringLiteral("商品编码"), 100),
                         GridColumn(QStringLiteral("name"), QStringLiteral("商品名称"), 180),
                         GridColumn(QStringLiteral("barcode"), QStringLiteral("条形码"), 120)};
    // Shown only by the two price checks; the barcode check does not select these fields.
    const QList<GridColumn> prices = {
        GridColumn(QStringLiteral("jhj"), QStringLiteral("进价"), 90).withFormat(QStringLiteral("0.00")),
        GridColumn(QStringLiteral("lsj"), QStringLiteral("售价"), 90).withFormat(QStringLiteral("0.00"))};
    switch (check) {
    case Check::SharedBarcode:
        k.className = QStringLiteral("Ttmcf");
        k.summary.select = QStringLiteral("code, name, barcode");
        // Barcodes compare as the schema stores them: without case, blanks stripped.
        k.summary.condition = QStringLiteral(
            "barcode <> '' AND barcode IN "
            "(SELECT barcode FROM spda WHERE barcode <> '' GROUP BY barcode HAVING count(*) > 1)");
        k.summary.sort = {{QStringLiteral("barcode")}, {QStringLiteral("code")}};
        break;
    case Check::NoPurchasePrice:
        k.className = QStringLiteral("Twjjsp");
        k.summary.select = QStringLiteral("code, name, barcode, jhj, lsj");
        k.summary.condition = QStringLiteral("jhj = 0 OR jhj IS NULL");
        k.summary.columns += prices;
        break;
    case Check::PriceBelowCost:
        k.className = QStringLiteral("Tsjdjj");
        k.summary.select = QStringLiteral("code, name, barcode, jhj, lsj");
        // Equal prices count: 5.00 bought and 5.00 sold is listed. A null on either side makes the
        // comparison unknown, so such goods are left out here; a null jhj shows up under
        // NoPurchasePrice instead.
        k.summary.condition = QStringLiteral("jhj >= lsj");
        k.summary.columns += prices;
        break;
    }
    k.openAtOnce = true;
    k.buttons = ReportButtons::None;
    k.popup = ReportPopup::SilentExcel;
    return k;
}

GoodsCheckForm::GoodsCheckForm(Check check, AppContext &context, QWidget *parent)
    : ReportFrame(kindOf(check), context, parent), m_context(context)
{
    connect(summaryGrid(), &QAbstractItemView::doubleClicked, this, &GoodsCheckForm::dxDBGrid1DblClick);
}

void GoodsCheckForm::dxDBGrid1DblClick()
{
    const platform::Dataset *rows = summaryGrid()->dataset();
    if (!rows || rows->isEmpty() || rows->currentRow() < 0)
        return;
    // Read before the command runs, so the code no longer depends on which row is focused once
    // another window has opened.
    const QString code = rows->text(QStringLiteral("code"));
    m_context.runCommand(kGoodsArchiveCommand);
    // Refused by the rights test (or not available): nothing more.
    if (QWidget *archive = AppContext::findForm(kGoodsArchiveForm))
        editGoodsIn(archive, code);
}

void GoodsCheckForm::editGoodsIn(QWidget *archive, const QString &code)
{
    // The goods may have been deleted meanwhile: that is no error here.
    if (auto *list = qobject_cast<ArchiveListForm *>(archive)) {
        // Every message raised during the look-up is answered with Ok unseen. The call returns a
        // handler that must be put back straight after locateCode(), before editCurrent(), or the
        // editor's own messages would be swallowed too.
        const auto quiet = platform::MessageBox::setAnswerer(
            [](const platform::MessageRequest &) { return QMessageBox::Ok; });
        const bool found = list->locateCode(code);
        platform::MessageBox::setAnswerer(quiet);
        if (found)
            list->editCurrent();
        return;
    }
    // For an archive window of another class the methods are called by name through Qt's
    // meta-object system. invokeMethod() returns false when there is no such method, and then
    // nothing is edited.
    bool found = false;
    if (QMetaObject::invokeMethod(archive, "locateCode", Q_RETURN_ARG(bool, found), Q_ARG(QString, code)) && found)
        QMetaObject::invokeMethod(archive, "editCurrent");
}

}  // namespace server
