#pragma once

#include "report/BandedReport.h"
#include "report/ReportTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTableWidget;
class QToolBar;
class QToolButton;
class QWidget;

// What the Kelly windows share: numbers as the user reads them, the track
// list, the grids, and a printed table of their rows.
namespace KellyUi {

// A number with `decimals` decimals and the decimal comma; `grupperat` puts
// blanks between the thousands ("# ### ##0").
QString tal(double v, int decimals, bool grupperat = true);
QString tal(const std::optional<double> &v, int decimals, bool grupperat = true);

// "Alla" and the 38 track names of the track boxes.
const QStringList &banor();

// A read-only grid with these column titles; `objektnamn` as its objectName.
QTableWidget *grid(QWidget *parent, const QString &objektnamn, const QStringList &rubriker);
// Replaces the grid's rows; each row's texts in column order.
void fyll(QTableWidget *g, const QList<QStringList> &rader);
// Paints a whole row.
void farga(QTableWidget *g, int rad, const QColor &farg);

QToolButton *knapp(QToolBar *bar, QWidget *parent, const QString &namn, const QString &hint);

} // namespace KellyUi

// A printed list of Kelly rows: a title and one line per row under the column titles.
class TqrKellyTabell
{
public:
    TqrKellyTabell(const QString &rubrik, const QStringList &kolumner, const QList<QStringList> &rader);
    const BandedReport &report() const { return m_report; }
    const ReportTable &rows() const { return m_rows; }

private:
    ReportTable m_rows;
    BandedReport m_report;
};
