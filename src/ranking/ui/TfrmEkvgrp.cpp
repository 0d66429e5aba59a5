/*
 * Edits the register of equation groups in a grid, makes a group the active one and copies
 * equations between groups. The grid writes to dsEkvgrp through EkvgrpModel, the navigator asks
 * foreAtgard before it acts, and signals from the data set number a new row and remove the
 * equations of a deleted group. A row being typed needs a name and a number before it is posted;
 * the navigator's save and the double-click both see to this. A successful activation closes the
 * window, while copying leaves it open.
 */
#include "TfrmEkvgrp.h"
#include "GridTabbing.h"
#include "Verktygsknapp.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "EquationGroups.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "BarProgress.h"
#include "Tdlgekvgrp.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The group number is the key: only the name is typed in the grid.
class EkvgrpModel : public DataSetModel
{
public:
    using DataSetModel::DataSetModel;
    // Takes away the edit flag for the number column whatever the base class answers. The column
    // is found through its field, so the rule does not depend on the column order.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = DataSetModel::flags(index);
        if (fieldOfColumn(index.column()) == dataSet()->fieldIndex(QStringLiteral("id")))
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    // A group is told apart by its name wherever it is listed: an empty name
    // is not stored. A new row stays as it is, still to be named; a stored
    // group keeps the name it had.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Blanks alone count as empty. Writes to other columns or in other roles go straight to
        // the base class.
        if (role == Qt::EditRole && index.isValid()
            && fieldOfColumn(index.column()) == dataSet()->fieldIndex(QStringLiteral("namn"))
            && value.toString().trimmed().isEmpty()) {
            // Cancelling in Insert state would throw away the whole new row, so there the value is
            // just refused. For a stored row the cancel drops the edit, and writeFailed brings the
            // text to the ErrorBox connected in the form's constructor.
            if (dataSet()->state() != ClientDataSet::Insert) {
                dataSet()->cancel();
                Q_EMIT writeFailed(QStringLiteral("Namn måste anges"));
            }
            return false;
        }
        return DataSetModel::setData(index, value, role);
    }
};
} // namespace

TfrmEkvgrp::TfrmEkvgrp(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmEkvgrp"));
    dsEkvgrp = new ClientDataSet(dm.db(), this);
    dsEkvgrp->setObjectName(QStringLiteral("dsEkvgrp"));
    dsEkvgrp->setProviderName(QStringLiteral("ProviderEkvgrp"));
    dsrcEkvgrp = new EkvgrpModel(dsEkvgrp, this);
    dsrcEkvgrp->setColumns({QStringLiteral("id"), QStringLiteral("namn")});
    dsrcEkvgrp->setDisplayLabel(QStringLiteral("id"), QStringLiteral("Nr"));
    dsrcEkvgrp->setDisplayLabel(QStringLiteral("namn"), QStringLiteral("Namn"));
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcEkvgrp);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    auto *aktiv = new QHBoxLayout;
    aktiv->addWidget(new QLabel(QStringLiteral("Aktiv Nr "), this));
    aktiv->addWidget(Edit1);
    aktiv->addWidget(new QLabel(QStringLiteral("Namn"), this));
    aktiv->addWidget(Edit2, 1);
    panel2Layout()->addLayout(aktiv);
    panel2Layout()->addWidget(DBGrid1, 1);
    panel2Layout()->addWidget(ProgressBar1);

    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    ToolBtnBlixt->setToolTip(QStringLiteral("Kopiera ekvationer"));
    DBNavigator1->setDataSet(dsEkvgrp);
    // Returning false from foreAtgard holds the navigator's action back, which is how an unnamed
    // group is kept from being saved and the active one from being deleted.
    DBNavigator1->beforeAction = [this](DBNavigator::Button b) { return foreAtgard(b); };

    visaDialog = [](Tdlgekvgrp &d) { return d.exec(); };

    connect(dsEkvgrp, &ClientDataSet::newRecord, this, &TfrmEkvgrp::nyttId);
    connect(dsEkvgrp, &ClientDataSet::afterDelete, this, [this] {
        // Takes the id that foreAtgard left and clears it in one step. With 7 stored, the
        // equations of group 7 are removed and 0 is left, so a deletion that did not pass
        // foreAtgard removes no equations.
        const int raderas = std::exchange(m_raderas, 0);
        if (!raderas)
            return;
        try {
            EquationGroups::raderaEkvationer(m_dm, raderas);
        } catch (const DbError &e) {
            // The group's own row is already deleted at this point, so the user is told that its
            // equations remain.
            ErrorBox::show(this, QStringLiteral("Gruppens ekvationer togs inte bort:\n") + e.text());
        }
    });
    // A new group is named first: the keyboard goes to the new row's name.
    connect(DBNavigator1, &DBNavigator::clicked, this, [this](DBNavigator::Button b) {
        // The state is tested too, since a click on Insert does not prove that a new row was
        // begun.
        if (b == DBNavigator::Insert && dsEkvgrp->state() == ClientDataSet::Insert)
            redigeraNamn();
    });
    connect(dsrcEkvgrp, &DataSetModel::writeFailed, this, [this](const QString &t) { ErrorBox::show(this, t); });
    enterSomDubbelklick(DBGrid1);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TfrmEkvgrp::DBGrid1DblClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmEkvgrp::ToolBtnBlixtClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmEkvgrp::ToolBtnHelpClick);

    // Comes last because it opens the data set and fills Edit1 and Edit2, which must exist by
    // then.
    FormCreate();
}

void TfrmEkvgrp::FormCreate()
{
    laddaformpos(this, 70, 140, 380, 360, QStringLiteral("Ekvationsgrupper"));
    try {
        // The index is set before the rows are read, so that they appear in number order from the
        // start.
        dsEkvgrp->setIndexFieldNames(QStringLiteral("id"));
        dsEkvgrp->open();
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    // Runs even when the open failed: the active group comes from m_dm and not from the data set.
    visaAktiv();
}

void TfrmEkvgrp::visaAktiv()
{
    Edit1->setText(QString::number(m_dm.ekvgrp));
    QString namn;
    // A failed read leaves the name empty, and the number above is still shown. No message is
    // given, as the name is for display only.
    try {
        namn = m_dm.getekvgrpnamn(m_dm.ekvgrp);
    } catch (const DbError &) {
    }
    Edit2->setText(namn);
}

void TfrmEkvgrp::nyttId()
{
    // A number already given is kept. The method runs when a row is begun and again before it is
    // saved, so the second call only fills a number that is missing.
    if (!dsEkvgrp->fieldByName(QStringLiteral("id")).isNull())
        return;
    // The rows not yet read (another window's) count too.
    int hogsta = 0;
    for (int r = 0; r < dsEkvgrp->recordCount(); ++r)
        hogsta = std::max(hogsta, dsEkvgrp->value(r, QStringLiteral("id")).toInt());
    // If the database can't be asked, the rows in the data set decide alone. With the rows 1, 2
    // and 5 here and 7 as the highest in the database the new group gets 8; with no rows and 0 it
    // gets 1.
    try {
        hogsta = std::max(hogsta, EquationGroups::hogstaId(m_dm));
    } catch (const DbError &) {
    }
    dsEkvgrp->setFieldValue(QStringLiteral("id"), hogsta + 1);
}

void TfrmEkvgrp::redigeraNamn()
{
    const QModelIndex namn =
        dsrcEkvgrp->index(dsrcEkvgrp->currentRow(), dsrcEkvgrp->columnOfField(QStringLiteral("namn")));
    // The index is invalid when there is no current row, and then there is no name to edit.
    if (!namn.isValid())
        return;
    // A double-click on the name has opened its editor already.
    const QWidget *f = QApplication::focusWidget();
    if (DBGrid1->currentIndex() == namn && f && f != DBGrid1 && DBGrid1->isAncestorOf(f))
        return;
    DBGrid1->setCurrentIndex(namn);
    DBGrid1->edit(namn);
}

bool TfrmEkvgrp::utanNamn() const
{
    // In Browse state the answer is false whatever the name is, so a stored row is not held up by
    // this test.
    return dsEkvgrp->state() != ClientDataSet::Browse
           && dsEkvgrp->fieldByName(QStringLiteral("namn")).toString().trimmed().isEmpty();
}

bool TfrmEkvgrp::foreAtgard(int knapp)
{
    if (knapp == DBNavigator::Post) {
        // A group is told apart by its name everywhere it is listed.
        if (utanNamn()) {
            ErrorBox::show(this, QStringLiteral("Namn måste anges"));
            redigeraNamn();
            return false;
        }
        // Makes sure that the row has a number before it is posted.
        nyttId();
        return true;
    }
    if (knapp != DBNavigator::Delete)
        return true;
    const int id = dsEkvgrp->fieldByName(QStringLiteral("id")).toInt();
    // Tested before the id is remembered, so a refused deletion leaves nothing for afterDelete to
    // act on.
    if (!EquationGroups::kanTasBort(m_dm, id)) {
        ErrorBox::show(this, QStringLiteral("Den aktiva ekvationsgruppen kan inte tas bort"));
        return false;
    }
    // The id is saved now because after the deletion the current record is no longer the deleted
    // group.
    m_raderas = id;
    return true;
}

void TfrmEkvgrp::DBGrid1DblClick()
{
    if (dsEkvgrp->isEmpty())
        return;
    // A new row without a name is not stored nor made active: the user who
    // double-clicks it, or presses Enter on it, is taken to its name.
    if (utanNamn()) {
        // After the view has done with the click that led here, which would
        // otherwise close the editor again.
        QMetaObject::invokeMethod(this, &TfrmEkvgrp::redigeraNamn, Qt::QueuedConnection);
        return;
    }
    // A row being typed is saved first, as the navigator's save would; a
    // group the database refuses is not made active.
    if (dsEkvgrp->state() != ClientDataSet::Browse) {
        // Any failure ends the method here, before the group can be made active, and the row is
        // left for the user to correct.
        try {
            nyttId();
            dsEkvgrp->post();
        } catch (const DbError &e) {
            ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
            return;
        } catch (const std::exception &e) {
            ErrorBox::show(this, QString::fromUtf8(e.what()));
            return;
        }
    }
    try {
        EquationGroups::aktivera(m_dm, dsEkvgrp->fieldByName(QStringLiteral("id")).toInt());
    } catch (const DbError &e) {
        // The fields are refreshed after a failure as well, so they show the group that m_dm holds
        // now, whether or not it was changed before the error.
        visaAktiv();
        ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
        return;
    }
    visaAktiv();
    // The group is active by now, so a status text that can't be read is passed over and the
    // window closes all the same.
    try {
        m_dm.statustext(0, EquationGroups::statustext(m_dm));
    } catch (const DbError &) {
    }
    close();
}

void TfrmEkvgrp::ToolBtnBlixtClick()
{
    Tdlgekvgrp d(m_dm, this);
    for (int r = 0; r < dsEkvgrp->recordCount(); ++r) {
        const QString rad = EquationGroups::gruppnrad(dsEkvgrp->value(r, QStringLiteral("id")).toInt(),
                                                      dsEkvgrp->value(r, QStringLiteral("namn")).toString());
        d.ComboBox1->addItem(rad);
        d.ComboBox2->addItem(rad);
    }
    // A combo box selects its first row when it is filled. Index -1 clears both boxes, so the user
    // has to choose each group.
    d.ComboBox1->setCurrentIndex(-1);
    d.ComboBox2->setCurrentIndex(-1);
    if (visaDialog(d) != QDialog::Accepted)
        return;
    // The number is taken from the text, so a row such as "3   Namn" gives 3, and 0 is treated as
    // no group. The tests are made here too because a replaced visaDialog can answer Accepted
    // without the dialog's own check.
    const int fran = EquationGroups::gruppnummer(d.ComboBox1->currentText());
    const int till = EquationGroups::gruppnummer(d.ComboBox2->currentText());
    if (fran == 0 || till == 0) {
        ErrorBox::show(this, QStringLiteral("Ekvationsgrupper måste väljas"));
        return;
    }
    if (fran == till) {
        ErrorBox::show(this, QStringLiteral("Olika ekvationsgrupper måste väljas"));
        return;
    }
    ProgressBar1->setVisible(true);
    // The guard must be declared before the progress object, which is given a reference to it;
    // they are destroyed in the opposite order.
    RunInputGuard guard;
    BarProgress progress(ProgressBar1, guard);
    try {
        // Set only when the copy returns, so after an error kopierade still holds the count of the
        // copy before.
        kopierade = EquationGroups::kopiera(m_dm, fran, till, progress);
    } catch (const DbError &e) {
        // The guard would otherwise last to the end of the method, so it is suspended before the
        // message is shown.
        guard.suspend();
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    ProgressBar1->setVisible(false);
}

void TfrmEkvgrp::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("ekvationsgrupper")));
}
