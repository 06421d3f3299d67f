#pragma once

#include "masterdata/CatalogueTable.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// One specification of the selected product as a card, edited in place:
// 产品规格, 厂家, 图片 (loaded, replaced and cleared through its buttons),
// 产品说明 and 预警数量. The card stands for a row position of the level;
// the window shows that row's values in it.
class SpecCard : public QFrame
{
    Q_OBJECT

public:
    explicit SpecCard(int row, QWidget *parent = nullptr);

    int row() const { return m_row; }

    QLineEdit *SpecEdit;
    QLineEdit *MakerEdit;
    QLabel *Picture;
    QPushButton *LoadPictureButton;
    QPushButton *ClearPictureButton;
    QPlainTextEdit *RemarkEdit;
    QSpinBox *IndicateEdit;

    // Shows a row's values. A field keeps its text (and its cursor) when the
    // text is already the one shown.
    void showRow(const Catalogue::Row &row, bool current, CatalogueTable::State state);
    // The picture bytes shown; empty for none.
    const QByteArray &pictureBytes() const { return m_picture; }
    // Whether the shown bytes made a picture.
    bool showsPicture() const { return m_pictureShown; }

Q_SIGNALS:
    void activated(int row);
    void edited(int row, int field, const QVariant &value);
    void loadPictureClicked(int row);
    void clearPictureClicked(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showPicture(const QByteArray &bytes);
    void fitRemark();

    int m_row;
    bool m_showing = false;
    bool m_current = false;
    bool m_editing = false;
    bool m_pictureShown = false;
    QByteArray m_picture;
};
