/*
 * Sends a finished report to the preview, to a printer or to a file. The paged ways out paint
 * through BandedReport::render, while the text, CSV, HTML, spreadsheet and RTF writers take the
 * flat result of BandedReport::lines and turn each printed band into one row or paragraph. The
 * preview's save button leads to saveAs, which picks the writer by the chosen filter, and a
 * writer's exception ends there in an error box. All files are written through SafeSave.
 */
#include "ReportOutput.h"
#include "Windows1252.h"
#include "BandedReport.h"
#include "CsvWriter.h"
#include "ErrorBox.h"
#include "SafeSave.h"
#include "SpreadsheetXml.h"

#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringConverter>
#include <QTextStream>
#include <QToolBar>

#include <stdexcept>

namespace {

// Used by both the preview and the printer. The layout and name are set before the painter begins,
// so that the first page already has them; the painter's end at return closes the document.
void paintOn(const BandedReport &report, QPrinter *printer)
{
    printer->setPageLayout(report.pageLayout);
    printer->setDocName(report.title);
    QPainter p(printer);
    report.render(p, *printer);
}

// The text, HTML and spreadsheet files go out as UTF-8 without a byte order mark. RTF does not
// pass here, since it is built as bytes.
void writeFile(const QString &path, const QString &text)
{
    SafeSave::saveBytesOrThrow(path, text.toUtf8());
}

// A worksheet's name may not hold []:*?/\ nor run past 31 characters.
QString sheetName(const QString &title)
{
    // Forbidden and control characters are dropped, not replaced: "Lopp 5/6" becomes "Lopp 56". A
    // title with nothing left gives "Rapport", so the name is never empty.
    QString n;
    for (const QChar c : title)
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20)
            n += c;
    n = n.trimmed().left(31);
    return n.isEmpty() ? QStringLiteral("Rapport") : n;
}

// RTF is 7-bit: control characters of RTF escaped, every other letter as
// \u with its Windows-1252 byte (or "?") for readers without Unicode.
QByteArray rtfText(const QString &s)
{
    QByteArray ut;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            ut += '\\';
            ut += char(u);
        } else if (u == u'\n')
            ut += "\\line ";
        else if (u == u'\t')
            ut += "\\tab ";
        else if (u < 0x20)
            continue;
        else if (u < 0x80)
            ut += char(u);
        else {
            ut += "\\u" + QByteArray::number(qint16(u));
            const QByteArray b = Windows1252::canEncode(QStringView(&c, 1)) ? Windows1252::encode(QStringView(&c, 1)) : QByteArray();
            ut += b.isEmpty() ? QByteArray("?") : "\\'" + b.toHex();
        }
    }
    return ut;
}

// The ending of a filter's first pattern: "pdf" for "PDF (*.pdf)".
QString firstSuffix(const QString &filter)
{
    const qsizetype star = filter.indexOf(QLatin1String("*."));
    if (star < 0)
        return {};
    QString suffix = filter.mid(star + 2);
    // The pattern ends at a space or the closing bracket, so "HTML (*.htm *.html)" gives "htm".
    const qsizetype end = suffix.indexOf(QRegularExpression(QStringLiteral("[ )]")));
    return end < 0 ? suffix : suffix.left(end);
}

void saveAs(const BandedReport &report, QWidget *parent)
{
    ReportOutput::SaveDialog d(parent, QStringLiteral("Spara rapport"));
    d.selectFile(report.title);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    const QString path = d.selectedFiles().constFirst();
    const QString filter = d.selectedNameFilter();
    try {
        // The tests match the opening words of the filters set in SaveDialog, so a renamed filter
        // must be changed here too. Whatever matches none of them is written as tab-separated
        // text.
        if (filter.startsWith(QLatin1String("PDF")))
            ReportOutput::savePdf(report, path);
        else if (filter.startsWith(QLatin1String("CSV")))
            ReportOutput::saveText(report, path, QLatin1Char(';'));
        else if (filter.startsWith(QLatin1String("HTML")))
            ReportOutput::saveHtml(report, path);
        else if (filter.startsWith(QLatin1String("Excel")))
            ReportOutput::saveSpreadsheet(report, path);
        else if (filter.startsWith(QLatin1String("RTF")))
            ReportOutput::saveRtf(report, path);
        else
            ReportOutput::saveText(report, path, QLatin1Char('\t'));
    } catch (const std::exception &e) {
        ErrorBox::show(parent, QString::fromUtf8(e.what()));
    }
}

} // namespace

namespace ReportOutput {

SaveDialog::SaveDialog(QWidget *parent, const QString &title) : QFileDialog(parent, title)
{
    setAcceptMode(QFileDialog::AcceptSave);
    // The first filter is the one preselected below, so the order decides the default kind.
    setNameFilters({QStringLiteral("PDF (*.pdf)"), QStringLiteral("Text (*.txt)"), QStringLiteral("CSV (*.csv)"),
                    QStringLiteral("HTML (*.htm *.html)"), QStringLiteral("Excel (*.xml)"), QStringLiteral("RTF (*.rtf)")});
    selectNameFilter(nameFilters().constFirst());
}

void SaveDialog::accept()
{
    // The kind chosen last gives the ending, whichever way it was chosen.
    setDefaultSuffix(firstSuffix(selectedNameFilter()));
    // The base class adds the suffix and asks about replacing a file, so the suffix has to be set
    // before this call.
    QFileDialog::accept();
}

void preview(const BandedReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setObjectName(QStringLiteral("ReportPreview"));
    dlg.setWindowTitle(report.title);
    // The dialog asks for the pages each time it needs them anew, and each time the whole report
    // is rendered again. The report is held by reference, which works because exec() below does
    // not return until the dialog is closed.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&report](QPrinter *p) { paintOn(report, p); });
    if (auto *w = dlg.findChild<QPrintPreviewWidget *>())
        w->fitToWidth();
    // The toolbar and the preview widget are built inside Qt's dialog and can only be found by
    // searching its children. If one is not found, the preview still opens, without the save
    // button or the fitted width.
    if (auto *bar = dlg.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *spara = bar->addAction(QStringLiteral("Spara"));
        spara->setObjectName(QStringLiteral("ReportSave"));
        QObject::connect(spara, &QAction::triggered, &dlg, [&report, &dlg] { saveAs(report, &dlg); });
    }
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    dlg.exec();
}

bool print(const BandedReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout);
    QPrintDialog dlg(&printer, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The same printer object that the dialog has configured is painted on, so the user's choice
    // of printer carries over; paintOn sets the report's own page layout again.
    paintOn(report, &printer);
    return true;
}

void savePdf(const BandedReport &report, const QString &path)
{
    // Rendered into the temporary file: the earlier PDF stays until the new one is whole.
    SafeSave fil(path);
    if (!fil.open())
        throw SaveError(fil.errorString());
    {
        // Painter and writer live in a block of their own because both write to the device of
        // `fil`: they must be gone before the commit. For the same reason a failure in here is
        // noted with fail() and not thrown.
        QPdfWriter pdf(fil.device());
        pdf.setResolution(600);
        pdf.setTitle(report.title);
        pdf.setCreator(QStringLiteral("Pelmoran"));
        pdf.setPageLayout(report.pageLayout);
        QPainter p;
        if (!p.begin(&pdf))
            fil.fail(QStringLiteral("PDF-filen kunde inte påbörjas"));
        else {
            report.render(p, pdf);
            // Ended by hand, since the destructor would end the painter too but give no result to
            // test.
            if (!p.end())
                fil.fail(QStringLiteral("PDF-filen kunde inte avslutas"));
        }
    }
    if (!fil.commit())
        throw SaveError(fil.errorString());
}

void saveText(const BandedReport &report, const QString &path, QChar separator)
{
    // Both the CSV and the TAB text open in a spreadsheet: a text that reads
    // as a formula is kept a text there, a line break inside a value stays
    // inside its cell, and the report's numbers stay numbers.
    QList<QList<std::optional<double>>> numbers;
    const QList<QStringList> lines = report.lines(nullptr, &numbers);
    CsvWriter csv(separator, QStringLiteral("\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (qsizetype k = 0; k < lines[i].size(); ++k) {
            const QString &s = lines[i][k];
            // The test is whether a number exists, not its value, so 0 still counts as a number.
            // value(k) gives an empty optional past the end, so a line with fewer numbers than
            // texts writes the rest as text. The shown text is what is passed on, not the double.
            if (numbers[i].value(k))
                csv.number(s);
            else
                csv.text(s);
        }
        csv.endRow();
    }
    writeFile(path, csv.result());
}

void saveHtml(const BandedReport &report, const QString &path)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n<table>\n")
                       .arg(report.title.toHtmlEscaped());
    // Bands differ in how many texts they hold, so the table's rows may have different numbers of
    // cells.
    for (const QStringList &line : report.lines()) {
        html += QStringLiteral("<tr>");
        for (const QString &s : line)
            html += QStringLiteral("<td>") + s.toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    writeFile(path, html);
}

void saveSpreadsheet(const BandedReport &report, const QString &path)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<?mso-application progid=\"Excel.Sheet\"?>\n"
                               "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                               " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
                               " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
                               " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n");
    // The name is cut to length before it is escaped. The other way round "&" would count as the
    // five characters of "&amp;", and the cut could fall inside it.
    x += QStringLiteral(" <Worksheet ss:Name=\"%1\">\n  <Table>\n").arg(SpreadsheetXml::escape(sheetName(report.title)));
    // A number goes in as a number, whatever its text shows: grouped amounts
    // written as text would drop out of the spreadsheet's sums.
    QList<QList<std::optional<double>>> numbers;
    const QList<QStringList> lines = report.lines(nullptr, &numbers);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        x += QStringLiteral("   <Row>");
        for (qsizetype k = 0; k < lines[i].size(); ++k) {
            // Unlike saveText, the cell gets the number itself together with its text.
            const std::optional<double> n = numbers[i].value(k);
            x += n ? SpreadsheetXml::numberCell(*n, lines[i][k]) : SpreadsheetXml::cell(lines[i][k]);
        }
        x += QStringLiteral("</Row>\n");
    }
    x += QStringLiteral("  </Table>\n </Worksheet>\n</Workbook>\n");
    writeFile(path, x);
}

void saveRtf(const BandedReport &report, const QString &path)
{
    // An inch is 1440 twips or 25.4 mm, so one mm is about 56.69 twips and a text at 50 mm gets
    // its stop at 2835.
    constexpr double twipsPerMm = 1440 / 25.4;
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\r\n";
    r += "{\\info{\\title " + rtfText(report.title) + "}}\r\n";
    QList<const ReportBand *> band;
    const QList<QStringList> lines = report.lines(&band);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A tab stop at each later text's place; the first text opens the line.
        QByteArray stops;
        // Stops are only of use when each text starts to the right of the one before. Texts at 0,
        // 20 and 50 mm give \tx1134\tx2835; with 0, 50 and 20 all stops are dropped and the
        // reader's default ones apply.
        double forra = band[i]->items.isEmpty() ? 0 : band[i]->items.first().x;
        bool ordnade = true;
        for (qsizetype k = 1; k < band[i]->items.size(); ++k) {
            const double x = band[i]->items[k].x;
            ordnade = ordnade && x > forra;
            forra = x;
            stops += "\\tx" + QByteArray::number(qRound(x * twipsPerMm));
        }
        // \pard clears the stops of the paragraph before, which would otherwise be inherited. \fs
        // counts half points, so every line is 9 pt whatever its items say.
        r += "\\pard" + (ordnade ? stops : QByteArray()) + "\\f0\\fs18 ";
        QList<QByteArray> delar;
        for (qsizetype k = 0; k < lines[i].size(); ++k) {
            QByteArray t = rtfText(lines[i][k]);
            // Text k belongs to item k of the band. The braces keep the bold from running on into
            // the next text.
            if (k < band[i]->items.size() && band[i]->items[k].bold && !t.isEmpty())
                t = "{\\b " + t + "}";
            delar << t;
        }
        // An empty text still gets its tab, so the texts after it stay at their own stops. The
        // space after \tab ends the control word and is not printed.
        r += delar.join("\\tab ") + "\\par\r\n";
    }
    r += "}\r\n";
    SafeSave::saveBytesOrThrow(path, r);
}

} // namespace ReportOutput
