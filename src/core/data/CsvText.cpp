/*
 * Builds CSV bytes by joining fields with commas and ending each record with CR LF before encoding
 * it as UTF-8. A field is quoted only when it holds a comma, double quote or line break, or has
 * whitespace at either end.
 */
#include "data/CsvText.h"

namespace {

bool needsQuotes(const QString &field)
{
    if (field.isEmpty())
        return false;
    if (field.front().isSpace() || field.back().isSpace())
        return true;
    for (QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

} // namespace

QByteArray csvByteOrderMark()
{
    return QByteArrayLiteral("\xEF\xBB\xBF");
}

QByteArray csvRecord(const QStringList &fields)
{
    QString text;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += u',';
        const QString &field = fields.at(i);
        if (needsQuotes(field)) {
            text += u'"';
            // Embedded quotes are doubled, so say "hi" becomes "say ""hi""".
            text += QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\""));
            text += u'"';
        } else {
            text += field;
        }
    }
    text += QStringLiteral("\r\n");
    return text.toUtf8();
}

QByteArray csvBytes(const QList<QStringList> &rows)
{
    // The mark appears once, at the start; an empty row list yields the mark alone.
    QByteArray bytes = csvByteOrderMark();
    for (const QStringList &row : rows)
        bytes += csvRecord(row);
    return bytes;
}
