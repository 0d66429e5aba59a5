#pragma once

#include <QDialog>

class QLineEdit;

// Where the user gives the maker's web host and the member account. The
// password goes to the protected credential store, never to a file.
class MemberAccountDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MemberAccountDialog(QWidget *parent = nullptr);

    QLineEdit *EditWebbvard;
    QLineEdit *EditAnvandare;
    QLineEdit *EditLosenord;

    void accept() override;
};
