#pragma once

class Tdm;

// Empty a register's counters, so that its statistic is counted again from the
// first race. Each runs one statement and closes the data module's in-memory
// copy of the register, if it holds one, so that the next walk reads the
// emptied counters. Throws DbError.

void tomstatistikhingst(Tdm &dm);
void tomstatistiktranare(Tdm &dm);
void tomstatistikagare(Tdm &dm);
void tomstatistikban(Tdm &dm);
void tomstatistikspar(Tdm &dm);
void tomstatistiksparklass(Tdm &dm);
void tomstatistikkonalder(Tdm &dm);
void tomstatistikkusk(Tdm &dm);
void tomstatistikkuskban(Tdm &dm);
void tomstatistikhorse(Tdm &dm);
