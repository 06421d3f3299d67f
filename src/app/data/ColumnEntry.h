#pragma once

#include <QString>
#include <QStyledItemDelegate>

class QLineEdit;

// Stops an entry at the number of characters its column holds, while the
// user types or pastes, so that saving does not fail on an over-long text.
// A column without a bound leaves the entry as it is.
void limitToColumn(QLineEdit *edit, const QString &table, const QString &column);
inline void limitToColumn(QLineEdit *edit, const char *table, const char *column)
{
    limitToColumn(edit, QString::fromLatin1(table), QString::fromLatin1(column));
}

// The cell editors of a view whose cells hold one column, limited the same way.
class ColumnEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ColumnEntryDelegate(const QString &table, const QString &column, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    QString m_table;
    QString m_column;
};
