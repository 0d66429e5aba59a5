#pragma once

// Pictures of windows and print pages for a person to look at: written only
// when PEL_SKARMBILDER names a folder, never checked by the tests.

#include <QDir>
#include <QProcess>
#include <QWidget>

inline void skarmbild(QWidget *w, const QString &namn)
{
    const QString mapp = qEnvironmentVariable("PEL_SKARMBILDER");
    if (!mapp.isEmpty() && w)
        w->grab().save(QDir(mapp).filePath(namn + QStringLiteral(".png")));
}

// The first page of a PDF.
inline void pdfbild(const QString &pdf, const QString &namn)
{
    const QString mapp = qEnvironmentVariable("PEL_SKARMBILDER");
    if (!mapp.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                      QStringLiteral("-singlefile"), pdf, QDir(mapp).filePath(namn)});
}
