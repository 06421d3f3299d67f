#pragma once

#include <QString>
#include <stdexcept>

// A failed database action. Carries the driver's own message so that the
// window can show it to the user unchanged.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &driverMessage)
        : std::runtime_error(driverMessage.toStdString()), m_message(driverMessage)
    {
    }

    const QString &driverMessage() const { return m_message; }

private:
    QString m_message;
};
