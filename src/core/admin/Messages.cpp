/*
 * Stores and reads user-to-user messages in the Message table and takes names from Employees.
 * sendMessage checks its input and then writes one row per recipient inside one transaction.
 * listMessages joins each message to the other party of the chosen box. markRead and unreadCount
 * work on MS_STATE, where 0 is unread and 1 is read. deleteMessage removes a row by key alone, and
 * the functions need no order of calls among them.
 */
#include "admin/Messages.h"

#include "data/Query.h"
#include "data/Transaction.h"

namespace Admin {

QList<Recipient> recipients(Database &db)
{
    // E_EXIST=0 keeps only live employees, so a deleted employee can no longer be picked as a
    // recipient.
    Query q(db, QStringLiteral("SELECT E_ID, E_NAME FROM Employees WHERE E_EXIST=0 ORDER BY E_ID"));
    q.exec();
    QList<Recipient> list;
    while (q.next())
        list.append({q.integer(QStringLiteral("E_ID")), q.text(QStringLiteral("E_NAME"))});
    return list;
}

SendOutcome sendMessage(Database &db, qint64 senderId, const QList<qint64> &recipientIds, const QString &title,
                        const QString &content, const QDate &today)
{
    // Both checks run before the transaction is opened, so a refused send touches the database not
    // at all.
    if (title.isEmpty())
        return SendOutcome::NoTitle;
    if (recipientIds.isEmpty())
        return SendOutcome::NoRecipient;
    // Every insert runs inside t and is committed once at the end. A repeated id gets one row per
    // occurrence: recipients {3, 3, 5} store three rows.
    Transaction t(db);
    for (const qint64 recipient : recipientIds)
        Query(db, QStringLiteral("INSERT INTO Message (MS_TITLE, MS_SEND_MAN, MS_ACCEPT_MAN, MS_CONTENT, "
                                 "MS_SEND_DATE, MS_STATE) VALUES (:title, :sender, :recipient, :content, :sent, 0)"))
            .bind(QStringLiteral(":title"), title)
            .bind(QStringLiteral(":sender"), senderId)
            .bind(QStringLiteral(":recipient"), recipient)
            .bind(QStringLiteral(":content"), content)
            .bind(QStringLiteral(":sent"), QDateTime(today, QTime(0, 0)))
            .exec();
    t.commit();
    return SendOutcome::Sent;
}

QList<MessageRow> listMessages(Database &db, qint64 userId, MessageBox box)
{
    // The name shown is the other party's.
    const QString sql = box == MessageBox::Received
                            ? QStringLiteral("SELECT M.MS_ID, M.MS_TITLE, M.MS_CONTENT, M.MS_SEND_DATE, M.MS_STATE, E.E_NAME "
                                             "FROM Message M JOIN Employees E ON M.MS_SEND_MAN=E.E_ID "
                                             "WHERE M.MS_ACCEPT_MAN=:user ORDER BY M.MS_ID")
                            : QStringLiteral("SELECT M.MS_ID, M.MS_TITLE, M.MS_CONTENT, M.MS_SEND_DATE, M.MS_STATE, E.E_NAME "
                                             "FROM Message M JOIN Employees E ON M.MS_ACCEPT_MAN=E.E_ID "
                                             "WHERE M.MS_SEND_MAN=:user ORDER BY M.MS_ID");
    // The inner join leaves out a message whose other party has no Employees row.
    Query q(db, sql);
    q.bind(QStringLiteral(":user"), userId).exec();
    QList<MessageRow> rows;
    while (q.next())
        rows.append({q.integer(QStringLiteral("MS_ID")), q.text(QStringLiteral("E_NAME")),
                     q.dateTime(QStringLiteral("MS_SEND_DATE")).date(), q.text(QStringLiteral("MS_TITLE")),
                     q.text(QStringLiteral("MS_CONTENT")), q.integer(QStringLiteral("MS_STATE")) != 0});
    return rows;
}

bool markRead(Database &db, qint64 userId, qint64 messageId)
{
    // The MS_ACCEPT_MAN condition lets only the recipient mark a message. Another user's key, like
    // an absent one, updates no row and yields false.
    Query q(db, QStringLiteral("UPDATE Message SET MS_STATE=1 WHERE MS_ID=:id AND MS_ACCEPT_MAN=:user"));
    q.bind(QStringLiteral(":id"), messageId).bind(QStringLiteral(":user"), userId).exec();
    return q.rowsAffected() > 0;
}

bool deleteMessage(Database &db, qint64 messageId)
{
    // There is no user condition, so removing the row takes it out of both the sender's and the
    // recipient's box.
    Query q(db, QStringLiteral("DELETE FROM Message WHERE MS_ID=:id"));
    q.bind(QStringLiteral(":id"), messageId).exec();
    return q.rowsAffected() > 0;
}

qint64 unreadCount(Database &db, qint64 userId)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS M_NUMBER FROM Message WHERE MS_STATE=0 AND MS_ACCEPT_MAN=:user"));
    q.bind(QStringLiteral(":user"), userId).exec();
    // COUNT(*) returns one row even when nothing matches; the 0 fallback covers a query that
    // returns no row.
    return q.next() ? q.integer(QStringLiteral("M_NUMBER")) : 0;
}

} // namespace Admin
