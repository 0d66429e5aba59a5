#pragma once

class QListWidget;

// The two lists of the result windows: the selected entries of `from` go to
// `to`, at the end or, with `sorted`, in their place among the texts there;
// afterwards the entry now at the first moved one's place in `from` is selected.
void flyttaValda(QListWidget *from, QListWidget *to, bool sorted);
