#include "KellyUi.h"
#include "SvenskaTal.h"

#include <QBrush>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

namespace KellyUi {

QString tal(double v, int decimals, bool grupperat)
{
    return SvenskaTal::tal(v, decimals, grupperat);
}

QString tal(const std::optional<double> &v, int decimals, bool grupperat)
{
    return v ? tal(*v, decimals, grupperat) : QString();
}

const QStringList &banor()
{
    static const QStringList b{
        QStringLiteral("Alla"),       QStringLiteral("Solvalla"),  QStringLiteral("Åby"),       QStringLiteral("Jägersro"),
        QStringLiteral("Axevalla"),   QStringLiteral("Arvika"),    QStringLiteral("Bergsåker"), QStringLiteral("Blommeröd"),
        QStringLiteral("Boden"),      QStringLiteral("Bollnäs"),   QStringLiteral("Dannero"),   QStringLiteral("Eskilstuna"),
        QStringLiteral("Färjestad"),  QStringLiteral("Gävle"),     QStringLiteral("Hagmyren"),  QStringLiteral("Halmstad"),
        QStringLiteral("Hoting"),     QStringLiteral("Kalmar"),    QStringLiteral("Karlshamn"), QStringLiteral("Lindesberg"),
        QStringLiteral("Lycksele"),   QStringLiteral("Mantorp"),   QStringLiteral("Oviken"),    QStringLiteral("Romme"),
        QStringLiteral("Rättvik"),    QStringLiteral("Skellefteå"), QStringLiteral("Solänget"), QStringLiteral("Tingsryd"),
        QStringLiteral("Umeå"),       QStringLiteral("Vaggeryd"),  QStringLiteral("Visby"),     QStringLiteral("Åmål"),
        QStringLiteral("Årjäng"),     QStringLiteral("Örebro"),    QStringLiteral("Östersund"), QStringLiteral("Bjerke"),
        QStringLiteral("Momarken"),   QStringLiteral("Forus"),     QStringLiteral("Norge")};
    return b;
}

QTableWidget *grid(QWidget *parent, const QString &objektnamn, const QStringList &rubriker)
{
    auto *g = new QTableWidget(0, int(rubriker.size()), parent);
    g->setObjectName(objektnamn);
    g->setHorizontalHeaderLabels(rubriker);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    return g;
}

void fyll(QTableWidget *g, const QList<QStringList> &rader)
{
    g->setRowCount(int(rader.size()));
    for (int r = 0; r < rader.size(); ++r)
        for (int k = 0; k < g->columnCount(); ++k) {
            auto *it = new QTableWidgetItem(k < rader.at(r).size() ? rader.at(r).at(k) : QString());
            g->setItem(r, k, it);
        }
    g->resizeColumnsToContents();
    if (!rader.isEmpty() && g->currentRow() < 0)
        g->setCurrentCell(0, 0);
}

void farga(QTableWidget *g, int rad, const QColor &farg)
{
    for (int k = 0; k < g->columnCount(); ++k)
        if (QTableWidgetItem *it = g->item(rad, k))
            it->setBackground(QBrush(farg));
}

QToolButton *knapp(QToolBar *bar, QWidget *parent, const QString &namn, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(namn);
    b->setText(hint);
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
}

} // namespace KellyUi
