#pragma once

#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

// Typing into a grid's cell as a user does: the cell made current and
// opened for editing, its text typed over in the editor.

// The editor of the cell, or null when the cell opens none.
inline QLineEdit *openCellEditor(QTableWidget *grid, int row, int column)
{
    grid->setCurrentCell(row, column);
    grid->editItem(grid->item(row, column));
    return qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(row, column)));
}

// `text` over what the editor holds; Tab leaves the cell, which takes what was typed.
inline void typeOverCell(QLineEdit *editor, const QString &text)
{
    editor->selectAll();
    editor->del();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
}
