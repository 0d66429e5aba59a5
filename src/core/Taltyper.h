#pragma once

#include <QMetaType>

// Whether a column's type, as the driver reports it, holds whole numbers or
// decimals: the grids, the CSV files and the table readers align, format and
// read by it.
inline bool arHeltalstyp(QMetaType t)
{
    switch (t.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

inline bool arDecimaltyp(QMetaType t)
{
    return t.id() == QMetaType::Double || t.id() == QMetaType::Float;
}
