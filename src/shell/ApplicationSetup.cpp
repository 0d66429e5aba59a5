/*
 * Prepares the application object before windows are shown: style, key handling and Qt's own texts
 * in Swedish. apply runs the steps in turn and passes on the result of the last, the translator,
 * which is the only step reported as succeeding or failing. The translator looks in Qt's catalogue
 * first and then in a table of its own, and the style changes nothing but disabled icons.
 * titleBarWidth stands apart and only measures.
 */
#include "ApplicationSetup.h"
#include "DateEntry.h"
#include "GridTabbing.h"
#include "WindowKeys.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QTranslator>
#include <QWidget>

namespace ApplicationSetup {

namespace {

// The texts Qt 6's own dialogs show that Qt's Swedish catalogue (the one Qt 4
// had; the distribution ships no other) lacks: the file dialog's field names,
// hints and side panel, the kinds of files, the print preview's tools and the
// print dialog's fields.
// Without them a dialog is half Swedish, half English.
struct QtText
{
    // Context and source together are the key, compared byte for byte: an ampersand, or the
    // trailing space in "Show ", is part of it.
    const char *context;
    const char *source;
    // UTF-8 text; a %1 in the source has to be kept here, because Qt fills it in after the
    // translation.
    const char *svenska;
};
constexpr QtText qt6Texter[] = {
    {"QFileDialog", "Look in:", "Leta i:"},
    {"QFileDialog", "Show ", "Visa "},
    {"QFileDialog", "&New Folder", "&Ny mapp"},
    {"QFileDialog", "&Choose", "&Välj"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Vill du verkligen ta bort \"%1\"?"},
    {"QFileDialog", "Recent Places", "Senaste platser"},
    {"QFileDialog", "Sidebar", "Sidopanel"},
    {"QFileDialog", "Files", "Filer"},
    {"QFileDialog", "Go back", "Gå tillbaka"},
    {"QFileDialog", "Go forward", "Gå framåt"},
    {"QFileDialog", "Go to the parent directory", "Gå till överordnad mapp"},
    {"QFileDialog", "Create a New Folder", "Skapa en ny mapp"},
    {"QFileDialog", "Change to list view mode", "Visa som lista"},
    {"QFileDialog", "Change to detail view mode", "Visa med detaljer"},
    {"QFileDialog", "List of places and bookmarks", "Platser och bokmärken"},
    {"QFileSystemModel", "Computer", "Dator"},
    {"QFileSystemModel", "Invalid filename", "Ogiltigt filnamn"},
    {"QFileSystemModel", "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no "
                         "punctuation marks.",
     "<b>Namnet \"%1\" kan inte användas.</b><p>Försök med ett annat namn, med färre tecken eller utan skiljetecken."},
    {"QAbstractFileIconProvider", "Folder", "Mapp"},
    {"QAbstractFileIconProvider", "Drive", "Enhet"},
    {"QAbstractFileIconProvider", "File", "Fil"},
    {"QAbstractFileIconProvider", "Unknown", "Okänd"},
    {"QAbstractFileIconProvider", "%1 File", "%1-fil"},
    {"QInputDialog", "Enter a value:", "Ange ett värde:"},
    {"QCalendarWidget", "Today", "Idag"},
    {"QPrintPreviewDialog", "Print Preview", "Förhandsgranskning"},
    {"QPrintPreviewDialog", "Export to PDF", "Exportera till PDF"},
    {"QPrintPreviewDialog", "Page setup", "Utskriftsformat"},
    {"QPrintPreviewDialog", "Next page", "Nästa sida"},
    {"QPrintPreviewDialog", "Previous page", "Föregående sida"},
    {"QPrintPreviewDialog", "First page", "Första sidan"},
    {"QPrintPreviewDialog", "Last page", "Sista sidan"},
    {"QPrintPreviewDialog", "Fit width", "Anpassa till bredden"},
    {"QPrintPreviewDialog", "Fit page", "Anpassa till sidan"},
    {"QPrintPreviewDialog", "Zoom in", "Zooma in"},
    {"QPrintPreviewDialog", "Zoom out", "Zooma ut"},
    {"QPrintPreviewDialog", "Show single page", "Visa en sida"},
    {"QPrintPreviewDialog", "Show facing pages", "Visa uppslag"},
    {"QPrintPreviewDialog", "Show overview of all pages", "Visa alla sidor"},
    {"QPrintPreviewDialog", "Print", "Skriv ut"},
    {"QPrintDialog", "Print to File (PDF)", "Skriv till fil (PDF)"},
    {"QPrintDialog", "Write PDF file", "Skriv PDF-fil"},
    {"QPrintDialog", "Local file", "Lokal fil"},
    {"QPrintDialog", "&Options >>", "&Alternativ >>"},
    {"QPrintDialog", "&Options <<", "&Alternativ <<"},
    {"QPrintDialog", "&Print", "Skriv &ut"},
    {"QPrintDialog", "All Pages", "Alla sidor"},
    {"QPrintDialog", "Odd Pages", "Udda sidor"},
    {"QPrintDialog", "Even Pages", "Jämna sidor"},
    {"QPrintWidget", "&Name:", "&Namn:"},
    {"QPrintWidget", "P&roperties", "&Egenskaper"},
    {"QPrintWidget", "Location:", "Plats:"},
    {"QPrintWidget", "Preview", "Förhandsgranska"},
    {"QPrintWidget", "Type:", "Typ:"},
    {"QPrintWidget", "Output &file:", "Utdata&fil:"},
    {"QPrintSettingsOutput", "Options", "Alternativ"},
    {"QPrintSettingsOutput", "Output Settings", "Utskriftsinställningar"},
    {"QPrintSettingsOutput", "Copies:", "Kopior:"},
    {"QPrintSettingsOutput", "Reverse", "Omvänd ordning"},
    {"QPrintSettingsOutput", "Current Page", "Aktuell sida"},
    {"QPrintSettingsOutput", "Pages", "Sidor"},
    {"QPrintSettingsOutput", "Page Set:", "Sidurval:"},
    {"QPrintSettingsOutput", "Color Mode", "Färgläge"},
    {"QPrintSettingsOutput", "Color", "Färg"},
    {"QPrintSettingsOutput", "Grayscale", "Gråskala"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Dubbelsidig utskrift"},
    {"QPrintSettingsOutput", "Off", "Av"},
    {"QPrintSettingsOutput", "Long side binding", "Bindning längs långsidan"},
    {"QPrintSettingsOutput", "Short side binding", "Bindning längs kortsidan"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. E.g: "
     "3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Ange sidor eller intervall åtskilda med kommatecken. Ett intervall är två tal med bindestreck emellan: 3,5-7,9 "
     "skriver ut sidorna 3, 5, 6, 7 och 9."},
};

// Qt's Swedish catalogue is the one Qt 4 had: its standard buttons are under
// the button box, where Qt 6 asks the platform theme for them. The theme's
// questions are answered from the button box's texts, and the texts Qt 6 added
// from the table above.
class SwedishQtTranslator : public QTranslator
{
public:
    // Qt asks this when a translator is installed and sends no language change for an empty one.
    // The base class has loaded nothing itself, so the answer has to come from the wrapped
    // catalogue.
    bool isEmpty() const override { return m_qt.isEmpty(); }
    // False when qt_sv is not found in Qt's translations directory; installSwedishQt then drops
    // the translator altogether, the table included.
    bool loadQt() { return m_qt.load(QStringLiteral("qt_sv"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)); }

    // Three lookups, each tried only while the text is still empty, so the catalogue wins over the
    // table. For "Go back" in QFileDialog, if the catalogue has nothing, the button box step is
    // skipped because the context differs, and the table gives "Gå tillbaka". When nothing
    // matches, the empty result lets Qt go on to other translators and finally to the source text.
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        QString t = m_qt.translate(context, sourceText, disambiguation, n);
        if (t.isEmpty() && qstrcmp(context, "QPlatformTheme") == 0)
            t = m_qt.translate("QDialogButtonBox", sourceText, disambiguation, n);
        // The table knows neither disambiguation nor plural forms, so n plays no part here.
        // Context and source are checked for null before they are compared with the entries.
        if (t.isEmpty() && context && sourceText)
            for (const QtText &q : qt6Texter)
                if (qstrcmp(context, q.context) == 0 && qstrcmp(sourceText, q.source) == 0)
                    return QString::fromUtf8(q.svenska);
        return t;
    }

private:
    // Wrapped rather than installed on its own, so that every lookup passes through translate
    // above and gets its fallbacks.
    QTranslator m_qt;
};

// The built-in tool-bar pictures are grey already, and the usual disabled
// rendering of them looks the same as the enabled one: a disabled picture is
// drawn faint.
class PelStyle : public QProxyStyle
{
public:
    // Only the disabled mode is changed. The base style makes its usual disabled picture first,
    // and that is then painted at 30 percent opacity onto a clear image: a fully opaque pixel,
    // alpha 255, ends at about 76.
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *opt) const override
    {
        if (mode != QIcon::Disabled)
            return QProxyStyle::generatedIconPixmap(mode, pixmap, opt);
        QImage grey = QProxyStyle::generatedIconPixmap(mode, pixmap, opt).toImage().convertToFormat(QImage::Format_ARGB32);
        QImage faint(grey.size(), QImage::Format_ARGB32_Premultiplied);
        // A new image starts at ratio 1. Without the pixmap's own ratio, a 32-pixel picture meant
        // for a ratio of 2 would be shown 32 units wide instead of 16. It is set before the
        // painter starts, since the painter's coordinates depend on it.
        faint.setDevicePixelRatio(pixmap.devicePixelRatio());
        // A new QImage holds uninitialised memory, which would show through the faint picture.
        faint.fill(Qt::transparent);
        QPainter p(&faint);
        p.setOpacity(0.3);
        p.drawImage(0, 0, grey);
        // Painting must be over before the image is turned into a pixmap.
        p.end();
        return QPixmap::fromImage(faint);
    }
};

} // namespace

// On failure nothing is installed and the object is deleted here. On success the application
// becomes its parent and deletes it, so the translator lives as long as it may be asked.
bool installSwedishQt(QApplication &app)
{
    auto *t = new SwedishQtTranslator;
    if (!t->loadQt()) {
        delete t;
        return false;
    }
    t->setParent(&app);
    QCoreApplication::installTranslator(t);
    return true;
}

// QApplication takes ownership of the style. The style and the three key and entry helpers are
// installed even when the Swedish texts are missing, so false does not mean that the setup was
// undone.
bool apply(QApplication &app)
{
    QApplication::setStyle(new PelStyle);
    GridTabbing::install(app);
    DateEntry::install(app);
    WindowKeys::install(app);
    return installSwedishQt(app);
}

int titleBarWidth(const QWidget *w, const QString &title)
{
    // The font Qt has registered for MDI title bars, or the application's default font when there
    // is none.
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true); // many window managers draw the caption bold
    // The widget may be null; the application's style is then measured instead.
    const QStyle *st = w ? w->style() : QApplication::style();
    // Each button is taken to be as wide as the title bar is high, but at least 24. With a height
    // of 20 and a caption 200 wide, the result is 200 + 4 * 24 + 24 = 320.
    const int button = qMax(st->pixelMetric(QStyle::PM_TitleBarHeight), 24);
    // Window icon plus minimise, maximise and close, with a margin on each side.
    return QFontMetrics(f).horizontalAdvance(title) + 4 * button + 24;
}

} // namespace ApplicationSetup
