#pragma once

#include <QVariant>

namespace DataSetOrder {

// Two values of a field's type compared as a dataset's indexes order them, by
// converting both to the type they compare as, and text by Unicode's tables
// character by character: the plain form, which ClientDataSet::compareValues
// (reading the common types in place) always equals.
int compareByConversion(const QVariant &a, const QVariant &b);

} // namespace DataSetOrder
