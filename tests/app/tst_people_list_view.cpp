/*
 * Checks PeopleListView in two ways. In Details style, a QTreeView child shows the columns given
 * to setColumns. Each column must be wide enough for its caption and never narrower than the width
 * asked for. In the default style, items sit in a QListView child, and each item's picture depends
 * on the bool passed to addItem. The tests compare QIcon cache keys to prove that all items with
 * the same bool share one icon, even after clearItems.
 */
#include "masterdata/PeopleListView.h"

#include <QHeaderView>
#include <QIcon>
#include <QListView>
#include <QTest>
#include <QTreeView>

class TestPeopleListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detailColumnsShowTheirCaptionsWhole();
    void everyEmployeeOfASexSharesOnePicture();
};

void TestPeopleListView::detailColumnsShowTheirCaptionsWhole()
{
    // The employee list's columns as the personnel browser sets them.
    const QStringList captions = {QStringLiteral("姓    名"), QStringLiteral("姓    别"), QStringLiteral("年    龄"),
                                  QStringLiteral("电    话"), QStringLiteral("地    址"), QStringLiteral("电子邮件"),
                                  QStringLiteral("简    介")};
    // The 30-pixel widths for the second and third columns are narrower than their captions, so
    // those columns have to grow (checked at the end).
    const QList<int> widths = {120, 30, 30, 100, 200, 100, 100};
    PeopleListView list;
    list.setStyle(PeopleListView::Style::Details);
    list.resize(900, 300);
    list.show();
    // The window is exposed before the columns are set, so the widths are read from a laid-out
    // view.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setColumns(captions, widths);
    list.addItem(QStringLiteral("张三"), {QStringLiteral("男"), QStringLiteral("30")}, true);

    // The detail columns are reached through the view's own QTreeView child, found by type.
    const QTreeView *details = list.findChild<QTreeView *>();
    QVERIFY(details);
    const QHeaderView *header = details->header();
    const QFontMetrics metrics = header->fontMetrics();
    for (int i = 0; i < captions.size(); ++i) {
        const int needed = metrics.horizontalAdvance(captions[i]);
        // Each column must be strictly wider than the pixel advance of its caption in the header's
        // font.
        QVERIFY2(details->columnWidth(i) > needed,
                 qPrintable(QStringLiteral("%1: %2 for %3").arg(captions[i]).arg(details->columnWidth(i)).arg(needed)));
        // Never narrower than given; a width that holds its caption is kept
        // (the last column stretches to the view's edge).
        QVERIFY(details->columnWidth(i) >= widths[i]);
        // If the caption fits the given width, that exact width is expected, except for the last
        // column, which may be stretched.
        if (header->sectionSizeHint(i) <= widths[i] && i + 1 < captions.size())
            QCOMPARE(details->columnWidth(i), widths[i]);
    }
    QVERIFY(details->columnWidth(1) > 30);
    QVERIFY(details->columnWidth(2) > 30);
}

void TestPeopleListView::everyEmployeeOfASexSharesOnePicture()
{
    PeopleListView list;
    const QList<bool> sexes = {true, false, true, true, false};
    for (int i = 0; i < sexes.size(); ++i)
        list.addItem(QStringLiteral("员工%1").arg(i), {}, sexes[i]);
    // Without setStyle, the items are read through the model of the QListView child.
    const QAbstractItemModel *model = list.findChild<QListView *>()->model();
    // Reads the icon in the DecorationRole of the row's first column.
    auto pictureOf = [model](int row) { return model->index(row, 0).data(Qt::DecorationRole).value<QIcon>(); };
    QVERIFY(!pictureOf(0).isNull());
    // Row 0 was added with true and row 1 with false, so their icons must differ.
    QVERIFY(pictureOf(0).cacheKey() != pictureOf(1).cacheKey());
    // Every later row must share a cache key with row 0 when its bool is true, and with row 1 when
    // it is false.
    for (int i = 2; i < sexes.size(); ++i)
        QCOMPARE(pictureOf(i).cacheKey(), pictureOf(sexes[i] ? 0 : 1).cacheKey());
    // Refilling the list reuses the same two pictures.
    const qint64 male = pictureOf(0).cacheKey();
    // After clearing, the list is refilled with a single item to check that the icon is reused.
    list.clearItems();
    list.addItem(QStringLiteral("张三"), {}, true);
    QCOMPARE(pictureOf(0).cacheKey(), male);
}

QTEST_MAIN(TestPeopleListView)
#include "tst_people_list_view.moc"
