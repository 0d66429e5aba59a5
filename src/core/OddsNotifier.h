#pragma once

#include <QObject>

// Told by the odds imports when fresh odds have been stored, so that open
// windows which rank on odds (the bet suggestion's odds timer) can react
// without the import knowing any window.
class OddsNotifier : public QObject
{
    Q_OBJECT

public:
    static OddsNotifier &instance();
    void notifyImported() { Q_EMIT oddsImported(); }

Q_SIGNALS:
    void oddsImported();
};
