/*
 * Estimates how many played systems share each row of a ticked frame and what those rows would
 * pay. The base window handles ticking and row counting, then calls back here to turn the smallest
 * and largest row products into figures. Payout limits, jackpot search and diagram all work on the
 * rows of that latest calculation. The turnover behind them depends on whether the day has
 * results, which a timer reads shortly after loading. Game, date and track must be set before the
 * window is initialised.
 */
#include "TfrmRaderKvar.h"

#include "Clock.h"
#include "DbError.h"
#include "Formpositioner.h"
#include "Ramuppskattning.h"
#include "Tdm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace ramrader;

TfrmRaderKvar::TfrmRaderKvar(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmRamfonster(mdi, dm, "frmRaderKvar", parent)
{
    m_hjalpsida = QStringLiteral("kvarvarandesystem.htm");
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna Utdelning"));
    ToolButton2->setToolTip(QStringLiteral("Snittvinst / kvarvarande system "));
    ToolButton3 = new QToolButton(ToolBar1);
    ToolButton3->setObjectName(QStringLiteral("ToolButton3"));
    ToolButton3->setToolTip(QStringLiteral("Jackpot rader"));
    ToolButton3->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ToolButton3->setIconSize(QSize(24, 24));
    ToolButton3->setFixedSize(32, 31);
    ToolBar1->addWidget(ToolButton3);

    // The base window creates these fields but gives them no place; the layouts for the result
    // group and the limit group are made here.
    GroupResultat->setTitle(QStringLiteral("Kvarvarande system"));
    auto *r = new QGridLayout(GroupResultat);
    r->addWidget(new QLabel(QStringLiteral("Antal"), GroupResultat), 0, 0);
    r->addWidget(new QLabel(QStringLiteral("Utdelning"), GroupResultat), 0, 1);
    r->addWidget(Edit1, 1, 0);
    r->addWidget(Edit3, 1, 1);
    r->addWidget(Edit2, 2, 0);
    r->addWidget(Edit4, 2, 1);
    LabelOms = new QLabel(GroupResultat);
    LabelOms->setObjectName(QStringLiteral("LabelOms"));
    LabelAvgoms = new QLabel(GroupResultat);
    LabelAvgoms->setObjectName(QStringLiteral("LabelAvgoms"));
    r->addWidget(new QLabel(QStringLiteral("Omsättning"), GroupResultat), 3, 0);
    r->addWidget(LabelOms, 3, 1);
    r->addWidget(new QLabel(QStringLiteral("Skattad oms."), GroupResultat), 4, 0);
    r->addWidget(LabelAvgoms, 4, 1);

    GroupBand->setTitle(QStringLiteral("Önskad Utdelning / Antal kvarvarande"));
    editantmax = new QLineEdit(GroupBand);
    editantmax->setObjectName(QStringLiteral("editantmax"));
    editantmin = new QLineEdit(GroupBand);
    editantmin->setObjectName(QStringLiteral("editantmin"));
    auto *b = new QGridLayout(GroupBand);
    b->addWidget(new QLabel(QStringLiteral("Min"), GroupBand), 0, 0);
    b->addWidget(Editmin, 0, 1);
    b->addWidget(new QLabel(QStringLiteral("Max"), GroupBand), 0, 2);
    b->addWidget(editantmax, 0, 3);
    b->addWidget(new QLabel(QStringLiteral("Max"), GroupBand), 1, 0);
    b->addWidget(editmax, 1, 1);
    b->addWidget(new QLabel(QStringLiteral("Min"), GroupBand), 1, 2);
    b->addWidget(editantmin, 1, 3);

    meddela = [this](const QString &t) { QMessageBox::information(this, windowTitle(), t); };
    // Drops the base window's handler for this timer, which only moves the focus. The replacement
    // moves it too, after reading whether results exist.
    disconnect(Timer1, &QTimer::timeout, nullptr, nullptr);
    connect(Timer1, &QTimer::timeout, this, &TfrmRaderKvar::Timer1Timer);
    connect(Button1, &QPushButton::clicked, this, &TfrmRaderKvar::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmRaderKvar::Button2Click);
    // The base window keeps its buttons hidden, so Return in the two payout fields is how the user
    // reaches these commands.
    connect(Editmin, &QLineEdit::returnPressed, this, &TfrmRaderKvar::Button1Click);
    connect(editmax, &QLineEdit::returnPressed, this, &TfrmRaderKvar::Button2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TfrmRaderKvar::ToolButton3Click);
    laddaformpos(this, 20, 30, 850, 590, QStringLiteral("Kvarvarande system"));
}

// Turnovers are read before the legs so that a calculation has them as soon as horses can be
// ticked. Loading also throws away the rows of any earlier calculation.
void TfrmRaderKvar::initiera()
{
    oms = ds::readTurnovers(m_dm.db(), datum, bana, typ, Clock::instance().today());
    LabelOms->setText(heltal(double(oms.aktoms)));
    LabelAvgoms->setText(heltal(double(oms.avgoms)));
    ladda(lasStarter(m_dm.db(), datum, bana, typ, m_dm.beroende, true));
    // As wide as the bet type's legs need, never past what the user sees.
    storlekInnanfor(this, QSize(typ == u"V5" ? 1000 : typ == u"V4" ? 890 : (typ == u"V65" || typ == u"V64") ? 1190 : 1220,
                                ramhojd(this)));
    // Starts the one-second delay over again; results are looked up when it runs out.
    Timer1->start();
}

// On a database error the earlier value is kept, which is false until a first successful read.
// Emptying the window starts the same timer, so the results are then read again.
void TfrmRaderKvar::Timer1Timer()
{
    try {
        resultatfinns = m_dm.getresultatfinns(datum, bana, typ);
    } catch (const DbError &e) {
        fel(e.text());
    }
    Edit5->setFocus();
}

// Worked out at every use, not stored, so a result flag that changes after loading takes effect in
// the next command.
qint64 TfrmRaderKvar::T() const { return omsattning(oms, resultatfinns); }

// Called by the base window when the rows have been counted.
void TfrmRaderKvar::modell()
{
    // The qualified name is needed: the member of the same name hides the function. Each command
    // sets the member for its own kind of calculation before using it.
    vinstandel = ramrader::vinstandel(Kvarkommando::Berakning, typ);
    const Kvarvarande k = kvarvarande(m_rader.minst, m_rader.storst, T(), vinstandel);
    // Kept for the diagram, which must use the same turnover figure as the numbers shown.
    beroms = k.beroms;
    Edit1->setText(k.mest);
    Edit3->setText(k.mestUtd);
    Edit2->setText(k.minst);
    Edit4->setText(k.minstUtd);
}

// Turns the lowest wanted payout into an upper limit on remaining systems: the more rows that
// share the pool, the less each one gets.
void TfrmRaderKvar::Button1Click()
{
    if (Editmin->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Utdelning måste anges"), Editmin);
        return;
    }
    vinstandel = ramrader::vinstandel(Kvarkommando::Band, typ);
    double w = 0;
    if (!tal(Editmin, w))
        return;
    const double kmax = ds::kvarForPayout(vinstandel, double(T()), w);
    editantmax->setText(ds::formatGrouped1(kmax));
    // No lower limit is set here, so every row with at most `kmax` remaining systems is counted.
    visaReducerat(antalInom(m_rader.tal, -kOgransad, kmax, Radtal::Produkt));
    editmax->setFocus();
}

// Turns the highest wanted payout into a lower limit on remaining systems. A lowest payout, if
// given, is worked out again as the upper limit, so that both limits apply to the count.
void TfrmRaderKvar::Button2Click()
{
    if (editmax->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Utdelning måste anges"), editmax);
        return;
    }
    vinstandel = ramrader::vinstandel(Kvarkommando::Band, typ);
    // Stays unlimited when the lowest payout is left empty.
    double kmax = kOgransad;
    if (!Editmin->text().trimmed().isEmpty()) {
        double w = 0;
        if (!tal(Editmin, w))
            return;
        kmax = ds::kvarForPayout(vinstandel, double(T()), w);
        editantmax->setText(ds::formatGrouped1(kmax));
    }
    double w = 0;
    if (!tal(editmax, w))
        return;
    const double kmin = ds::kvarForPayout(vinstandel, double(T()), w);
    editantmin->setText(ds::formatGrouped1(kmin));
    visaReducerat(antalInom(m_rader.tal, kmin, kmax, Radtal::Produkt));
}

// Looks for rows that no played row is expected to hold. When some are found, the payout shown is
// the whole winning share of the pool, as for a single winner.
void TfrmRaderKvar::ToolButton3Click()
{
    vinstandel = ramrader::vinstandel(Kvarkommando::Jackpot, typ);
    const Jackpot j = jackpot(m_rader.tal);
    if (j.antal == 0) {
        meddela(QStringLiteral("Det finns ingen ospelad enkelrad (=Jackpot) i denna ram. Fler skrällar krävs i ramen"));
        return;
    }
    Editmin->setText(heltal(double(T()) * vinstandel));
    editantmax->setText(jackpotText(j.storsta));
    visaReducerat(j.antal);
}

// The band arrives with values already in it and an empty field leaves its value alone. An
// unreadable field gives false after some values may have been changed, so the caller must pass a
// copy and drop it, as the base window does.
bool TfrmRaderKvar::bandvarden(Spelforslag::Band &b)
{
    double v = 0;
    if (!Editmin->text().trimmed().isEmpty() && !heltalFalt(Editmin, b.slhbel1))
        return false;
    if (!editmax->text().trimmed().isEmpty() && !heltalFalt(editmax, b.slhbel2))
        return false;
    // The limits are read from the fields and not from the last calculation, so what the user has
    // typed over them counts.
    if (!editantmax->text().trimmed().isEmpty()) {
        if (!tal(editantmax, v))
            return false;
        b.radmax = v;
    }
    if (!editantmin->text().trimmed().isEmpty()) {
        if (!tal(editantmin, v))
            return false;
        b.radmin = v;
    }
    return true;
}

// Needs the turnover that modell() stored; the base window calls this only when calculated rows
// exist.
void TfrmRaderKvar::diagram()
{
    std::vector<std::pair<QString, double>> v;
    for (const Medelstapel &m : medelutdelning(m_rader.tal, m_rader.minst, m_rader.storst, beroms))
        v.emplace_back(m.etikett, m.varde);
    visaDiagram(QStringLiteral(" Snittvinst per kvarvarande system i ramen "), v);
}

// Clears only the fields this class added; the base window clears its own.
void TfrmRaderKvar::tomt()
{
    editantmax->clear();
    editantmin->clear();
}
