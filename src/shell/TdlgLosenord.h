#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the database password and keeps it in the protected store; without
// a keyring, in memory until the program closes. Never in a file.
class TdlgLosenord : public QDialog
{
    Q_OBJECT

public:
    TdlgLosenord(const QString &host, const QString &user, QWidget *parent = nullptr, int port = 0);

    void accept() override;

private:
    QString m_host;
    QString m_user;
    int m_port = 0;
    QLineEdit *m_password;
};
