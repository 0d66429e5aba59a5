#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Mina Databaser": the user's own list of database names, "plvbaser.txt".
class Tdlgdatabaser : public QDialog
{
    Q_OBJECT

public:
    Tdlgdatabaser(const QString &programDir, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    bool OKBtnClick();

private:
    QString m_programDir;
};
