#pragma once

#include <QWidget>

#include <functional>

class PanelStatusBar;
class QDateEdit;
class QListWidget;
class QMdiArea;
class QToolButton;

// "HTML-filer": the saved pages of the html folder, and the pruning of the
// dated odds and bet-share pages older than a chosen date.
class Tfrmhtmlfiler : public QWidget
{
    Q_OBJECT

public:
    Tfrmhtmlfiler(QMdiArea *mdi, const QString &folder, QWidget *parent = nullptr);

    QString filepath;
    QDateEdit *DateTimePicker1; // "Radera filer före datum"
    QListWidget *FileListBox1;
    QToolButton *ToolBtnEmpty;
    QToolButton *ToolBtnBlixt; // "Gallra oddsfiler"
    QToolButton *ToolBtnHelp;
    PanelStatusBar *StatusBar1;

    // Asks before deleting; tests answer it themselves.
    std::function<bool(const QString &)> fraga;

    // Deletes after asking; the number deleted, -1 when nothing was asked or the user declined.
    int ToolBtnBlixtClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void visaFiler();
};
