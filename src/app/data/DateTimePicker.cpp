/*
 * Builds a date-time editor showing the locale's long date plus a 24-hour time, with a calendar
 * popup.
 */
#include "data/DateTimePicker.h"

#include <QDateTimeEdit>
#include <QLocale>

QDateTimeEdit *makeDateTimePicker(const QDateTime &start)
{
    auto *picker = new QDateTimeEdit(start);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat) + QStringLiteral(" HH:mm:ss"));
    picker->setCalendarPopup(true);
    return picker;
}
