// The data-system window's rank sums: the bounds chosen over the stored
// estimates of the bet type, the estimate window, and the rank sums the
// coupon on display can give, with the coupon navigator that moves and
// deletes coupons.

#include "TfrmDataSystem.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Handover.h"
#include "PanelStatusBar.h"
#include "RanksummaVal.h"
#include "Tdm.h"
#include "TdlgRankSUmmaRedu.h"
#include "TfrmRanksumma.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

void TfrmDataSystem::kopplaRanksumma()
{
    kommando("ToolBtnValRanksumma", [this] { ToolBtnValRanksummaClick(); });
    kommando("ToolBtnrsberak", [this] { ToolBtnrsberakClick(); });

    informera = [this](const QString &t) { QMessageBox::information(this, QStringLiteral("Information"), t); };
    visaRanksummaVal = [](TdlgRankSUmmaRedu &d) { return d.exec() == QDialog::Accepted; };
    fragaTaBort = [this](const QString &t) {
        return QMessageBox::question(this, QStringLiteral("Bekräfta"), t, QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    };

    KupongNavigator = new QWidget(this);
    KupongNavigator->setObjectName(QStringLiteral("KupongNavigator"));
    auto *nl = new QHBoxLayout(KupongNavigator);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->setSpacing(1);
    const struct { const char *namn; const char *hint; QStyle::StandardPixmap ikon; } knappar[] = {
        {"KupongForsta", "Första kupongen", QStyle::SP_MediaSkipBackward},
        {"KupongForegaende", "Föregående kupong", QStyle::SP_MediaSeekBackward},
        {"KupongNasta", "Nästa Kupong", QStyle::SP_MediaSeekForward},
        {"KupongSista", "Sista kupongen", QStyle::SP_MediaSkipForward},
        {"KupongTaBort", "Ta bort kupong", QStyle::SP_DialogDiscardButton},
    };
    QList<QToolButton *> b;
    for (const auto &k : knappar) {
        auto *t = new QToolButton(KupongNavigator);
        t->setObjectName(QString::fromLatin1(k.namn));
        t->setToolTip(QString::fromUtf8(k.hint));
        t->setIcon(style()->standardIcon(k.ikon));
        nl->addWidget(t);
        b << t;
    }
    nl->addStretch(1);
    auto ga = [this](int rad) {
        if (DBGrid2->rowCount() > 0)
            DBGrid2->setCurrentCell(std::clamp(rad, 0, DBGrid2->rowCount() - 1), 0);
    };
    connect(b[0], &QToolButton::clicked, this, [ga] { ga(0); });
    connect(b[1], &QToolButton::clicked, this, [this, ga] { ga(DBGrid2->currentRow() - 1); });
    connect(b[2], &QToolButton::clicked, this, [this, ga] { ga(DBGrid2->currentRow() + 1); });
    connect(b[3], &QToolButton::clicked, this, [this, ga] { ga(DBGrid2->rowCount() - 1); });
    connect(b[4], &QToolButton::clicked, this, &TfrmDataSystem::taBortKupong);

    StatusBar2 = new PanelStatusBar({200, 600}, this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    panel2Layout()->addWidget(KupongNavigator);
    panel2Layout()->addWidget(StatusBar2);

    connect(DBGrid2, &QTableWidget::currentCellChanged, this, [this] { visaKupongRanksumma(); });
}

void TfrmDataSystem::ToolBtnValRanksummaClick() { valRanksumma(typ); }

void TfrmDataSystem::valRanksumma(const QString &typ)
{
    // Nothing to bound before the window holds a system.
    if (typ.isEmpty())
        return;
    const int n = Ranksumma::huvudFor(typ);
    try {
        if (!m_dm.finnsrshuv(QString::number(n))) {
            informera(QStringLiteral("Ranksummor saknas för ") + typ + QStringLiteral(". Dessa kommer att skapas"));
            m_dm.valdrs = QString::number(n);
            ToolBtnrsberakClick();
            return;
        }
        TdlgRankSUmmaRedu dlg(m_dm, this);
        dlg.typ = typ;
        dlg.initcombo(n);
        dlg.forval(ranksummin, ranksummax);
        const bool ok = visaRanksummaVal(dlg);
        const Ranksumma::Granser g = Ranksumma::efterDialog(dlg.val(), ok, dlg.lag(), dlg.hog(), {ranksummin, ranksummax});
        ranksummin = g.ranksummin;
        ranksummax = g.ranksummax;
        Editranksumma->setText(QString::number(g.antal()));
    } catch (const DbError &e) {
        report(e.text());
    }
}

void TfrmDataSystem::ToolBtnrsberakClick()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *mdi = sub ? sub->mdiArea() : nullptr;
    auto *w = new TfrmRanksumma(mdi, m_dm);
    w->typ = typ;
    w->typint = typint;
    w->initieraranksumma();
    if (w->parentWidget())
        w->parentWidget()->show();
    w->show();
    ranksummafonster = w;
}

void TfrmDataSystem::visaKupongRanksumma()
{
    const int rad = DBGrid2->currentRow();
    if (rad < 0 || rad >= int(kuponger.size())) {
        StatusBar2->setText(0, QString());
        StatusBar2->setText(1, QString());
        return;
    }
    const Ranksumma::KupongSumma k =
        Ranksumma::kupongSumma(kuponger[std::size_t(rad)], loppant, rankdata, m_dm.progrank == 0);
    if (k.avdelningar.isEmpty())
        return;
    StatusBar2->setText(0, k.panel0());
    StatusBar2->setText(1, k.panel1());
}

void TfrmDataSystem::taBortKupong()
{
    const int rad = DBGrid2->currentRow();
    if (rad < 0 || rad >= int(kuponger.size()) || !fragaTaBort(QStringLiteral("Ta bort post?")))
        return;
    // A coupon holds its legs: they go with it. The others keep their numbers.
    kuponger.erase(kuponger.begin() + rad);
    visaKuponger();
    visaSummering(ds::summering(kuponger, maxrader));
    StatusBar1->setText(1, QStringLiteral("%1 kuponger").arg(kuponger.size()));
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(std::min(rad, DBGrid2->rowCount() - 1), 0);
    visaKupongRanksumma();
}
