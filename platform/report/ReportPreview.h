#pragma once

#include <QDialog>

#include "ReportEngine.h"

class QComboBox;
class QLineEdit;
class QLabel;
class QScrollArea;

namespace platform::report {

class PageView;

// The preview of a prepared report: zoom, page navigation, print and export.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(const PreparedReport &report, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    void setPage(int page);
    void setZoom(double zoom);
    const PreparedReport &report() const { return m_report; }

    // Writes the report to a file by its suffix (pdf, png, jpg, bmp, html, txt, xlsx).
    bool exportTo(const QString &fileName, QString *error) const;
    // Shows the next page after the current one (wrapping) with a text containing
    // `text`; false when no page has it.
    bool findNext(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void exportFile();
    void print();
    void updateState();
    void zoomChosen(int index);

    PreparedReport m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_findText = nullptr;
};

}  // namespace platform::report
