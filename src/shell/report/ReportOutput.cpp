#include "ReportOutput.h"
#include "BandedReport.h"
#include "ErrorBox.h"

#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>
#include <QToolBar>

#include <stdexcept>

namespace {

void paintOn(const BandedReport &report, QPrinter *printer)
{
    printer->setPageLayout(report.pageLayout);
    printer->setDocName(report.title);
    QPainter p(printer);
    report.render(p, *printer);
}

void writeFile(const QString &path, const QString &text)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(("Kan inte skriva filen " + path).toStdString());
    f.write(text.toUtf8());
    if (!f.commit())
        throw std::runtime_error(("Kan inte skriva filen " + path).toStdString());
}

QString csvField(const QString &s, QChar sep)
{
    if (!s.contains(sep) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void saveAs(const BandedReport &report, QWidget *parent)
{
    QString filter;
    const QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Spara rapport"), report.title,
        QStringLiteral("PDF (*.pdf);;Text (*.txt);;CSV (*.csv);;HTML (*.htm *.html)"), &filter);
    if (path.isEmpty())
        return;
    try {
        if (filter.startsWith(QLatin1String("PDF")))
            ReportOutput::savePdf(report, path);
        else if (filter.startsWith(QLatin1String("CSV")))
            ReportOutput::saveText(report, path, QLatin1Char(';'));
        else if (filter.startsWith(QLatin1String("HTML")))
            ReportOutput::saveHtml(report, path);
        else
            ReportOutput::saveText(report, path, QLatin1Char('\t'));
    } catch (const std::exception &e) {
        ErrorBox::show(parent, QString::fromUtf8(e.what()));
    }
}

} // namespace

namespace ReportOutput {

void preview(const BandedReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setObjectName(QStringLiteral("ReportPreview"));
    dlg.setWindowTitle(report.title);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&report](QPrinter *p) { paintOn(report, p); });
    if (auto *w = dlg.findChild<QPrintPreviewWidget *>())
        w->fitToWidth();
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
    paintOn(report, &printer);
    return true;
}

void savePdf(const BandedReport &report, const QString &path)
{
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw std::runtime_error(("Kan inte skriva filen " + path).toStdString());
    }
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    pdf.setTitle(report.title);
    pdf.setCreator(QStringLiteral("Pelmoran"));
    pdf.setPageLayout(report.pageLayout);
    QPainter p;
    if (!p.begin(&pdf))
        throw std::runtime_error(("Kan inte skriva filen " + path).toStdString());
    report.render(p, pdf);
    p.end();
}

void saveText(const BandedReport &report, const QString &path, QChar separator)
{
    QString text;
    for (const QStringList &line : report.lines()) {
        QStringList fields;
        for (const QString &s : line)
            fields << (separator == QLatin1Char('\t') ? s : csvField(s, separator));
        text += fields.join(separator) + QLatin1Char('\n');
    }
    writeFile(path, text);
}

void saveHtml(const BandedReport &report, const QString &path)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n<table>\n")
                       .arg(report.title.toHtmlEscaped());
    for (const QStringList &line : report.lines()) {
        html += QStringLiteral("<tr>");
        for (const QString &s : line)
            html += QStringLiteral("<td>") + s.toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    writeFile(path, html);
}

} // namespace ReportOutput
