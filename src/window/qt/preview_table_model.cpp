/*
 * Presents the ListView model's preview rows to Qt views as a flat four-column table without
 * copying them: counts, cell texts and headers are read from the ListView each time Qt asks. The
 * ListView changes its rows first and then calls RowsChanged or ColumnsChanged, which only notify
 * the attached views.
 */
#include "preview_table_model.h"

#include "qt_text.h"

namespace kalvon {

PreviewTableModel::PreviewTableModel(const ListView& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows) {}

int PreviewTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would be a row's child, and a flat table has none, so only the invisible root
    // has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.RowCount());
}

int PreviewTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.ColumnCount());
}

QVariant PreviewTableModel::data(const QModelIndex& index, int role) const {
    // Only display text is served; any other role, or a row past the current count, gets an empty
    // QVariant.
    if (role != Qt::DisplayRole || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= rows_.RowCount()) {
        return {};
    }
    const ListRow& row = rows_.Row(static_cast<std::size_t>(index.row()));
    switch (index.column()) {
        case 0: return ToQString(row.caption);
        case 1: return ToQString(row.oldText);
        case 2: return ToQString(row.newText);
        case 3: return ToQString(row.baseText);
        default: return {};
    }
}

QVariant PreviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        static_cast<std::size_t>(section) >= rows_.ColumnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // The header one past the fixed Columns is the base column, which exists only while
    // ColumnCount() counts it.
    if (static_cast<std::size_t>(section) == ListView::Columns.size()) return ToQString(ListView::BaseColumn);
    return ToQString(ListView::Columns[static_cast<std::size_t>(section)]);
}

void PreviewTableModel::ColumnsChanged() {
    beginResetModel();
    endResetModel();
}

void PreviewTableModel::RowsChanged(const RowChange& change) {
    // A changed row count cannot be told through dataChanged, so views rebuild from scratch.
    if (change.countChanged) {
        // The rows are already in place; a reset is the one honest notice for that.
        beginResetModel();
        endResetModel();
        return;
    }
    // Only the rows first through last changed, across every column.
    emit dataChanged(index(static_cast<int>(change.first), 0),
                     index(static_cast<int>(change.last), columnCount() - 1), {Qt::DisplayRole});
}

}  // namespace kalvon
