/*
 * Builds the about dialog in the constructor: a framed panel with picture, product name and
 * version, three text lines under it, and a centred OK button. The version label starts with a
 * built-in text, which FormCreate() replaces when the data module has one.
 */
#include "TAboutBox.h"
#include "JpegBild.h"
#include "Tdm.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The labels and the button are created without a parent. The layouts give them one when they are
// installed, so Qt deletes them together with the dialog.
TAboutBox::TAboutBox(const Tdm *dm, QWidget *parent)
    : QDialog(parent)
    , ProgramIcon(new QLabel)
    , Version(new QLabel(QStringLiteral("Version")))
    , VersionText(new QLabel(QStringLiteral("1.52")))
    , OKButton(new QPushButton(QStringLiteral("OK")))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Om  Pelmoran"));
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    Version->setObjectName(QStringLiteral("Version"));
    VersionText->setObjectName(QStringLiteral("VersionText"));
    OKButton->setObjectName(QStringLiteral("OKButton"));

    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *pl = new QHBoxLayout(panel);

    QFile f(QStringLiteral(":/shell/pelmoran.jpg"));
    QImage bild;
    // If the resource cannot be opened, the image stays null and the label is empty, but its fixed
    // size keeps the layout the same.
    if (f.open(QIODevice::ReadOnly))
        bild = JpegBild(f.readAll());
    ProgramIcon->setFixedSize(120, 80);
    ProgramIcon->setScaledContents(true); // the picture is stretched over its frame
    ProgramIcon->setPixmap(QPixmap::fromImage(bild));
    pl->addWidget(ProgramIcon, 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    auto *produkt = new QLabel(QStringLiteral("Pelmoran"));
    produkt->setObjectName(QStringLiteral("ProductName"));
    QFont pf = produkt->font();
    pf.setBold(true);
    // Scaled from the label's own font, so it follows the platform: 10 points become 14.
    pf.setPointSizeF(pf.pointSizeF() * 1.4);
    produkt->setFont(pf);
    text->addWidget(produkt);
    text->addWidget(Version);
    text->addWidget(VersionText);
    text->addStretch();
    // Stretch 1 gives the text column the width left over beside the picture.
    pl->addLayout(text, 1);

    auto *copyright = new QLabel(QStringLiteral("Travprogram för spel på svenska travtävlingar"));
    copyright->setObjectName(QStringLiteral("Copyright"));
    auto *comments = new QLabel(QStringLiteral("Pelmoran använder regression på hästarnas form"));
    comments->setObjectName(QStringLiteral("Comments"));
    auto *webb = new QLabel(QStringLiteral("Hjälp och manual finns på tillverkarens webbplats"));
    webb->setObjectName(QStringLiteral("Comments2"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(panel);
    lay->addWidget(copyright);
    lay->addWidget(comments);
    lay->addWidget(webb);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKButton);
    knappar->addStretch();
    lay->addLayout(knappar);
    lay->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable

    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    FormCreate(dm);
}

void TAboutBox::FormCreate(const Tdm *dm)
{
    // A null data module or an empty version leaves the constructor's text in place.
    if (dm && !dm->version.isEmpty())
        VersionText->setText(dm->version);
}

void TAboutBox::OKButtonClick()
{
    // Closing only hides the dialog unless Qt::WA_DeleteOnClose is set, and this class does not
    // set it; otherwise the instance lives until its parent or its creator deletes it.
    close();
}

#include "moc_TAboutBox.cpp"
