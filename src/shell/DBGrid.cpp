/*
 * Holds a table view's highlighted row and a DataSetModel's current row in step. Model signals end
 * in fromDataSet, which moves the highlight; a row change in the selection model goes the other
 * way through setCurrentRow. m_syncing marks a move that came from the model, so it is not sent
 * back to it.
 */
#include "DBGrid.h"
#include "ClientDataSet.h"
#include "DataSetModel.h"

#include <QHeaderView>

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // A narrow row-indicator column that still widens for row numbers past 9.
    verticalHeader()->setMinimumWidth(12);
    horizontalHeader()->setHighlightSections(false);
}

void DBGrid::setDataSetModel(DataSetModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    if (!model)
        return;
    connect(model, &DataSetModel::currentRowChanged, this, &DBGrid::fromDataSet);
    connect(model, &QAbstractItemModel::modelReset, this, &DBGrid::fromDataSet);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DBGrid::fromDataSet);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DBGrid::fromDataSet);
    connect(model, &QAbstractItemModel::rowsMoved, this, &DBGrid::fromDataSet);
    // setModel gives the view a new selection model, so this connection has to be made after it
    // and again for each model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing && current.isValid() && m_model)
                    m_model->setCurrentRow(current.row());
            });
    fromDataSet();
}

void DBGrid::fromDataSet()
{
    if (!m_model || !selectionModel())
        return;
    const int row = m_model->currentRow();
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // Keeps the user's column while the row moves; with no current cell yet it starts in column 0.
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex idx = m_model->index(row, col);
    if (idx == currentIndex())
        return;
    m_syncing = true;
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    m_syncing = false;
}

#include "moc_DBGrid.cpp"
