/*
 * Turns a save that failed at its end into a DbError for the user: a fixed text that says whether
 * the data is stored, followed by the driver's message on its own line.
 */
#include "data/TransactionErrors.h"

namespace {

DbError withDetail(const QString &text, const QString &detail)
{
    // A blank or whitespace-only detail adds nothing, leaving just the fixed text.
    const QString trimmed = detail.trimmed();
    return DbError(trimmed.isEmpty() ? text : text + QLatin1Char('\n') + trimmed);
}

} // namespace

QString notStoredText()
{
    return QStringLiteral("数据没有保存：数据库没有存入这次的修改。");
}

DbError notStoredError(const QString &detail)
{
    return withDetail(notStoredText(), detail);
}

QString outcomeUnknownText()
{
    return QStringLiteral("无法确定数据是否已经保存：提交时与数据库服务器的连接中断，之后也无法向服务器查明结果。"
                          "请先查看数据是否已经存入，再决定是否重新保存，以免重复。");
}

DbError outcomeUnknownError(const QString &detail)
{
    return withDetail(outcomeUnknownText(), detail);
}
