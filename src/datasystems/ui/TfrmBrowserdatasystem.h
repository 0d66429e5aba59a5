#pragma once

#include "TfrmMall2.h"

#include <QString>

#include <functional>

class QTextBrowser;
class QTextDocument;

// "DataSystem Browser": a data system's HTML page, or another file the
// program wrote (the bet file), shown and printed. Pages are the program's
// own static pages; they are shown as text documents, never run.
class TfrmBrowserdatasystem : public TfrmMall2
{
    Q_OBJECT

public:
    explicit TfrmBrowserdatasystem(QMdiArea *mdi, QWidget *parent = nullptr);

    QString url; // the file to show
    QTextBrowser *WebBrowser1;

    // Loads `url`: an HTML page as a page, any other file as its text.
    void initiera();
    // "Skriv ut": the page to the printer at once, without a print dialog.
    void ToolBtnSearchClick();
    std::function<void(QTextDocument &)> skrivUt;
};
