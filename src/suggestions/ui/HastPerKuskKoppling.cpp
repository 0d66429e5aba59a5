#include "HastPerKuskKoppling.h"

#include "Dialoger.h"
#include "HastPerKusk.h"

#include <algorithm>

void kopplaHastPerKusk()
{
    registreraHastPerKusk([](QWidget *parent, Tdm &dm, const HastPerKuskFraga &f) {
        // The data system's frame is only looked at here: a mark made in the
        // dialog changes nothing in the system.
        auto finnsnr = [poster = f.poster](int post, int leg) {
            if (leg < 1 || leg > int(poster.size()))
                return false;
            const std::vector<int> &p = poster[std::size_t(leg - 1)];
            return std::find(p.begin(), p.end(), post) != p.end();
        };
        auto *d = new TdlgHastperKusk(dm, finnsnr, parent);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->datum = f.datum;
        d->bana = f.bana;
        d->typ = f.typ;
        if (f.modal)
            d->exec();
        else
            d->show();
    });
}
