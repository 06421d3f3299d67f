#pragma once

#include <QDateTime>

class QDateTimeEdit;

// A long-date picker with a calendar that shows the time of day it holds:
// searches compare it, and a picker that hid it would drop it, so a range
// would end at the first second of its last day.
QDateTimeEdit *makeDateTimePicker(const QDateTime &start);
