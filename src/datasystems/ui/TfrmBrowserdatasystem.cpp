#include "TfrmBrowserdatasystem.h"
#include "Verktygsknapp.h"

#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "Webbplats.h"
#include "WindowOpeners.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The page view shows the program's own pages from disk and fetches nothing
// from the net: a picture on the maker's web host (the logo in the heading)
// takes no room instead of showing as a broken picture.
class Sidvy : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl &name) override
    {
        const QString schema = name.scheme().toLower();
        if (type == QTextDocument::ImageResource && schema != QLatin1String("file") && !schema.isEmpty()
            && schema != QLatin1String("qrc")) {
            QImage tom(1, 1, QImage::Format_ARGB32);
            tom.fill(Qt::transparent);
            return tom;
        }
        return QTextBrowser::loadResource(type, name);
    }
};
} // namespace

TfrmBrowserdatasystem::TfrmBrowserdatasystem(QMdiArea *mdi, QWidget *parent)
    : TfrmMall2(mdi, parent)
{
    setObjectName(QStringLiteral("frmBrowserdatasystem"));
    setWindowTitle(QStringLiteral("DataSystem Browser"));
    setAttribute(Qt::WA_DeleteOnClose);
    visaVerktygsknapp(ToolBtnEmpty, false);
    ToolBtnSearch->setToolTip(QStringLiteral("Skriv ut"));
    ToolBtnBlixt->setToolTip(QStringLiteral("Gallra filer"));
    ToolBtnHelp->setToolTip(QStringLiteral("Hjälp"));
    Panel3->setVisible(false);

    WebBrowser1 = new Sidvy(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Links between the program's pages are followed; others go to the desktop's browser.
    WebBrowser1->setOpenExternalLinks(true);
    panel2Layout()->addWidget(WebBrowser1, 1);

    skrivUt = [](QTextDocument &doc) {
        QPrinter printer;
        doc.print(&printer);
    };
    connect(ToolBtnSearch, &QToolButton::clicked, this, &TfrmBrowserdatasystem::ToolBtnSearchClick);
    connect(ToolBtnBlixt, &QToolButton::clicked, this, &TfrmBrowserdatasystem::ToolBtnBlixtClick);
    // Help is the page of the maker's help site that describes this window.
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("datasystembrowser.htm"))); });
    laddaformpos(this, 50, 50, 950, 750, windowTitle());
}

void TfrmBrowserdatasystem::initiera()
{
    QFile f(url);
    if (!f.open(QIODevice::ReadOnly)) {
        StatusBar1->setText(0, QStringLiteral(" Filen ") + url + QStringLiteral(" kan inte läsas"));
        WebBrowser1->clear();
        return;
    }
    const QByteArray data = f.readAll();
    const QString suffix = QFileInfo(url).suffix().toLower();
    if (suffix == u"html" || suffix == u"htm") {
        // Loaded by its address, so that the link to the other page of the
        // system opens beside it; the page says its own character set.
        WebBrowser1->setSource(QUrl::fromLocalFile(QFileInfo(url).absoluteFilePath()), QTextDocument::HtmlResource);
    } else {
        WebBrowser1->setPlainText(QString::fromUtf8(data));
    }
    StatusBar1->setText(0, QLatin1Char(' ') + url);
}

void TfrmBrowserdatasystem::ToolBtnSearchClick() { skrivUt(*WebBrowser1->document()); }

void TfrmBrowserdatasystem::ToolBtnBlixtClick()
{
    // The pages are pruned where the program keeps them; a page shown from
    // elsewhere without that folder known takes its own folder.
    const QString folder = mapp.isEmpty() ? QFileInfo(url).absolutePath() : mapp;
    WindowOpeners::htmlfiler(folder);
}
