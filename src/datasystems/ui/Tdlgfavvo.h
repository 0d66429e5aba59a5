#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Favorit som saknas": the memo of the bet-share favourites check.
class Tdlgfavvo : public QDialog
{
    Q_OBJECT

public:
    explicit Tdlgfavvo(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1;
};
