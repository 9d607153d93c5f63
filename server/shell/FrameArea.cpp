/*
 * Paints a loaded picture as unscaled tiles over the main window's work area, or a plain palette
 * colour without one; loadPicture stores the picture and asks for the repaint.
 */
#include "FrameArea.h"

#include <QPainter>

FrameArea::FrameArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameArea"));
    setAutoFillBackground(false);
}

bool FrameArea::loadPicture(const QString &fileName)
{
    QPixmap picture;
    if (!picture.load(fileName))
        picture = QPixmap();
    m_picture = picture;
    update();
    return !m_picture.isNull();
}

void FrameArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        return;
    }
    // As many rows and columns as cover the area, each tile copied unscaled.
    const int w = m_picture.width();
    const int h = m_picture.height();
    // One tile more than fits whole: a height of 500 with tiles of 200 gives 500 / 200 + 1 = 3
    // rows.
    const int rows = height() / h + 1;
    const int columns = width() / w + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            painter.drawPixmap(c * w, r * h, m_picture);
    }
}
