/*
 * Builds a fixed, repeatable twelve-column listing for the grid benchmarks and reads the process's
 * memory figures. largeGridTitles and largeGridWidths supply the header row and the column widths.
 * fillLargeGrid empties the grid, sets both, writes the titles into row 0 and fills rows 1 to
 * rows. Each data row takes its values from small fixed lists chosen by the row number, so every
 * run writes the same content. statusKiB reads a field of the Linux /proc/self/status file, and
 * residentMiB and peakMiB turn its KiB into MiB.
 */
#pragma once

#include "data/Money.h"
#include "data/StringGrid.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

// A listing of the size the scale benchmarks use: twelve columns of a sales
// journal (texts, a quantity, amounts, a date-time), written the way a
// window writes its query's rows.

inline const QStringList &largeGridTitles()
{
    // A function-local static: the list is built on the first call and each later call returns a
    // reference to that same list.
    static const QStringList titles = {
        QStringLiteral("单号"), QStringLiteral("客户"), QStringLiteral("经手人"), QStringLiteral("产品"),
        QStringLiteral("规格"), QStringLiteral("数量"), QStringLiteral("单价"),   QStringLiteral("折扣"),
        QStringLiteral("金额"), QStringLiteral("成本"), QStringLiteral("交易时间"), QStringLiteral("备注"),
    };
    return titles;
}

// Twelve widths in the same order as the twelve titles; fillLargeGrid hands them to the grid as
// they are.
inline QList<int> largeGridWidths()
{
    return {100, 150, 60, 100, 80, 50, 80, 40, 90, 90, 130, 100};
}

inline void fillLargeGrid(StringGrid &grid, int rows)
{
    static const QStringList customers = {QStringLiteral("上海华联超市有限公司"), QStringLiteral("南京新百"),
                                          QStringLiteral("苏州人民商场"), QStringLiteral("杭州解百集团"),
                                          QStringLiteral("无锡商业大厦")};
    static const QStringList clerks = {QStringLiteral("王小二"), QStringLiteral("李四"), QStringLiteral("张三丰")};
    static const QStringList products = {QStringLiteral("红星牌洗衣粉"), QStringLiteral("白猫洗洁精"),
                                         QStringLiteral("中华牙膏"), QStringLiteral("熊猫炼乳")};
    static const QStringList specs = {QStringLiteral("500克"), QStringLiteral("1千克/袋"), QStringLiteral("12支装")};
    // Wall-clock times made without the time zone rules, as the grid keeps them.
    const QDateTime start(QDate(2003, 1, 1), QTime(8, 0), Qt::UTC);
    const QStringList &titles = largeGridTitles();
    // The grid is emptied before the column count and widths are set, so nothing from an earlier
    // fill stays behind.
    clearGrid(&grid);
    grid.setColCount(int(titles.size()));
    grid.setColWidths(largeGridWidths());
    for (int c = 0; c < titles.size(); ++c)
        grid.setCell(c, 0, titles.at(c));
    // One row more than asked for, because row 0 holds the titles and the data runs from row 1 to
    // row rows.
    grid.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        // Quantities cycle from 1 to 97: r=96 gives 97 and r=97 gives 1 again.
        const qint64 quantity = 1 + r % 97;
        // The price is (150 + r % 1000) hundredths of a yuan, so r=1 gives 1.51 yuan and the
        // prices cycle between 1.50 and 11.49.
        const Money price = Money::fromUnits((150 + r % 1000) * Money::UnitsPerYuan / 100);
        // The serial is zero-padded to ten digits, so r=42 gives XS0000000042.
        grid.setCell(0, r, QStringLiteral("XS%1").arg(r, 10, 10, QLatin1Char('0')));
        grid.setCell(1, r, customers.at(r % customers.size()));
        grid.setCell(2, r, clerks.at(r % clerks.size()));
        grid.setCell(3, r, products.at(r % products.size()));
        grid.setCell(4, r, specs.at(r % specs.size()));
        grid.setNumber(5, r, quantity);
        grid.setMoney(6, r, price);
        grid.setCell(7, r, QStringLiteral("9.5"));
        // The 9.5 passed here matches the text written into column 7, and column 9 holds the price
        // times the quantity with no agio applied.
        grid.setMoney(8, r, lineAmount(price, quantity, 9.5));
        grid.setMoney(9, r, price * quantity);
        // Rows are 37 seconds apart, so row 1 is at 08:00:37 and row 100 is at 09:01:40.
        grid.setDateTime(10, r, start.addSecs(qint64(r) * 37));
        // Only every tenth row gets a remark; all the other rows get an empty string.
        grid.setCell(11, r, r % 10 == 0 ? QStringLiteral("月结客户") : QString());
    }
}

// Figures of /proc/self/status in KiB: VmRSS (resident now) or VmHWM (the
// most resident so far).
inline qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Returns -1 when the file cannot be opened, for example on a system without /proc.
    // residentMiB and peakMiB then report about -0.001.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    // The field name passed in includes its colon. The text after it is trimmed and its first
    // space-separated token is read, so a line such as "VmRSS:\t 12345 kB" gives 12345.
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    // Also -1 when no line starts with the field.
    return -1;
}

inline double residentMiB()
{
    return statusKiB("VmRSS:") / 1024.0;
}

inline double peakMiB()
{
    return statusKiB("VmHWM:") / 1024.0;
}
