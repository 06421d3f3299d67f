#pragma once

#include "books/BillChoices.h"
#include "data/DateTimePicker.h"

#include <QDateTime>
#include <QList>

class QComboBox;
class QDateTimeEdit;
class QHBoxLayout;
class QPushButton;
class QRadioButton;

// Controls the money windows share.


// Fills a combo with the names, selecting the first (or none), without
// running its change handlers.
void fillNamedChoices(QComboBox *combo, const QList<Books::NamedKey> &choices, bool selectFirst = true);
// The key of the entry chosen; 0 when none is.
qint64 chosenKey(const QComboBox *combo, const QList<Books::NamedKey> &choices);
// Selects the last entry of that name; a combo without one keeps its choice.
void selectName(QComboBox *combo, const QString &name);

// The foot of the money dialogs: optionally the two modes (the first one
// chosen), then the buttons to save (the default one), 删除 and 关闭.
struct DialogFoot
{
    QHBoxLayout *layout;
    QRadioButton *firstMode = nullptr, *secondMode = nullptr;
    QPushButton *save, *remove, *close;
};
DialogFoot makeDialogFoot(const QString &saveCaption, const QString &firstMode = QString(),
                          const QString &secondMode = QString());
