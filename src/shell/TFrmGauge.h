#pragma once

#include "AskingBox.h"
#include "JobSlot.h"
#include "Progress.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>

// The needle dial `Gauge1`: yellow face, blue needle, the percentage done
// written on it.
class Gauge : public QWidget
{
    Q_OBJECT

public:
    explicit Gauge(QWidget *parent = nullptr);

    int progress() const { return m_progress; }
    int maxValue() const { return m_max; }
    void setProgress(int p);
    void setMaxValue(int m);
    // Whole per cent done, 0 when the maximum is 0.
    int percentDone() const;

    QSize sizeHint() const override { return {471, 128}; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int m_progress = 0;
    int m_max = 100;
};

// The progress window: one instance, created hidden at start-up
// and shared by every long run.
class TFrmGauge : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmGauge(QWidget *parent = nullptr);

    // caption := rubrik, progress := 0, maximum := antal.
    void initiera(const QString &rubrik, int antal);

    Gauge *Gauge1;
};

// The instance start-up creates (form name FrmGauge); null until then.
extern TFrmGauge *FrmGauge;

// Progress over the progress window. While a run goes on the window is shown,
// the cursor is the hourglass, and other input to the program's windows is
// held back; Escape anywhere ends the run: advance() then answers false.
// The window is repainted and events are processed at most every
// repaintInterval() ms, never per row.
class GaugeProgress : public QObject, public Progress
{
    Q_OBJECT

public:
    explicit GaugeProgress(TFrmGauge &gauge, QObject *parent = nullptr);
    ~GaugeProgress() override;

    void start(const QString &text, int total) override;
    bool advance(int steps = 1) override;
    void setText(const QString &text) override;
    void finish() override;

    bool cancelled() const { return m_cancelled; }
    int repaintInterval() const { return m_interval; }
    void setRepaintInterval(int ms) { m_interval = ms; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void refresh();

    TFrmGauge &m_gauge;
    QElapsedTimer m_sinceRefresh;
    int m_interval = 200;
    int m_done = 0;
    bool m_running = false;
    bool m_cancelled = false;
    // The box or dialog that asks while the run goes on gets the input; the hourglass is on.
    std::unique_ptr<AskingBox> m_box;
    bool m_cursor = false;
    // The data module's job slot, held from start to finish.
    std::unique_ptr<JobSlot::Hold> m_job;
};
