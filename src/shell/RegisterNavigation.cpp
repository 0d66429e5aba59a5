/*
 * Answers the navigator's buttons by moving, adding, writing and deleting rows of a RegisterModel
 * through the grid's current row. A click goes to click(), which acts on the model or the grid;
 * their signals come back here and end in update(), which sets the buttons again. m_lastRow holds
 * the row the cursor was last seen on, so that leaving a new row writes it. Code that writes,
 * cancels or deletes rows sets it to -1 first, so that the cursor move this causes writes nothing.
 */
#include "RegisterNavigation.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "RegisterModel.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <functional>

RegisterNavigation::RegisterNavigation(DBNavigator *nav, QTableView *grid, RegisterModel *model, QObject *parent)
    : QObject(parent), m_nav(nav), m_grid(grid), m_model(model)
{
    // The navigator binds no dataset here: its buttons are ours to enable and answer.
    for (int b = 0; b < DBNavigator::ButtonCount; ++b)
        connect(m_nav->button(DBNavigator::Button(b)), &QToolButton::clicked, this,
                [this, b] { click(DBNavigator::Button(b)); });
    // Must come before the currentChanged connection below: setModel() gives the view a new
    // selection model, and a connection to the earlier one would hear nothing.
    m_grid->setModel(model);
    connect(model, &RegisterModel::writeFailed, this, [this](int, const QString &reason) {
        // After the editor has closed: a box inside the grid's commit would
        // take the focus from the editor that is being closed.
        QPointer<QTableView> grid(m_grid);
        // Runs later from the event loop, so the reason is copied and the grid held by a QPointer,
        // which turns null if the grid is destroyed first.
        QMetaObject::invokeMethod(this, [grid, reason] {
            if (grid)
                ErrorBox::show(grid->window(), reason);
        }, Qt::QueuedConnection);
        update();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // Row numbers from before the reset mean nothing now, so the old one is dropped before the
        // cursor moves.
        m_lastRow = -1;
        if (m_model->rowCount() > 0)
            setCurrentRow(0);
        update();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, &RegisterNavigation::update);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RegisterNavigation::update);
    connect(model, &QAbstractItemModel::dataChanged, this, &RegisterNavigation::update);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &nu, const QModelIndex &) {
                // Leaving a new row writes it, as a data-aware grid posts.
                if (m_lastRow >= 0 && m_lastRow != nu.row() && m_model->isNew(m_lastRow))
                    post(m_lastRow);
                // Moving from new row 7 to row 3 posts 7 and then remembers 3; a move between
                // columns of row 7 posts nothing.
                m_lastRow = nu.row();
                update();
            });
    update();
}

int RegisterNavigation::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void RegisterNavigation::setCurrentRow(int row)
{
    // A row out of range is ignored, so Prior on row 0 or Last in an empty table needs no check of
    // its own.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The column is kept; with no current cell it is -1 and becomes 0.
    const int col = std::max(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(row, col));
    m_grid->scrollTo(m_model->index(row, col));
}

bool RegisterNavigation::post(int row)
{
    // The written row moves from the new rows to the stored ones, and the
    // grid's current row with it: no leaving of a new row to write again.
    m_lastRow = -1;
    // Compared with the count after the write, so the signal goes out only when the number of
    // stored rows changed.
    const int fore = m_model->count();
    const bool ok = m_model->post(row);
    if (m_model->count() != fore)
        Q_EMIT countChanged(m_model->count());
    update();
    return ok;
}

bool RegisterNavigation::postCurrent()
{
    const int rad = currentRow();
    // Nothing to write counts as success: no current row, or one that is not new.
    return rad < 0 || !m_model->isNew(rad) || post(rad);
}

void RegisterNavigation::click(DBNavigator::Button b)
{
    const int rad = currentRow();
    const int n = m_model->rowCount();
    switch (b) {
    case DBNavigator::First:
        setCurrentRow(0);
        break;
    case DBNavigator::Prior:
        setCurrentRow(rad - 1);
        break;
    case DBNavigator::Next:
        setCurrentRow(rad + 1);
        break;
    case DBNavigator::Last:
        setCurrentRow(n - 1);
        break;
    case DBNavigator::Insert: {
        const int ny = m_model->appendRow();
        if (ny < 0)
            break;
        setCurrentRow(ny);
        // The first column the user may type in.
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (m_model->flags(m_model->index(ny, c)) & Qt::ItemIsEditable) {
                // setCurrentRow() kept the old column, which may not be editable, so the cursor
                // moves to the cell about to be edited.
                m_grid->setCurrentIndex(m_model->index(ny, c));
                m_grid->edit(m_model->index(ny, c));
                break;
            }
        break;
    }
    case DBNavigator::Delete: {
        if (rad < 0)
            break;
        // Every selected row where the grid lets several be chosen, else the current one.
        QList<int> rader;
        for (const QModelIndex &i : m_grid->selectionModel()->selectedRows())
            rader << i.row();
        // With rows 2 and 3 selected but the cursor on 5, only row 5 is deleted.
        if (!rader.contains(rad))
            rader = {rad};
        if (m_nav->confirmDelete()
            && QMessageBox::question(m_grid->window(), QStringLiteral("Bekräfta"), QStringLiteral("Ta bort post?"),
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
                   != QMessageBox::Ok)
            break;
        m_lastRow = -1;
        // Highest first, so that a removal does not shift the rows still waiting: 2, 5, 4 are
        // removed as 5, 4, 2.
        std::sort(rader.begin(), rader.end(), std::greater<int>());
        bool nagon = false;
        // remove() stands before the ||, so it is called for each row even after one has
        // succeeded.
        for (int r : rader)
            nagon = m_model->remove(r) || nagon;
        if (nagon) {
            Q_EMIT countChanged(m_model->count());
            // The last entry is the lowest row. With 4 and 5 deleted out of six rows, min(4, 3)
            // puts the cursor on row 3.
            setCurrentRow(std::min(rader.last(), m_model->rowCount() - 1));
        }
        break;
    }
    case DBNavigator::Edit:
        if (m_grid->currentIndex().isValid())
            m_grid->edit(m_grid->currentIndex());
        break;
    case DBNavigator::Post:
        if (rad >= 0 && m_model->isNew(rad))
            post(rad);
        break;
    case DBNavigator::Cancel:
        if (rad >= 0) {
            m_lastRow = -1;
            m_model->cancel(rad);
        }
        break;
    case DBNavigator::Refresh: {
        // Taken before the refresh, since the same record may have another row number after it.
        const QVariant k = m_model->key(rad);
        try {
            m_model->refresh();
        } catch (const DbError &e) {
            ErrorBox::show(m_grid->window(), e.text());
        }
        setCurrentRow(std::max(0, m_model->rowOfKey(k)));
        break;
    }
    }
    update();
}

void RegisterNavigation::update()
{
    const int n = m_model->rowCount();
    const int rad = currentRow();
    const bool skrivbar = !m_model->regdef().readOnly;
    const bool pagar = rad >= 0 && (m_model->isNew(rad) || !m_model->refusalText(rad).isEmpty());
    auto satt = [this](DBNavigator::Button b, bool on) { m_nav->button(b)->setEnabled(on); };
    satt(DBNavigator::First, n > 0 && rad > 0);
    satt(DBNavigator::Prior, n > 0 && rad > 0);
    // With rows but no cursor, rad is -1 and Next is enabled; it then goes to row 0.
    satt(DBNavigator::Next, n > 0 && rad < n - 1);
    satt(DBNavigator::Last, n > 0 && rad < n - 1);
    satt(DBNavigator::Insert, skrivbar && m_model->regdef().newKey != RegisterDef::NewKey::None);
    satt(DBNavigator::Delete, skrivbar && rad >= 0);
    satt(DBNavigator::Edit, skrivbar && rad >= 0);
    satt(DBNavigator::Post, pagar && m_model->isNew(rad));
    satt(DBNavigator::Cancel, pagar);
    satt(DBNavigator::Refresh, true);
}

#include "moc_RegisterNavigation.cpp"
