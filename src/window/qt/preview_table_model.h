#pragma once

#include <QAbstractTableModel>

#include "window/controls.h"

namespace kalvon {

// The rows of the preview list as Qt's item model: it reads the ListView model's rows on
// demand, so a list of 100,000 files costs no copy and no per-row widget.
class PreviewTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PreviewTableModel(const ListView& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The ListView has changed these rows already; the views are told now.
    void RowsChanged(const RowChange& change);
    // The "Base" column has come or gone.
    void ColumnsChanged();

private:
    const ListView& rows_;
};

}  // namespace kalvon
