#pragma once

#include <QPixmap>
#include <QWidget>

// The work area of the main window. When a background picture is loaded it is
// painted as tiles from the top left corner, unscaled; otherwise the area keeps
// its ordinary background.
class FrameArea : public QWidget
{
    Q_OBJECT

public:
    explicit FrameArea(QWidget *parent = nullptr);

    // Loads the picture; false (and no picture) when the file is missing or unreadable.
    bool loadPicture(const QString &fileName);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
