/*
 * Shows a horse's past times with a converted time for each and converts them again under
 * conditions the user picks. visa takes the rows, keeps a copy in m_lista and fills the grid and
 * the lowest-time field. The calculate button reads the conditions with villkor, runs each kept
 * row through ConvertedTimes::raknaom and calls visa again with the result. m_lista holds the data
 * and m_rader is only the grid's model, rebuilt from it.
 */
#include "TdlgVisaOmraknad.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Webbplats.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// One decimal with a decimal comma whatever the computer's locale, so 13.46 becomes "13,5".
QString tiondel(double v)
{
    return QLocale(QLocale::Swedish, QLocale::Sweden).toString(v, 'f', 1);
}
} // namespace

TdlgVisaOmraknad::TdlgVisaOmraknad(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("dlgVisaOmraknad"));
    setWindowTitle(QStringLiteral("Omräknad tid"));
    setModal(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto lista = [this](const char *namn, const QStringList &v) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(namn));
        c->addItems(v);
        // addItems selects the first entry of an empty box, so the choice is taken away again.
        // Until the user picks something, currentText is empty.
        c->setCurrentIndex(-1);
        return c;
    };
    ComboStarts = lista("ComboStarts", {QStringLiteral("A"), QStringLiteral("V")});
    ComboDist = lista("ComboDist", {QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("S")});
    ComboTillagg = lista("ComboTillagg", {"0", "20", "40", "60", "80", "100", "120"});
    QStringList spar;
    // Tracks "1" to "15", kept as text because the conditions are passed on as text.
    for (int i = 1; i <= 15; ++i)
        spar << QString::number(i);
    ComboSpar = lista("ComboSpar", spar);
    EditResultat = new QLineEdit(this);
    EditResultat->setObjectName(QStringLiteral("EditResultat"));
    EditOmraknad = new QLineEdit(this);
    EditOmraknad->setObjectName(QStringLiteral("EditOmraknad"));
    EditOmraknad->setReadOnly(true);
    m_rader = new QStandardItemModel(0, 7, this);
    m_rader->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Tid"), QStringLiteral("Distans"),
                                        QStringLiteral("Tillägg"), QStringLiteral("Spår"), QStringLiteral("Plac"),
                                        QStringLiteral("Omräknad")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_rader);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    OKBtn = new QPushButton(QStringLiteral("&Beräkna"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto *g = new QGridLayout;
    const char *const rubriker[] = {"Starts", "Dist", "Tillägg", "Spår", "Resultat", "Omräknad"};
    // Runs parallel to rubriker: the same index gives a caption and the field below it. An added
    // field needs an entry in both arrays and a higher loop limit.
    QWidget *falt[] = {ComboStarts, ComboDist, ComboTillagg, ComboSpar, EditResultat, EditOmraknad};
    for (int i = 0; i < 6; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(rubriker[i]), this), 0, i);
        g->addWidget(falt[i], 1, i);
    }
    auto *k = new QHBoxLayout;
    k->addStretch();
    k->addWidget(OKBtn);
    k->addWidget(CancelBtn);
    k->addWidget(HelpBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addLayout(g);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(k);
    resize(680, 380);
    connect(OKBtn, &QPushButton::clicked, this, &TdlgVisaOmraknad::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("omrakningavtid.htm"))); });
}

// Passes the choices on as shown; a box without a choice gives an empty string.
ConvertedTimes::Villkor TdlgVisaOmraknad::villkor() const
{
    ConvertedTimes::Villkor v;
    v.starts = ComboStarts->currentText();
    v.dist = ComboDist->currentText();
    v.spar = ComboSpar->currentText();
    v.tillagg = ComboTillagg->currentText();
    return v;
}

void TdlgVisaOmraknad::visa(const QList<ConvertedTimes::Rad> &rader)
{
    // OKBtnClick passes m_lista itself, which makes this a self-assignment; QList handles that
    // without losing the rows.
    m_lista = rader;
    // Removes the rows only. The model's clear() would also drop the column headings set in the
    // constructor.
    m_rader->removeRows(0, m_rader->rowCount());
    for (const ConvertedTimes::Rad &r : rader) {
        // The order must follow the headings set in the constructor. The model takes over the
        // items and frees them when the rows are removed.
        QList<QStandardItem *> rad{new QStandardItem(r.datum), new QStandardItem(r.tid), new QStandardItem(r.dist),
                                   new QStandardItem(r.tillagg), new QStandardItem(r.spar), new QStandardItem(r.plac),
                                   new QStandardItem(tiondel(r.omraknad))};
        // The last item is the converted time, the one figure aligned to the right.
        rad.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rader->appendRow(rad);
    }
    const double l = ConvertedTimes::lagsta(rader);
    // Only a lowest time above 0 is written to the field.
    if (l > 0)
        EditOmraknad->setText(tiondel(l));
    if (m_rader->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_rader->index(0, 0));
}

void TdlgVisaOmraknad::OKBtnClick()
{
    // The conditions are read once, so all rows are converted on the same terms.
    const ConvertedTimes::Villkor v = villkor();
    try {
        // Works on the rows in place. QList is shared until written to, so the list first given to
        // visa by the caller is not changed.
        for (ConvertedTimes::Rad &r : m_lista)
            r.omraknad = ConvertedTimes::raknaom(m_dm, r, v);
    } catch (const std::exception &e) {
        // Returns before the grid is touched, so the rows on screen stay as they were.
        ErrorBox::show(this, QString::fromUtf8(e.what()));
        return;
    }
    // The grid is redrawn after the last row is done, which also works out the lowest time from
    // the new values.
    visa(m_lista);
}

#include "moc_TdlgVisaOmraknad.cpp"
