/*
 * Lists the played systems stored for one date and returns the selected one to the caller through
 * public fields. The date field drives the list: showing the dialog and each change of date both
 * run fyll, which empties the list and reads it anew through PlayedSystems. The OK button, a
 * double-click and Enter in the list all end in OKBtnClick, which turns the row's text back into
 * numbers and accepts. The caller should read the fields only after the dialog was accepted.
 */
#include "Tdlgbong.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Webbplats.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

Tdlgbong::Tdlgbong(Tdm &dm, const QString &datum, QWidget *parent)
    : QDialog(parent)
    , DateEdit1(new QDateEdit(QDate::fromString(datum, Qt::ISODate)))
    , ListView1(new QTreeWidget)
    , StatusBar1(new QStatusBar)
    , OKBtn(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("Avbryt")))
    , HelpBtn(new QPushButton(QStringLiteral("&Hjälp")))
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgbong"));
    setWindowTitle(QStringLiteral("System"));
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateEdit1->setCalendarPopup(true);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("Typ"),
        QStringLiteral("Systemnr"), QStringLiteral("Ramnr"), QStringLiteral("Ramid")});
    ListView1->setRootIsDecorated(false);
    // Six short columns share the width: none is scrolled out of sight.
    ListView1->header()->setSectionResizeMode(QHeaderView::Stretch);
    ListView1->setAllColumnsShowFocus(true);
    // The filter lets eventFilter see Enter before the list handles it.
    ListView1->installEventFilter(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *lay = new QVBoxLayout(this);
    auto *topp = new QHBoxLayout;
    topp->addWidget(new QLabel(QStringLiteral("Datum")));
    topp->addWidget(DateEdit1);
    topp->addStretch();
    lay->addLayout(topp);
    lay->addWidget(ListView1, 1);
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    lay->addLayout(knappar);
    lay->addWidget(StatusBar1);
    resize(460, 360);
    // Connected after DateEdit1 got its date, so construction reads nothing from the database; the
    // first read comes from showEvent.
    connect(DateEdit1, &QDateEdit::dateChanged, this, &Tdlgbong::fyll);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Tdlgbong::OKBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgbong::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Help is the page of the maker's help site that describes this dialog.
    connect(HelpBtn, &QPushButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("speladesystem2.htm"))); });
}

void Tdlgbong::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    fyll();
}

void Tdlgbong::fyll()
{
    ramnr = 0;
    ListView1->clear();
    QList<PlayedSystems::Lagrat> rader;
    try {
        rader = PlayedSystems::systemForDatum(m_dm, DateEdit1->date().toString(Qt::ISODate));
    } catch (const DbError &err) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + err.text());
        return;
    }
    // The column order is a contract with OKBtnClick, which reads systemnr, ramnr and ramid back
    // from columns 3, 4 and 5. Moving a column here means changing the indexes there.
    for (const PlayedSystems::Lagrat &r : rader)
        ListView1->addTopLevelItem(new QTreeWidgetItem({r.datum, r.bannamn, r.typ, QString::number(r.systemnr),
            QString::number(r.ramnr), QString::number(r.ramid)}));
    // No row is preselected, so OK pressed straight after a refill is refused instead of returning
    // a row the user never picked.
    ListView1->setCurrentItem(nullptr);
    ListView1->clearSelection();
    // The list is read again at every step of the date, arrow keys included:
    // an empty date is said where the count stands, never as a box to dismiss.
    if (rader.isEmpty()) {
        StatusBar1->showMessage(QStringLiteral("Det finns inga lagrade system för detta datum"));
        return;
    }
    StatusBar1->showMessage(QStringLiteral("  Antal system ") + QString::number(rader.size()));
}

void Tdlgbong::OKBtnClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    // Being current is not enough: a tree view can make a row current when it merely gains focus,
    // without selecting it. Both tests are needed to know that the user chose the row.
    if (!it || !it->isSelected()) {
        ErrorBox::show(this, QStringLiteral("Inget är valt."));
        ListView1->setFocus();
        return;
    }
    bool ok1 = false, ok2 = false, ok3 = false;
    const int s = it->text(3).toInt(&ok1);
    const int n = it->text(4).toInt(&ok2);
    const int id = it->text(5).toInt(&ok3);
    // All three numbers must parse before a field is assigned, so a refused row never leaves the
    // result half filled.
    if (!ok1 || !ok2 || !ok3) {
        ErrorBox::show(this, QStringLiteral("Ingen är valt."));
        return;
    }
    systemnr = s;
    ramnr = n;
    ramid = id;
    accept();
}

bool Tdlgbong::eventFilter(QObject *o, QEvent *e)
{
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            OKBtnClick();
            // Returning true ends the key press here; otherwise it would travel on and could also
            // trigger the dialog's default button.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
