/*
 * Turns the raw text of the bet-suggestion dialogs into numbers or into the message that refuses
 * it. The check functions return that message, and an empty string means the input is accepted.
 * Reading the own picks works differently: it throws at the first bad field and returns nothing,
 * so its caller needs a handler. No state is kept between calls.
 */
#include "Dialogregler.h"

#include "SvenskaTal.h"
#include "UnitLib.h"
#include "Talfel.h"

#include <algorithm>
#include <stdexcept>

QString ranktalFel(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Ranktal måste anges");
    if (!numerisk(text))
        return QStringLiteral("Enbart siffror kan anges");
    // Digits and commas that are still no number ("1,2,3", ",5") are not read as 0.
    if (!typatTal(text))
        return intetal(text);
    return {};
}

std::optional<int> ramdialogNr(const std::vector<int> &nummer, bool nyRam, int vald)
{
    // Gaps are not reused: frames 1, 2 and 5 give 6.
    if (nyRam)
        return (nummer.empty() ? 0 : *std::max_element(nummer.begin(), nummer.end())) + 1;
    if (vald < 0 || vald >= int(nummer.size()))
        return std::nullopt;
    return nummer[std::size_t(vald)];
}

namespace {
// The message travels in the exception as UTF-8, so it must be read back as UTF-8 to keep its "ä".
int heltal(const QString &s)
{
    const std::optional<int> v = typatHeltal(s);
    if (!v)
        throw std::invalid_argument(inteheltal(s).toStdString());
    return *v;
}
} // namespace

EgnaSpikar lasEgna(const std::array<std::array<QString, 3>, 9> &falt)
{
    EgnaSpikar e;
    for (int leg = 1; leg <= 8; ++leg) {
        const auto &f = falt[std::size_t(leg)];
        if (f[0].trimmed().isEmpty())
            continue;
        // The second field alone decides: 4, blank, 7 becomes a banker on 4, and the third field
        // is not read.
        if (f[1].trimmed().isEmpty()) {
            // A banker that is no post ("1,5", letters) is refused, not taken as post 0.
            e.spikar[std::size_t(leg)] = heltal(f[0]);
            ++e.spikant;
            continue;
        }
        e.sparlopp[std::size_t(leg)][0] = heltal(f[0]);
        e.sparlopp[std::size_t(leg)][1] = heltal(f[1]);
        if (!f[2].trimmed().isEmpty())
            e.sparlopp[std::size_t(leg)][2] = heltal(f[2]);
    }
    // Restricted legs alone leave this false; only a banker sets it.
    e.egna = e.spikant > 0;
    return e;
}

Automatfel automatspelFel(int antalSpikar, int spiktyp, bool egna, const QString &insats, const QString &systemnr)
{
    // A blank stake is refused only here. With a number of bankers chosen it passes this and the
    // later checks.
    if (antalSpikar == 0 && insats.trimmed().isEmpty())
        return {QStringLiteral("Inget ifyllt i dialogen"), Automatfel::Insats};
    if (antalSpikar > 0 && spiktyp == 0 && !egna)
        return {QStringLiteral("Spiktyp måste anges"), Automatfel::Spiktyp};
    if (const QString f = automatTalFel(insats); !f.isEmpty())
        return {f, Automatfel::Insats};
    if (const QString f = automatTalFel(systemnr); !f.isEmpty())
        return {f, Automatfel::Systemnr};
    return {};
}

QString automatTalFel(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<int> v = typatHeltal(text);
    if (!v)
        return inteheltal(text);
    // A sign is no digit: neither a stake nor a system number is below zero.
    if (*v < 0)
        return QStringLiteral("Enbart siffror kan anges");
    return {};
}

// Refused text gives 0 just as an empty field does, so only automatTalFel can tell the two apart.
int automatTal(const QString &text) { return automatTalFel(text).isEmpty() ? typatHeltal(text).value_or(0) : 0; }
