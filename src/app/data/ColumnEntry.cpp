/*
 * Caps a line edit, or a view's line-edit cell editors, at the character limit that
 * columnCharacterLimit reports for a table column.
 */
#include "data/ColumnEntry.h"

#include "data/ColumnLimits.h"

#include <QLineEdit>

void limitToColumn(QLineEdit *edit, const QString &table, const QString &column)
{
    // A limit of 0 or below means no bound, and the edit keeps its current maximum length.
    if (const int limit = columnCharacterLimit(table, column); limit > 0)
        edit->setMaxLength(limit);
}

ColumnEntryDelegate::ColumnEntryDelegate(const QString &table, const QString &column, QObject *parent)
    : QStyledItemDelegate(parent), m_table(table), m_column(column)
{
}

QWidget *ColumnEntryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Editors other than QLineEdit, such as spin boxes, are returned unchanged.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        limitToColumn(line, m_table, m_column);
    return editor;
}
