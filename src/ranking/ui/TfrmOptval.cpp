/*
 * Lists the terms of one equation in the order they were chosen, prints that list, and lets the
 * user take a term out of the stored equation. initiera must run first: it remembers the equation
 * number that both the deletion and the printout use, and it fills the four heading fields and the
 * in-memory set dsoptval. A deletion goes to the database before the grid, so the list never loses
 * a row whose term is still stored. The printout reads the equation from the database again and
 * borrows only its heading from the window.
 */
#include "TfrmOptval.h"
#include "Verktygsknapp.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "EquationReportData.h"
#include "EquationSideData.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "TQROptval.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

TfrmOptval::TfrmOptval(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmOptval"));
    auto *form = new QFormLayout;
    // Holds the addresses of the member pointers, so the loop can create the four fields and
    // assign Edit1 to Edit4 themselves. The captions below follow the same order.
    QLineEdit **falt[] = {&Edit1, &Edit2, &Edit3, &Edit4};
    const char *rubriker[] = {"Startsätt", "Distans", "Division", "Bana"};
    for (int i = 0; i < 4; ++i) {
        *falt[i] = new QLineEdit(this);
        (*falt[i])->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        (*falt[i])->setReadOnly(true);
        form->addRow(QString::fromUtf8(rubriker[i]), *falt[i]);
    }
    dsoptval = new ClientDataSet(dm.db(), this);
    dsoptval->setObjectName(QStringLiteral("dsoptval"));
    const QMetaType heltal(QMetaType::Int);
    const QMetaType text(QMetaType::QString);
    const QMetaType flyt(QMetaType::Double);
    // appendLoaded in initiera gives its values in this order. mlrid is stored as text with every
    // row but has no grid column.
    dsoptval->createDataSet({{QStringLiteral("lopnr"), heltal},
                             {QStringLiteral("varid"), heltal},
                             {QStringLiteral("proc"), text, 2},
                             {QStringLiteral("Namn"), text, 20},
                             {QStringLiteral("vinnare"), heltal},
                             {QStringLiteral("vinnarproc"), flyt},
                             {QStringLiteral("fvarde"), flyt},
                             {QStringLiteral("mlrid"), text, 20}});
    // Keeps the rows in the order of their number, whatever order they are appended in.
    dsoptval->setIndexFieldNames(QStringLiteral("lopnr"));
    dsrcoptval = new DataSetModel(dsoptval, this);
    dsrcoptval->setReadOnly(true);
    dsrcoptval->setColumns({QStringLiteral("lopnr"), QStringLiteral("varid"), QStringLiteral("proc"),
                            QStringLiteral("Namn"), QStringLiteral("vinnare"), QStringLiteral("vinnarproc"),
                            QStringLiteral("fvarde")});
    const QStringList rubr{QStringLiteral("Nr"),      QStringLiteral("Varid"),     QStringLiteral("%"),
                           QStringLiteral("Namn"),    QStringLiteral("Vinnare"),   QStringLiteral("Vinnare %"),
                           QStringLiteral("F-värde")};
    // Field i of the set gets caption i, which works because the first seven fields are the seven
    // columns in the same order. The eighth field, mlrid, lies beyond the captions and is not
    // touched.
    for (int i = 0; i < rubr.size(); ++i)
        dsrcoptval->setDisplayLabel(dsoptval->field(i).name, rubr.at(i));
    dsrcoptval->setDecimals(QStringLiteral("fvarde"), 2);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcoptval);
    // Lets eventFilter see the grid's key presses before the grid itself handles them.
    DBGrid1->installEventFilter(this);
    panel2Layout()->addLayout(form);
    panel2Layout()->addWidget(DBGrid1, 1);

    DBNavigator1->setDataSet(dsoptval);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    ToolBtnBlixt->setToolTip(QStringLiteral("Utskrift"));
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmOptval::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmOptval::ToolBtnHelpClick);
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    laddaformpos(this, 100, 200, 560, 420, QStringLiteral("Optimeringsordning"));
}

void TfrmOptval::initiera(int mlrid)
{
    // Stored before anything is read, because taBortRad and ToolBtnBlixtClick work on this number
    // and not on the rows.
    m_mlrid = mlrid;
    try {
        // The heading is read before the rows, so if this fails no rows are loaded.
        const MlrHuvud h = mlrhuvud(m_dm, mlrid);
        Edit1->setText(h.text(QStringLiteral("startsatt")));
        Edit2->setText(h.text(QStringLiteral("distans")));
        Edit3->setText(h.text(QStringLiteral("division")));
        Edit4->setText(h.text(QStringLiteral("bana")));
        dsoptval->disableControls();
        for (const OptvalRad &r : optvalrader(m_dm, mlrid))
            dsoptval->appendLoaded({r.nr, r.varid, r.proc, r.variabel, r.vinnare, r.vinnarproc, r.fvarde,
                                    QString::number(mlrid)});
        dsoptval->first();
        dsoptval->enableControls();
    } catch (const DbError &e) {
        // An exception while the rows are loading skips the call above, and without this one the
        // grid would stay frozen.
        dsoptval->enableControls();
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
}

// Takes the term out of the stored equation first and removes the row only when that succeeded.
// Returns false for an empty list and for a refused deletion, and true when both are gone.
bool TfrmOptval::taBortRad()
{
    if (dsoptval->isEmpty())
        return false;
    QString fel;
    if (!EquationSideData::taBortTerm(m_dm, m_mlrid, dsoptval->asInteger(QStringLiteral("varid")), &fel)) {
        // The term is still in the equation: the list keeps showing it.
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + fel);
        return false;
    }
    dsoptval->deleteRecord();
    return true;
}

bool TfrmOptval::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Other modifiers held together with Ctrl do not matter, so Ctrl+Shift+Delete counts as
        // well. Delete without Ctrl goes on to the grid as an ordinary key.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            taBortRad();
            // The key is used up even when nothing was deleted, so the grid never acts on it too.
            return true;
        }
    }
    return TfrmMall2::eventFilter(o, e);
}

void TfrmOptval::ToolBtnBlixtClick()
{
    // The report lives only for this call, so a failed read just leaves without a preview.
    TQROptval qr(m_dm);
    try {
        qr.oppna(m_mlrid);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // The four texts are joined without separators: A, K, B and X give the heading AKBX.
    qr.QRLabel9 = Edit1->text() + Edit2->text() + Edit3->text() + Edit4->text();
    qr.Preview(this);
}

void TfrmOptval::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("optimeringsordning2.htm")));
}
