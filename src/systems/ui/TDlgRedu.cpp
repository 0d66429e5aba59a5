/*
 * Shows the library's systems in a list, narrowed by number of guarded legs, and hands the chosen
 * number back in nr. Showing the dialog reads the rows into m_rader, and fyll rebuilds the list
 * from them, so changing the filter needs no new query. The OK button, a double click and Enter in
 * the list all end in OKBtnClick, which accepts only with a selected row. The caller should use nr
 * only after the dialog was accepted.
 */
#include "TDlgRedu.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Webbplats.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TDlgRedu::TDlgRedu(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , ListView1(new QTreeWidget)
    , ComboBox1(new QComboBox)
    , StatusBar1(new QStatusBar)
    , OKBtn(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("Avbryt")))
    , HelpBtn(new QPushButton(QStringLiteral("&Hjälp")))
    , m_dm(dm)
{
    setObjectName(QStringLiteral("DlgRedu"));
    setWindowTitle(QStringLiteral("Val av Reducerat system"));
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels(
        {QStringLiteral("Systemnr"), QStringLiteral("Typ"), QStringLiteral("Garderade"), QStringLiteral("%")});
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Lets eventFilter see the list's key presses before the list handles them.
    ListView1->installEventFilter(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The blank entry means no filter, so every system is listed at first.
    ComboBox1->addItem(QString());
    for (int g = 2; g <= 7; ++g)
        ComboBox1->addItem(QString::number(g));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *lay = new QVBoxLayout(this);
    auto *topp = new QHBoxLayout;
    topp->addWidget(new QLabel(QStringLiteral("Garderade")));
    topp->addWidget(ComboBox1);
    topp->addStretch();
    lay->addLayout(topp);
    lay->addWidget(ListView1, 1);
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    lay->addLayout(knappar);
    lay->addWidget(StatusBar1);
    resize(360, 420);
    // Connected after the entries are added, so filling the combo box does not trigger fyll.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TDlgRedu::fyll);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TDlgRedu::OKBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TDlgRedu::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Help is the page of the maker's help site that describes this dialog.
    connect(HelpBtn, &QPushButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("reduceradesystem2.htm"))); });
}

void TDlgRedu::showEvent(QShowEvent *e)
{
    try {
        // Read anew at each showing. If the query throws, the assignment never happens and m_rader
        // keeps its former rows, which are then shown after the error message.
        m_rader = TemplateStore::systemlista(m_dm);
    } catch (const DbError &err) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + err.text());
    }
    fyll();
    QDialog::showEvent(e);
}

void TDlgRedu::fyll()
{
    // Clearing the list also drops the selection, so a row must be chosen again after the filter
    // changes.
    ListView1->clear();
    const QString g = ComboBox1->currentText();
    for (const TemplateStore::Listrad &r : m_rader) {
        // Compared as text, so garderade must be written exactly like the combo entry: "3" matches
        // "3" but not "03".
        if (!g.isEmpty() && r.garderade != g)
            continue;
        ListView1->addTopLevelItem(new QTreeWidgetItem({QString::number(r.nr), r.typ, r.garderade, r.rf}));
    }
    StatusBar1->showMessage(QStringLiteral("  Antal System ") + QString::number(ListView1->topLevelItemCount()));
}

void TDlgRedu::OKBtnClick()
{
    QTreeWidgetItem *it = ListView1->currentItem();
    // Qt keeps the current item apart from the selection, so an item can be current without being
    // selected; both are tested.
    if (!it || !it->isSelected()) {
        ErrorBox::show(this, QStringLiteral("Inget är valt."));
        ListView1->setFocus();
        return;
    }
    // Column 0 carries the system number that fyll put there, so this index must follow if the
    // columns are reordered.
    nr = it->text(0).toInt();
    accept();
}

bool TDlgRedu::eventFilter(QObject *o, QEvent *e)
{
    if (o == ListView1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        // Key_Return is the main key and Key_Enter the one on the numeric keypad.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            OKBtnClick();
            // Returning true ends the handling here; passed on, the same key press could also
            // reach the list and the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
