/*
 * Shows scratched starts in a read-only table and lets two radio buttons choose between the shown
 * race day and the whole list. The caller sets typ, datum, bana and baraavd and then calls
 * initstrukna, which reads the list once into m_alla. After that visa filters that copy in memory,
 * so a click on a button never asks the database.
 */
#include "TfrmStrukna.h"

#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Tdm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmStrukna::TfrmStrukna(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmStrukna"));
    setAttribute(Qt::WA_DeleteOnClose);
    DBGrid1 = new QTableWidget(0, 7, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Lopp"),
                                        QStringLiteral("Avd"), QStringLiteral("Spår"), QStringLiteral("Häst"),
                                        QStringLiteral("Tid för strykning")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto *val = new QGroupBox(this);
    RBAktuella = new QRadioButton(QStringLiteral("Aktuella"), val);
    RBAktuella->setObjectName(QStringLiteral("RBAktuella"));
    RBAlla = new QRadioButton(QStringLiteral("Alla"), val);
    RBAlla->setObjectName(QStringLiteral("RBAlla"));
    RBAktuella->setChecked(true);
    auto *vl = new QHBoxLayout(val);
    vl->addWidget(RBAktuella);
    vl->addWidget(RBAlla);
    vl->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(val);
    lay->addWidget(DBGrid1);
    connect(RBAktuella, &QRadioButton::clicked, this, &TfrmStrukna::visa);
    connect(RBAlla, &QRadioButton::clicked, this, &TfrmStrukna::visa);
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 60, 80, 640, 420, QStringLiteral("Strukna hästar"));
}

void TfrmStrukna::initstrukna()
{
    // typ must be set by now, as it steers what is read. If the read throws, m_alla keeps its
    // former list and the table is not redrawn.
    m_alla = lasStrukna(m_dm.db(), typ);
    visa();
}

void TfrmStrukna::visa()
{
    const bool aktuella = RBAktuella->isChecked();
    if (aktuella && datum.isEmpty())
        ErrorBox::show(this, QStringLiteral("Ingen tävling vald"));
    // Without a date there is nothing to filter by, so either choice then shows the full list.
    const QList<StrukenStart> l = datum.isEmpty() ? m_alla : filtreraStrukna(m_alla, aktuella, datum, bana, baraavd);
    DBGrid1->setRowCount(int(l.size()));
    for (int i = 0; i < int(l.size()); ++i) {
        const StrukenStart &s = l[i];
        // A division number of 0 or less leaves its cell blank.
        const QStringList t{s.datum, s.bana, QString::number(s.lopp), s.avd > 0 ? QString::number(s.avd) : QString(),
                            QString::number(s.spar), s.namn, s.stryktid};
        for (int c = 0; c < t.size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(t[c]));
    }
}

void TfrmStrukna::closeEvent(QCloseEvent *e)
{
    // The position is stored while the window still exists: accepting the close lets
    // WA_DeleteOnClose free it.
    sparaformpos(this);
    e->accept();
}
