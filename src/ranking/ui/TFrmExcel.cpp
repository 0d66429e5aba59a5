/*
 * Runs the form that exports starts as an XML file for regression: the user picks variables, a
 * period and race filters, and RegressionExport writes the file. m_val holds the last loaded set
 * of choices, the widgets hold the user's edits, and val() merges the two when a file name or an
 * export needs them. initclist() and visaVal() go the other way, the first with defaults, the
 * second with choices taken from an equation or an earlier export. Memo1, antobs and excelname
 * remember the current file for ToolBtnNoteringClick.
 */
#include "TFrmExcel.h"
#include "BarProgress.h"
#include "Clock.h"
#include "DBNavigator.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "Sokvagar.h"
#include "Tdlgekvation2.h"
#include "Tdm.h"
#include "TrackRegister.h"
#include "ClientDataSet.h"
#include "Webbplats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

// Widgets come first, then connections, and last the starting state: ToolBtnEmptyClick reads and
// fills the check boxes, list, pickers and combo boxes, so none of them may be created after it.
TFrmExcel::TFrmExcel(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("FrmExcel"));
    ToolBtnEmpty->setToolTip(QStringLiteral("Töm"));
    ToolBtnSearch->setToolTip(QStringLiteral("Hämta sparad XML-fil"));
    ToolButton2 = new QToolButton(this);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setToolTip(QStringLiteral("Hämta regressionsekvation"));
    ToolButton2->setText(QStringLiteral("Hämta regressionsekvation"));
    ToolBar1->addWidget(ToolButton2);
    ToolBtnBlixt->setToolTip(QStringLiteral("Skapa XML-fil"));
    ToolBtnNotering = new QToolButton(this);
    ToolBtnNotering->setObjectName(QStringLiteral("ToolBtnNotering"));
    ToolBtnNotering->setToolTip(QStringLiteral("Till Excel"));
    ToolBtnNotering->setText(QStringLiteral("Till Excel"));
    ToolBar1->addWidget(ToolBtnNotering);

    auto *vanster = new QVBoxLayout;
    auto *form = new QFormLayout;
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *period = new QHBoxLayout;
    period->addWidget(DateTimePicker1);
    period->addWidget(DateTimePicker2);
    form->addRow(QStringLiteral("Tidsperiod"), period);
    ComboBox1 = new QComboBox(this);
    ComboBox2 = new QComboBox(this);
    ComboBox3 = new QComboBox(this);
    ComboBox4 = new QComboBox(this);
    int n = 0;
    // The empty first entry makes index 0 mean no choice, which valdText(), initclist() and
    // visaVal() rely on. The boxes are named and walked in the order that comboIndex uses.
    for (QComboBox *c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4}) {
        c->setObjectName(QStringLiteral("ComboBox%1").arg(++n));
        c->setEditable(true);
        c->addItem(QString());
    }
    // val() and visaVal() also pass the track by its position here, 1 for Solvalla and 2 for Åby
    // after the empty entry, so a reordering changes what a kept position selects.
    for (const char *b : {"Solvalla", "Åby", "Jägersro", "Axevalla", "Arvika", "Bergsåker", "Blommeröd", "Boden",
                          "Bollnäs", "Dannero", "Eskilstuna", "Färjestad", "Gävle", "Hagmyren", "Halmstad", "Hoting",
                          "Kalmar", "Karlshamn", "Lindesberg", "Lycksele", "Mantorp", "Oviken", "Romme", "Rättvik",
                          "Skellefteå", "Solänget", "Tingsryd", "Umeå", "Vaggeryd", "Visby", "Åmål", "Årjäng", "Örebro",
                          "Östersund"})
        ComboBox1->addItem(QString::fromUtf8(b));
    for (int i = 1; i <= 12; ++i)
        ComboBox2->addItem(QString::number(i));
    ComboBox3->addItems({QStringLiteral("A"), QStringLiteral("V")});
    ComboBox4->addItems({QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("S")});
    form->addRow(QStringLiteral("Bana"), ComboBox1);
    form->addRow(QStringLiteral("Lopp"), ComboBox2);
    form->addRow(QStringLiteral("Starts"), ComboBox3);
    form->addRow(QStringLiteral("Dist"), ComboBox4);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    form->addRow(QStringLiteral("Filnamn"), Edit1);
    vanster->addLayout(form);
    Chkramlopp = new QCheckBox(QStringLiteral("Inga ramlopp"), this);
    Chkramlopp->setObjectName(QStringLiteral("Chkramlopp"));
    chkprocent = new QCheckBox(QStringLiteral("%-variabler"), this);
    chkprocent->setObjectName(QStringLiteral("chkprocent"));
    chkskattning = new QCheckBox(QStringLiteral("Skattning"), this);
    chkskattning->setObjectName(QStringLiteral("chkskattning"));
    chkskattning->setChecked(true);
    for (QCheckBox *c : {Chkramlopp, chkprocent, chkskattning})
        vanster->addWidget(c);
    auto *grupp = new QGroupBox(QStringLiteral("Beroende variabel"), this);
    grupp->setObjectName(QStringLiteral("RadioGroup1"));
    auto *gl = new QHBoxLayout(grupp);
    Placering = new QRadioButton(QStringLiteral("Placering"), grupp);
    Tid = new QRadioButton(QStringLiteral("Tid"), grupp);
    gl->addWidget(Placering);
    gl->addWidget(Tid);
    vanster->addWidget(grupp);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    vanster->addWidget(Memo1, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    vanster->addWidget(ProgressBar1);
    CList = new QListWidget(this);
    CList->setObjectName(QStringLiteral("CList"));
    auto *rad = new QHBoxLayout;
    rad->addLayout(vanster, 1);
    rad->addWidget(CList, 1);
    panel2Layout()->addLayout(rad, 1);
    DBNavigator1->setVisible(false);

    connect(ToolBtnEmpty, &QToolButton::clicked, this, &TFrmExcel::ToolBtnEmptyClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TFrmExcel::ToolBtnBlixtClick);
    connect(ToolBtnNotering, &QToolButton::clicked, this, &TFrmExcel::ToolBtnNoteringClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TFrmExcel::ToolButton2Click);
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TFrmExcel::ToolBtnSearchClick);
    // Returns 0 both when the dialog is cancelled and when its data set is empty; ToolButton2Click
    // takes 0 as nothing chosen.
    valjEkvation = [this] {
        Tdlgekvation2 &d = Tdlgekvation2::forRun(m_dm, this);
        if (d.exec() != QDialog::Accepted || d.dsmlr->isEmpty())
            return 0;
        return d.dsmlr->asInteger(QStringLiteral("id"));
    };
    valjFil = [this](const QString &mapp) {
        return QFileDialog::getOpenFileName(this, QString(), mapp, QStringLiteral("XML-filer (*.xml)"));
    };
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("exporttillexcel2"))); });
    // toggled also fires when code changes the box, not only on a click. A change reloads the form
    // through initclist(), which drops the user's ticks, period and combo choices.
    connect(chkprocent, &QCheckBox::toggled, this, [this] { initclist(); });
    // clicked, unlike toggled, is silent when code calls setChecked, so showing a stored choice
    // does not run beroende() and write to the database.
    connect(Placering, &QRadioButton::clicked, this, [this] { beroende(false); });
    connect(Tid, &QRadioButton::clicked, this, [this] { beroende(true); });
    // A start moved past the end takes the end with it: with the period 1st to 5th, a start on the
    // 8th gives 8th to 8th. The nested dateChanged from the end picker then finds equal dates and
    // stops.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        if (DateTimePicker1->date() > DateTimePicker2->date())
            DateTimePicker2->setDate(DateTimePicker1->date());
        skapafilnamn();
    });
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, [this] {
        if (DateTimePicker1->date() > DateTimePicker2->date())
            DateTimePicker2->setDate(DateTimePicker1->date());
    });
    for (QComboBox *c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { skapafilnamn(); });

    ToolBtnEmptyClick();
    (dm.beroende == 1 ? Placering : Tid)->setChecked(true);
    // Needs the list filled by the emptying above, since it moves ticks there. A stored value
    // other than 1 counts as time, so a 0, for example, is written back as 2.
    beroende(dm.beroende != 1);
    skapafilnamn();
    laddaformpos(this, 50, 130, 870, 735, QStringLiteral("Excelexport"));
}

// When the stored paths cannot be read, a default Sokvagar and the program directory decide the
// folder. ToolBtnNoteringClick adds the file name straight after the result, with no separator of
// its own.
QString TFrmExcel::xmlmapp() const
{
    Sokvagar s;
    try {
        s = Sokvagar::load(m_dm.db());
    } catch (const DbError &) {
    }
    return s.folder(Sokvagar::Mapp::Xml, m_dm.programDir());
}

// After a database error the form is still filled, from whatever m_val then holds. poster and bock
// are read with the same index, so bock must be at least as long.
void TFrmExcel::initclist()
{
    m_val.procent = chkprocent->isChecked();
    m_val.tid = Tid->isChecked();
    try {
        RegressionExport::initclist(m_dm, m_val);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    CList->clear();
    for (int i = 0; i < m_val.poster.size(); ++i) {
        auto *item = new QListWidgetItem(m_val.poster[i], CList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_val.bock[i] ? Qt::Checked : Qt::Unchecked);
    }
    CList->setViewMode(QListView::ListMode);
    CList->setFlow(QListView::TopToBottom);
    CList->setWrapping(true);
    StatusBar1->setText(0, QString());
    // Without the blockers a new start later than the old end would pull the end along, and names
    // would be built from a half-updated form. One skapafilnamn() call at the end is enough.
    const QSignalBlocker b1(DateTimePicker1), b2(DateTimePicker2);
    DateTimePicker1->setDate(m_val.from);
    DateTimePicker2->setDate(m_val.tom);
    for (QComboBox *c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4}) {
        const QSignalBlocker b(c);
        c->setCurrentIndex(0);
    }
    skapafilnamn();
}

// A list counts only with one of its own items chosen; a typed text goes into the name alone.
static QString valdText(const QComboBox *c)
{
    // With "3" chosen and then edited to "33" the index can still be 3, but the texts differ and
    // the result is empty. Index 0 and the -1 of no selection give the same.
    return c->currentIndex() > 0 && c->currentText() == c->itemText(c->currentIndex()) ? c->currentText() : QString();
}

// Starts from m_val to keep what no widget is read for, such as the entry texts, and lays the
// form's state over it. m_val itself is unchanged, so the user's ticks live only in the widgets.
RegressionExport::Val TFrmExcel::val() const
{
    RegressionExport::Val v = m_val;
    for (int i = 0; i < CList->count() && i < v.bock.size(); ++i)
        v.bock[i] = CList->item(i)->checkState() == Qt::Checked;
    v.procent = chkprocent->isChecked();
    v.tid = Tid->isChecked();
    v.ingaRamlopp = Chkramlopp->isChecked();
    v.skattning = chkskattning->isChecked();
    v.from = DateTimePicker1->date();
    v.tom = DateTimePicker2->date();
    v.bana = valdBana().kod;
    v.lopp = valdText(ComboBox2);
    v.startsatt = valdText(ComboBox3);
    v.distans = valdText(ComboBox4);
    int i = 0;
    for (const QComboBox *c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        v.comboIndex[i++] = std::max(0, c->currentIndex());
    return v;
}

// A database error comes back as the fel text beside an empty code instead of an exception, so
// val() can run inside signal handlers; ToolBtnBlixtClick is the one that looks at fel.
ValdBana TFrmExcel::valdBana() const
{
    try {
        return valdbankod(m_dm, valdText(ComboBox1));
    } catch (const DbError &e) {
        return {QString(), QStringLiteral("Errormessage: ") + e.text()};
    }
}

// Replaces the text of Edit1. val() leaves typed filter texts empty, so the four filters are set
// again here from the raw texts; this v serves the name and never the export.
void TFrmExcel::skapafilnamn()
{
    RegressionExport::Val v = val();
    // The name takes the typed texts too.
    v.lopp = ComboBox2->currentText();
    v.startsatt = ComboBox3->currentText();
    v.distans = ComboBox4->currentText();
    try {
        v.bana = valdbankod(m_dm, ComboBox1->currentText()).kod;
    } catch (const DbError &) {
        v.bana.clear();
    }
    Edit1->setText(RegressionExport::skapafilnamn(v));
}

// One of the two dependent-variable entries is ticked and the other cleared. The list can be too
// short after a failed initclist(), and then only the flag and the setting change.
void TFrmExcel::beroende(bool tid)
{
    m_val.tid = tid;
    const int plac = RegressionExport::Plac, tidsplac = RegressionExport::TidsPlac;
    if (CList->count() > tidsplac) {
        CList->item(plac)->setCheckState(tid ? Qt::Unchecked : Qt::Checked);
        CList->item(tidsplac)->setCheckState(tid ? Qt::Checked : Qt::Unchecked);
    }
    // Set before the write, so the choice holds in memory even if the update fails.
    m_dm.beroende = tid ? 2 : 1;
    try {
        m_dm.db().exec(QStringLiteral("UPDATE installning SET beroende = ? WHERE id = 1"), {m_dm.beroende});
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Inställningen sparades inte:\n") + e.text());
    }
}

// Clearing Memo1 is enough to stop ToolBtnNoteringClick, which tests the text first; antobs and
// excelname keep their values.
void TFrmExcel::ToolBtnEmptyClick()
{
    Memo1->clear();
    initclist();
}

void TFrmExcel::ToolBtnBlixtClick()
{
    // A track without a code in the register would export every track's starts.
    if (const ValdBana b = valdBana(); !b.fel.isEmpty()) {
        ErrorBox::show(this, b.fel);
        return;
    }
    RegressionExport::Val v = val();
    if (!RegressionExport::finnsvariabler(v)) {
        ErrorBox::show(this, QStringLiteral("Inga variabler valda"));
        return;
    }
    // The ticks and the ramlopp choice are written back from v, so the form shows what will be
    // exported. This has to precede skapafilnamn(), which reads the widgets again.
    for (int i = 0; i < CList->count() && i < v.bock.size(); ++i)
        CList->item(i)->setCheckState(v.bock[i] ? Qt::Checked : Qt::Unchecked);
    Chkramlopp->setChecked(v.ingaRamlopp);
    skapafilnamn();
    excelname = Edit1->text();
    RunInputGuard guard;
    BarProgress progress(ProgressBar1, guard, StatusBar1->panel(1));
    try {
        const RegressionExport::Export e = RegressionExport::skapaxmlexcel(m_dm, v, xmlmapp(), excelname, progress);
        antobs = e.antobs;
        StatusBar1->setText(0, QStringLiteral(" Antal: %1").arg(antobs));
        QFile f(e.xmlfil);
        if (f.open(QIODevice::ReadOnly))
            Memo1->setPlainText(QString::fromUtf8(f.readAll()));
    } catch (const DbError &e) {
        // The guard is declared outside the try block and still exists here; it is suspended
        // before a box that the user must answer.
        guard.suspend();
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    } catch (const std::runtime_error &e) {
        guard.suspend();
        ErrorBox::show(this, QString::fromStdString(e.what()));
    }
    ProgressBar1->setValue(0);
}

void TFrmExcel::ToolBtnNoteringClick()
{
    if (Memo1->toPlainText().isEmpty()) {
        ErrorBox::show(this, QStringLiteral("XML-fil saknas"));
        return;
    }
    if (antobs == 0) {
        ErrorBox::show(this, QStringLiteral("Inga poster valda"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(xmlmapp() + excelname + QStringLiteral(".xml")));
}

// Shows a whole set of choices and makes it the new m_val, so later val() calls build on it. The
// block on chkprocent is essential: its toggled signal would run initclist() and reset m_val and
// the form midway.
void TFrmExcel::visaVal(const RegressionExport::Val &v)
{
    {
        const QSignalBlocker b(chkprocent);
        chkprocent->setChecked(v.procent);
    }
    (v.tid ? Tid : Placering)->setChecked(true);
    m_val = v;
    CList->clear();
    for (int i = 0; i < v.poster.size(); ++i) {
        auto *item = new QListWidgetItem(v.poster[i], CList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(v.bock[i] ? Qt::Checked : Qt::Unchecked);
    }
    Chkramlopp->setChecked(v.ingaRamlopp);
    {
        const QSignalBlocker b1(DateTimePicker1), b2(DateTimePicker2);
        DateTimePicker1->setDate(v.from);
        DateTimePicker2->setDate(v.tom);
    }
    int i = 0;
    for (QComboBox *c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4}) {
        const QSignalBlocker b(c);
        const int x = v.comboIndex[i++];
        // A position outside the list falls back to the empty entry: ComboBox3 is filled with
        // three entries, so 2 gives V while 3 gives index 0.
        c->setCurrentIndex(x >= 0 && x < c->count() ? x : 0);
    }
    skapafilnamn();
}

void TFrmExcel::ToolButton2Click()
{
    // The form is emptied before the question is put, so a cancelled choice leaves it at its
    // defaults.
    ToolBtnEmptyClick();
    const int id = valjEkvation();
    if (id <= 0)
        return;
    // taover() works on a copy of the freshly reset m_val; if it returns false or throws, the form
    // stays as emptied.
    RegressionExport::Val v = m_val;
    try {
        if (!RegressionExport::taover(m_dm, id, v))
            return;
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    visaVal(v);
}

void TFrmExcel::ToolBtnSearchClick()
{
    ToolBtnEmptyClick();
    const QString mapp = xmlmapp();
    const QString fil = valjFil(mapp);
    if (fil.isEmpty())
        return;
    const QFileInfo info(fil);
    // Everything from the first dot of the file name is dropped, and below the XML folder the
    // folder part too: lopp.xml there gives excelname lopp, and the choices are sought in lopp.txt
    // beside it.
    const QString bas = info.absolutePath() + QLatin1Char('/') + info.fileName().section(QLatin1Char('.'), 0, 0);
    excelname = bas.startsWith(mapp) ? bas.mid(mapp.size()) : bas;
    QFile xml(fil);
    if (xml.open(QIODevice::ReadOnly))
        Memo1->setPlainText(QString::fromUtf8(xml.readAll()));
    QFile txt(bas + QStringLiteral(".txt"));
    // Without a readable .txt file, or when loadclist() returns false, the default choices remain
    // and the XML text is still shown.
    if (txt.open(QIODevice::ReadOnly)) {
        RegressionExport::Val v = m_val;
        int n = 0;
        try {
            if (RegressionExport::loadclist(m_dm, txt.readAll(), v, n)) {
                visaVal(v);
                antobs = n;
                if (antobs > 1)
                    StatusBar1->setText(0, QStringLiteral("Antal: %1").arg(antobs));
            }
        } catch (const DbError &e) {
            ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        }
    }
    // Has to come last: initclist() and visaVal() both put a generated name in Edit1, and this
    // puts back the name of the fetched file.
    Edit1->setText(excelname);
}
