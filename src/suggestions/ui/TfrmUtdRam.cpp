/*
 * Estimates what the rows of a frame pay, using the payout model of the bet type, and narrows the
 * rows to a wanted payout band. A high S goes with a low payout, so Button1Click turns the minimum
 * payout into an upper limit for S and Button2Click turns the maximum payout into a lower one.
 * Both count the rows that remain. m_modell, m_minsh and m_maxsh carry the model and limits
 * between the steps, and diagram draws the rows between those limits.
 */
#include "TfrmUtdRam.h"

#include "DbError.h"
#include "Formpositioner.h"
#include "Ramuppskattning.h"
#include "Tdm.h"

#include <QToolButton>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace ramrader;

TfrmUtdRam::TfrmUtdRam(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmRamfonster(mdi, dm, "frmUtdRam", parent)
{
    m_hjalpsida = QStringLiteral("utdelningiramen.htm");
    ToolBtnBlixt->setToolTip(QStringLiteral("Beräkna Utdelning"));
    ToolButton2->setToolTip(QStringLiteral("Fördelning sannolikhet i ramen"));
    GroupResultat->setTitle(QStringLiteral("Sannolikhet / Utdelning"));
    auto *r = new QGridLayout(GroupResultat);
    r->addWidget(new QLabel(QStringLiteral("S-summa"), GroupResultat), 0, 0);
    r->addWidget(new QLabel(QStringLiteral("Utdelning"), GroupResultat), 0, 1);
    // The upper row takes the frame's largest S with its payout, the lower row the smallest S;
    // modell fills them.
    r->addWidget(Edit3, 1, 0);
    r->addWidget(Edit1, 1, 1);
    r->addWidget(Edit4, 2, 0);
    r->addWidget(Edit2, 2, 1);

    GroupBand->setTitle(QStringLiteral("Önskad Utdelning / S-summa"));
    editshmin = new QLineEdit(GroupBand);
    editshmin->setObjectName(QStringLiteral("editshmin"));
    editshmax = new QLineEdit(GroupBand);
    editshmax->setObjectName(QStringLiteral("editshmax"));
    auto *b = new QGridLayout(GroupBand);
    // Min and Max cross over on each row because the smallest payout belongs to the largest S. The
    // S fields are named after the payout side: editshmin holds the upper limit for S.
    b->addWidget(new QLabel(QStringLiteral("Min"), GroupBand), 0, 0);
    b->addWidget(Editmin, 0, 1);
    b->addWidget(new QLabel(QStringLiteral("Max"), GroupBand), 0, 2);
    b->addWidget(editshmin, 0, 3);
    b->addWidget(new QLabel(QStringLiteral("Max"), GroupBand), 1, 0);
    b->addWidget(editmax, 1, 1);
    b->addWidget(new QLabel(QStringLiteral("Min"), GroupBand), 1, 2);
    b->addWidget(editshmax, 1, 3);

    connect(Button1, &QPushButton::clicked, this, &TfrmUtdRam::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmUtdRam::Button2Click);
    connect(Editmin, &QLineEdit::returnPressed, this, &TfrmUtdRam::Button1Click);
    connect(editmax, &QLineEdit::returnPressed, this, &TfrmUtdRam::Button2Click);
    // Leaving the stake or minimum field with a text typed into it acts as
    // Enter does; a text the window wrote itself (the frame's price) does not.
    connect(Edit5, &QLineEdit::editingFinished, this, [this] {
        if (!Edit5->text().trimmed().isEmpty() && !Edit5->hasFocus() && Edit5->isModified()) {
            // Cleared before the call, so that another editingFinished without new typing does not
            // start the computation again.
            Edit5->setModified(false);
            Button3Click();
        }
    });
    connect(Edit5, &QLineEdit::returnPressed, this, [this] { Edit5->setModified(false); });
    connect(Editmin, &QLineEdit::editingFinished, this, [this] {
        if (!Editmin->text().trimmed().isEmpty() && !Editmin->hasFocus() && Editmin->isModified()) {
            Editmin->setModified(false);
            Button1Click();
        }
    });
    connect(Editmin, &QLineEdit::returnPressed, this, [this] { Editmin->setModified(false); });
    laddaformpos(this, 20, 30, 850, 590, QStringLiteral("Utdelningsram"));
}

void TfrmUtdRam::initb()
{
    // The starters are looked up by datum, bana and typ, which must therefore be set before this
    // call.
    ladda(lasStarter(m_dm.db(), datum, bana, typ, m_dm.beroende, false));
    // As wide as the bet type's legs need, never past what the user sees.
    storlekInnanfor(this, QSize(typ == u"V5" ? 1000 : typ == u"V4" ? 830 : (typ == u"V65" || typ == u"V64") ? 1190 : 1220,
                                ramhojd(this)));
    Edit5->setFocus();
}

// Reports a database error itself and returns nullopt, so a caller only has to stop.
std::optional<ds::PayoutModel> TfrmUtdRam::modellFor(const QString &t)
{
    try {
        return ds::readPayoutModel(m_dm.db(), ds::shhuvId(t.toStdString()));
    } catch (const DbError &e) {
        fel(e.text());
        return std::nullopt;
    }
}

// Shows the extremes of a newly computed frame and resets both limits to them, so an earlier band
// no longer narrows the chart.
void TfrmUtdRam::modell()
{
    m_modell = modellFor(Edittyp->text());
    m_minsh = m_rader.minst;
    m_maxsh = m_rader.storst;
    const Utdelningar u = utdelningar(m_modell, m_rader.minst, m_rader.storst);
    Edit3->setText(u.storstS);
    Edit1->setText(u.storstUtd);
    Edit4->setText(u.minstS);
    Edit2->setText(u.minstUtd);
}

void TfrmUtdRam::Button1Click()
{
    const std::optional<ds::PayoutModel> m = modellFor(typ);
    if (!m)
        return;
    m_modell = m;
    if (Editmin->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Utdelning måste anges"), Editmin);
        return;
    }
    double w = 0;
    if (!tal(Editmin, w))
        return;
    // Gives the S at which the model pays w. If that is 42.5, rows with S up to 42.5 are kept, as
    // they pay at least w.
    const std::optional<double> s = sharegrans(*m, w);
    if (!s) {
        fel(QStringLiteral("Utdelningsmodellen för %1 når aldrig %2 kr.").arg(typ, Editmin->text().trimmed()), Editmin);
        return;
    }
    editshmin->setText(text2(*s));
    m_maxsh = *s;
    // The lower end is left open even if a maximum payout was entered earlier; Button2Click
    // applies both limits together.
    urvant = antalInom(m_rader.tal, -kOgransad, m_maxsh, Radtal::Summa);
    visaReducerat(urvant);
    editmax->setFocus();
}

void TfrmUtdRam::Button2Click()
{
    if (editmax->text().trimmed().isEmpty()) {
        fel(QStringLiteral("Utdelning måste anges"), editmax);
        return;
    }
    if (!m_modell) {
        // No computation or minimum band has read the bet type's model yet.
        m_modell = modellFor(typ);
        if (!m_modell)
            return;
    }
    double w = 0;
    if (!tal(editmax, w))
        return;
    const std::optional<double> s = sharegrans(*m_modell, w);
    if (!s) {
        fel(QStringLiteral("Utdelningsmodellen för %1 når aldrig %2 kr.").arg(typ, editmax->text().trimmed()), editmax);
        return;
    }
    editshmax->setText(text2(*s));
    m_minsh = *s;
    // Without a minimum band the rows are bounded by the frame's largest S.
    double hi = m_rader.storst;
    // The upper limit is read back from the field, so a value edited there by hand counts.
    if (!editshmin->text().trimmed().isEmpty() && !tal(editshmin, hi))
        return;
    m_maxsh = hi;
    // Without a minimum payout the count has no upper bound, while m_maxsh takes the frame's
    // largest S for the chart.
    urvant = antalInom(m_rader.tal, m_minsh, editshmin->text().trimmed().isEmpty() ? kOgransad : m_maxsh, Radtal::Summa);
    visaReducerat(urvant);
}

// Copies the filled fields into b and leaves the members for empty fields untouched. On false a
// number was refused and b may be partly filled. slh1 is the upper limit for S, slh2 the lower.
bool TfrmUtdRam::bandvarden(Spelforslag::Band &b)
{
    double v = 0;
    if (!Editmin->text().trimmed().isEmpty() && !heltalFalt(Editmin, b.slhbel1))
        return false;
    if (!editmax->text().trimmed().isEmpty() && !heltalFalt(editmax, b.slhbel2))
        return false;
    if (!editshmin->text().trimmed().isEmpty()) {
        if (!tal(editshmin, v))
            return false;
        b.slh1 = v;
    }
    if (!editshmax->text().trimmed().isEmpty()) {
        if (!tal(editshmax, v))
            return false;
        b.slh2 = v;
    }
    return true;
}

void TfrmUtdRam::diagram()
{
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    std::vector<std::pair<QString, double>> v;
    // A bar without rows gets no label; the others show their lower edge in Swedish form, 12.5 as
    // "12,5".
    for (const Stapel &s : staplar(m_rader.tal, m_minsh, m_maxsh))
        v.emplace_back(s.rader > 0 ? sv.toString(s.nedre, 'f', 1) : QString(), double(s.rader));
    visaDiagram(QStringLiteral(" Fördelning sannolikhet i ramen "), v);
}

void TfrmUtdRam::tomt()
{
    editshmin->clear();
    editshmax->clear();
}
