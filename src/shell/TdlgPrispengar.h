#pragma once

#include <QDialog>

class QTreeWidget;

// "Prispengar": the prizes of a race by placing. Modal.
class TdlgPrispengar : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgPrispengar(QWidget *parent = nullptr);

    QTreeWidget *ListView1; // "Placering", "Pris"
};
