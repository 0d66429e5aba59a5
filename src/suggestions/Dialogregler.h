#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

// What the small dialogs of the bet-suggestion window accept and return,
// without their widgets.

// "Välj ranktal": the limit typed. Empty when it is accepted, else the message.
QString ranktalFel(const QString &text);

// "Välj en Ram eller Ny Ram": the number the dialog returns. `nummer` are the
// day's frame numbers, `vald` the chosen list row (-1 none). With "Ny ram" the
// highest number + 1 (1 without frames); otherwise the chosen row's number,
// which may be 0 (the frame the frame builder stores), or none when no row is
// chosen (the dialog then says "Inget är valt." and stays).
std::optional<int> ramdialogNr(const std::vector<int> &nummer, bool nyRam, int vald);

// The own bankers and restricted legs read from "Val av spikar/sparlopp":
// per leg its three fields as typed.
struct EgnaSpikar
{
    std::array<int, 9> spikar{};                 // leg 1..8: own banker, 0 none
    std::array<std::array<int, 3>, 9> sparlopp{}; // leg 1..8: the restricted leg's posts, 0 none
    int spikant = 0;                             // legs with an own banker
    bool egna = false;                           // at least one own banker
};
// First field empty: nothing. First filled and second empty: a banker.
// First and second filled: a restricted leg of the two (and the third when
// filled). A filled field that is no whole number throws
// std::invalid_argument with "'x' är inget heltal".
EgnaSpikar lasEgna(const std::array<std::array<QString, 3>, 9> &falt);

// "Skapa System": the first check OK fails, in the dialog's order, with the
// field that gets the focus; text empty when all pass.
struct Automatfel
{
    enum Falt { Ingen, Insats, Spiktyp, Systemnr };
    QString text;
    Falt falt = Ingen;
};
// `antalSpikar` the chosen item of "Antal spikar" (0 the empty item), `spiktyp`
// that of "Spiktyp " (0 empty), `egna` whether own bankers were read.
Automatfel automatspelFel(int antalSpikar, int spiktyp, bool egna, const QString &insats, const QString &systemnr);
// "Insats" and "Systemnr" of that dialog: empty, or a whole number of zero or
// more as typed (blanks between the thousands allowed, "10 000"). The
// message for a text that is neither, empty when it passes: "'12,5' är inget
// heltal", or "Enbart siffror kan anges" for a minus.
QString automatTalFel(const QString &text);
// The field's number once the dialog has passed it; 0 for an empty field.
int automatTal(const QString &text);
