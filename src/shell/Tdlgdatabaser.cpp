/*
 * Edits the user's own list of databases as plain text, one entry to a line. The constructor reads
 * the list from programDir, and OKBtnClick writes it back to the same place; cancelling leaves it
 * untouched.
 */
#include "Tdlgdatabaser.h"

#include "DatabaseList.h"
#include "ErrorBox.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdlgdatabaser::Tdlgdatabaser(const QString &programDir, QWidget *parent)
    : QDialog(parent)
    , m_programDir(programDir)
{
    setObjectName(QStringLiteral("dlgdatabaser"));
    setWindowTitle(QStringLiteral("Mina Databaser"));
    setModal(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(DatabaseList::readOwnList(programDir).join(u'\n'));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avbryt"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Memo1);
    lay->addLayout(knappar);
    resize(300, 300);
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgdatabaser::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tdlgdatabaser::OKBtnClick()
{
    // writeOwnList answers with an error text, and an empty one means success. The split keeps
    // blank lines as empty entries: "a", a blank line and "b" are passed on as three. On failure
    // the dialog stays open with the text intact.
    if (const QString fel = DatabaseList::writeOwnList(m_programDir, Memo1->toPlainText().split(u'\n')); !fel.isEmpty()) {
        ErrorBox::show(this, fel);
        return false;
    }
    accept();
    return true;
}
