#include "data/DriverMessage.h"

#include "data/ColumnLimits.h"
#include "data/FieldLabels.h"

#include <QRegularExpression>

namespace {

// PostgreSQL's message ends with the SQL state on a line of its own, then
// Qt's words. Row values may hold anything, line breaks and look-alikes of
// that line included, so everything up to the last SQL state line goes.
const QRegularExpression RowValues(
    QStringLiteral(R"(\n?DETAIL:\s+(?:Failing row contains|Key \().*?(?=\n\([0-9A-Z]{5}\)[^\n]*\z|\z))"),
    QRegularExpression::DotMatchesEverythingOption);

// SQLite: "CHECK constraint failed: length(E_EMAIL) <= 150".
const QRegularExpression SqliteLength(QStringLiteral(R"(CHECK constraint failed: length\((\w+)\) <= (\d+))"));
// PostgreSQL names a column's check "<table>_<column>_check"; the tables
// have no underscore in their names.
const QRegularExpression PostgresCheck(QStringLiteral(R"(violates check constraint "([A-Za-z0-9]+)_(\w+)_check")"));

struct TooLong
{
    QString table;
    QString column;
    int limit = 0;
};

bool tooLongText(const QString &message, TooLong *found)
{
    if (const QRegularExpressionMatch m = SqliteLength.match(message); m.hasMatch()) {
        found->column = m.captured(1);
        found->limit = m.captured(2).toInt();
        return true;
    }
    if (const QRegularExpressionMatch m = PostgresCheck.match(message); m.hasMatch()) {
        found->table = m.captured(1);
        found->column = m.captured(2);
        found->limit = columnCharacterLimit(found->table, found->column);
        return found->limit > 0;
    }
    return false;
}

} // namespace

QString withoutRowValues(const QString &driverMessage)
{
    QString text = driverMessage;
    text.remove(RowValues);
    return text.trimmed();
}

ReadableDbError readableDbError(const QString &driverMessage)
{
    const QString driverText = withoutRowValues(driverMessage);
    TooLong tooLong;
    if (tooLongText(driverText, &tooLong)) {
        const QString label = fieldLabel(tooLong.table, tooLong.column);
        if (!label.isEmpty())
            return {QStringLiteral("“%1”太长，最多只能输入%2个字符。").arg(label).arg(tooLong.limit), driverText};
    }
    if (driverText.isEmpty())
        return {QStringLiteral("数据库操作失败，数据库没有给出原因。"), QString()};
    return {driverText, QString()};
}
