#pragma once

#include <QDialog>
#include <functional>

#include "ReportData.h"
#include "ReportTemplate.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTreeWidget;

namespace platform::report {

class DesignCanvas;

// The template designer: bands and their objects, each one's properties, the
// fields of the offered datasets to drop in, preview, and save through the
// handler its opener gives.
class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    // `data` offers the datasets (field list and preview); it must outlive the designer.
    ReportDesigner(const ReportTemplate &report, DataContext *data, QWidget *parent = nullptr);

    // Called by 保存 when the template holds changes; returns whether it was stored.
    using SaveHandler = std::function<bool(const ReportTemplate &)>;
    void setSaveHandler(SaveHandler handler) { m_save = std::move(handler); }

    const ReportTemplate &currentTemplate() const { return m_report; }
    bool isModified() const { return m_modified; }
    // Saves when modified; true when there was nothing to save or it was stored.
    bool save();

    // Editing operations (also what the buttons do).
    int addBand(BandKind kind);
    int addObject(int band, ObjectKind kind);
    void removeSelected();
    void select(int band, int object = -1);
    int selectedBandIndex() const { return m_band; }
    int selectedObjectIndex() const { return m_object; }
    // Moves the selected object to a position in its band (millimetres).
    void moveSelected(const QPointF &topLeft);
    // Inserts "[dataset.field]" into the selected text object, or as a new text
    // object of the selected band.
    void insertField(const QString &name);

protected:
    void reject() override;

private:
    void buildUi();
    void rebuildTree();
    void loadProperties();
    void applyProperties();
    void setModified();
    void showPreview();
    void choosePicture();
    ReportBand *selectedBand();
    ReportObject *selectedObject();

    ReportTemplate m_report;
    DataContext *m_data;
    SaveHandler m_save;
    bool m_modified = false;
    bool m_loading = false;
    int m_band = -1;
    int m_object = -1;

    friend class DesignCanvas;
    DesignCanvas *m_canvas = nullptr;
    QTreeWidget *m_tree = nullptr;
    QListWidget *m_fields = nullptr;
    QComboBox *m_newBandKind = nullptr;
    QComboBox *m_newObjectKind = nullptr;
    // page
    QLineEdit *m_title = nullptr;
    QDoubleSpinBox *m_pageWidth = nullptr, *m_pageHeight = nullptr;
    QDoubleSpinBox *m_marginLeft = nullptr, *m_marginTop = nullptr, *m_marginRight = nullptr, *m_marginBottom = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    // band
    QGroupBox *m_bandBox = nullptr;
    QComboBox *m_bandKind = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QComboBox *m_bandDataset = nullptr;
    QSpinBox *m_bandColumns = nullptr;
    QDoubleSpinBox *m_bandColumnWidth = nullptr;
    // object
    QGroupBox *m_objectBox = nullptr;
    QLineEdit *m_text = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QDoubleSpinBox *m_objFontSize = nullptr;
    QCheckBox *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr, *m_wrap = nullptr, *m_frame = nullptr;
    QComboBox *m_align = nullptr;
    QLineEdit *m_format = nullptr;
    QComboBox *m_barcodeType = nullptr;
};

}  // namespace platform::report
