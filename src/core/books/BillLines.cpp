/*
 * Reads bill lines with their catalogue names, partner and computed amounts. linesOfNumber and
 * linesOfBill each append a WHERE condition to the shared LinesSelect and pass the bound query to
 * readLines. readLines turns the rows into BillLine values and sums the subtotal.
 * linesForBillDialog combines two linesOfNumber calls for the line dialog, and the text helpers
 * format prices and discounts for display.
 */
#include "books/BillLines.h"

#include "data/Query.h"

#include <QLatin1Char>

namespace Books {

namespace {

// The catalogue names come through a chain of outer joins, so that a line
// stays listed whatever became of its specification; the chain is whole
// when its sort was reached.
const QString LinesSelect = QStringLiteral(
    "SELECT A.AL_ID, A.ROW_VERSION, A.AL_O_ID, A.PSC_ID, A.AL_PRICE, A.AL_NUMBER, A.AL_AGIO, "
    "COALESCE(M.M_NAME, C.C_NAME) AS PARTNER, PST.PST_ID, PST.PST_NAME, PSE.PSE_NAME, P.P_NAME, PSC.PSC_SPEC "
    "FROM AccoutList A JOIN Orders O ON O.S_O_ID=A.AL_O_ID "
    "LEFT JOIN Manufactory M ON M.M_ID=O.S_O_C_ID AND O.S_O_TYPE IN (1, 2) "
    "LEFT JOIN Customers C ON C.C_ID=O.S_O_C_ID AND O.S_O_TYPE IN (3, 4) "
    "LEFT JOIN ProductSpec PSC ON PSC.PSC_ID=A.PSC_ID "
    "LEFT JOIN Products P ON P.P_ID=PSC.P_ID "
    "LEFT JOIN ProductSeries PSE ON PSE.PSE_ID=P.PSE_ID "
    "LEFT JOIN ProductSort PST ON PST.PST_ID=PSE.PST_ID "
    "WHERE A.AL_EXIST=0 AND O.S_O_EXIST=0 AND ");

LineList readLines(Query &q)
{
    q.exec();
    LineList list;
    while (q.next()) {
        BillLine line;
        line.row = {q.integer(QStringLiteral("AL_ID")), q.integer(rowVersionColumn())};
        line.billId = q.integer(QStringLiteral("AL_O_ID"));
        line.specId = q.integer(QStringLiteral("PSC_ID"));
        // PST_ID comes at the end of the outer join chain, so a non-null value means every level
        // from specification up to sort was found; otherwise the names stay empty.
        line.inCatalogue = !q.value(QStringLiteral("PST_ID")).isNull();
        if (line.inCatalogue) {
            line.sort = q.text(QStringLiteral("PST_NAME"));
            line.series = q.text(QStringLiteral("PSE_NAME"));
            line.product = q.text(QStringLiteral("P_NAME"));
            line.spec = q.text(QStringLiteral("PSC_SPEC"));
        }
        line.price = q.money(QStringLiteral("AL_PRICE"));
        line.quantity = q.integer(QStringLiteral("AL_NUMBER"));
        line.agio = q.real(QStringLiteral("AL_AGIO"));
        // The amount is computed here from price, quantity and agio rather than read from the
        // table, and the subtotal sums these computed values.
        line.amount = lineAmount(line.price, line.quantity, line.agio);
        line.partner = q.text(QStringLiteral("PARTNER"));
        list.subtotal += line.amount;
        list.lines.append(line);
    }
    return list;
}

} // namespace

QString BillLine::productText() const
{
    const QChar backslash = QLatin1Char('\\');
    return sort + backslash + series + backslash + product + backslash + spec;
}

QString BillLine::entryProductText() const
{
    return inCatalogue ? productText() : QString();
}

LineList linesOfNumber(Database &db, const QString &serial, BillType type)
{
    // A number picks out a few bills, a type a quarter of them; the unary
    // plus keeps a planner without statistics (SQLite's) off the type index.
    Query q(db, LinesSelect + QStringLiteral("O.S_O_SERIAL=:serial AND +O.S_O_TYPE=:type ORDER BY A.AL_ID"));
    q.bind(QStringLiteral(":serial"), serial).bind(QStringLiteral(":type"), typeCode(type));
    return readLines(q);
}

LineList linesOfBill(Database &db, qint64 billId)
{
    Query q(db, LinesSelect + QStringLiteral("O.S_O_ID=:id ORDER BY A.AL_ID"));
    q.bind(QStringLiteral(":id"), billId);
    return readLines(q);
}

BillDialogLines linesForBillDialog(Database &db, const QString &serial, BillType type)
{
    BillDialogLines lines;
    // For a purchase or sale, returnedType gives the type itself; for a return it gives the
    // purchase or sale. So a purchase return numbered "X" shows the purchase lines of "X" in main
    // and every purchase-return line of "X" in returns.
    lines.main = linesOfNumber(db, serial, returnedType(type));
    if (isReturn(type))
        lines.returns = linesOfNumber(db, serial, type);
    return lines;
}

QString agioText(double agio)
{
    // The 'g' format with 15 significant digits drops trailing zeros: 8 gives "8" and 9.5 gives
    // "9.5".
    return QString::number(agio, 'g', 15);
}

QString priceEntryText(Money price)
{
    QString text = price.toPlainText(4);
    // Trailing zeros are chopped while more than two decimals remain. "12.5000" loses two zeros
    // and stops at "12.50", where the dot sits three places from the end; "3.1416" stays as it is.
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    return text;
}

} // namespace Books
