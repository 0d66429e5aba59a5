/*
 * Describes database tables as RegisterDef values: the table and its key, the columns with their
 * headings, the sort choices, the search field and how a new row gets its key. Nothing here
 * touches the database; each function fills in a fresh definition and returns it. Settings a
 * function does not assign keep the defaults of RegisterDef. The horse list differs from the rest
 * in being filtered by a parent row and read-only.
 */
#include "Registers.h"

namespace {
using Col = RegisterDef::Column;
using Ord = RegisterDef::Order;
} // namespace

// Trainers and owners get the next free id for a row the user adds, as the
// other registers do: a row without an id could never be found again.
RegisterDef tranareRegister()
{
    RegisterDef s;
    s.table = QStringLiteral("tranare");
    s.key = QStringLiteral("id");
    // Each column pairs the field in the table with the heading shown, so a heading can change
    // without touching the field name.
    s.columns = {Col{QStringLiteral("namn"), QStringLiteral("Namn")},
                 Col{QStringLiteral("segrar"), QStringLiteral("Segrar")},
                 Col{QStringLiteral("starter"), QStringLiteral("Starter")},
                 Col{QStringLiteral("proc"), QStringLiteral("%")},
                 Col{QStringLiteral("id"), QStringLiteral("Id")}};
    // The first text is the label of the choice, the second the sort expression with its
    // direction: proc DESC puts the highest win percent first, while namn sorts ascending.
    s.orders = {Ord{QStringLiteral("Namn"), QStringLiteral("namn")},
                Ord{QStringLiteral("Seger%"), QStringLiteral("proc DESC")}};
    s.searchField = QStringLiteral("namn");
    s.newKey = RegisterDef::NewKey::Next;
    return s;
}

RegisterDef agareRegister()
{
    // The same fields as for trainers, but headed by their plain field names and with the id
    // first.
    RegisterDef s;
    s.table = QStringLiteral("agare");
    s.key = QStringLiteral("id");
    // Every column, in the table's order.
    s.columns = {Col{QStringLiteral("id"), QStringLiteral("id")},
                 Col{QStringLiteral("namn"), QStringLiteral("namn")},
                 Col{QStringLiteral("starter"), QStringLiteral("starter")},
                 Col{QStringLiteral("segrar"), QStringLiteral("segrar")},
                 Col{QStringLiteral("proc"), QStringLiteral("proc")}};
    s.orders = {Ord{QStringLiteral("Namn"), QStringLiteral("namn")},
                Ord{QStringLiteral("Seger%"), QStringLiteral("proc DESC")}};
    s.searchField = QStringLiteral("namn");
    s.newKey = RegisterDef::NewKey::Next;
    return s;
}

RegisterDef banRegister()
{
    RegisterDef s;
    s.table = QStringLiteral("ban");
    s.key = QStringLiteral("id");
    // The key id is not among the columns here, so it has to be reached through key and not
    // through a column.
    s.columns = {Col{QStringLiteral("bankod"), QStringLiteral("Bankod")},
                 Col{QStringLiteral("bana"), QStringLiteral("Bana")},
                 Col{QStringLiteral("segrar"), QStringLiteral("Segrar")},
                 Col{QStringLiteral("starter"), QStringLiteral("Starter")},
                 Col{QStringLiteral("proc"), QStringLiteral("%")}};
    // "Namn" orders by the track code.
    s.orders = {Ord{QStringLiteral("Namn"), QStringLiteral("bankod")},
                Ord{QStringLiteral("Seger%"), QStringLiteral("proc DESC")}};
    // Searching goes by the track's name in bana, although the order labelled Namn sorts by
    // bankod.
    s.searchField = QStringLiteral("bana");
    s.newKey = RegisterDef::NewKey::Next;
    return s;
}

RegisterDef variabRegister()
{
    // No sort choices and no search field are set for this table.
    RegisterDef s;
    s.table = QStringLiteral("variab");
    s.key = QStringLiteral("id");
    s.columns = {Col{QStringLiteral("id"), QStringLiteral("id")},
                 Col{QStringLiteral("namn"), QStringLiteral("namn")},
                 Col{QStringLiteral("grans1"), QStringLiteral("grans1")},
                 Col{QStringLiteral("grans2"), QStringLiteral("grans2")},
                 Col{QStringLiteral("tkn"), QStringLiteral("tkn")}};
    // The only register here with this key mode; the other editable ones use Next. The id column
    // stands first among the columns above.
    s.newKey = RegisterDef::NewKey::TypedOrNext;
    return s;
}

// Orders: by name, by win percent as sire, by win percent as dam sire.
RegisterDef hingstRegister()
{
    RegisterDef s;
    s.table = QStringLiteral("hingst");
    s.key = QStringLiteral("id");
    // Segrar and % each head two columns, one for the horse as sire and one as dam sire. Tell them
    // apart by field name (segrar and msegrar, proc and mproc), not by heading.
    s.columns = {Col{QStringLiteral("namn"), QStringLiteral("Namn")},
                 Col{QStringLiteral("starter"), QStringLiteral("Starter")},
                 Col{QStringLiteral("segrar"), QStringLiteral("Segrar")},
                 Col{QStringLiteral("proc"), QStringLiteral("%")},
                 Col{QStringLiteral("mstarter"), QStringLiteral("MorfarStarter")},
                 Col{QStringLiteral("msegrar"), QStringLiteral("Segrar")},
                 Col{QStringLiteral("mproc"), QStringLiteral("%")}};
    s.orders = {Ord{QStringLiteral("Namn"), QStringLiteral("namn")},
                Ord{QStringLiteral("Hingst"), QStringLiteral("proc DESC")},
                Ord{QStringLiteral("Morfar"), QStringLiteral("mproc DESC")}};
    s.searchField = QStringLiteral("namn");
    s.newKey = RegisterDef::NewKey::Next;
    return s;
}

// The horses that belong to one sire, dam sire, trainer or owner: av chooses which column of horse
// is compared, and id is the value it must have. HastarAv::Tranare with id 12 gives the condition
// tranarid = ? with 12 as its value.
RegisterDef hastarRegister(HastarAv av, int id)
{
    RegisterDef s;
    s.table = QStringLiteral("horse");
    s.key = QStringLiteral("id");
    s.columns = {Col{QStringLiteral("namn"), QStringLiteral("Namn")},
                 Col{QStringLiteral("hemmabana"), QStringLiteral("Hemmabana")},
                 Col{QStringLiteral("sex"), QStringLiteral("Kön")},
                 Col{QStringLiteral("fodd"), QStringLiteral("Född")},
                 Col{QStringLiteral("intakt"), QStringLiteral("Intäkt")},
                 Col{QStringLiteral("intaktii"), QStringLiteral("Intäkt 2år")}};
    // Descending on fodd, so the latest born come first.
    s.orders = {Ord{QStringLiteral("Född"), QStringLiteral("fodd DESC")}};
    // There is no default branch. A new HastarAv value needs its own case, or where stays unset
    // while id is still handed over below.
    switch (av) {
    case HastarAv::Hingst:
        s.where = QStringLiteral("hingstid = ?");
        break;
    case HastarAv::Morfar:
        s.where = QStringLiteral("morfarid = ?");
        break;
    case HastarAv::Tranare:
        s.where = QStringLiteral("tranarid = ?");
        break;
    case HastarAv::Agare:
        s.where = QStringLiteral("agarid = ?");
        break;
    }
    // One value for the single placeholder that each case above sets; the two must stay equal in
    // number.
    s.whereValues = {id};
    // Since rows are not added here, no newKey is chosen.
    s.readOnly = true;
    return s;
}
