#pragma once

#include <QDate>
#include <QString>

class Database;

// The start-of-day alert text: specifications whose stock fell below their
// warning level, partners whose agreed settlement date is the given day, and
// the user's unread messages, each section left out when empty. Sections are
// separated by carriage returns ("\r"); shown, each is a line break.
QString alertText(Database &db, const QString &userId, const QDate &today);
