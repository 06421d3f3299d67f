#pragma once

#include <QString>
#include <stdexcept>

// A failed database action. Carries the driver's own message so that the
// window can show it to the user unchanged. A driver that gives no text at
// all still leaves the user a sentence to read, never an empty error box.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &driverMessage)
        : DbError(driverMessage.trimmed().isEmpty() ? unexplainedText() : driverMessage, Checked{})
    {
    }

    const QString &driverMessage() const { return m_message; }

    static QString unexplainedText()
    {
        return QStringLiteral("数据库操作失败，数据库没有给出原因。");
    }

private:
    struct Checked {};
    DbError(const QString &message, Checked)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    QString m_message;
};
