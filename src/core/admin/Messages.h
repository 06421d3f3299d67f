#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Database;

namespace Admin {

// Messages between the system's users, one row per recipient.

// Someone a message can go to: every live employee, the sender included.
struct Recipient
{
    qint64 id = 0;
    QString name;
};
QList<Recipient> recipients(Database &db);

enum class SendOutcome {
    Sent,
    NoTitle,      // nothing stored
    NoRecipient,  // nothing stored
};

// One row per recipient, all or none, dated `today` without a time of day,
// unread.
SendOutcome sendMessage(Database &db, qint64 senderId, const QList<qint64> &recipientIds, const QString &title,
                        const QString &content, const QDate &today);

enum class MessageBox { Received, Sent };

struct MessageRow
{
    qint64 id = 0;
    QString person; // the sender of a received message, the recipient of a sent one
    QDate sent;
    QString title;
    QString content;
    bool read = false;
};

// The user's messages of one box in key order. A message whose other party
// has no Employees row is not listed.
QList<MessageRow> listMessages(Database &db, qint64 userId, MessageBox box);

// Marks a message the user received as read; false when there is none of that key.
bool markRead(Database &db, qint64 userId, qint64 messageId);

// Removes a message for sender and recipient alike; false when it was gone.
bool deleteMessage(Database &db, qint64 messageId);

// The user's unread messages, as the start-of-day alert counts them.
qint64 unreadCount(Database &db, qint64 userId);

} // namespace Admin
