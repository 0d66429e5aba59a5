/*
 * Collects a date, a track code, a bet type and a race number and hands them to
 * ExtraSpelform::spara. Date and track code can be typed or fetched with the race-day picker,
 * which works directly on the data module's dstvldag, so browsing there also moves that dataset's
 * current row. The answer from spara holds an error text and the name of the field to correct,
 * which ties it to the object names set in the constructor.
 */
#include "TfrmExtraSpelform.h"

#include "ClientDataSet.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "ExtraSpelform.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

TfrmExtraSpelform::TfrmExtraSpelform(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmExtraSpelform"));
    // Closing deletes the window, so a pointer kept elsewhere is dangling afterwards unless it is
    // a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ExtraSpelform"));
    if (mdi)
        laggTillMdi(mdi, this);
    auto *verktyg = new QToolBar(this);
    const auto knapp = [&](const char *namn, const QString &text, QStyle::StandardPixmap ikon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(namn));
        b->setToolTip(text);
        b->setText(text);
        b->setIcon(style()->standardIcon(ikon));
        verktyg->addWidget(b);
        return b;
    };
    ToolBtnEmpty = knapp("ToolBtnEmpty", QStringLiteral("Töm"), QStyle::SP_DialogResetButton);
    ToolBtnSearch = knapp("ToolBtnSearch", QStringLiteral("Sök "), QStyle::SP_FileDialogContentsView);
    ToolBtnSave = knapp("ToolBtnSave", QStringLiteral("Spara ny spelform "), QStyle::SP_DialogSaveButton);
    ToolBtnHelp = knapp("ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    EditBankod = new QLineEdit(this);
    EditBankod->setObjectName(QStringLiteral("EditBankod"));
    // The limit also cuts text set by the program, so a longer bana from the picker is shortened
    // to five characters.
    EditBankod->setMaxLength(5);
    ComboTyp = new QComboBox(this);
    ComboTyp->setObjectName(QStringLiteral("ComboTyp"));
    ComboTyp->addItems({QStringLiteral("V4"), QStringLiteral("V5")});
    EditLoppnr = new QLineEdit(this);
    EditLoppnr->setObjectName(QStringLiteral("EditLoppnr"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datum"), DateTimePicker1);
    form->addRow(QStringLiteral("Bankod"), EditBankod);
    form->addRow(QStringLiteral("Typ"), ComboTyp);
    form->addRow(QStringLiteral("Loppnr för avd 1"), EditLoppnr);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(verktyg);
    lay->addLayout(form);
    lay->addStretch();

    // ToolBtnSearchClick calls the picker only through this function, so a replacement has to
    // return a QDialog code, with Accepted for a choice.
    visaDagar = [](Tdlgtvldagar &d) { return d.exec(); };
    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TfrmExtraSpelform::ToolBtnEmptyClick);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmExtraSpelform::ToolBtnSearchClick);
    connect(ToolBtnSave, &QToolButton::clicked, this, &TfrmExtraSpelform::ToolBtnSaveClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("extra_spelform.htm"))); });
    // The start state and the Töm button share one definition: today, V4 and empty text fields.
    ToolBtnEmptyClick();
    laddaformpos(this, 30, 30, 600, 300, windowTitle());
}

void TfrmExtraSpelform::ToolBtnEmptyClick()
{
    DateTimePicker1->setDate(Clock::instance().today());
    EditBankod->clear();
    ComboTyp->setCurrentIndex(0);
    EditLoppnr->clear();
}

void TfrmExtraSpelform::ToolBtnSearchClick()
{
    // Used only when the shared picker does not exist yet. The temporary one is destroyed on
    // return, but the chosen row remains, because it is the current row of dstvldag and not part
    // of the dialog.
    std::unique_ptr<Tdlgtvldagar> egen;
    Tdlgtvldagar *dlg = dlgtvldagar;
    if (!dlg) {
        egen = std::make_unique<Tdlgtvldagar>(this);
        dlg = egen.get();
    }
    // Binding again would throw away and rebuild the picker's model, so it is done only when
    // another dataset is attached.
    if (dlg->dataSet() != m_dm.dstvldag)
        dlg->setDataSet(m_dm.dstvldag);
    // The picker can be accepted with an empty list, as it compares dates only when there are
    // rows, so Accepted alone does not promise a row to read. On cancel the fields keep their
    // contents.
    if (visaDagar(*dlg) != QDialog::Accepted || !m_dm.dstvldag || m_dm.dstvldag->isEmpty())
        return;
    // Only the first ten characters are the date: "2024-05-01 00:00:00" is read as 2024-05-01.
    DateTimePicker1->setDate(QDate::fromString(m_dm.dstvldag->asString(QStringLiteral("datum")).left(10), Qt::ISODate));
    EditBankod->setText(m_dm.dstvldag->asString(QStringLiteral("bana")));
}

bool TfrmExtraSpelform::ToolBtnSaveClick()
{
    ExtraSpelform::Resultat r;
    try {
        r = ExtraSpelform::spara(m_dm, DateTimePicker1->date(), EditBankod->text(), ComboTyp->currentText(), EditLoppnr->text());
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
        return false;
    }
    if (!r.fel.isEmpty()) {
        ErrorBox::show(this, r.fel);
        // r.falt is looked up as an object name among the children, so a field renamed in the
        // constructor must be renamed in what spara returns as well.
        if (auto *w = findChild<QWidget *>(r.falt))
            w->setFocus();
        return false;
    }
    // The fields keep their values after a save, so a further bet type for the same day needs only
    // the differing fields changed.
    return true;
}

void TfrmExtraSpelform::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
