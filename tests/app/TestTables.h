#pragma once

#include "data/TableSource.h"

#include <QSemaphore>

#include <atomic>
#include <memory>

// A table that stops a background job at a row of the test's choosing: the
// first read of row `gate` tells the test (reached) and waits until the
// test lets it go on (go). It also tells when the job has let go of it.
class GatedTable : public TableSource
{
public:
    GatedTable(std::shared_ptr<const TableSource> table, int gate) : m_table(std::move(table)), m_gate(gate) {}
    ~GatedTable() override
    {
        if (released)
            *released = true;
    }

    int rowCount() const override { return m_table->rowCount(); }
    int colCount() const override { return m_table->colCount(); }
    CellType type(int col, int row) const override
    {
        wait(row);
        return m_table->type(col, row);
    }
    QString text(int col, int row) const override
    {
        wait(row);
        return m_table->text(col, row);
    }
    qint64 value(int col, int row) const override { return m_table->value(col, row); }

    mutable QSemaphore reached;
    mutable QSemaphore go;
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);

private:
    void wait(int row) const
    {
        if (row != m_gate || m_passed.exchange(true))
            return;
        reached.release();
        go.acquire();
    }

    std::shared_ptr<const TableSource> m_table;
    int m_gate;
    mutable std::atomic<bool> m_passed{false};
};
