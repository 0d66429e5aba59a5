#pragma once

#include <QTableView>

class DataSetModel;

// A grid over a DataSetModel whose highlighted row is the dataset's current
// row, both ways: clicking a row moves the dataset, moving the dataset
// (navigator, locate) moves the highlight.
class DBGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSetModel(DataSetModel *model);
    DataSetModel *dataSetModel() const { return m_model; }

private:
    void fromDataSet();

    DataSetModel *m_model = nullptr;
    bool m_syncing = false;
};
