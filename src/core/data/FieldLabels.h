#pragma once

#include <QString>

// The name a clerk knows a stored field by, the caption of its entry
// ("电子邮件" for E_EMAIL of Employees); empty for a column no entry shows.
// With an empty table the column alone decides: a name spelt exactly so
// first, then one that differs in letter case only.
QString fieldLabel(const QString &table, const QString &column);
