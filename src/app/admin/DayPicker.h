#pragma once

#include <QDateEdit>
#include <QDateTime>

// A date picker showing the long date that holds a time of day as well,
// which it keeps when another day is picked: the period of a search ends at
// the To picker's time of day, not at midnight.
class DayPicker : public QDateEdit
{
    Q_OBJECT

public:
    explicit DayPicker(const QDateTime &value, QWidget *parent = nullptr);

    QDateTime value() const { return QDateTime(date(), m_time); }
    void setValue(const QDateTime &value);
    QTime timeOfDay() const { return m_time; }

private:
    QTime m_time;
};
