#pragma once

#include "masterdata/CatalogueTable.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>

// A name level of the catalogue (sorts, series or products) as one column
// whose header is the level's caption. Rows are the rows the table shows;
// the row header marks the current row and its state.
class CatalogueLevelModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    CatalogueLevelModel(const CatalogueTable &table, QObject *parent = nullptr);

    // Called with a typed value; returns whether it was taken.
    std::function<bool(int row, const QVariant &value)> onEdit;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Follows the table: rows added or dropped at the end, values changed.
    void sync();

private:
    const CatalogueTable &m_table;
    int m_rows = 0;
};

// The grid of a name level. Lets the window hand the text of an open cell
// editor to the model (before a navigator button acts) or drop it.
class CatalogueGridView : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;

    void commitOpenEditor();
    void discardOpenEditor();
    bool isEditingCell() const { return state() == EditingState; }
};
