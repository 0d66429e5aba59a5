#pragma once

#include <QFileDialog>
#include <QString>

class BandedReport;
class QWidget;

// The ways out of a report: the print preview (maximised, fitted to the page
// width, with a button that saves as PDF, text, CSV, HTML, spreadsheet or RTF), the printer,
// and the files themselves.
namespace ReportOutput {

void preview(const BandedReport &report, QWidget *parent);
// The preview's "Spara" dialog: the kinds of file it writes, and a name typed
// without an ending gets the ending of the kind chosen ("rapport" as PDF is
// "rapport.pdf"), before the dialog asks about replacing a file of that name.
class SaveDialog : public QFileDialog
{
public:
    SaveDialog(QWidget *parent, const QString &title);
    void accept() override;
};
// Asks for the printer; false when the user cancelled.
bool print(const BandedReport &report, QWidget *parent);

// Each saves through the program's safe save and throws SaveError (a std::runtime_error) with the Swedish
// reason when the file cannot be written; the earlier file is then kept.
void savePdf(const BandedReport &report, const QString &path);
// One line per printed band, its texts joined by `separator`.
void saveText(const BandedReport &report, const QString &path, QChar separator);
void saveHtml(const BandedReport &report, const QString &path);
// An XML Spreadsheet 2003 workbook: one row per printed band, a cell per
// text, numbers as numbers.
void saveSpreadsheet(const BandedReport &report, const QString &path);
// RTF: one paragraph per printed band, its texts on tab stops at the texts'
// places in the band.
void saveRtf(const BandedReport &report, const QString &path);

} // namespace ReportOutput
