#pragma once

#include "admin/OperationLog.h"

#include <QAbstractTableModel>
#include <QSet>

class Database;

// The operation log as the log window's grid shows it: 编号, 操作人, 操作时间,
// 操作状态. Rows arrive a window at a time as the grid scrolls towards its
// end (canFetchMore / fetchMore), so a log of a million rows opens as fast
// as one of a hundred; what was read stays, compactly, for scrolling back.
// Each window is twice the one before, up to a limit: a user dragging
// towards the end of a long log gets there in a few dozen reads, not
// thousands, while the first screenful still comes at once.
class LogTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int WindowRows = 256;
    static constexpr int LargestWindowRows = 65536;
    // The window read after one of `rows` rows.
    static int nextWindowRows(int rows) { return qMin(rows * 2, LargestWindowRows); }

    explicit LogTableModel(Database &db, QObject *parent = nullptr);

    // Starts again with the rows of `filter`, reading its first window.
    void setFilter(const Admin::LogFilter &filter);
    const Admin::LogFilter &filter() const { return m_filter; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

    // L_ID of a row; 0 outside.
    qint64 rowId(int row) const;
    // The texts of a row as shown, for printing.
    QStringList rowTexts(int row) const;
    static QStringList headers();

private:
    // A row as kept: names and operation texts repeat endlessly in a log and
    // are shared between the rows.
    struct Row
    {
        qint64 id;
        QDateTime at;
        QString employee;
        QString operation;
    };
    QString shared(const QString &text);

    Database &m_db;
    Admin::LogFilter m_filter;
    QList<Row> m_rows;
    QSet<QString> m_texts;
    bool m_atEnd = true;
    int m_windowRows = WindowRows;
};
