/*
 * Builds a dialog with a read-only text box above OK and "Avsluta"; the box starts empty and is
 * reachable through the public Memo1.
 */
#include "Tdlgfavvo.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdlgfavvo::Tdlgfavvo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgfavvo"));
    setWindowTitle(QStringLiteral("Favorit som saknas"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // This stops typing only; code can still set the text, and the user can still select and copy
    // it.
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QString()); // one empty line to start
    auto *knappar = new QDialogButtonBox(this);
    knappar->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    knappar->addButton(QStringLiteral("Avsluta"), QDialogButtonBox::RejectRole);
    connect(knappar, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knappar, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    // The stretch factor gives the memo the extra height when the dialog is enlarged.
    v->addWidget(Memo1, 1);
    v->addWidget(knappar);
    resize(460, 220);
}
