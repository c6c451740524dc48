// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>

namespace korvant {

class DataTable;

// The grid's read-only view of a table that the program owns: row 0 is
// shown like any other row, so there are no header texts, and no cell is
// editable. Call reload() after every load.
class DataTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataTableModel(const DataTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table was replaced or refilled: views read everything again.
    void reload();

    // Reloads when it goes out of scope, so a load that stops with an error
    // halfway never leaves the grid showing rows of the earlier table.
    class ReloadWhenDone
    {
    public:
        explicit ReloadWhenDone(DataTableModel& model) : model_(model) {}
        ~ReloadWhenDone() { model_.reload(); }
        ReloadWhenDone(const ReloadWhenDone&) = delete;
        ReloadWhenDone& operator=(const ReloadWhenDone&) = delete;

    private:
        DataTableModel& model_;
    };

private:
    const DataTable& table_;
};

} // namespace korvant
