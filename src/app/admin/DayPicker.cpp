/*
 * Stores the time of day apart from the shown date, so value() joins whatever day is picked with
 * the kept time.
 */
#include "admin/DayPicker.h"

#include <QLocale>

DayPicker::DayPicker(const QDateTime &value, QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    setCalendarPopup(true);
    setValue(value);
}

void DayPicker::setValue(const QDateTime &value)
{
    m_time = value.time();
    setDate(value.date());
    setToolTip(m_time.toString(QStringLiteral("HH:mm:ss")));
}
