/*
 * Reads spreadsheet files back into rows by two separate routes. libreOfficeCsv() lets soffice
 * convert the file in a temporary folder and splits the CSV with a small quote-aware parser, while
 * workbookRows() streams through the XML itself and keeps whether each cell is a number. Reasons
 * for failure go into `fel`; after a parse error workbookRows() still returns the rows read until
 * then.
 */
#include "SpreadsheetReadBack.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

QList<QStringList> libreOfficeCsv(const QString &fil, QString &fel, const QString &importFilter)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        fel = QStringLiteral("soffice saknas (libreoffice-calc-nogui, scripts/setup-packages.sh)");
        return {};
    }
    QTemporaryDir ut;
    QProcess p;
    // A profile inside the temporary folder keeps this run apart from a LibreOffice already
    // running on the user's own profile.
    QStringList args{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                     QStringLiteral("-env:UserInstallation=file://") + ut.filePath(QStringLiteral("profil"))};
    if (!importFilter.isEmpty())
        args << QStringLiteral("--infilter=") + importFilter;
    args << QStringLiteral("--convert-to") << QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false")
         << QStringLiteral("--outdir") << ut.path() << fil;
    p.start(soffice, args);
    if (!p.waitForFinished(180000) || p.exitCode() != 0) {
        fel = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    // The output takes the input's name with only the last suffix changed: "lista.v2.xml" becomes
    // "lista.v2.csv".
    QFile f(ut.filePath(QFileInfo(fil).completeBaseName() + QStringLiteral(".csv")));
    if (!f.open(QIODevice::ReadOnly)) {
        fel = QStringLiteral("ingen CSV: ") + f.fileName();
        return {};
    }
    QList<QStringList> rader;
    QStringList rad;
    QString cell;
    bool citat = false;
    const QString text = QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote is one character: "a""b" gives a"b. A single quote
            // only switches `citat`, and while that is on, commas and line breaks belong to the
            // cell.
            if (citat && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else
                citat = !citat;
        } else if (c == QLatin1Char(',') && !citat) {
            rad << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n') && !citat) {
            rad << cell;
            rader << rad;
            rad.clear();
            cell.clear();
        } else
            cell += c;
    }
    return rader;
}

QList<QList<std::pair<QString, bool>>> workbookRows(const QString &fil, QString &fel)
{
    QFile f(fil);
    if (!f.open(QIODevice::ReadOnly)) {
        fel = f.errorString();
        return {};
    }
    QList<QList<std::pair<QString, bool>>> rader;
    QXmlStreamReader x(&f);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("Row"))
            rader.append(QList<std::pair<QString, bool>>());
        else if (x.name() == QLatin1String("Data") && !rader.isEmpty()) {
            // Looked up by namespace, so the file's prefix does not matter. It must be read before
            // readElementText(), which moves the reader on to the end tag.
            const bool tal = x.attributes().value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                                                  QStringLiteral("Type"))
                             == QLatin1String("Number");
            rader.last().append(std::pair<QString, bool>(x.readElementText(), tal));
        }
    }
    if (x.hasError())
        fel = x.errorString();
    return rader;
}
