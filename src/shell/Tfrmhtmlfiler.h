#pragma once

#include <QWidget>

class PanelStatusBar;
class QDateEdit;
class QListWidget;
class QMdiArea;
class QToolButton;

// "HTML-filer": the pages kept in the html folder, and the pruning of the
// dated odds and bet-share pages older than a chosen date.
class Tfrmhtmlfiler : public QWidget
{
    Q_OBJECT
public:
    Tfrmhtmlfiler(QMdiArea *mdi, const QString &mapp, QWidget *parent = nullptr);

    QString filepath;                      // the folder
    QString filename = QStringLiteral("*.html");
    QDateEdit *DateTimePicker1;            // "Radera filer före datum"
    QListWidget *FileListBox1;
    QToolButton *ToolBtnEmpty, *ToolBtnBlixt, *ToolBtnHelp; // "Töm", "Gallra oddsfiler", "Hjälp"
    PanelStatusBar *StatusBar1;

    void lasFiler();
    // "Gallra oddsfiler".
    void ToolBtnBlixtClick();
};
